#!/usr/bin/env bash
# Sets up, builds and runs every test of the project. Needs no display:
# the GL suites and the end-to-end runs get a virtual X server of their own.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
JOBS=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$JOBS"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure -j"$JOBS"

# Everything read from outside, fed with generated inputs (libFuzzer, ASan, UBSan).
bash scripts/fuzz.sh

# The whole suite again, built with AddressSanitizer and UBSan.
bash scripts/sanitize.sh
