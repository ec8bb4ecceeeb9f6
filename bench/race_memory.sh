#!/usr/bin/env bash
# Whether races in a row keep the game's memory flat: runs the real program headless on the
# autopilot over 1 race and over RACES (default 20), restarting from the game-over menu, and
# compares their peak resident memory (goal: within 5 %). With heaptrack installed it also
# compares the heap's peak over 1 and HEAP_RACES (default 4) races, and lists what is still
# allocated at the end of the longer run. Run by hand:
#   bench/race_memory.sh BUILD_DIR [RACES]
set -euo pipefail
build_dir=${1:?usage: race_memory.sh BUILD_DIR [RACES]}
races=${2:-20}
heap_races=${HEAP_RACES:-4}
program="$build_dir/citydrift"
if [ ! -x "$program" ]; then
  echo "race_memory.sh: no program at $program (build first)" >&2
  exit 1
fi
if [ ! -x /usr/bin/time ]; then
  echo "race_memory.sh: needs /usr/bin/time (Debian package time)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A race lasts a minute of game time; the limits leave room for the countdown and the menus.
write_script() {
  local count=$1 file=$2
  {
    echo "until-active GameOverMenu true 300"
    for ((i = 1; i < count; i++)); do
      echo "click Button_Restart2"
      echo "until-scene city 30"
      echo "wait 5"
      echo "until-active GameOverMenu true 300"
    done
  } >"$file"
}

# Runs `count` races with a fresh data folder; prints the peak resident memory in KiB.
peak_rss() {
  local count=$1
  local script="$work/races_$count.txt" data="$work/data_$count"
  write_script "$count" "$script"
  mkdir -p "$data"
  if ! /usr/bin/time -v -o "$work/time_$count.txt" "$program" --headless --scene city --autopilot --dt 0.05 \
    --ads nofill --seed 7 --data-dir "$data" --script "$script" >"$work/out_$count.txt" 2>"$work/err_$count.txt"; then
    echo "race_memory.sh: the run of $count races failed:" >&2
    tail -5 "$work/err_$count.txt" "$work/out_$count.txt" >&2
    exit 1
  fi
  awk -F': *' '/Maximum resident set size/ {print $2}' "$work/time_$count.txt"
}

one=$(peak_rss 1)
many=$(peak_rss "$races")
awk -v one="$one" -v many="$many" -v n="$races" 'BEGIN {
  ratio = many / one
  printf "peak resident memory: 1 race %d KiB, %d races %d KiB, ratio %.3f (goal: 1.05 at most)\n", one, n, many, ratio
}'

if ! command -v heaptrack >/dev/null || ! command -v heaptrack_print >/dev/null; then
  echo "race_memory.sh: no heaptrack installed; heap growth per race not measured" >&2
  exit 0
fi
heap_peak() {
  local count=$1
  local script="$work/heapscript_$count.txt" data="$work/heapdata_$count"
  write_script "$count" "$script"
  mkdir -p "$data"
  heaptrack -o "$work/trace_$count" "$program" --headless --scene city --autopilot --dt 0.05 --ads nofill --seed 7 \
    --data-dir "$data" --script "$script" >/dev/null 2>&1
  local trace
  trace=$(ls "$work"/trace_"$count".*)
  heaptrack_print "$trace" >"$work/heapreport_$count.txt" 2>/dev/null
  heaptrack_print -a 0 -p 0 -T 0 -l 1 -n 8 -s 0 "$trace" >"$work/heapleaks_$count.txt" 2>/dev/null
  grep -E "^(peak heap memory consumption|total memory leaked|calls to allocation functions)" \
    "$work/heapreport_$count.txt" | sed "s/^/  $count race(s): /"
}
echo "heap (heaptrack):"
heap_peak 1
heap_peak "$heap_races"
echo "  still allocated at the end of $heap_races races, largest first (allocation site, then its caller):"
awk '/^MEMORY LEAKS/ {on = 1; next} on && / leaked over / {print "    " $0; left = 4; next} on && left > 0 {print "      " $0; left--}' \
  "$work/heapleaks_$heap_races.txt"
