#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) and
# runs each for a fixed number of inputs from its committed seed corpus.
# A crash, a sanitizer report or a trap fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${FUZZ_RUNS:-200000}
cmake -S tests/fuzz -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j"$(nproc)"

status=0
for target in ini args dds; do
  work=$(mktemp -d)
  cp tests/fuzz/corpus/"$target"/* "$work"/
  echo "fuzz: ${target}_fuzz, $RUNS runs"
  if ! (cd "$work" && "$OLDPWD"/build-fuzz/"${target}"_fuzz -runs="$RUNS" -max_len=4096 -seed=1 \
        -print_final_stats=0 "$work" </dev/null >fuzz.log 2>&1); then
    echo "fuzz: ${target}_fuzz FAILED"; tail -n 40 "$work"/fuzz.log; status=1
  fi
  rm -rf "$work"
done
[ "$status" -eq 0 ] && echo "fuzz: all targets passed"
exit "$status"
