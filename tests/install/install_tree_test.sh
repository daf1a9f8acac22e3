#!/usr/bin/env bash
# cmake --install into a temporary root, then the prefix is moved elsewhere (the
# program finds its folder relative to itself) and checked.
# Usage: install_tree_test.sh <build folder>
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

DESTDIR="$tmp/stage" cmake --install "$build" --prefix /usr >"$tmp/install.log"
mv "$tmp/stage/usr" "$tmp/moved-prefix"
bash "$here/check_installed.sh" "$tmp/moved-prefix"
echo "install tree: OK"
