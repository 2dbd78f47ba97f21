#!/usr/bin/env bash
# `cpack -G DEB` makes the package: named and versioned as the project, with
# the libraries' packages among its dependencies (found by dpkg-shlibdeps),
# holding the programs, the data set and the desktop files under /usr; the
# vellumine-search it holds, unpacked anywhere, opens the data set it holds.
#
#   deb_test.sh CPACK BUILD_DIR VERSION GUI(1|0) APP_ID
set -uo pipefail
cpack=$1
build=$2
version=$3
gui=$4
id=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/log" 2>&1 || {
  cat "$work/log"
  echo "FAIL: cpack"
  exit 1
}
deb=$work/out/vellumine_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no $deb"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = vellumine ] || fail "Package"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version"
depends=$(dpkg-deb -f "$deb" Depends)
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
expect_files=(./usr/bin/vellumine-search ./usr/bin/vellumine-build ./usr/share/vellumine/Index-idx.h
              ./usr/share/vellumine/dwtk.dir ./usr/share/vellumine/Index-manifest.txt
              ./usr/share/vellumine/LICENSE ./usr/share/doc/vellumine/README.md)
if [ "$gui" = 1 ]; then
  expect_files+=(./usr/bin/vellumine ./usr/share/vellumine/main.svg
                 "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml"
                 "./usr/share/icons/hicolor/48x48/apps/$id.png")
  [[ $depends == *libwxgtk-webview3.2-1* ]] || fail "Depends lacks the web view library: $depends"
  [[ $(dpkg-deb -f "$deb" Recommends) == *fonts-noto-cjk* ]] || fail "Recommends lacks fonts-noto-cjk"
fi
for file in "${expect_files[@]}"; do
  grep -qxF "$file" <<<"$files" || fail "the package lacks $file"
done

dpkg-deb -x "$deb" "$work/root"
expected=$("$build/bin/vellumine-search" 明月)
out=$(cd "$work" && "$work/root/usr/bin/vellumine-search" 明月) || fail "unpacked vellumine-search failed"
[ "$out" = "$expected" ] || fail "unpacked vellumine-search answers otherwise than the build's"

[ "$failures" -eq 0 ] && echo "Debian package passed"
exit $((failures > 0))
