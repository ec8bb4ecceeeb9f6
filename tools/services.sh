#!/usr/bin/env bash
# `make services`: the online service on this machine, for a game to play against. A private
# PostgreSQL and Redis (unix sockets only, tools/online_db.sh) in a fresh folder under /tmp,
# one front on a loopback port and two verifiers that replay with this build's game. Prints the
# address; Ctrl-C, or any way this script ends, stops them all by their process ids.
#   tools/services.sh BUILD_DIR [PORT]
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 BUILD_DIR [PORT]" >&2; exit 2; }
build=$1
port=${2:-0}
[[ $port =~ ^[0-9]+$ ]] || { echo "services: the port must be a number: $port" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
for program in citydrift citydrift-server citydrift-verifier; do
  [ -x "$build/$program" ] || { echo "services: $build/$program is not built" >&2; exit 1; }
done

# The databases' folder must sit right under /tmp (online_db.sh says why); the rest goes beside.
db=$(mktemp -u /tmp/cd-db.XXXXXX)
dir=$(mktemp -d /tmp/cd-svc.XXXXXX)
pids=()
stop() {
  trap - EXIT INT TERM
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  "$here/online_db.sh" stop "$db" || true
  rm -rf "$dir"
  echo "services: stopped"
}
trap stop EXIT
trap 'exit 130' INT TERM

"$here/online_db.sh" start "$db" >/dev/null
# Its lines are NAME=VALUE with spaces in the value: read, not sourced.
CITYDRIFT_DATABASE=$(sed -n 's/^CITYDRIFT_DATABASE=//p' "$db/env")
CITYDRIFT_REDIS=$(sed -n 's/^CITYDRIFT_REDIS=//p' "$db/env")

# The builds the verifiers replay with: this one, under the id its recordings carry.
build_id=$("$build/citydrift" --version)
mkdir -p "$dir/builds/${build_id//[^A-Za-z0-9._-]/_}"
cp "$build/citydrift" "$dir/builds/${build_id//[^A-Za-z0-9._-]/_}/citydrift"

"$build/citydrift-server" --listen "127.0.0.1:$port" --database "$CITYDRIFT_DATABASE" \
  --redis "$CITYDRIFT_REDIS" >"$dir/server.out" 2>"$dir/server.log" &
pids+=($!)
for _ in 1 2; do
  "$build/citydrift-verifier" --database "$CITYDRIFT_DATABASE" --redis "$CITYDRIFT_REDIS" \
    --builds "$dir/builds" 2>>"$dir/verifier.log" &
  pids+=($!)
done

address=
for _ in $(seq 100); do
  address=$(sed -n 's/^citydrift-server: listening on //p' "$dir/server.out")
  [ -n "$address" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
[ -n "$address" ] || { echo "services: the server did not start:" >&2; tail -n 5 "$dir/server.log" >&2; exit 1; }
echo "services: $address (logs in $dir; Ctrl-C stops)"
echo "services: play with  $build/citydrift --services online --services-url $address"
wait -n "${pids[@]}" || true
echo "services: a process of the service ended; stopping the rest" >&2
