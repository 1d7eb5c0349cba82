#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs one or both of them.
# Usage: bash tools/fuzz.sh [formtext|formloader|both] [seconds]   (default: both, 60 s)
#   formtext    the layout reader alone: text to tree (seeds fuzz/corpus/)
#   formloader  the form loader: each input read into a test form on the offscreen platform
#               (seeds fuzz/loader-corpus/)
#   both        the two at once, one process each; their output goes to build/fuzz/<target>.log
#   A bare number as the first argument means both targets for that many seconds.
#   Inputs a fuzzer finds go to build/fuzz/corpus-<target>/, any failing input to
#   build/fuzz/artifacts/. Every run has leak detection on and a memory ceiling: an
#   allocation over FUZZ_MEMORY_MB (single or in all) is a finding. Not part of the normal test run.
# Settings read from the environment:
#   FUZZ_CXX        the clang++ to build with (default clang++)
#   FUZZ_MEMORY_MB  rss and single-allocation limit in MB (default 2048)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

usage() {
  echo "usage: bash tools/fuzz.sh [formtext|formloader|both] [seconds]" >&2
  exit 2
}

target=both
if [[ $# -gt 0 && ! ${1} =~ ^[0-9]+$ ]]; then
  target=$1
  shift
fi
seconds=${1:-60}
[[ $seconds =~ ^[0-9]+$ ]] || usage
case "$target" in
  formtext | formloader | both) ;;
  *) usage ;;
esac
memory=${FUZZ_MEMORY_MB:-2048}

dir=build/fuzz
cmake -S fuzz -B "$dir" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [[ $target == both ]]; then
  cmake --build "$dir" -j2 --target fuzz_formtext fuzz_formloader
else
  cmake --build "$dir" -j2 --target "fuzz_$target"
fi
mkdir -p "$dir/artifacts"

# run <target>: fuzzes one target in the foreground.
run() {
  local name=$1 seeds dict
  case "$name" in
    formtext) seeds=fuzz/corpus dict=fuzz/formtext.dict ;;
    formloader) seeds=fuzz/loader-corpus dict=fuzz/formloader.dict ;;
  esac
  mkdir -p "$dir/corpus-$name"
  # The first corpus folder receives new inputs, so the seeds in the tree stay as committed.
  # The loader decodes pictures of up to 64 megapixels, which takes a while under the
  # sanitizers: its time limit per input is wider.
  "$dir/fuzz_$name" -max_total_time="$seconds" -timeout=$([[ $name == formloader ]] && echo 60 || echo 10) \
    -rss_limit_mb="$memory" -malloc_limit_mb="$memory" -detect_leaks=1 -max_len=16384 \
    -print_final_stats=1 -dict="$dict" -artifact_prefix="$dir/artifacts/$name-" "$dir/corpus-$name" "$seeds"
}

if [[ $target != both ]]; then
  run "$target"
  exit
fi

run formtext >"$dir/formtext.log" 2>&1 &
text_pid=$!
run formloader >"$dir/formloader.log" 2>&1 &
loader_pid=$!
status=0
wait "$text_pid" || status=1
wait "$loader_pid" || status=1
for name in formtext formloader; do
  echo "== $name ($dir/$name.log)"
  grep -E "^(Done|stat::|FINDING|==[0-9]+==ERROR|SUMMARY)" "$dir/$name.log" || true
done
exit "$status"
