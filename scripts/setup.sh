#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need (only the missing ones).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev librecast-dev libsdl2-dev libepoxy-dev libstb-dev libglm-dev
  nlohmann-json3-dev libssl-dev libmbedtls-dev libfmt-dev libvorbis-dev sox libgtest-dev libgmock-dev
  libbenchmark-dev libmimalloc-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 xdotool fonts-dejavu-core clang-format
)
# `setup.sh --fuzz` adds what scripts/fuzz-savefile.sh needs (clang and its libFuzzer runtime).
if [ "${1:-}" = "--fuzz" ]; then packages+=(clang libclang-rt-dev); fi
# `setup.sh --web` adds what scripts/web.sh and scripts/web-test.sh need: Emscripten (with Debian's acorn
# for its node), apt-get source, and the browser that runs the test.
# npm only where no npm came with the machine's node (a node from elsewhere brings its own).
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten node-acorn dpkg-dev chromium python3)
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
