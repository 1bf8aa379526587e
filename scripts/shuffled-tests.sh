#!/usr/bin/env bash
# scripts/shuffled-tests.sh BUILD_DIR FOLDER JOBS: runs every test program of BUILD_DIR twice with
# its tests in a random order, from FOLDER. Each program is split into shards that run side by
# side; a shard keeps its tests in one process, so a test that leans on what another left behind
# still fails. Prints the output of every shard that failed. The order comes from
# BRAWL_SHUFFLE_SEED (default a fixed one, so a failure repeats: pass another seed, or 0 for a
# fresh one each run, to try other orders).
set -uo pipefail
build=$1 folder=$2 jobs=$3
shards=$((jobs < 8 ? jobs : 8))
seed=${BRAWL_SHUFFLE_SEED:-1225}
[ "$shards" -ge 1 ] || shards=1
logs=$(mktemp -d)
pids=() names=()
for program in "$build"/tests/*_tests; do
  [ -x "$program" ] || continue
  for ((i = 0; i < shards; i++)); do
    name="$(basename "$program") shard $((i + 1))/$shards"
    (cd "$folder" && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
      "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat=2 --gtest_brief=1) >"$logs/${#pids[@]}.log" 2>&1 &
    pids+=($!) names+=("$name")
  done
done
failed=0
for k in "${!pids[@]}"; do
  if ! wait "${pids[$k]}"; then
    failed=1
    echo "shuffled run failed: ${names[$k]}"
    tail -n 60 "$logs/$k.log"
  fi
done
rm -rf "$logs"
[ $failed -eq 0 ] && echo "shuffled: ${#pids[@]} shards of $(ls "$build"/tests/*_tests | wc -l) test programs passed twice in random order (seed $seed)"
exit $failed
