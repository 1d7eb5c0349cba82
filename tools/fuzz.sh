#!/usr/bin/env bash
# Builds the layout reader's libFuzzer target with clang in build/fuzz and runs it.
# Usage: bash tools/fuzz.sh [seconds]   (default 60)
#   Seeds come from fuzz/corpus/; inputs the fuzzer finds go to build/fuzz/corpus/, and any
#   crashing input to build/fuzz/artifacts/. Not part of the normal test run.
# Settings read from the environment:
#   FUZZ_CXX   the clang++ to build with (default clang++)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
  echo "usage: bash tools/fuzz.sh [seconds]" >&2
  exit 2
fi

dir=build/fuzz
cmake -S fuzz -B "$dir" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j2 --target fuzz_formtext

mkdir -p "$dir/corpus" "$dir/artifacts"
# The first corpus folder receives new inputs, so the seeds in the tree stay as committed.
exec "$dir/fuzz_formtext" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -dict=fuzz/formtext.dict -artifact_prefix="$dir/artifacts/" "$dir/corpus" fuzz/corpus
