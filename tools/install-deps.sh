#!/usr/bin/env bash
# The one list of Debian packages NuriWheel needs to build, test and run.
# Installs only what is missing (through sudo when not root), without questions.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  clang libclang-rt-14-dev
  nlohmann-json3-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev fonts-nanum fonttools
  xvfb xauth
  librsvg2-bin desktop-file-utils libxml2-utils openssl
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
