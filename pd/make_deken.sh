#!/bin/sh
# make deken: the deken archive of the Pd externals, a zip of the
# vok.descriptors folder named as deken names them,
#   vok.descriptors[vVERSION](Linux-MACHINE-32).dek
# (32: Pd's floats), with its .sha256 beside it; the archive's contents then
# load in Pd and pass one golden test.
#   pd/make_deken.sh BUILD OUT
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
version=$(sed -n 's/^#define VOK_DESCRIPTORS_VERSION "v\(.*\)"$/\1/p' \
    "$root/externals/frame/vok_descriptors.h")
case $(uname -m) in
x86_64) machine=amd64 ;;
aarch64) machine=arm64 ;;
i?86) machine=i386 ;;
*) machine=$(uname -m) ;;
esac
name="vok.descriptors[v$version](Linux-$machine-32).dek"

rm -rf "$out/stage" "$out/unpacked"
cmake --install "$build" --component pd --prefix "$out/stage"
rm -f "$out/$name" "$out/$name.sha256"
(cd "$out/stage" && cmake -E tar cf "$out/$name" --format=zip vok.descriptors)
(cd "$out" && sha256sum "$name" >"$name.sha256")

mkdir -p "$out/unpacked"
(cd "$out/unpacked" && cmake -E tar xf "$out/$name")
python3 "$root/tests/pd/pdtest.py" --path "$out/unpacked/vok.descriptors" \
    golden "$root/tests/pd/golden/dist.vok" "$root/tests/pd/golden/dist.txt"
echo "make_deken: $out/$name"
