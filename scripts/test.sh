#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds and runs every test, then runs each test
# program twice more in random order (from an empty folder that must stay empty: tests write only
# to temporary directories), then builds and runs the whole suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer. BRAWL_SANITIZE=0 leaves out the sanitized build, BRAWL_SANITIZE=only
# runs only it. BRAWL_JOBS limits the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh
bash scripts/check-format.sh
jobs=${BRAWL_JOBS:-$(nproc)}
# Screenshot tests need a display: run everything under a virtual X server.
export LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
xvfb() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }

suite() { # suite BUILD_DIR OPTIMIZATION [cmake args...]: builds and runs every test
  local dir=$1 opt=$2
  shift 2
  # Line tables and function names (-g1) are all a failing test or a sanitizer report needs; full
  # debug info doubles the compile time of some files and makes the build tree four times larger.
  local flags="$opt -g1 -DNDEBUG"
  bash scripts/build.sh "$dir" RelWithDebInfo -DBRAWL_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" "$@"
  (cd "$dir" && xvfb ctest --output-on-failure -j "$jobs" --timeout 900)
}

if [ "${BRAWL_SANITIZE:-1}" != "only" ]; then
  suite build-test -O2 -DBRAWL_SANITIZE=OFF
  # All the tests of a program in one process, in a random order, twice: a test that leans on what
  # another left behind fails here.
  empty=$(mktemp -d)
  xvfb bash scripts/shuffled-tests.sh "$root/build-test" "$empty" "$jobs"
  if [ -n "$(ls -A "$empty")" ]; then
    echo "Tests wrote into the folder they ran from:"
    ls -A "$empty"
    exit 1
  fi
  rm -rf "$empty"
fi
if [ "${BRAWL_SANITIZE:-1}" != "0" ]; then
  # -O1, as the sanitizers advise: their checks at -O2 cost up to a third more compile time.
  suite build-asan -O1 -DBRAWL_SANITIZE=ON
fi
echo "test.sh: all passed"
