#!/usr/bin/env bash
# Fuzzes the save-file reader with libFuzzer for a bounded time (default 120 s):
#   scripts/fuzz-savefile.sh [SECONDS]
# Builds in build-fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer, seeded with the
# bad-file corpus of the tests. Findings go to build-fuzz/findings/. Not run by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-120}"
bash scripts/setup.sh --fuzz
dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DBRAWL_FUZZ=ON -DBRAWL_TESTS=OFF -DBRAWL_BENCH=OFF >/dev/null
cmake --build "$dir" -j8 --target savefile_fuzz
corpus="$dir/corpus"
mkdir -p "$corpus" "$dir/findings"
# Seeds: each bad file as a whole file (stage 0) and as a container (stage 1).
for f in tests/vesk/file/bad_saves/*.ea tests/vesk/file/good_saves/*.ea; do
  name=$(basename "$f")
  { printf '\x00'; cat "$f"; } >"$corpus/file-$name"
  { printf '\x01'; cat "$f"; } >"$corpus/container-$name"
done
printf '\x03{"selectedCharacter":0,"unlockedCharacters":[0],"_currency":0}' >"$corpus/json-shop"
printf '\x03{"Int":{"Keys":["a"],"Values":[1]},"Vector3":{"Keys":["v"],"Values":[{"x":1,"y":2,"z":3}]}}' >"$corpus/json-prefs"
"$dir/fuzz/savefile_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$dir/findings/" "$corpus"
