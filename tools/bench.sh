#!/usr/bin/env bash
# Installs what is missing, builds the release flavour and runs every benchmark in build/release/bench/,
# then, where Xvfb is installed, the key-to-pixels latency on a real X server (bench/xserver/).
# Usage: bash tools/bench.sh [benchmark options...]
#   Options are passed to every benchmark, e.g. --benchmark_filter=Blend or --benchmark_min_time=0.1
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/deps.sh || exit 1
bash tools/build.sh release || exit 1

# The benchmarks draw on Qt's offscreen platform, like the tests.
export QT_QPA_PLATFORM=offscreen

mapfile -t benchmarks < <(find build/release/bench -maxdepth 1 -type f -executable 2>/dev/null | sort)
if ((${#benchmarks[@]} == 0)); then
  echo "bench: no benchmark executables in build/release/bench/" >&2
  exit 1
fi

failures=()
for exe in "${benchmarks[@]}"; do
  echo
  echo "==== bench: $exe ===="
  "$exe" "$@" || failures+=("$exe (exit code $?)")
done

# The opacity step again on a screen at device pixel ratio 2, its floor in as many device pixels.
engine=build/release/bench/engine_bench
if [[ -x $engine ]]; then
  echo
  echo "==== bench: $engine at QT_SCALE_FACTOR=2 ===="
  QT_SCALE_FACTOR=2 "$engine" --benchmark_filter=OpacityStep "$@" || failures+=("$engine at 2 (exit code $?)")
fi

# The time from a key to its pixels on a real X server needs Xvfb (and starts its own).
latency=build/release/bench/xserver/key_to_pixels
if command -v Xvfb >/dev/null 2>&1 && [[ -x $latency ]]; then
  echo
  echo "==== bench: $latency ===="
  "$latency" || failures+=("$latency (exit code $?)")
  echo
  echo "==== bench: $latency at QT_SCALE_FACTOR=2 ===="
  LVEX_E2E_SCALE=2 "$latency" || failures+=("$latency at 2 (exit code $?)")
else
  echo
  echo "bench: $latency not run (no Xvfb, or not built)"
fi

echo
if ((${#failures[@]})); then
  printf 'bench: failed: %s\n' "${failures[@]}"
  exit 1
fi
echo "bench: ran ${#benchmarks[@]} benchmark executable(s)"
