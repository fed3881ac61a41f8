#!/usr/bin/env bash
# Fails when a file includes a header of a folder that its own folder may not use, when two
# folders include each other, or when a core/*/CMakeLists.txt does not link exactly the folders
# its files include (PUBLIC: its headers; PRIVATE: only its sources; TESTS: only its tests).
# The allowed uses are the one list in scripts/layers.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
list=scripts/layers.txt
declare -A allowed=()
fail=0
problem() { echo "layers: $*" >&2; fail=1; }

while read -r line; do
  line=${line%%#*}
  [[ -z ${line// /} ]] && continue
  name=${line%%:*}
  name=${name// /}
  uses=${line#*:}
  [[ -n ${allowed[$name]+x} ]] && problem "$list names $name twice"
  for u in $uses; do
    [[ -n ${allowed[$u]+x} ]] || problem "$list: $name uses $u, which is not listed above it"
  done
  allowed[$name]=" $uses "
done < "$list"

may_use() { [[ $1 == "$2" || ${allowed[$1]} == *" $2 "* ]]; }
# The folders a file includes headers of, one a line.
used_by() {
  sed -nE 's@^[[:space:]]*#[[:space:]]*include[[:space:]]*"core/([A-Za-z0-9_]+)/.*@\1@p' "$@" \
    | sort -u
}
is_test() { [[ $1 == *_test.cpp || $1 == *_test_support.h ]]; }

declare -A edge=()
folders=(helper)
for d in core/*/; do folders+=("${d%/}"); done
for dir in "${folders[@]}"; do
  f=${dir#core/}
  if [[ -z ${allowed[$f]+x} ]]; then
    problem "$dir is not a layer in $list"
    continue
  fi
  for file in "$dir"/*.h "$dir"/*.cpp; do
    [[ -e $file ]] || continue
    while IFS=: read -r n text; do
      u=$(sed -E 's@.*"core/([A-Za-z0-9_]+)/.*@\1@' <<<"$text")
      [[ $u == "$f" ]] && continue
      edge[$f:$u]=1
      may_use "$f" "$u" || problem "$file:$n includes core/$u, which $f may not use"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"core/' "$file" || true)
  done
done
for e in "${!edge[@]}"; do
  a=${e%%:*} b=${e#*:}
  [[ $a < $b && -n ${edge[$b:$a]+x} ]] && problem "$a and $b include each other"
done

# Each folder's library links what its files include, and nothing else.
for dir in core/*/; do
  dir=${dir%/} f=${dir#core/}
  [[ -n ${allowed[$f]+x} && -f $dir/CMakeLists.txt ]] || continue
  call=$(tr '\n' ' ' < "$dir/CMakeLists.txt" | sed -nE 's/.*kova_module\(([^)]*)\).*/\1/p')
  declare -A named=()
  kind=""
  for w in $call; do
    case $w in
      PUBLIC|PRIVATE|TESTS) kind=$w ;;
      *) [[ -n $kind ]] && named[$w]=$kind ;;
    esac
  done
  headers=() sources=() tests=()
  for file in "$dir"/*.h "$dir"/*.cpp; do
    [[ -e $file ]] || continue
    if is_test "$file"; then tests+=("$file")
    elif [[ $file == *.h ]]; then headers+=("$file")
    else sources+=("$file"); fi
  done
  declare -A need=()
  for u in $( ((${#tests[@]})) && used_by "${tests[@]}"); do need[$u]=TESTS; done
  for u in $( ((${#sources[@]})) && used_by "${sources[@]}"); do need[$u]=PRIVATE; done
  for u in $( ((${#headers[@]})) && used_by "${headers[@]}"); do need[$u]=PUBLIC; done
  unset 'need[$f]'
  for u in "${!need[@]}"; do
    want=${need[$u]} have=${named[$u]:-}
    # A test may use what the library links.
    [[ $want == TESTS && -n $have ]] && continue
    [[ $have == "$want" ]] \
      || problem "$dir/CMakeLists.txt: name $u under $want (${have:-missing now})"
  done
  for u in "${!named[@]}"; do
    may_use "$f" "$u" || problem "$dir/CMakeLists.txt links $u, which $f may not use"
    [[ -n ${need[$u]+x} ]] || problem "$dir/CMakeLists.txt links $u, which no file of $dir includes"
  done
  unset named need
done

((fail == 0)) && echo "layers: every include follows $list"
exit $fail
