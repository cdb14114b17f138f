#!/usr/bin/env bash
# Installs the Debian packages that a task needs, only when some are missing.
#   scripts/install-deps.sh [build] [windows] [bench] [fuzz] [valgrind] [page] [package]
set -euo pipefail

declare -A groups=(
  [build]="cmake ninja-build g++ libgtest-dev googletest python3 libcli11-dev nlohmann-json3-dev
    rapidjson-dev libre2-dev"
  [windows]="g++-mingw-w64-i686 wine wine32:i386 xvfb xauth gdb dpkg-dev unicode-data perl"
  [bench]="libbenchmark-dev libfmt-dev xxd perl python3 time"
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

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The Windows build compiles RE2 from the source of Debian's package (cmake/re2.cmake), in
# build/re2-source: the tables that Debian's source leaves out are generated from the
# system's Unicode data, as Debian's build does.
re2_source="$(cd "$(dirname "$0")/.." && pwd)/build/re2-source"
if [[ " $* " == *" windows "* ]] && [ ! -f "$re2_source/re2/unicode_groups.cc" ]; then
  if ! apt-get source --print-uris re2 >/dev/null 2>&1; then
    echo "adding Debian's source packages to apt's sources" >&2
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/desksnap-source.sources >/dev/null
    $sudo apt-get update -qq
  fi
  scratch=$(mktemp -d)
  (cd "$scratch" && apt-get source -qq re2 >/dev/null 2>&1)
  unpacked=$(find "$scratch" -mindepth 1 -maxdepth 1 -type d -name 're2-*' | head -1)
  [ -n "$unpacked" ] || { echo "apt-get source re2 gave no source" >&2; exit 1; }
  make -s -C "$unpacked" REBUILD_TABLES=1 re2/perl_groups.cc re2/unicode_casefold.cc \
    re2/unicode_groups.cc >/dev/null
  rm -rf "$re2_source"
  mkdir -p "$(dirname "$re2_source")"
  mv "$unpacked" "$re2_source"
  rm -rf "$scratch"
fi
