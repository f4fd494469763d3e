#!/usr/bin/env bash
# Builds and runs every benchmark of the project: the CPU paths (Google
# Benchmark) and the frame benchmark of the whole game (start-up by stage,
# menu and played frames, and the reference frame). Not part of the test command: the
# figures depend on the machine and its load, so nothing here passes or fails
# on a time. Needs no display: without one, the GL programs run under a
# virtual X server.
#
#   bash scripts/bench.sh [frames]     (frames per median, default 30)
#
# BENCH_BUILD_DIR picks the build folder (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."

FRAMES=${1:-30}
BUILD=${BENCH_BUILD_DIR:-build-bench}
JOBS=$(nproc)

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target forest_cpu_bench forest_frame_bench

with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

echo "== machine: $(nproc) CPUs, $(uname -srm)"
echo
echo "== CPU paths"
"$BUILD"/forest_cpu_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo
echo "== frame benchmark (start-up by stage, frames, reference)"
# The driver reports the refused line width of the bushes once per frame.
with_display "$BUILD"/forest_frame_bench "$FRAMES" | grep -v '^Read shader\|glLineWidth'
