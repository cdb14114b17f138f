#!/usr/bin/env bash
# Builds the release archives into build/dist/: desksnap-VERSION-win32.zip from a Windows
# release build, and a .deb and a .tar.gz from a Linux release build (no sanitizers, no tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build windows package >&2
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

# Runs a command with its output kept in build/package/log, shown only when it fails.
mkdir -p build/package
log=$PWD/build/package/log
quiet() {
  "$@" >"$log" 2>&1 || { cat "$log"; echo "failed: $*" >&2; exit 1; }
}

release() { # build folder, then extra configure arguments
  local dir=$1
  shift
  quiet cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDESKSNAP_TESTS=OFF "$@"
  quiet cmake --build "$dir" -j "$jobs"
  rm -rf "$dir/dist"
  (cd "$dir" && quiet cpack)
}

# The Linux build takes the flags that Debian builds its own packages with, hardening included,
# less the debugging information that the static libraries would carry.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
release build/package/linux \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
release build/package/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake

rm -rf build/dist
mkdir -p build/dist
cp build/package/linux/dist/*.deb build/package/linux/dist/*.tar.gz \
   build/package/windows/dist/*.zip build/dist/
ls build/dist
