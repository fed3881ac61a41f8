#!/usr/bin/env bash
# Runs a command against a private, throwaway Secret Service: a session bus of its own
# (dbus-run-session), a temporary HOME, and gnome-keyring-daemon started inside it with its login
# keyring unlocked by a throwaway password. The user's own bus and keyrings are never reached.
# The command sees KOVA_SECRET_SERVICE=private, by which the keyring tests know they may run.
#   scripts/with-secret-service.sh <command> [argument ...]
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [argument ...]" >&2
  exit 64
fi
for tool in dbus-run-session gdbus gnome-keyring-daemon secret-tool; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
# Everything the bus and the keyring daemon write goes under the temporary HOME.
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME GNOME_KEYRING_CONTROL DBUS_SESSION_BUS_ADDRESS
export HOME="$home" XDG_RUNTIME_DIR="$home/run" KOVA_SECRET_SERVICE=private

# The daemon leaves with the bus, when dbus-run-session ends. Its first process returns before
# the second has taken the Secret Service name on the bus; gdbus waits for the name to appear
# (told by the bus, not polled). No single quote may stand in the inner script.
dbus-run-session -- bash -c '
  set -euo pipefail
  printf "%s" "throwaway-$RANDOM$RANDOM" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  if ! gdbus wait --session --timeout 20 org.freedesktop.secrets; then
    echo "with-secret-service: gnome-keyring-daemon did not take the Secret Service name" >&2
    exit 1
  fi
  exec "$@"
' with-secret-service "$@"
