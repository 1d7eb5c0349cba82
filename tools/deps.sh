#!/usr/bin/env bash
# Installs the Debian packages this project needs, and only those that are missing.
# Safe to run again and again: when everything is there it touches nothing and needs no root.
# Usage: bash tools/deps.sh
set -euo pipefail

# The one list of what the project needs from Debian 12.
PACKAGES=(
  # Compilers and build tools.
  build-essential cmake ninja-build
  # Qt 6 Widgets. libqt6gui6 carries the offscreen and xcb platform plugins and the JPEG, GIF
  # and icon image format plugins (BMP and PNG are built in); qt6-qpa-plugins has the remaining
  # platform plugins.
  qt6-base-dev qt6-base-dev-tools libqt6gui6 qt6-qpa-plugins
  # Tests and benchmarks.
  libgtest-dev googletest libbenchmark-dev
  # Fonts for the Chinese captions and menus, and a plain Latin fallback.
  fontconfig fonts-arphic-uming fonts-dejavu-core
  # A virtual X server with a window manager for the demo and the end-to-end runs,
  # and the tools that find, drive and photograph its windows.
  xvfb openbox xdotool x11-utils imagemagick
  # The display configurations the program claims: a high-DPI font setting on X11 (xrdb), and
  # Wayland under a headless Weston with its screenshot client, through Qt's Wayland platform.
  x11-xserver-utils weston qt6-wayland
  # Keys sent through the X server's test extension, for the key-to-pixels benchmark.
  libxcb-xtest0-dev
  # The accessibility test: a session bus of its own (dbus-run-session), the accessibility bus
  # and registry it starts, and the AT-SPI bindings that read the tree as a screen reader does.
  dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # Regenerating the artwork in resources/ (not needed to build); the accessibility test's
  # screen comparisons.
  python3 python3-pil
  # The libFuzzer build of the layout reader (tools/fuzz.sh).
  clang libclang-rt-14-dev
  # The Debian packages and their checks (tools/package.sh): dpkg-shlibdeps, lintian, and the
  # pkg-config and file tools that the checks use.
  dpkg-dev lintian pkg-config file
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)
  if [[ "$status" != ii* ]]; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "deps: all ${#PACKAGES[@]} packages are installed."
  exit 0
fi

echo "deps: installing ${#missing[@]} missing package(s): ${missing[*]}"

if [[ $(id -u) -eq 0 ]]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
else
  echo "deps: these packages are missing: ${missing[*]}" >&2
  echo "deps: installing them needs root; run this script as root or install sudo." >&2
  exit 1
fi

"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

# Check that the install really delivered everything.
still=()
for pkg in "${missing[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)
  [[ "$status" == ii* ]] || still+=("$pkg")
done
if ((${#still[@]} > 0)); then
  echo "deps: still missing after apt-get install: ${still[*]}" >&2
  exit 1
fi
echo "deps: done."
