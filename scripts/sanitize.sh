#!/usr/bin/env bash
# Builds every suite with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs it, GL suites and end-to-end runs included, under a virtual X server.
# Leaks are checked; only leaks inside Mesa and the X libraries are
# suppressed (tests/sanitizers/lsan.supp says why each one is there).
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=$(nproc)
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOREST_SANITIZE=ON -DFOREST_BUILD_TOOLS=OFF
cmake --build build-asan -j"$JOBS"

# The screenshot writer handles a failed allocation itself: let calloc say so.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build-asan --output-on-failure -j"$JOBS"
