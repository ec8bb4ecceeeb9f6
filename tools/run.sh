#!/usr/bin/env bash
# Starts the game for `make run`. RUN_ARGS, when given, replace the default arguments.
# With a display the game opens in its window. Without one a whole demo plays headless: the
# menu, the garage, a race driven by the autopilot through the city (with one continue by
# video) to its game over, and a one-line summary. It plays in a folder of its own, never in
# the player's data folder.
set -u
bin=$1
shift
if [ $# -gt 0 ]; then
  exec "$bin" "$@"
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "citydrift: opening the game's window"
  exec "$bin"
fi
echo "citydrift: no display here, so a demo plays headless: menu, garage, a race on autopilot"

folder=$(mktemp -d "${TMPDIR:-/tmp}/citydrift-demo.XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
cat >"$folder/demo.txt" <<'SCRIPT'
until-scene menu 10
wait 1
click Button_Play
until-scene garage 10
wait 2
click Button_Play
until-scene city 10
until-active ContinuePanel true 80
wait 1
click Button_ContinueYes
until-active GameOverMenu true 120
wait 1
dump
SCRIPT

"$bin" --headless --ads ok --autopilot --data-dir "$folder/data" --script "$folder/demo.txt" \
  --events "$folder/events.jsonl" >"$folder/dump.json"
code=$?
if [ $code -ne 0 ]; then
  echo "citydrift: the demo stopped early (exit code $code)"
  exit $code
fi
race=$(grep -o '"GameManager":{[^}]*}' "$folder/dump.json")
score=$(printf '%s' "$race" | grep -o '"totalScore":-\?[0-9]*' | cut -d: -f2)
coins=$(printf '%s' "$race" | grep -o '"coinsEarned":-\?[0-9]*' | cut -d: -f2)
pickups=$(grep '"event":"autopilot"' "$folder/events.jsonl" | grep -o '"pickups":[0-9]*' | cut -d: -f2)
echo "citydrift demo: the race on autopilot scored ${score:-?}, took ${pickups:-?} pickups and earned ${coins:-?} coins"
