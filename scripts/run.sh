#!/usr/bin/env bash
# Installs what is missing, builds desksnap.exe for 32-bit Windows and runs it under Wine on a
# headless display: the report goes to standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build windows >&2
cmake --preset windows >/dev/null
cmake --build build/windows --target desksnap >/dev/null
source scripts/wine-env.sh
trap wine_stop EXIT
wine_start
wine build/windows/desksnap.exe | tr -d '\r'
