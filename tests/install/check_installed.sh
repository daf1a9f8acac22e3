#!/usr/bin/env bash
# Checks an installed Tarvelin below <prefix>: the program's folder, the desktop
# entry, the icons, the data file type, the AppStream file; then starts the
# installed program offscreen from its desktop entry's Exec line with the sample
# data file and checks that it found its help pages, sounds and sample data; then
# breaks the installation and checks the one start-up message naming the folder.
# Usage: check_installed.sh <prefix>
set -euo pipefail
prefix=$(cd "$1" && pwd)
id=org.example.tarvelin
folder="$prefix/share/tarvelin"
tmp=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# --- files ------------------------------------------------------------------
for f in bin/tarvelin share/tarvelin/Help/Tarvelin_Instructions.html share/tarvelin/Help/help.css \
         share/tarvelin/Data/sample.gwd share/tarvelin/orange.gif \
         "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" share/mime/packages/tarvelin.xml \
         share/icons/hicolor/scalable/apps/tarvelin.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-gridwell-data.svg; do
  [ -f "$prefix/$f" ] || fail "missing $prefix/$f"
done
[ -x "$prefix/bin/tarvelin" ] || fail "bin/tarvelin is not executable"
for wav in clickerx copy paste clean clear error; do
  [ -f "$folder/Media/$wav.wav" ] || fail "missing sound $wav.wav"
done
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/tarvelin mimetypes/application-x-gridwell-data; do
    png="$prefix/share/icons/hicolor/${size}x${size}/$icon.png"
    file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png: $(file -b "$png" 2>&1)"
  done
done
for svg in "$prefix"/share/icons/hicolor/scalable/*/*.svg; do
  rsvg-convert -w 64 "$svg" -o "$tmp/render.png" || fail "$svg does not render"
done

# --- desktop entry and AppStream file -----------------------------------------
desktop="$prefix/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

# --- the data file type: the file manager's view (GIO) --------------------------
export XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$tmp/home/.local/share"
update-mime-database "$prefix/share/mime"
update-desktop-database "$prefix/share/applications"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export PATH="$prefix/bin:$PATH"
content_type() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
cp "$folder/Data/sample.gwd" "$tmp/no-extension"
printf '12 3 apples and pears\r\n' >"$tmp/plain-numbers"
[ "$(content_type "$folder/Data/sample.gwd")" = application/x-gridwell-data ] || fail "sample.gwd: $(content_type "$folder/Data/sample.gwd")"
[ "$(content_type "$tmp/no-extension")" = application/x-gridwell-data ] || fail "magic: $(content_type "$tmp/no-extension")"
[ "$(content_type "$tmp/plain-numbers")" != application/x-gridwell-data ] || fail "a text file taken for a data file"
handlers=$(gio mime application/x-gridwell-data)
grep -Eq "^Default application for .{1,3}application/x-gridwell-data.{1,3}: $id\.desktop$" <<<"$handlers" ||
  fail "Tarvelin does not open data files: $handlers"

# --- the installed program, started from the Exec line with the sample file -----
# Starts the Exec line (%f replaced by $1) offscreen with the start-up log on and
# waits until the log shows the text $2; the program is then ended.
start_and_wait_for() {
  local exec_line
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  if [ -n "$1" ]; then exec_line=${exec_line//%f/\"$1\"}; else exec_line=${exec_line//%f/}; fi
  QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="tarvelin.startup.info=true" \
    bash -c "exec $exec_line" >"$tmp/out.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 150); do
    grep -qF "$2" "$tmp/out.log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  grep -qF "$2" "$tmp/out.log" || { cat "$tmp/out.log" >&2; fail "the program did not log: $2"; }
}
start_and_wait_for "$folder/Data/sample.gwd" "main window shown"
for line in "program folder $folder" "help pages " "Tarvelin_Instructions.html" "sounds " "copy.wav" \
            "data files sample.gwd"; do
  grep -qF "$line" "$tmp/out.log" || { cat "$tmp/out.log" >&2; fail "start-up log lacks: $line"; }
done
if grep -q "cannot use its program folder" "$tmp/out.log"; then cat "$tmp/out.log" >&2; fail "complaint"; fi

# --- a broken installation: one message naming the folder -----------------------
mv "$folder" "$folder.away"
start_and_wait_for "" "Tarvelin cannot use its program folder"
mv "$folder.away" "$folder"
grep -qxF "$folder" "$tmp/out.log" || { cat "$tmp/out.log" >&2; fail "the message does not name $folder"; }
grep -qF "The folder does not exist." "$tmp/out.log" || fail "the message does not say what is wrong"
echo "installed below $prefix: OK"
