#!/usr/bin/env bash
# tests/app/installed_tree.sh BUILD_DIR: installs the build into a temporary prefix and plays a bot
# match with the installed program from /, with no BRAWL_ASSETS_DIR: it finds its assets by its own
# location. The installed savefile tool reads the save it wrote.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/brawl bin/savefile share/brawl/assets/scenes/Game_0.json share/brawl/assets/fonts/DejaVuSans.ttf \
  share/applications/brawl.desktop share/icons/hicolor/256x256/apps/brawl.png; do
  [ -e "$prefix/$f" ] || { echo "FAILED: $f is not installed"; exit 1; }
done
cd /
out=$(env -u BRAWL_ASSETS_DIR "$prefix/bin/brawl" --headless --seed 5 --matches 1 --data-dir "$prefix/data" 2>&1)
printf '%s\n' "$out" | grep -q "^match 1: Game_" || { echo "FAILED: the installed game did not play:"; printf '%s\n' "$out" | tail -5; exit 1; }
env -u BRAWL_ASSETS_DIR "$prefix/bin/savefile" dump "$prefix/data/(ShopManager+Data).ea" | grep -q '"_currency"'
echo "installed tree: plays from / and reads its saves"
