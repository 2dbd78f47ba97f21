#!/usr/bin/env bash
# `cpack -G DEB` makes the package: named and versioned as the project, with
# the libraries' packages among its dependencies (found by dpkg-shlibdeps)
# and unicode-data, holding the programs, the data set, the desktop files,
# the manual pages, completions, copyright file and changelog under /usr;
# the vellumine-search it holds, unpacked anywhere, opens the data set it
# holds. lintian finds no error in it; its warnings are printed.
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
              ./usr/share/vellumine/LICENSE ./usr/share/doc/vellumine/README.md
              ./usr/share/doc/vellumine/copyright ./usr/share/doc/vellumine/changelog.Debian.gz
              ./usr/share/man/man1/vellumine-search.1.gz ./usr/share/man/man1/vellumine-build.1.gz
              ./usr/share/bash-completion/completions/vellumine-search
              ./usr/share/bash-completion/completions/vellumine-build)
if [ "$gui" = 1 ]; then
  expect_files+=(./usr/bin/vellumine ./usr/share/vellumine/main.svg
                 "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml"
                 "./usr/share/icons/hicolor/48x48/apps/$id.png"
                 ./usr/share/man/man1/vellumine.1.gz ./usr/share/bash-completion/completions/vellumine)
  [[ $depends == *libwxgtk-webview3.2-1* ]] || fail "Depends lacks the web view library: $depends"
  [[ $(dpkg-deb -f "$deb" Recommends) == *fonts-noto-cjk* ]] || fail "Recommends lacks fonts-noto-cjk"
fi
[[ $depends == *unicode-data* ]] || fail "Depends lacks unicode-data: $depends"
[[ $depends == *libc6* ]] || fail "Depends lacks the libraries' packages: $depends"
# vellumine-build reads TEI with the shared pugixml.
[[ $depends == *libpugixml1v5* ]] || fail "Depends lacks pugixml: $depends"
for file in "${expect_files[@]}"; do
  grep -qxF "$file" <<<"$files" || fail "the package lacks $file"
done

dpkg-deb -x "$deb" "$work/root"
doc=$work/root/usr/share/doc/vellumine
# The copyright file in Debian's machine-readable form, with both licences.
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: not machine-readable"
grep -q "^Files: data/sample/" "$doc/copyright" || fail "copyright: the sample collection is not named"
# The changelog names this version, compressed without a time stamp.
zcat "$doc/changelog.Debian.gz" | head -n 1 | grep -qF "vellumine ($version)" || fail "changelog: not for $version"
[ "$(od -An -tu1 -j4 -N4 "$doc/changelog.Debian.gz" | tr -s ' ')" = " 0 0 0 0" ] || fail "changelog: time stamp in gzip"

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
  grep -E '^[EW]: ' "$work/lintian" | sed 's/^/lintian: /'
  grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"
else
  fail "lintian is not installed (scripts/setup.sh installs it)"
fi
expected=$("$build/bin/vellumine-search" 明月)
out=$(cd "$work" && "$work/root/usr/bin/vellumine-search" 明月) || fail "unpacked vellumine-search failed"
[ "$out" = "$expected" ] || fail "unpacked vellumine-search answers otherwise than the build's"

[ "$failures" -eq 0 ] && echo "Debian package passed"
exit $((failures > 0))
