#!/usr/bin/env bash
# The release as a user gets it: builds the archives (scripts/package.sh), installs each target
# into a scratch prefix, checks the installed headers, builds tests/consumer/ against every
# installed form (prefix, .deb, .tar.gz) and runs it, natively and under Wine; runs lintian on
# the .deb and desksnap.exe from the unpacked zip under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
scripts/package.sh >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/linux/CMakeCache.txt)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "consumer test: $*" >&2; exit 1; }
# The reader, desksnap-view, ships wherever its sources are.
viewer=false
[ -d view ] && viewer=true

# Every installed header compiles on its own, and the installed ones are exactly those that
# the umbrella headers (desksnap/X/X.h) and the reader's headers beside its umbrella reach.
check_headers() { # compiler, include folder, other compiler arguments...
  local cxx="$1 ${*:3}" include=$2 header
  local installed umbrellas reached
  installed=$(cd "$include" && find desksnap -name '*.h' | sort)
  for header in $installed; do
    echo "#include <$header>" |
      $cxx -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$include" -x c++ - ||
      fail "$header does not compile on its own from $include"
  done
  umbrellas=$(cd "$include" && for d in desksnap/*/; do d=${d%/}; echo "$d/${d#desksnap/}.h"; done)
  if [ -d "$include/desksnap/report" ]; then
    umbrellas="$umbrellas desksnap/report/json.h desksnap/report/diff.h"
    umbrellas="$umbrellas desksnap/report/pagedocument.h desksnap/report/atoms.h"
    umbrellas="$umbrellas desksnap/report/trend.h"
  fi
  reached=$(printf '#include <%s>\n' $umbrellas |
    $cxx -std=c++17 -M -I"$include" -x c++ - | tr ' \\' '\n\n' | grep "^$include/" |
    xargs realpath --relative-to="$include" | sort -u)
  [ "$reached" = "$installed" ] ||
    fail "installed headers differ from those the umbrella headers need:
$(diff <(echo "$installed") <(echo "$reached"))"
}

# Configures and builds tests/consumer/ against a prefix; further arguments go to cmake.
build_consumer() { # prefix, build folder, cmake arguments...
  local prefix=$1 dir=$2
  shift 2
  cmake -S tests/consumer -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$dir.log" 2>&1 ||
    { cat "$dir.log"; fail "configuring the consumer against $prefix failed"; }
  cmake --build "$dir" >>"$dir.log" 2>&1 ||
    { cat "$dir.log"; fail "building the consumer against $prefix failed"; }
}

for archive in "desksnap-${version}-win32.zip" "desksnap_${version}_amd64.deb" \
  "desksnap-${version}-linux-x86_64.tar.gz"; do
  [ -f "build/dist/$archive" ] || fail "scripts/package.sh made no $archive"
  grep -qF "\`$archive\`" README.md || fail "README.md does not name $archive"
done

echo "installs into scratch prefixes"
cmake --install build/package/linux --prefix "$scratch/linux" >/dev/null
cmake --install build/package/windows --prefix "$scratch/windows" >/dev/null
check_headers g++ "$scratch/linux/include"
# The installed headers stand on the C++ library alone: the Windows compiler sees none of the
# host's headers, and no header names a JSON library.
check_headers i686-w64-mingw32-g++-posix "$scratch/windows/include"
if grep -rlE '#include <(nlohmann|rapidjson)/' "$scratch/linux/include" "$scratch/windows/include"; then
  fail "installed headers include a JSON library"
fi
echo "headers: each compiles alone, exactly those the umbrella headers need"

echo "Linux .deb: lintian, dpkg -i into a scratch root"
deb="build/dist/desksnap_${version}_amd64.deb"
lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log"; fail "lintian finds errors or warnings in $deb"; }
# The scratch root has no other package: its dependencies (the C and C++ runtimes) are the
# host's.
mkdir -p "$scratch/deb/var/lib/dpkg/updates" "$scratch/deb/var/lib/dpkg/info"
touch "$scratch/deb/var/lib/dpkg/status"
dpkg --root="$scratch/deb" --force-not-root --force-depends -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log"; fail "dpkg cannot install $deb"; }
dpkg --root="$scratch/deb" -s desksnap | grep -qx "Status: install ok installed" ||
  fail "dpkg does not list desksnap as installed"
if $viewer; then
  "$scratch/deb/usr/bin/desksnap-view" --version | grep -qF "$version" ||
    fail "desksnap-view of the .deb does not print its version $version"
  echo "desksnap-view of the .deb prints its version"
fi
mkdir "$scratch/tgz"
tar -xzf "build/dist/desksnap-${version}-linux-x86_64.tar.gz" -C "$scratch/tgz"

for form in linux deb/usr "tgz/desksnap-${version}-linux-x86_64"; do
  dir="$scratch/consumer-${form%%/*}"
  build_consumer "$scratch/$form" "$dir"
  for program in consumer readreport; do
    "$dir/$program" >/dev/null || fail "$program built against $form failed"
  done
done
echo "consumer: built against the prefix, the .deb and the .tar.gz, runs"

build_consumer "$scratch/windows" "$scratch/wine-consumer" \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake"
zip="build/dist/desksnap-${version}-win32.zip"
unzip -q "$zip" -d "$scratch/zip"
listing=$(cd "$scratch/zip" && find . -type f | sort)
files="LICENSE README.md README-windows.txt bin/desksnap.exe"
$viewer && files="$files bin/desksnap-view.exe"
expected=$(printf "./desksnap-${version}-win32/%s\n" $files | sort)
[ "$listing" = "$expected" ] || fail "the zip holds
$listing
and not
$expected"
# The Windows quick start: both programs, -o in PowerShell 5.1, the page; Windows line ends.
quickstart="$scratch/zip/desksnap-${version}-win32/README-windows.txt"
for words in desksnap.exe desksnap-view.exe "PowerShell 5.1: always use -o" "html snap.txt -o"; do
  grep -qF "$words" "$quickstart" || fail "README-windows.txt does not say: $words"
done
[ "$(grep -c $'\r$' "$quickstart")" -eq "$(wc -l <"$quickstart")" ] ||
  fail "README-windows.txt has line ends other than CRLF"

source scripts/wine-env.sh
trap 'wine_stop; rm -rf "$scratch"' EXIT
wine_start
for program in consumer readreport; do
  wine "$scratch/wine-consumer/$program.exe" >/dev/null || fail "$program failed under Wine"
done
echo "Windows consumer: runs under Wine"
bin="$scratch/zip/desksnap-${version}-win32/bin"
wine "$bin/desksnap.exe" >"$scratch/report.txt" || fail "desksnap.exe from the zip failed"
grep -q '^------------------------global atoms:'$'\r''$' "$scratch/report.txt" ||
  fail "desksnap.exe from the zip wrote no global atom section"
echo "zip: desksnap.exe runs under Wine and writes its report"
if $viewer; then
  wine "$bin/desksnap-view.exe" --version | grep -qF "$version" ||
    fail "desksnap-view.exe of the zip does not print its version $version"
  wine "$bin/desksnap-view.exe" atoms - <"$scratch/report.txt" >/dev/null ||
    fail "desksnap-view.exe of the zip cannot read the report of desksnap.exe"
  echo "zip: desksnap-view.exe reads that report"
fi
echo "consumer test passed"
