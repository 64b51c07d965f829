#!/bin/sh
# The build check on the names of the Pd build. Pd's executable exports
# gensym, class_new, post, outlet_new... and loads every external into the
# global scope, so:
#   - libvokhost_pd, which holds the bridge's Pd half, may not define (even
#     as a hidden, local symbol) a name that Pd exports: the Pd half's call
#     of Pd's gensym would bind to it;
#   - an external exports its setup function and nothing else;
#   - libvokhost_pd exports the renamed stand-in (vok_max_*) and the
#     bridge's entry for the setups, nothing else;
#   - libvokhost_pd leaves Pd's functions unresolved, for Pd to provide.
#   check_symbols.sh PD_EXECUTABLE LIBVOKHOST_PD EXTERNAL=SETUP...
set -eu
pd=$1
host=$2
shift 2
NM=${NM:-nm}
status=0
fail() {
    echo "check_symbols: $*" >&2
    status=1
}

if [ -z "$pd" ] || [ ! -x "$pd" ]; then
    echo "check_symbols: no Pd executable; the names are not checked"
    exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$NM" -D --defined-only --format=posix "$pd" | awk '$1 !~ /^_/ { print $1 }' | sort -u >"$tmp/pd"
[ -s "$tmp/pd" ] || { fail "$pd exports no names"; exit 1; }

# every symbol a file defines, local ones included
defined() {
    "$NM" --defined-only --format=posix "$1" 2>/dev/null | awk '{ print $1 }' | sort -u
}
exported() {
    "$NM" -D --defined-only --format=posix "$1" | awk '{ print $1 }' | sort -u
}

# libvokhost_pd holds the bridge's Pd half: not one name of Pd's in it.
defined "$host" >"$tmp/defined"
[ -s "$tmp/defined" ] || exported "$host" >"$tmp/defined"
for name in $(comm -12 "$tmp/pd" "$tmp/defined"); do
    fail "$host defines $name, a name Pd exports"
done

for pair in "$@"; do
    file=${pair%%=*}
    setup=${pair#*=}
    exported "$file" >"$tmp/exported"
    if [ "$(cat "$tmp/exported")" != "$setup" ]; then
        fail "$file must export $setup alone; it exports: $(tr '\n' ' ' <"$tmp/exported")"
    fi
done

exported "$host" | grep -v -e '^vok_max_' -e '^vok_pd_setup_external$' >"$tmp/extra" || true
if [ -s "$tmp/extra" ]; then
    fail "$host exports names other than the renamed stand-in's: $(head -n 10 "$tmp/extra" | tr '\n' ' ')"
fi
"$NM" -D --undefined-only --format=posix "$host" | awk '{ print $1 }' | sort -u >"$tmp/undefined"
for name in gensym class_new pd_error outlet_new clock_delay; do
    grep -qx "$name" "$tmp/undefined" || fail "$host does not leave $name to Pd"
done

[ "$status" = 0 ] && echo "check_symbols: names of $(($# + 1)) files checked against $pd"
exit $status
