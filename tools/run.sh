#!/usr/bin/env bash
# Starts the game for `make run`. RUN_ARGS, when given, replace the default arguments.
set -u
bin=$1
shift
if [ $# -gt 0 ]; then
  exec "$bin" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "citydrift: no display here, so the game runs headless for 5 s of game time (events below)"
else
  echo "citydrift: the window build is not there yet, so the game runs headless for 5 s of game time (events below)"
fi
exec "$bin" --headless --seconds 5 --events -
