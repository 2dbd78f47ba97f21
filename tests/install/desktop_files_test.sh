#!/usr/bin/env bash
# The installed desktop entry and AppStream file pass their validators and
# name what is installed (the program, the icon, the entry); the icon is
# there as SVG and as PNG of every size, each PNG of its size.
#
#   desktop_files_test.sh PREFIX APP_ID
set -uo pipefail
prefix=$1
id=$2
share=$prefix/share
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

entry=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null || {
  appstreamcli validate --no-net --pedantic "$metainfo"
  fail "appstreamcli validate $metainfo"
}

exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$prefix/bin/$exec_program" ] || fail "Exec=$exec_program is not an installed program"
grep -qx "Icon=$id" "$entry" || fail "the entry's icon is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"
for binary in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo"); do
  [ -x "$prefix/bin/$binary" ] || fail "provided binary $binary is not installed"
done

icons=$share/icons/hicolor
[ -s "$icons/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/$id.png
  [ -s "$png" ] || { fail "no $png"; continue; }
  # Signature, then the IHDR chunk: width and height, 4 bytes big-endian each.
  read -r -a b <<<"$(od -An -tu1 -w24 -N24 "$png")"
  [ "${b[1]} ${b[2]} ${b[3]}" = "80 78 71" ] || { fail "$png is not a PNG"; continue; }
  width=$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]))
  height=$(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))
  [ "$width x $height" = "$size x $size" ] || fail "$png is $width x $height"
done

[ "$failures" -eq 0 ] && echo "desktop files passed"
exit $((failures > 0))
