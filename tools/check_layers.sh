#!/usr/bin/env bash
# The layering rules the build cannot express. The compiler already refuses an engine,
# scene or program header to the game folders (their include path holds only src/platform
# and the game folders) and an engine or program header to src/scenes. What is left:
# - no library's headers (SDL, GL, ImGui, OpenAL, Bullet, SQLite) outside src/engine and src/app;
# - no include that climbs out of its folder ("../engine/...") from platform, the game or scenes;
# - platform/ includes no game folder; the game folders include no scene code;
# - the engine never includes game, scene or program code;
# - the online service (src/server) includes none of the engine's, the game's or the program's
#   code: it reaches the game by running its program.
set -u
root=${1:-.}
cd "$root/src" || exit 2
status=0
game="state race controls garage flow services"
report() { echo "$1"; echo "$2"; status=1; }
for folder in platform $game scenes; do
  [ -d "$folder" ] || continue
  bad=$(grep -rnE '#include *[<"](SDL|GL/|AL/|epoxy|imgui|backends/|btBullet|Bullet|bullet/|sqlite3|engine/|app/)' "$folder")
  [ -n "$bad" ] && report "$folder may include only platform/, game folders and (scenes only) scenes/:" "$bad"
  bad=$(grep -rnE '#include *"([^"]*/)?\.\./' "$folder")
  [ -n "$bad" ] && report "$folder may not include by a path that climbs out of its folder:" "$bad"
done
for folder in $game; do
  [ -d "$folder" ] || continue
  bad=$(grep -rnE '#include *"scenes/' "$folder")
  [ -n "$bad" ] && report "$folder may not include scene code:" "$bad"
done
bad=$(grep -rnE '#include *"(state|race|controls|garage|flow|services)/' platform)
[ -n "$bad" ] && report "platform/ may not include game folders:" "$bad"
bad=$(grep -rnE '#include *"(\.\./)*(state|race|controls|garage|flow|services|scenes|app)/' engine)
[ -n "$bad" ] && report "engine/ may not include game code:" "$bad"
if [ -d server ]; then
  bad=$(grep -rnE '#include *"(\.\./)*(engine|platform|state|race|controls|garage|flow|services|scenes|app)/' server)
  [ -n "$bad" ] && report "server/ may not include the engine's, the game's or the program's code:" "$bad"
fi
exit $status
