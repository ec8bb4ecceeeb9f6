#!/usr/bin/env bash
# Runs every benchmark program of a build: tools/bench.sh BUILD_DIR [benchmark options].
set -uo pipefail
build_dir=${1:-build}
shift || true
bench_dir="$build_dir/bench"
if [ ! -d "$bench_dir" ]; then
  echo "bench.sh: no $bench_dir (configure with -DCITYDRIFT_BUILD_BENCH=ON)" >&2
  exit 1
fi
status=0
found=0
for program in "$bench_dir"/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  found=1
  echo "== $(basename "$program")"
  "$program" "$@" || { echo "bench.sh: $(basename "$program") failed" >&2; status=1; }
done
if [ "$found" -eq 0 ]; then
  echo "bench.sh: no benchmark programs in $bench_dir" >&2
  exit 1
fi
exit $status
