#!/usr/bin/env bash
# Makes the race recording the replay test checks, tests/data/race.rec, and the result the
# race came to, tests/data/race.result (its "race" event without the stream's stamps), by
# playing the race with the game itself: car 3 on autopilot, seed 11, to its game over.
#
#   tools/race_data.sh [BINARY]
#
# Run it when a deliberate change moves races' results, and say why in the commit.
set -eu
bin=${1:-build/citydrift}
[ -x "$bin" ] || { echo "race_data: no program at $bin (build it first)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/race-data.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'until-active GameOverMenu true 200\n' >"$work/race.txt"
"$bin" --headless --scene city --car 3 --seed 11 --ads nofill --autopilot --data-dir "$work/data" \
  --script "$work/race.txt" --events "$work/events.jsonl" --race-record tests/data/race.rec 2>/dev/null
python3 - "$work/events.jsonl" >tests/data/race.result <<'PY'
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e.get("event") == "race":
        e.pop("frame"); e.pop("time")
        print(json.dumps(e, separators=(",", ":")))
PY
cat tests/data/race.result
