#!/usr/bin/env bash
# cpack -G DEB, then the package's control data and its files, unpacked into a
# temporary root, are checked.
# Usage: install_package_test.sh <build folder>
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$tmp"/package/tarvelin_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $tmp/package: $(ls "$tmp/package")"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvelin ] || fail "package name $(field Package)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(field Version)" = "$version" ] || fail "version $(field Version), project $version"
depends=$(field Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6charts6 libqt6multimedia6 \
           libstdc++6 libc6 fonts-liberation; do
  sed 's/, /\n/g' <<<"$depends" | cut -d' ' -f1 | grep -qxF "$lib" || fail "Depends lacks $lib: $depends"
done
# Everything lives below /usr; nothing is written into the system's folders.
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr/.*)?$' | grep -q .; then
  fail "files outside /usr: $(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr/.*)?$')"
fi

dpkg-deb -x "$deb" "$tmp/root"
bash "$here/check_installed.sh" "$tmp/root/usr"
echo "package $(basename "$deb"): OK"
