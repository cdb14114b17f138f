#!/usr/bin/env bash
# Installs the Debian packages that a task needs, only when some are missing.
#   scripts/install-deps.sh [build] [windows] [bench] [fuzz] [valgrind] [page] [package]
set -euo pipefail

declare -A groups=(
  [build]="cmake ninja-build g++ libgtest-dev googletest python3 libcli11-dev nlohmann-json3-dev
    rapidjson-dev"
  [windows]="g++-mingw-w64-i686 wine wine32:i386 xvfb xauth gdb"
  [bench]="libbenchmark-dev libfmt-dev xxd perl python3"
  [fuzz]="clang libclang-rt-14-dev"
  [valgrind]="valgrind"
  [page]="chromium"
  [package]="dpkg-dev file help2man zip unzip lintian"
)

wanted=()
for group in "${@:-build}"; do
  wanted+=(${groups[$group]:?unknown group $group})
  # The page tests run on Node; Debian's nodejs and npm only where no Node is installed.
  if [ "$group" = page ] && ! command -v node >/dev/null; then
    wanted+=(nodejs npm)
  fi
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}" >&2
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
