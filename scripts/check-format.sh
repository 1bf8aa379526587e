#!/usr/bin/env bash
# scripts/check-format.sh: every C++ file tracked by git is formatted as the committed .clang-format
# says. Prints the files that are not and exits 1; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/setup.sh installs it)"; exit 1; }
list=$(mktemp)
trap 'rm -f "$list"' EXIT
# Files deleted in the work tree but still in the index are skipped.
git ls-files -z -- '*.cpp' '*.cc' '*.h' '*.hpp' | xargs -0 -r sh -c 'for f; do [ -f "$f" ] && printf "%s\0" "$f"; done' sh >"$list"
count=$(tr -cd '\0' <"$list" | wc -c)
# clang-format names each badly formatted file in its "code should be clang-formatted" errors.
bad=$(xargs -0 -r -P "${BRAWL_JOBS:-4}" -n 25 clang-format --dry-run --Werror <"$list" 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u || true)
if [ -n "$bad" ]; then
  echo "Not formatted with .clang-format (run clang-format -i on them):"
  printf '  %s\n' $bad
  exit 1
fi
echo "format: $count C++ files checked, all formatted"
