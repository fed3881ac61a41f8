#!/usr/bin/env bash
# Installs, with apt-get, every Debian 12 package that the build, the tests and the dry run use,
# when it is missing. Safe to run again: a machine that has everything installs nothing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git
  libsimdjson-dev nlohmann-json3-dev libhowardhinnant-date-dev tzdata libicu-dev
  libasio-dev libplist-dev uuid-dev
  libcurl4-openssl-dev zlib1g-dev libcpp-httplib-dev libssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  bind9-dnsutils util-linux
  libsecret-1-dev gnome-keyring dbus libsecret-tools libglib2.0-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
