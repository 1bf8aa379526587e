#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. BRAWL_SANITIZE=1 builds with ASan+UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir=build-test; san=OFF
if [ "${BRAWL_SANITIZE:-0}" = "1" ]; then dir=build-asan; san=ON; fi
bash scripts/build.sh "$dir" RelWithDebInfo -DBRAWL_SANITIZE=$san -DBRAWL_BENCH=OFF
cd "$dir"
# Screenshot tests need a display: run everything under a virtual X server.
export LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j "$(nproc)" --timeout 600
