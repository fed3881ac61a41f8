#!/usr/bin/env bash
# Builds and tests everything, from nothing: checks that every include follows the layers
# (scripts/check-layers.sh), installs what is missing, then
#   1. a g++ build with -Wall -Wextra -Werror, all tests;
#   2. a clang build with AddressSanitizer and UndefinedBehaviorSanitizer, all tests, and each
#      fuzz target for a bounded time.
# Build folders live under build/ (KOVA_BUILD_ROOT to move them); KOVA_JOBS sets the parallelism.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

echo "== layers"
bash scripts/check-layers.sh

bash scripts/setup.sh

jobs=${KOVA_JOBS:-$(nproc)}
root=${KOVA_BUILD_ROOT:-$here/build}
fuzz_seconds=${KOVA_FUZZ_SECONDS:-30}

echo "== g++ build (-Werror)"
cmake -S . -B "$root/gcc" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVA_WERROR=ON >/dev/null
ninja -C "$root/gcc" -j "$jobs"
ctest --test-dir "$root/gcc" -j "$jobs" --output-on-failure --timeout 300

echo "== clang build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B "$root/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DKOVA_SANITIZE=ON -DKOVA_BENCH=OFF >/dev/null
ninja -C "$root/asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/asan" -j "$jobs" --output-on-failure --timeout 600

shopt -s nullglob
targets=("$root"/asan/fuzz/*_fuzz)
if [ ${#targets[@]} -gt 0 ]; then
  echo "== fuzz targets, ${fuzz_seconds} s each"
  for t in "${targets[@]}"; do
    corpus=$(mktemp -d)
    name=$(basename "$t")
    if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
    echo "-- $name"
    "$t" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
    rm -rf "$corpus"
  done
fi
echo "All builds and tests passed."
