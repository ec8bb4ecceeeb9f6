#!/usr/bin/env bash
# A private PostgreSQL 15 and Redis 7 for the online service's tests and `make services`,
# both on unix sockets only, in one folder under /tmp:
#   online_db.sh start DIR          starts both (over what a crashed run left there), writes DIR/env
#   online_db.sh stop DIR           stops both and removes DIR; nothing to do when DIR is gone
#   online_db.sh restart-pg DIR     starts PostgreSQL again on its data (after a kill -9)
#   online_db.sh restart-redis DIR  starts Redis again on its data (after a kill -9)
# DIR/env holds CITYDRIFT_DATABASE (a libpq connection string) and CITYDRIFT_REDIS (the socket).
# PostgreSQL refuses to run as root: as root, its commands run as the postgres user, which must
# be able to enter DIR, hence /tmp and never the repository.
set -euo pipefail

usage() { echo "usage: $0 start|stop|restart-pg|restart-redis /tmp/SHORT-DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
command=$1
dir=$2
# Socket paths must stay under 108 bytes, and DIR goes into a connection string unquoted.
[[ $dir =~ ^/tmp/[A-Za-z0-9._-]+$ && ${#dir} -le 60 && $dir != */. && $dir != */.. ]] ||
  { echo "online_db.sh: DIR must be a short folder right under /tmp (letters, digits, . _ -): $dir" >&2; exit 2; }

pgbin=/usr/lib/postgresql/15/bin
[ -x "$pgbin/pg_ctl" ] || pgbin=$(dirname "$(command -v pg_ctl)")
marker=$dir/.citydrift-online
redis_sock=$dir/redis.sock

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# Alive and not a zombie left to a parent that does not reap (a server outlives its starter).
alive() {
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null || return 1
  local state
  state=$(sed -E 's/^[0-9]+ \(.*\) ([A-Za-z]).*/\1/' "/proc/$1/stat" 2>/dev/null || true)
  [ "$state" != Z ]
}

redis_pid() {
  local pid
  pid=$(cat "$dir/redis.pid" 2>/dev/null || true)
  # A pid file outliving its server may name another process by now.
  if alive "$pid" && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = redis-server ]; then echo "$pid"; fi
}

pg_pid() {
  local pid
  pid=$(head -n 1 "$dir/pg/postmaster.pid" 2>/dev/null || true)
  if alive "$pid" && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = postgres ]; then echo "$pid"; fi
}

# Runs a server in its own session with its output in a file, so that whoever ran this (ctest)
# neither waits on it nor signals it, under a shell that waits on it: killed, it is reaped at
# once and leaves no zombie holding its pid and lock files.
launch() {
  local log=$1
  shift
  setsid bash -c '"$@" & wait $!' launch "$@" </dev/null >>"$log" 2>&1 &
}

pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then echo runuser -u postgres --; fi
}

start_pg() {
  local launches tries launcher
  # After a kill -9 the old server's backends take a moment to notice and let go of its memory,
  # and until they have, a new one refuses to start.
  for launches in $(seq 20); do
    # shellcheck disable=SC2046
    launch "$dir/pg.log" $(pg_as_owner) "$pgbin/postgres" -D "$dir/pg" \
      -c listen_addresses= -c "unix_socket_directories=$dir" -c fsync=on
    launcher=$!
    for tries in $(seq 300); do
      pg_isready -q -h "$dir" -U postgres -d postgres && return 0
      alive "$launcher" || break
      sleep 0.1
    done
    alive "$launcher" && break
    sleep 0.25
  done
  echo "online_db.sh: PostgreSQL did not start, see $dir/pg.log:" >&2
  tail -n 5 "$dir/pg.log" >&2 || true
  return 1
}

start_redis() {
  mkdir -p "$dir/redis"
  rm -f "$dir/redis.pid"
  launch "$dir/redis.log" redis-server --port 0 --unixsocket "$redis_sock" --unixsocketperm 777 --save '' \
    --appendonly yes --appendfsync always --dir "$dir/redis" --daemonize no --pidfile "$dir/redis.pid"
  local launcher=$! tries
  for tries in $(seq 100); do
    [ "$(redis-cli -s "$redis_sock" ping 2>/dev/null || true)" = PONG ] && return 0
    alive "$launcher" || break
    sleep 0.1
  done
  echo "online_db.sh: Redis did not start, see $dir/redis.log:" >&2
  tail -n 5 "$dir/redis.log" >&2 || true
  return 1
}

stop_pg() {
  [ -f "$dir/pg/postmaster.pid" ] || return 0
  if ! as_pg "$pgbin/pg_ctl" -D "$dir/pg" -m fast -w -t 20 stop >/dev/null 2>&1; then
    local pid
    pid=$(pg_pid)
    if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  fi
}

stop_redis() {
  local pid tries
  pid=$(redis_pid)
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for tries in $(seq 50); do
    alive "$pid" || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

stop_all() {
  [ -d "$dir" ] || return 0
  # Only a folder this script made is removed.
  [ -f "$marker" ] || { echo "online_db.sh: $dir was not made by online_db.sh; left alone" >&2; exit 1; }
  stop_redis
  stop_pg
  rm -rf "$dir"
}

case $command in
  start)
    stop_all
    mkdir -m 0755 "$dir"
    touch "$marker"
    [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
    # A failed start leaves nothing running.
    trap 'stop_all' ERR
    as_pg "$pgbin/initdb" -D "$dir/pg" -U postgres --auth=trust -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 ||
      { echo "online_db.sh: initdb failed, see $dir/initdb.log" >&2; false; }
    start_pg
    as_pg "$pgbin/psql" -X -q -h "$dir" -U postgres -d postgres -c "CREATE DATABASE citydrift" >/dev/null
    start_redis
    trap - ERR
    printf 'CITYDRIFT_DATABASE=host=%s dbname=citydrift user=postgres\nCITYDRIFT_REDIS=%s\n' \
      "$dir" "$redis_sock" >"$dir/env"
    ;;
  stop)
    stop_all
    ;;
  restart-pg)
    [ -f "$marker" ] || { echo "online_db.sh: nothing started in $dir" >&2; exit 1; }
    [ -n "$(pg_pid)" ] || start_pg
    ;;
  restart-redis)
    [ -f "$marker" ] || { echo "online_db.sh: nothing started in $dir" >&2; exit 1; }
    [ -n "$(redis_pid)" ] || start_redis
    ;;
  *)
    usage
    ;;
esac
