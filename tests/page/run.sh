#!/usr/bin/env bash
# The browser tests of the snapshot page: makes the pages of the Wine desktops and of the hostile
# report, then loads them in headless Chromium. Runs inside the Wine environment
# (scripts/wine-env.sh), after the Windows build and the Linux build of desksnap-view:
#   tests/page/run.sh [WINDOWS-BUILD] [DESKSNAP-VIEW]
set -euo pipefail
cd "$(dirname "$0")/../.."
windows=${1:-build/windows}
view=${2:-build/linux/desksnap-view}
pages=build/page
(cd tests/page && npm ci --no-audit --no-fund --loglevel=error)
python3 tests/page/makepages.py "$windows" "$view" "$pages"
DESKSNAP_PAGES=$pages node --test tests/page/
