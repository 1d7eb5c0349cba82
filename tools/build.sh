#!/usr/bin/env bash
# Configures and builds one flavour of the project: all of it, or only the targets named.
# Usage: bash tools/build.sh [release|asan] [target...]
#   release  build/release, RelWithDebInfo, with the benchmarks (the default)
#   asan     build/asan, AddressSanitizer + UndefinedBehaviorSanitizer at -O1 with line tables, no
#            benchmarks
#   target   a CMake target such as Project1; without one everything is built (tests too)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

flavour=${1:-release}
targets=("${@:2}")
case "$flavour" in
  release)
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLVEX_SANITIZE=OFF)
    ;;
  asan)
    # -O1 keeps the sanitized tests quick enough while leaving stacks readable; line tables are
    # all a sanitizer's report needs, and take half the build time of full debug information;
    # asserts stay on.
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1"
             -DLVEX_SANITIZE=ON -DLVEX_BENCH=OFF)
    ;;
  *)
    echo "usage: bash tools/build.sh [release|asan]" >&2
    exit 2
    ;;
esac

dir=build/$flavour
generator=()
# The generator can only be chosen when the build folder is new.
if [[ ! -f $dir/CMakeCache.txt ]] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi

echo "build: configuring $dir"
cmake -S . -B "$dir" "${generator[@]}" "${options[@]}"
if ((${#targets[@]})); then
  echo "build: building ${targets[*]} in $dir with $(nproc) jobs"
  cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"
  echo "build: ${targets[*]} in $dir is up to date."
else
  echo "build: building $dir with $(nproc) jobs"
  cmake --build "$dir" -j"$(nproc)"
  echo "build: $dir is up to date."
fi
