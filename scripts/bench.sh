#!/usr/bin/env bash
# scripts/bench.sh [NAME_REGEX]: Release build, then the benchmarks (optionally filtered by name).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build-release Release -DBRAWL_TESTS=OFF
export LIBGL_ALWAYS_SOFTWARE=1
filter=${1:-.}
if [ -n "${DISPLAY:-}" ]; then
  ./build-release/bench/brawl_bench --benchmark_filter="$filter"
else
  xvfb-run -a -s "-screen 0 1280x720x24" ./build-release/bench/brawl_bench --benchmark_filter="$filter"
fi
