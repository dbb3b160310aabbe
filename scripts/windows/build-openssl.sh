#!/usr/bin/env bash
# Builds OpenSSL's two libraries for 64-bit Windows (libcrypto-3-x64.dll,
# libssl-3-x64.dll) with MinGW-w64 from Debian's own openssl source, in the newest
# version the archive serves, once, and prints the folder it is installed in: bin/ the
# DLLs, lib/ their import libraries, include/ the headers, and the licence. Qt's TLS
# back end for Windows links them (scripts/windows/build-qt.sh). Kept like libpq: in
# $QUORVEL_CACHE (default ~/.cache/quorvel) under the source version and a hash of the
# options.
#
# Only the libraries are built: no command-line program, tests, documentation or
# loadable modules (the legacy provider's old ciphers are never needed to upload a
# file). The plain MinGW compiler's win32 thread model makes DLLs that import nothing
# but Windows' own.
set -euo pipefail
source "$(dirname "$0")/toolchain.sh"

# OpenSSL looks for its configuration file, engines and modules under folders fixed at
# build time, below its prefix. Left to their defaults they would be below this
# machine's path, which Windows reads on the current drive (C:\tmp\...), where any user
# may create folders: a planted openssl.cnf or DLL would run in the program. The prefix
# is below Program Files instead, which only administrators may change, and the
# configuration file is not even read (no-autoload-config).
windows_folders=(--prefix="C:/Program Files/Common Files/OpenSSL" --libdir=lib)
# Algorithms and parts neither TLS with today's servers nor Qt's back end use are left
# out: each costs build time on every fresh machine.
options=(mingw64 --cross-compile-prefix="$triplet-" "${windows_folders[@]}" shared no-autoload-config
         no-tests no-module no-legacy no-capieng no-loadereng no-ssl3 no-weak-ssl-ciphers
         no-idea no-mdc2 no-whirlpool no-seed no-camellia no-aria no-sm2 no-sm3 no-sm4 no-siphash
         no-srp no-cms no-ts no-ct no-ocsp no-dtls no-sctp no-gost no-cmp)
# What the folder holds is part of the hash, so a changed layout is built anew.
layout="bin/libcrypto-3-x64.dll bin/libssl-3-x64.dll lib/libcrypto.dll.a lib/libssl.dll.a include/openssl LICENSE.openssl"
prefix_of() {
    local hash
    hash=$( { echo "$1"; printf '%s\n' "${options[@]}"; echo "$layout"; } | short_hash)
    echo "$quorvel_cache/openssl-$(debian_upstream_version "$1")-mingw-$hash"
}

build() {
    dpkg-source -x openssl_*.dsc source >/dev/null
    cd source
    ./Configure "${options[@]}" >&2
    # The DLLs and their import libraries alone: build_libs would compile every source
    # a second time for the static libraries.
    make -j"$build_jobs" build_generated >&2
    make -j"$build_jobs" libcrypto.dll.a libssl.dll.a >&2
    # Taken from the build tree: installing would go to the Windows folders above.
    mkdir -p "$prefix/bin" "$prefix/lib" "$prefix/include/openssl"
    cp libcrypto-3-x64.dll libssl-3-x64.dll "$prefix/bin/"
    cp libcrypto.dll.a libssl.dll.a "$prefix/lib/"
    cp include/openssl/*.h "$prefix/include/openssl/"
    cp LICENSE.txt "$prefix/LICENSE.openssl"
}
build_toolchain OpenSSL openssl "" build
