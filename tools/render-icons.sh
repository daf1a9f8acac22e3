#!/usr/bin/env bash
# Renders the scalable icons in packaging/icons to the PNG sizes of the hicolor
# theme (packaging/icons/hicolor/<N>x<N>/...). Run after changing an SVG and commit
# the PNGs with it; the build installs them as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
icons="$root/packaging/icons"
for size in 16 22 24 32 48 64 128 256; do
  for pair in apps:tarvelin mimetypes:application-x-gridwell-data; do
    context=${pair%%:*} name=${pair#*:}
    mkdir -p "$icons/hicolor/${size}x${size}/$context"
    rsvg-convert -w "$size" -h "$size" "$icons/$name.svg" -o "$icons/hicolor/${size}x${size}/$context/$name.png"
  done
done
