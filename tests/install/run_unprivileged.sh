#!/usr/bin/env bash
# Runs a test program as an ordinary user: root writes into read-only folders, so
# the checks of a read-only program folder only bite for a user without its
# privileges. As root the program and the program's folder beside it are copied to
# a temporary folder (the build tree may lie in root's own home, closed to others)
# and run as "nobody" with a home of its own; otherwise it runs where it is.
# Usage: run_unprivileged.sh <program> [arguments...]
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then exec "$@"; fi
program=$1; shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
mkdir -m 777 "$tmp/home"
cp -r "$program" "$(dirname "$program")"/{Help,Media,Data,orange.gif} "$tmp/"
cd "$tmp"
HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" \
  XDG_DATA_HOME="$tmp/home/.local/share" TMPDIR="$tmp/home" \
  setpriv --reuid=65534 --regid=65534 --clear-groups "./$(basename "$program")" "$@"
