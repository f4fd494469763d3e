#!/usr/bin/env bash
# Sets up, builds and starts the game. Without a display it renders one frame
# under a virtual X server and leaves the picture in build/screenshot.ppm.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target forest
cd build
if [ -n "${DISPLAY:-}" ]; then
  exec ./forest "$@"
else
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./forest --run_headless "$@" </dev/null
fi
