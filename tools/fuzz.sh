#!/usr/bin/env bash
# Fuzzes the targets under fuzz/ for a while, all at once, each on a scratch copy of its corpus.
# usage: tools/fuzz.sh [SECONDS [TARGET...]]    (600 seconds and every target by default)
# New inputs land in build-fuzz/fuzz-runs/TARGET/corpus, crashes in build-fuzz/fuzz-runs/TARGET/crashes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script command_line save_text)

# Only fuzzing needs clang and its fuzzer runtime, so tools/setup.sh leaves them out.
missing=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# Fork mode goes on past a crash, so one known bug does not end the run; the cores are shared out.
jobs=$(( $(nproc) / ${#targets[@]} ))
[ "$jobs" -ge 1 ] || jobs=1
for target in "${targets[@]}"; do
  run=$root/build-fuzz/fuzz-runs/$target
  mkdir -p "$run/corpus" "$run/crashes"
  cp "$root/fuzz/corpus/$target/"* "$run/corpus/"
  dict=()
  [ -f "$root/fuzz/dict/$target.dict" ] && dict=("-dict=$root/fuzz/dict/$target.dict")
  (cd "$run" && exec "$root/build-fuzz/fuzz/fuzz_$target" -fork="$jobs" -ignore_crashes=1 -timeout=10 \
    -max_total_time="$seconds" -artifact_prefix=crashes/ "${dict[@]}" corpus >log 2>&1) &
done
echo "fuzzing ${targets[*]} for $seconds s ($jobs jobs each); logs in build-fuzz/fuzz-runs/TARGET/log"
wait

# One line per distinct failure: how many crash inputs show it, and the smallest of them.
failure() {
  local output signature
  output=$(ASAN_OPTIONS=symbolize=0 "$1" "$2" 2>&1 || true)
  signature="fuzz property broken: .*|Assertion '.*' failed|[^ ]+: runtime error"
  signature+="|ERROR: (AddressSanitizer|LeakSanitizer): [a-z-]+|ERROR: libFuzzer: [a-z-]+"
  grep -m1 -oE "$signature" <<<"$output" || echo "no failure on replay"
}
export -f failure
for target in "${targets[@]}"; do
  run=$root/build-fuzz/fuzz-runs/$target
  echo "$target: $(ls "$run/corpus" | wc -l) corpus inputs, $(ls "$run/crashes" | wc -l) crash inputs in $run/crashes"
  find "$run/crashes" -type f -print0 |
    xargs -0 -r -P "$(nproc)" -I{} bash -c 'printf "%s\t%s\t%s\n" "$(failure "$0" "$1")" "$(stat -c %s "$1")" "$1"' \
      "$root/build-fuzz/fuzz/fuzz_$target" {} |
    sort -t$'\t' -k1,1 -k2,2n | awk -F'\t' '
      $1 != last { if (n) printf "  %5d x %s\n          smallest: %s\n", n, last, first; last = $1; first = $3; n = 0 }
      { n++ }
      END { if (n) printf "  %5d x %s\n          smallest: %s\n", n, last, first }'
done
