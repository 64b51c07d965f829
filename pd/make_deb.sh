#!/bin/sh
# make deb: the Debian package pd-vok-descriptors, built with Debian's
# debhelper and dh-puredata from a copy of the sources in OUT/src, then
# unpacked (dpkg-deb -x) and loaded in Pd from its extra folder to pass one
# golden test.
#   pd/make_deb.sh OUT
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
version=$(sed -n 's/^#define VOK_DESCRIPTORS_VERSION "v\(.*\)"$/\1/p' \
    "$root/externals/frame/vok_descriptors.h")
# Debian orders a pre-release below its release with a tilde: 1.0~b5 < 1.0
deb_version=$(echo "$version" | sed 's/\([0-9]\)\([a-z]\)/\1~\2/')
[ -n "$version" ] || { echo "make_deb: no version in vok_descriptors.h" >&2; exit 1; }

rm -rf "$out/src" "$out/unpacked" "$out"/*.deb "$out"/*.buildinfo "$out"/*.changes
mkdir -p "$out/src"
(cd "$root" && tar -cf - --exclude='./build*' --exclude=./.git --exclude=./pd/debian .) |
    (cd "$out/src" && tar -xf -)
cp -r "$root/pd/debian" "$out/src/debian"
cat >"$out/src/debian/changelog" <<END
pd-vok-descriptors ($deb_version) unstable; urgency=medium

  * The Pd externals vok.dist and vok.fund, version $version.

 -- vok.descriptors authors <vok.descriptors@users.noreply.localhost>  $(date -R)
END
(cd "$out/src" && dpkg-buildpackage -us -uc -b)

deb=$(ls "$out"/pd-vok-descriptors_*.deb)
dpkg-deb -x "$deb" "$out/unpacked"
python3 "$root/tests/pd/pdtest.py" --path "$out/unpacked/usr/lib/pd/extra/vok.descriptors" \
    golden "$root/tests/pd/golden/dist.vok" "$root/tests/pd/golden/dist.txt"
echo "make_deb: $deb"
dpkg-deb -c "$deb"
