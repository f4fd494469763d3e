#!/usr/bin/env bash
# Rebuilds the asset generator and rewrites every generated asset under
# assets/: the DDS textures, the models, the sky faces, and the font with its
# licence (copied from Debian's fonts-dejavu-core). The output is the same,
# byte for byte, on every run, so `git status` after this script shows only
# deliberate changes to the generator.
#
#   bash scripts/regenerate-assets.sh [--previews]
#
# --previews also renders PNG previews of every model, texture and the sky
# into build-assetgen/previews/ (outside assets/).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-assetgen"
FONT_SOURCE=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
FONT_LICENCE=/usr/share/doc/fonts-dejavu-core/copyright

for f in "$FONT_SOURCE" "$FONT_LICENCE"; do
  if [ ! -f "$f" ]; then
    echo "missing $f: run scripts/setup.sh first (package fonts-dejavu-core)" >&2
    exit 1
  fi
done

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DFOREST_BUILD_TESTS=OFF > /dev/null
cmake --build "$BUILD" --target assetgen -j"$(nproc)" > /dev/null

ARGS=("$ROOT")
if [ "${1:-}" = "--previews" ]; then
  ARGS+=(--previews "$BUILD/previews")
fi
"$BUILD/assetgen" "${ARGS[@]}"

mkdir -p "$ROOT/assets/fonts"
cp "$FONT_SOURCE" "$ROOT/assets/fonts/font2.ttf"
cp "$FONT_LICENCE" "$ROOT/assets/fonts/font2.LICENSE.txt"
echo "assets regenerated under $ROOT/assets"
