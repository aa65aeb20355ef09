#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Installs the build into a temporary prefix and checks what a desktop, a software centre and
# `man` will read there: each file in its place, the desktop entry, the metainfo, the icons and
# the manual page valid, and the installed program answering --version. Then makes the Debian
# package (scripts/package.sh) and checks it as Debian would: lintian --pedantic finds no
# error and no warning, every info it gives is written down in docs/packaging.md, and
# hardening-check passes the packaged program and module.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR [package]   (without "package": no package)
set -uo pipefail
build=$1
source=$2
package=${3:-}
id=org.example.gps_capture

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  rm -f "$prefix.log"
  echo "FAIL: cmake --install"
  exit 1
fi
rm -f "$prefix.log"

bin=$prefix/bin/gps-capture
desktop=$prefix/share/applications/$id.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/$id.svg
metainfo=$prefix/share/metainfo/$id.metainfo.xml
manpage=$prefix/share/man/man1/gps-capture.1
pngs=()
for size in 48 64 128 256; do
  pngs+=("$prefix/share/icons/hicolor/${size}x$size/apps/$id.png")
done
examples=$prefix/share/doc/gps-capture/examples
for f in "$bin" "$desktop" "$icon" "$metainfo" "$manpage" "${pngs[@]}" "$examples/hemi.gps"; do
  [ -f "$f" ] || fail "not installed: ${f#"$prefix"/}"
done
[ -x "$bin" ] || fail "bin/gps-capture is not executable"

# Clean means no output at all: desktop-file-validate exits 0 on hints too.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate exit status"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=gps-capture %f' "$desktop" || fail "desktop entry does not start bin/gps-capture on a file"
grep -qx 'MimeType=text/x-nmea;' "$desktop" || fail "desktop entry does not take NMEA recordings"
grep -qx 'Exec=gps-capture --gpsd' "$desktop" || fail "desktop entry has no action reading through gpsd"
grep -qx 'Name\[ru\]=Открыть через gpsd' "$desktop" || fail "the gpsd action has no Russian name"

# The recordings' type: against shared-mime-info's schema where Debian installs one, and as
# update-mime-database reads it (it says what it refuses) into a database of the prefix's own.
mime=$prefix/share/mime/packages/$id.xml
schema=$(dpkg -L shared-mime-info 2>/dev/null | grep -E '\.(xsd|rng)$' | head -n 1)
if [ -n "$schema" ]; then
  xmllint --noout --schema "$schema" "$mime" 2>&1 || fail "MIME type does not follow $schema"
else
  xmllint --noout "$mime" 2>&1 || fail "MIME type is not well-formed XML"
fi
ns='http://www.freedesktop.org/standards/shared-mime-info'
query() { xmllint --xpath "$1" "$mime" 2>/dev/null; }
[ "$(query "count(/*[local-name()='mime-info' and namespace-uri()='$ns']/*[local-name()='mime-type'][@type='text/x-nmea'])")" = 1 ] ||
  fail "MIME XML does not declare text/x-nmea in the shared-mime-info namespace"
[ "$(query "string(//*[local-name()='sub-class-of']/@type)")" = text/plain ] ||
  fail "text/x-nmea is not a kind of text/plain"
# Only the elements shared-mime-info reads: it passes over others without a word.
known="comment acronym expanded-acronym icon generic-icon glob magic treemagic root-XML alias sub-class-of"
cond=$(printf " and local-name()!='%s'" $known)
[ "$(query "count(//*[local-name()='mime-type']/*[true()$cond])")" = 0 ] ||
  fail "MIME type has elements shared-mime-info does not read"
for glob in '*.gps' '*.nmea'; do
  [ "$(query "count(//*[local-name()='glob'][@pattern='$glob'])")" = 1 ] || fail "MIME type has no glob $glob"
done
out=$(XDG_DATA_DIRS="$prefix/share:/usr/share" update-mime-database "$prefix/share/mime" 2>&1) ||
  fail "update-mime-database: exit status $?"
[ -z "$out" ] || fail "update-mime-database: $out"
grep -qx 'text/x-nmea text/plain' "$prefix/share/mime/subclasses" || fail "database: text/x-nmea has no parent"
grep -qx '[0-9]*:text/x-nmea:\*\.nmea' "$prefix/share/mime/globs2" || fail "database: *.nmea is not text/x-nmea"
grep -qx "Icon=$id" "$desktop" || fail "desktop entry does not name the installed icon"
grep -qx 'Name\[ru\]=.*' "$desktop" || fail "desktop entry has no Russian name"
grep -qx 'Comment\[ru\]=.*' "$desktop" || fail "desktop entry has no Russian comment"

# Errors fail the validator; warnings, infos and pedantic notes are findings here too.
out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -qE '^[EWIP]: ' <<<"$out" && fail "appstreamcli validate: $out"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch the installed desktop entry"

# Each screenshot is a file of this repository, under the homepage's address, of the size given.
homepage=$(xmllint --xpath 'string(//url[@type="homepage"])' "$metainfo")
shots=$(xmllint --xpath '//screenshot/image' "$metainfo" 2>/dev/null | grep -o '<image[^>]*>[^<]*')
[ -n "$shots" ] || fail "metainfo has no screenshots"
while read -r shot; do
  [ -n "$shot" ] || continue
  url=${shot##*>}
  width=$(sed -n 's/.*width="\([0-9]*\)".*/\1/p' <<<"$shot")
  height=$(sed -n 's/.*height="\([0-9]*\)".*/\1/p' <<<"$shot")
  file=$source/${url#"$homepage"/}
  if [ "${url#"$homepage"/}" = "$url" ] || [ ! -f "$file" ]; then
    fail "screenshot $url is no file of the repository"
  elif [[ $(file -b "$file") != "PNG image data, $width x $height, "* ]]; then
    fail "screenshot $url is not $width x $height: $(file -b "$file")"
  fi
done <<<"$shots"

xmllint --noout "$icon" 2>&1 || fail "icon is not well-formed SVG"
grep -q '<svg[^>]*viewBox=' "$icon" || fail "icon has no viewBox, so it does not scale"
for png in "${pngs[@]}"; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  [ -f "$png" ] || continue
  info=$(file -b "$png")
  [[ $info == "PNG image data, ${size/x/ x }, "* ]] || fail "${png#"$prefix"/} is not a $size PNG: $info"
done

# Rendered as Debian's checks render manual pages; any warning fails.
out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manpage" 2>&1 >/dev/null)
[ -z "$out" ] || fail "man --warnings: $out"
for option in --com1 --baud --talker --list-ports --help --version; do
  grep -q -- "${option//-/\\\\-}" "$manpage" || fail "manual page does not document $option"
done

# --version prints the version and ends without a window; a timeout means it opened one.
version=$(QT_QPA_PLATFORM=offscreen timeout 60 "$bin" --version 2>/dev/null)
status=$?
if [ "$status" -ne 0 ]; then
  fail "gps-capture --version: exit status $status"
elif [ -z "$version" ]; then
  fail "gps-capture --version printed nothing"
else
  echo "gps-capture --version: $version"
fi

# The Debian package: made once for these sources (scripts/package.sh keeps a package made
# from the same files), in BUILD_DIR/package/.
if [ "$package" != package ]; then
  echo "the Debian package is checked in the ordinary build"
elif ! out=$(bash "$source/scripts/package.sh" "$build" 2>&1); then
  echo "$out"
  fail "scripts/package.sh"
else
  changes=$(ls "$build"/package/gps-capture_*.changes)
  deb=$(ls "$build"/package/gps-capture_*_*.deb | grep -v dbgsym)
  lint=$(lintian --pedantic --display-info --fail-on error,warning "$changes" 2>&1)
  status=$?
  lint=$(grep -v '^running with root privileges' <<<"$lint")
  echo "== lintian --pedantic --display-info $(basename "$changes")"
  echo "$lint"
  [ "$status" -eq 0 ] || fail "lintian: errors or warnings (exit status $status)"
  for tag in $(awk '/^I: / {print $3}' <<<"$lint" | sort -u); do
    grep -q -- "\`$tag\`" "$source/docs/packaging.md" || fail "lintian info $tag is not in docs/packaging.md"
  done
  root=$prefix/deb
  dpkg-deb -x "$deb" "$root"
  elves=("$root/usr/bin/gps-capture" "$root"/usr/lib/*/gps-capture/libgps_picture_svg.so)
  # Control flow protection needs every linked object marked, and Debian 12's C start files
  # (crt1.o, crti.o) are not: no build on Debian 12 can pass that check.
  echo "== hardening-check --nocfprotection"
  hardening-check --nocfprotection "${elves[@]}" || fail "hardening-check"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed files valid"
