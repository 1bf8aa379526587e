#!/usr/bin/env bash
# scripts/build.sh BUILD_DIR BUILD_TYPE [extra cmake args...]: configures and builds.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}; type=${2:-RelWithDebInfo}; shift 2 || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$dir" -j "${BRAWL_JOBS:-$(nproc)}"
