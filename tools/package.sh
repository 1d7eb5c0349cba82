#!/usr/bin/env bash
# Builds the Debian packages of the demo and of the engine's development files, and with --check
# also proves them and the install they come from.
#
# Usage: bash tools/package.sh [--check] [--no-build]
#   (no option)  installs what is missing, builds the release flavour and runs cpack -G DEB:
#                build/release/packages/lvex-alphablend-demo_<version>_<arch>.deb and
#                build/release/packages/liblvexalpha-dev_<version>_<arch>.deb
#   --check      then checks, each check reported as "package: PASS <name>" or
#                "package: FAIL <name>: <why>", ending with "package: checks: N passed, M failed":
#                  - cmake --install into a fresh staging prefix (build/stage); the installed
#                    headers compile alone and include nothing of Qt
#                  - examples/overlay-viewer configured with nothing but CMAKE_PREFIX_PATH=build/stage,
#                    built, and its pixel check run on the offscreen platform
#                  - the same example built with pkg-config (lvexalpha-main) instead of CMake, and run
#                  - examples/own-main, a GoogleTest program with its own main, built against
#                    build/stage with CMake (LVex::lvexalpha) and with pkg-config --static
#                    (lvexalpha), and run: the package brings no main of its own
#                  - each package's contents (dpkg-deb -c) and control fields; lintian reports
#                    no errors (its warnings are printed)
#                  - the demo package unpacked with dpkg-deb -x into a scratch root: its desktop
#                    entry's command starts there on a virtual X server and exits with code 0
#                    through 檔案 → 離開 (tools/demo.sh --screenshot)
#                  - the example the development package ships (/usr/share/doc/liblvexalpha-dev/
#                    examples) built against that package unpacked, and run
#   --no-build   skips the dependency check and the build (build/release must be built)
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

say() { echo "package: $*"; }
die() { echo "package: $*" >&2; exit 1; }

check=0
build=1
for arg in "$@"; do
  case "$arg" in
    --check) check=1 ;;
    --no-build) build=0 ;;
    -h|--help) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) die "unknown option '$arg' (try --help)" ;;
  esac
done

if ((build)); then
  bash tools/deps.sh || die "installing the dependencies failed"
  bash tools/build.sh release || die "the release build failed"
fi

release=build/release
[[ -f $release/CMakeCache.txt ]] || die "$release is not configured; run without --no-build"
packages=$release/packages
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")
demo_deb=$packages/lvex-alphablend-demo_${version}-1_${arch}.deb
dev_deb=$packages/liblvexalpha-dev_${version}-1_${arch}.deb

make_packages() {
  rm -rf "$packages"
  (cd "$release" && cpack -G DEB) || return 1
  [[ -f $demo_deb && -f $dev_deb ]] || { echo "package: cpack did not write $demo_deb and $dev_deb" >&2; return 1; }
  local deb
  for deb in "$demo_deb" "$dev_deb"; do
    say "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
  done
}

if ((!check)); then
  make_packages || die "cpack failed"
  exit 0
fi

# ---- Checks -----------------------------------------------------------------------------------

export QT_QPA_PLATFORM=offscreen
passed=0
failed=0
failures=()
log_dir=$release/package-checks
rm -rf "$log_dir"
mkdir -p "$log_dir"

# Runs one check: its name, then the command. Output goes to its log; a failure shows the log's end.
run_check() {
  local name=$1 log=$log_dir/$1.log
  shift
  echo
  say "---- $name"
  if "$@" >"$log" 2>&1; then
    cat "$log"
    say "PASS $name"
    passed=$((passed + 1))
  else
    cat "$log"
    say "FAIL $name (log: $log)"
    failed=$((failed + 1))
    failures+=("$name")
  fi
}

stage=$PWD/build/stage
example=examples/overlay-viewer
own_main=examples/own-main
scratch=$PWD/build/package-root

staging_install() {
  rm -rf "$stage"
  cmake --install "$release" --prefix "$stage" --strip
}

headers_stand_alone() {
  local include=$stage/include/lvexalpha header bad=0
  [[ -f $include/lvexalpha.h && -f $include/Forms.h ]] || { echo "no headers in $include"; return 1; }
  if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]Q' "$include"/*.h; then
    echo "the installed headers above include Qt"
    bad=1
  fi
  # Each header on its own, with nothing but the package's include folder on the path.
  for header in "$include"/*.h; do
    if ! echo "#include <$(basename "$header")>" |
         c++ -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -I"$include" -x c++ -; then
      echo "$(basename "$header") does not compile on its own"
      bad=1
    fi
  done
  ((bad == 0)) && echo "$(ls "$include" | wc -l) installed headers compile on their own, without Qt"
}

# Configures (nothing set but CMAKE_PREFIX_PATH), builds and runs an example (the viewer unless a
# third argument names another) against a prefix, and makes sure the package came from that prefix.
example_against() {
  local prefix=$1 dir=$2 source=${3:-$example} found
  rm -rf "$dir"
  cmake -S "$source" -B "$dir" -DCMAKE_PREFIX_PATH="$prefix" || return 1
  found=$(sed -n 's/^LVexAlpha_DIR:PATH=//p' "$dir/CMakeCache.txt")
  echo "find_package(LVexAlpha) used $found"
  [[ $found == "$prefix"/* ]] || { echo "the package was not found under $prefix"; return 1; }
  cmake --build "$dir" -j"$(nproc)" || return 1
  ctest --test-dir "$dir" --output-on-failure
}

example_with_pkg_config() {
  local dir=$PWD/build/example-pkg-config pcdir
  pcdir=$(dirname "$(find "$stage" -name lvexalpha.pc | head -n 1)")
  [[ -f $pcdir/lvexalpha.pc ]] || { echo "no lvexalpha.pc under $stage"; return 1; }
  rm -rf "$dir"
  mkdir -p "$dir"
  # The layout is embedded by the package's own script, run on its own.
  cmake -DLVEX_EMBED_NAME=TVIEWERFORM -DLVEX_EMBED_INPUT="$PWD/$example/ViewerForm.dfm" \
        -DLVEX_EMBED_OUTPUT="$dir/ViewerForm_dfm.cpp" -P "$(dirname "$(find "$stage" -name EmbedResource.cmake)")/EmbedResource.cmake" ||
    return 1
  local flags
  flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --static --cflags --libs lvexalpha-main) || return 1
  echo "pkg-config --static --cflags --libs lvexalpha-main: $flags"
  # shellcheck disable=SC2086
  c++ -O1 "$example/ViewerForm.cpp" "$example/ViewerCheck.cpp" "$dir/ViewerForm_dfm.cpp" \
      $flags -o "$dir/overlay-viewer-check" || return 1
  "$dir/overlay-viewer-check"
}

# A program with its own main (a GoogleTest program, examples/own-main) built with pkg-config
# --static alone: lvexalpha must bring no main. Its CMake build is example_against's.
own_main_with_pkg_config() {
  local dir=$PWD/build/own-main-pkg-config pcdir flags version
  pcdir=$(dirname "$(find "$stage" -name lvexalpha.pc | head -n 1)")
  rm -rf "$dir"
  mkdir -p "$dir"
  flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --static --cflags --libs lvexalpha gtest) || return 1
  version=$(PKG_CONFIG_PATH=$pcdir pkg-config --modversion lvexalpha) || return 1
  echo "pkg-config --static --cflags --libs lvexalpha gtest: $flags"
  if grep -q -- '-llvexalpha-main' <<<"$flags"; then
    echo "lvexalpha brings the entry (main) with it"
    return 1
  fi
  # The pkg-config file carries the language standard the headers need.
  grep -q -- '-std=c++20' <<<"$flags" || { echo "no -std=c++20 in the flags"; return 1; }
  # shellcheck disable=SC2086
  c++ -O1 -DEXPECTED_VERSION="\"$version\"" "$own_main/OwnMainTests.cpp" $flags -o "$dir/own-main-tests" ||
    return 1
  "$dir/own-main-tests"
}

# Paths (as dpkg-deb -c lists them, without the leading ./) that must be in a package.
expect_contents() {
  local deb=$1 listing missing=0 path
  shift
  listing=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||') || return 1
  for path in "$@"; do
    if ! grep -qxF "$path" <<<"$listing"; then
      echo "$(basename "$deb") lacks $path"
      missing=1
    fi
  done
  if grep -q '^usr/local/' <<<"$listing"; then
    echo "$(basename "$deb") installs under /usr/local"
    missing=1
  fi
  ((missing == 0)) && echo "$(basename "$deb") holds all $# expected files"
}

# A control field must match a pattern.
expect_field() {
  local deb=$1 field=$2 pattern=$3 value
  value=$(dpkg-deb -f "$deb" "$field")
  echo "$(basename "$deb") $field: $value"
  [[ $value =~ $pattern ]] || { echo "expected $field to match '$pattern'"; return 1; }
}

demo_contents() {
  local doc=usr/share/doc/lvex-alphablend-demo
  dpkg-deb -c "$demo_deb"
  expect_contents "$demo_deb" usr/bin/Project1 usr/share/applications/Project1.desktop \
    usr/share/icons/hicolor/64x64/apps/Project1.png usr/share/icons/hicolor/256x256/apps/Project1.png \
    usr/share/man/man1/Project1.1.gz usr/bin/lvex-preview usr/share/man/man1/lvex-preview.1.gz \
    "$doc/copyright" "$doc/changelog.Debian.gz" || return 1
  expect_field "$demo_deb" Package '^lvex-alphablend-demo$' &&
    expect_field "$demo_deb" Version "^${version}-1$" &&
    expect_field "$demo_deb" Section '^graphics$' &&
    expect_field "$demo_deb" Maintainer '.+<.+@.+>' &&
    # Computed by dpkg-shlibdeps from the program's libraries.
    expect_field "$demo_deb" Depends 'libqt6widgets6.*libstdc\+\+6|libstdc\+\+6.*libqt6widgets6' &&
    expect_field "$demo_deb" Depends 'libc6 \(>='
}

dev_contents() {
  local lib inc=usr/include/lvexalpha doc=usr/share/doc/liblvexalpha-dev header expected=()
  lib=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  dpkg-deb -c "$dev_deb"
  for header in platform/include/*.h src/lvexalpha.h lvexalpha_version.h; do
    expected+=("$inc/$(basename "$header")")
  done
  expected+=("$doc/engine.md" "$doc/layout-format.md" "$doc/examples/overlay-viewer/CMakeLists.txt"
             "$doc/examples/overlay-viewer/ViewerForm.dfm" "$doc/examples/own-main/OwnMainTests.cpp")
  expected+=("$lib/liblvexalpha.a" "$lib/liblvex-platform.a" "$lib/liblvexalpha-main.a"
             "$lib/cmake/LVexAlpha/LVexAlphaConfig.cmake" "$lib/cmake/LVexAlpha/LVexAlphaConfigVersion.cmake"
             "$lib/cmake/LVexAlpha/LVexAlphaTargets.cmake" "$lib/cmake/LVexAlpha/EmbedResource.cmake"
             "$lib/pkgconfig/lvexalpha.pc" "$lib/pkgconfig/lvexalpha-main.pc" "$doc/copyright"
             "$doc/changelog.Debian.gz")
  expect_contents "$dev_deb" "${expected[@]}" || return 1
  # The pkg-config files speak of /usr, in plain paths.
  local pc
  for pc in lvexalpha lvexalpha-main; do
    # Read whole before it is searched: grep -q stops at the first match, and the tar and dpkg-deb
    # still writing would die of the broken pipe, which fails the pipeline.
    local text
    text=$(dpkg-deb --fsys-tarfile "$dev_deb" | tar -xO "./$lib/pkgconfig/$pc.pc") ||
      { echo "cannot read $pc.pc from $dev_deb"; return 1; }
    grep -qx 'prefix=/usr' <<<"$text" || { echo "$pc.pc does not say prefix=/usr"; return 1; }
  done
  echo "lvexalpha.pc and lvexalpha-main.pc: prefix=/usr"
  expect_field "$dev_deb" Package '^liblvexalpha-dev$' &&
    expect_field "$dev_deb" Version "^${version}-1$" &&
    expect_field "$dev_deb" Section '^libdevel$' &&
    expect_field "$dev_deb" Depends 'qt6-base-dev'
}

run_lintian() {
  # Errors fail the check; warnings and notes are listed for the reader.
  lintian --fail-on error --display-info "$demo_deb" "$dev_deb" 2>&1 | grep -v '^running with root privileges'
  local rc=${PIPESTATUS[0]}
  ((rc == 0)) && echo "lintian: no errors"
  return "$rc"
}

demo_from_unpacked() {
  local root=$scratch/demo exec_line program
  rm -rf "$root"
  mkdir -p "$root"
  dpkg-deb -x "$demo_deb" "$root" || return 1
  # The command the menu entry runs, found in the unpacked tree.
  exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/Project1.desktop")
  program=$root/usr/bin/${exec_line%% *}
  echo "desktop entry: Exec=$exec_line -> $program"
  [[ -x $program ]] || { echo "$program is not an executable"; return 1; }
  DEMO_PROGRAM=$program bash tools/demo.sh --screenshot --no-build
}

# The previewer as the package installs it: a real-world layout with an overlay, rendered headless.
preview_from_unpacked() {
  local root=$scratch/demo shot=$scratch/preview.png picture=$scratch/preview-picture.png
  [[ -x $root/usr/bin/lvex-preview ]] || { echo "the demo package has no usr/bin/lvex-preview"; return 1; }
  cp resources/Project1.png "$picture" || return 1
  rm -f "$shot"
  "$root/usr/bin/lvex-preview" --blend Memo1=$picture@64 --screenshot "$shot" tests/preview/layouts/OtherDesigner.lfm ||
    return 1
  [[ -s $shot ]] || { echo "lvex-preview wrote no $shot"; return 1; }
  echo "lvex-preview from the package wrote $(stat -c %s "$shot") bytes of PNG"
}

# The example as the package ships it, under /usr/share/doc, against the unpacked package.
example_against_unpacked_dev() {
  local root=$scratch/dev
  rm -rf "$root"
  mkdir -p "$root"
  dpkg-deb -x "$dev_deb" "$root" || return 1
  example_against "$root/usr" "$PWD/build/example-deb" "$root/usr/share/doc/liblvexalpha-dev/examples/overlay-viewer"
}

run_check staging-install staging_install
if [[ -f $stage/include/lvexalpha/lvexalpha.h ]]; then
  run_check installed-headers headers_stand_alone
  run_check example-against-staging example_against "$stage" "$PWD/build/example-stage"
  run_check example-with-pkg-config example_with_pkg_config
  run_check own-main-against-staging example_against "$stage" "$PWD/build/own-main-stage" "$own_main"
  run_check own-main-with-pkg-config own_main_with_pkg_config
fi
run_check debian-packages make_packages
if [[ -f $demo_deb && -f $dev_deb ]]; then
  run_check demo-package-contents demo_contents
  run_check dev-package-contents dev_contents
  run_check lintian run_lintian
  run_check demo-from-unpacked-package demo_from_unpacked
  run_check preview-from-unpacked-package preview_from_unpacked
  run_check example-against-unpacked-dev-package example_against_unpacked_dev
fi

echo
if ((failed)); then
  say "failed checks: ${failures[*]}"
fi
say "checks: $passed passed, $failed failed"
((failed == 0))
