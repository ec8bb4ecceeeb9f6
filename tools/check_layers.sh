#!/usr/bin/env bash
# The layering rule: game folders include only src/platform and game folders; SDL, GL,
# ImGui, OpenAL, Bullet and SQLite headers stay in src/engine; the engine never includes game code.
set -u
root=${1:-.}
cd "$root/src" || exit 2
status=0
game="state race controls garage flow services"
for folder in platform $game; do
  [ -d "$folder" ] || continue
  bad=$(grep -rnE '#include *[<"](SDL|GL/|AL/|epoxy|imgui|backends/|btBullet|Bullet|bullet/|sqlite3|engine/|scenes/|app/)' "$folder")
  if [ -n "$bad" ]; then
    echo "$folder may include only platform/ and game folders:"; echo "$bad"; status=1
  fi
done
for folder in platform; do
  bad=$(grep -rnE '#include *"(state|race|controls|garage|flow|services)/' "$folder")
  [ -n "$bad" ] && { echo "platform/ may not include game folders:"; echo "$bad"; status=1; }
done
bad=$(grep -rnE '#include *"(state|race|controls|garage|flow|services|scenes|app)/' engine)
[ -n "$bad" ] && { echo "engine/ may not include game code:"; echo "$bad"; status=1; }
exit $status
