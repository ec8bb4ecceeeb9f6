#!/usr/bin/env bash
# Races the autopilot with every car and several seeds, each a headless race of 60 s at the
# default frame time from a fresh data folder (no continue: the ad network has no video), and
# prints a table of what each race came to, with each car's means and the overall ones.
#
#   tools/autopilot_table.sh [BINARY] [--seeds "1 2 3 4 5"] [--drive city|plaza] [--jobs N]
#
# The columns: score banked; pickups taken (coins and clocks) and clocks among them; times a
# combo breaker took pending points, and the points it took; touches of walls and buildings;
# metres driven; seconds sliding; corners slid. The plaza drive states only its score.
set -eu
bin=build/citydrift
seeds="1 2 3 4 5"
drive=city
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case $1 in
    --seeds) seeds=$2; shift 2 ;;
    --drive) drive=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -*) echo "autopilot_table: unknown option $1" >&2; exit 2 ;;
    *) bin=$1; shift ;;
  esac
done
[ -x "$bin" ] || { echo "autopilot_table: no program at $bin (build it first)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/autopilot-table.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'until-active GameOverMenu true 600\ndump\n' >"$work/race.txt"

race() {
  local car=$1 seed=$2 dir="$work/$1-$2"
  mkdir -p "$dir"
  if ! "$bin" --headless --scene city --car "$car" --seed "$seed" --ads nofill --autopilot \
    --autopilot-drive "$drive" --data-dir "$dir/data" --events "$dir/events" --script "$work/race.txt" \
    >"$dir/dump" 2>"$dir/err"; then
    echo "autopilot_table: car $car seed $seed failed: $(tail -1 "$dir/err")" >&2
  fi
}
export -f race
export bin drive work

for car in 0 1 2 3 4 5; do
  for seed in $seeds; do echo "$car $seed"; done
done | xargs -P "$jobs" -n 2 bash -c 'race "$0" "$1"'

python3 - "$work" "$seeds" <<'EOF'
import json, os, sys
work, seeds = sys.argv[1], sys.argv[2].split()
cols = ["score", "pickups", "clocks", "losses", "lost", "walls", "metres", "slide s", "corners"]
print(("%-4s %-5s" + " %8s" * len(cols)) % (("car", "seed") + tuple(cols)))
rows = {}
for car in range(6):
    for seed in seeds:
        d = os.path.join(work, f"{car}-{seed}")
        try:
            race = json.load(open(os.path.join(d, "dump")))
        except (OSError, ValueError):
            print(f"{car:<4} {seed:<5} (no result)")
            continue
        objs = {o["name"]: o for s in race["scenes"] for o in s["objects"]}
        score = objs["GameManager"]["GameManager"]["totalScore"]
        tally = {}
        for line in open(os.path.join(d, "events")):
            e = json.loads(line)
            if e.get("event") == "autopilot":
                tally = e
        row = [score, tally.get("pickups", 0), tally.get("clocks", 0), tally.get("comboLosses", 0),
               tally.get("pointsLost", 0), tally.get("wallContacts", 0), round(tally.get("distance", 0)),
               round(tally.get("slideSeconds", 0), 1), tally.get("cornersSlid", 0)]
        rows.setdefault(car, []).append(row)
        print(("%-4s %-5s" + " %8s" * len(row)) % ((car, seed) + tuple(row)))
print()
every = [r for car in rows for r in rows[car]]
def mean(rs, i):
    return sum(r[i] for r in rs) / len(rs)
for car, rs in sorted(rows.items()):
    print(("%-10s" + " %8.1f" * len(cols)) % ((f"car {car}",) + tuple(mean(rs, i) for i in range(len(cols)))))
if every:
    print(("%-10s" + " %8.1f" * len(cols)) % (("all",) + tuple(mean(every, i) for i in range(len(cols)))))
    print(f"fewest pickups in a race: {min(r[1] for r in every)}")
EOF
