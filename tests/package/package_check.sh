#!/usr/bin/env bash
# Builds the Debian package with cpack into a scratch folder and checks it as a user would meet it:
# the files it installs, the packages it depends on, the menu entry and software-centre record
# (desktop-file-validate, appstreamcli), the manual pages (groff warnings, every option of --help
# described), and both programs, unpacked with dpkg-deb, answering --version without a display.
# Usage: package_check.sh <cpack> <CPackConfig.cmake> <version>
set -uo pipefail
cpack=$1
config=$2
version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

if ! "$cpack" -G DEB --config "$config" -B "$scratch" > "$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  fail "cpack did not build the package"
  exit 1
fi
debs=("$scratch"/htmlbatch_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { fail "not one package: ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# The files, and nothing else.
id=io.github.htmlbatch.htmlbatch
expected="./usr/bin/htmlbatch
./usr/bin/htmlbatch-cli
./usr/share/applications/$id.desktop
./usr/share/doc/htmlbatch/copyright
./usr/share/icons/hicolor/128x128/apps/htmlbatch.png
./usr/share/icons/hicolor/48x48/apps/htmlbatch.png
./usr/share/icons/hicolor/scalable/apps/htmlbatch.svg
./usr/share/man/man1/htmlbatch-cli.1.gz
./usr/share/man/man1/htmlbatch.1.gz
./usr/share/metainfo/$id.metainfo.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected" ] || fail "file list:"$'\n'"$(diff <(echo "$expected") <(echo "$files"))"

# The control fields: what dpkg-shlibdeps found in the programs, and what the window needs besides.
[ "$(dpkg-deb -f "$deb" Package)" = htmlbatch ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<< "$depends" | awk '{print $1}')
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-wqy-microhei \
         qt6-translations-l10n; do
  grep -qxF "$p" <<< "$names" || fail "Depends lacks $p: $depends"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"

# The menu entry: valid, starting a program and showing an icon that the package holds.
entry="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate $id.desktop"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$root/usr/bin/$exec_program" ] || fail "Exec names $exec_program, not in /usr/bin"
icon=$(sed -n 's/^Icon=//p' "$entry")
ls "$root"/usr/share/icons/hicolor/*/apps/"$icon".* > /dev/null 2>&1 || fail "no icon $icon"
appstreamcli validate-tree --no-net "$root" > "$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log"; fail "appstreamcli validate-tree"; }

# Both programs, from the unpacked package, without a display.
for program in htmlbatch htmlbatch-cli; do
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version 2>&1)
  [ "$got" = "$program $version" ] || fail "$program --version said: $got"
done

# The manual pages: no groff warning, and every option --help names is described.
for program in htmlbatch htmlbatch-cli; do
  page="$scratch/$program.1"
  gzip -dc "$root/usr/share/man/man1/$program.1.gz" > "$page"
  warnings=$(groff -man -ww -z -K utf8 -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || fail "$program.1: $warnings"
  options=$("$root/usr/bin/$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
  for option in $options; do
    grep -qF -- "${option//-/\\-}" "$page" || fail "$program.1 does not describe $option"
  done
done

# The copyright file: machine-readable (DEP-5), every file under a licence whose text it holds,
# and that text the one of the source's LICENSE.
copyright="$root/usr/share/doc/htmlbatch/copyright"
license_file="$(cd "$(dirname "$0")/../.." && pwd)/LICENSE"
head -n 1 "$copyright" | grep -qxF \
  'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: no DEP-5 Format line"
grep -qx 'Upstream-Name: htmlbatch' "$copyright" || fail "copyright: no Upstream-Name"
awk '/^Files: \*$/ {files = 1} files && /^License: Expat$/ {found = 1} /^$/ {files = 0}
     END {exit !found}' "$copyright" || fail "copyright: no 'Files: *' paragraph under Expat"
grep -qE '^Copyright: [0-9]{4}' "$copyright" || fail "copyright: no Copyright field with a year"
held=$(awk '/^License: Expat$/ {n++; next} n == 2 && /^ / {sub(/^ /, ""); print (($0 == ".") ? "" : $0); next}
            n == 2 && !/^ / {exit}' "$copyright")
wanted=$(sed -n '/^Permission/,$p' "$license_file")
[ -n "$held" ] && [ "$held" = "$wanted" ] ||
  fail "copyright: the Expat text differs from LICENSE:"$'\n'"$(diff <(echo "$wanted") <(echo "$held"))"

[ "$failures" -eq 0 ] && echo "package as expected"
[ "$failures" -eq 0 ]
