#!/usr/bin/env bash
# The online service on this machine, by hand (`make services`): a private PostgreSQL and Redis
# (tools/online_db.sh) in a fresh folder under /tmp, one citydrift-server on a loopback port and
# two citydrift-verifier with a builds folder holding this build's citydrift. It prints the
# address and runs until Ctrl-C; then, or on any exit, it stops all of them by their pids.
#   tools/services.sh BUILD_DIR [PORT]    (PORT 0, the default, picks a free one)
set -euo pipefail

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 BUILD_DIR [PORT]" >&2; exit 2; }
build=$(cd "$1" && pwd)
port=${2:-0}
[[ $port =~ ^[0-9]+$ ]] || { echo "services.sh: PORT must be a number, not $port" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
for program in citydrift citydrift-server citydrift-verifier; do
  [ -x "$build/$program" ] || { echo "services.sh: no $build/$program; build it first" >&2; exit 1; }
done
version=$(sed -nE 's/^project\(citydrift VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")

dir=$(mktemp -d /tmp/cd-services.XXXXXX)
rmdir "$dir"
work=$(mktemp -d "${TMPDIR:-/tmp}/cd-services-work.XXXXXX")
pids=()
stop() {
  trap - EXIT INT TERM
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  "$root/tools/online_db.sh" stop "$dir" || true
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

"$root/tools/online_db.sh" start "$dir"
database=$(sed -n 's/^CITYDRIFT_DATABASE=//p' "$dir/env")
redis=$(sed -n 's/^CITYDRIFT_REDIS=//p' "$dir/env")

# The build's id as its recordings name it, its folder as the verifiers look it up.
mkdir -p "$work/builds/citydrift_$version"
ln -s "$build/citydrift" "$work/builds/citydrift_$version/citydrift"

"$build/citydrift-server" --listen "127.0.0.1:$port" --database "$database" --redis "$redis" \
  >"$work/server.out" 2> >(sed 's/^/[server] /' >&2) &
pids+=($!)
for n in 1 2; do
  "$build/citydrift-verifier" --database "$database" --redis "$redis" --builds "$work/builds" \
    2> >(sed "s/^/[verifier $n] /" >&2) &
  pids+=($!)
done
for _ in $(seq 100); do
  [ -s "$work/server.out" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || { echo "services.sh: the server did not start" >&2; exit 1; }
  sleep 0.1
done
address=$(sed -n 's/^citydrift-server: listening on //p' "$work/server.out")
[ -n "$address" ] || { echo "services.sh: the server said no address" >&2; exit 1; }
echo "citydrift online service at $address (Ctrl-C stops it)"
wait "${pids[0]}"
