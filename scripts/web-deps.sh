#!/usr/bin/env bash
# scripts/web-deps.sh: builds the C and C++ libraries of the web build (Bullet, SDL2, mbedtls) for
# wasm from their Debian source packages, and fetches the wasm build of Recast/Detour from npm.
# Everything lands in a cache outside the source tree: $BRAWL_WEB_CACHE, by default
# ~/.cache/brawl-web. A library that is already built there is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
cache=${BRAWL_WEB_CACHE:-$HOME/.cache/brawl-web}
prefix="$cache/prefix"
jobs=${BRAWL_JOBS:-$(nproc)}
mkdir -p "$cache/src" "$prefix"
# Debian's emcc needs Debian's acorn when the node on the PATH is not Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# apt-get source needs a deb-src entry; add one next to the system's deb entries.
ensure_deb_src() {
  if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
  . /etc/os-release
  echo "Adding a deb-src entry for ${VERSION_CODENAME}" >&2
  $SUDO tee /etc/apt/sources.list.d/brawl-web-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${VERSION_CODENAME}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $SUDO apt-get update -qq >&2
}

# fetch SOURCE_PACKAGE: unpacks the Debian source into $cache/src/SOURCE_PACKAGE and prints its dir.
fetch() {
  local pkg=$1 dir="$cache/src/$1"
  if [ ! -f "$dir/.unpacked" ]; then
    ensure_deb_src
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg" >/dev/null 2>&1) || { echo "apt-get source $pkg failed" >&2; exit 1; }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

# build NAME SOURCE_DIR [cmake args...]: emcmake build and install into $prefix once.
build() {
  local name=$1 src=$2; shift 2
  if [ -f "$prefix/.built-$name" ]; then return; fi
  echo "Building $name for wasm"
  local b="$cache/build/$name"
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= "$@" >"$cache/build-$name.log" 2>&1 ||
    { tail -30 "$cache/build-$name.log"; exit 1; }
  cmake --build "$b" -j "$jobs" >>"$cache/build-$name.log" 2>&1 || { tail -30 "$cache/build-$name.log"; exit 1; }
  cmake --install "$b" >>"$cache/build-$name.log" 2>&1 || { tail -30 "$cache/build-$name.log"; exit 1; }
  touch "$prefix/.built-$name"
}

build bullet "$(fetch bullet)" -DBUILD_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF \
  -DBUILD_SHARED_LIBS=OFF
build sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
build mbedtls "$(fetch mbedtls)" -DENABLE_TESTING=OFF -DENABLE_PROGRAMS=OFF -DUSE_SHARED_MBEDTLS_LIBRARY=OFF \
  -DUSE_STATIC_MBEDTLS_LIBRARY=ON

# From npm: Recast/Detour compiled to wasm (its Debian source is not served here), and the DevTools
# protocol client that scripts/web-test.sh drives the browser with. Exact versions.
mkdir -p "$cache/npm"
cat >"$cache/npm/package.json.new" <<'JSON'
{
  "name": "brawl-web-deps",
  "private": true,
  "dependencies": {
    "@recast-navigation/wasm": "0.44.0",
    "chrome-remote-interface": "0.33.3"
  }
}
JSON
if ! cmp -s "$cache/npm/package.json.new" "$cache/npm/package.json" ||
  [ ! -f "$cache/npm/node_modules/@recast-navigation/wasm/package.json" ] ||
  [ ! -f "$cache/npm/node_modules/chrome-remote-interface/package.json" ]; then
  echo "Fetching the npm packages"
  mv "$cache/npm/package.json.new" "$cache/npm/package.json"
  (cd "$cache/npm" && npm install --no-audit --no-fund --silent >/dev/null)
else
  rm -f "$cache/npm/package.json.new"
fi
# Header-only libraries: their Debian headers, one link per folder (never all of /usr/include).
mkdir -p "$cache/headers"
for h in glm nlohmann stb fmt; do
  [ -e "/usr/include/$h" ] || { echo "/usr/include/$h is missing (apt-get install its -dev package)" >&2; exit 1; }
  ln -sfn "/usr/include/$h" "$cache/headers/$h"
done
