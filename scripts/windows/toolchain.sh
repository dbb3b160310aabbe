# Sourced by the toolchain builds (build-qt.sh, build-openssl.sh, build-libpq.sh): what
# each does around its own build steps. Each names its cache folder with prefix_of
# VERSION (debian-source.sh) and then calls build_toolchain.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../lib.sh"
source "$here/debian-source.sh"
triplet=x86_64-w64-mingw32

# short_hash: what names a build's configuration in its cache folder, from the inputs
# on standard input: the first 12 hexadecimal digits of their SHA-256.
short_hash() { sha256sum | cut -c1-12; }

# build_toolchain WHAT PACKAGE UPSTREAM BUILD
# Takes PACKAGE's source (reuse_or_take; UPSTREAM empty: the newest version) into
# $quorvel_cache/build-<what>, and unless that version was built before, runs the
# function BUILD there, which installs into $prefix. Prints the prefix once it is whole.
# BUILD runs as a job of its own: a subshell whose status a || tests would run with
# errexit off, and carry on past a failed step.
build_toolchain() {
    local what=$1 package=$2 upstream=$3 build=$4
    local work="$quorvel_cache/build-${what,,}"
    reuse_or_take "$work" "$package" "$upstream"
    mkdir -p "$prefix"
    "$build" &
    wait $! || { echo "building $what for Windows failed; the build folder is $work" >&2; exit 1; }
    cd /
    rm -rf "$work"
    touch "$prefix/.complete"
    echo "$prefix"
}
