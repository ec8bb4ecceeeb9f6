#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config libsdl2-dev libepoxy-dev libstb-dev
  libimgui-dev libbullet-dev libopenal-dev libsqlite3-dev nlohmann-json3-dev libglm-dev
  libcli11-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev libegl-dev libgl-dev
  libegl-mesa0 libgl1-mesa-dri xvfb xauth
  fonts-dejavu-core
  zlib1g-dev libssl-dev
  postgresql libpqxx-dev redis-server libhiredis-dev libcpp-httplib-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
