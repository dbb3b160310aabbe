#!/usr/bin/env bash
# Builds the PostgreSQL client library for 64-bit Windows (libpq.dll) with MinGW-w64 from
# Debian's own PostgreSQL source, in the newest version the archive serves, once, and
# prints the folder holding it: libpq.dll, its licence, and in include/ the headers that
# describe it to the program's build. Kept like the Qt build: in $QUORVEL_CACHE (default
# ~/.cache/quorvel) under the source version and a hash of the options.
#
# The library is built without TLS: e-SUS servers are on the same machine or the local
# network, and the connection string asks for none (libpq's default, sslmode=prefer, is a
# plain connection for a library without TLS), so linking OpenSSL would change nothing
# the program does. It uses the win32 thread model of the plain MinGW compiler, so it
# imports nothing but Windows' own DLLs.
set -euo pipefail
source "$(dirname "$0")/toolchain.sh"
package=postgresql-$postgresql_major

options=(--host="$triplet" --without-readline --without-zlib --without-icu --without-openssl
         --without-ldap --without-gssapi --disable-nls)
# What the folder holds is part of the hash, so a changed layout is built anew.
layout="libpq.dll COPYRIGHT.libpq include/libpq-fe.h include/postgres_ext.h include/pg_config_ext.h"
prefix_of() {
    local hash
    hash=$( { echo "$1"; printf '%s\n' "${options[@]}"; echo "$layout"; } | short_hash)
    echo "$quorvel_cache/libpq-$(debian_upstream_version "$1")-mingw-$hash"
}

build() {
    dpkg-source -x "${package}"_*.dsc source >/dev/null
    cd source
    ./configure "${options[@]}" >&2
    # libpq.dll links the front-end variants of PostgreSQL's port and common libraries
    # (those for libraries and those for programs). Left to itself, its makefile builds
    # the server's variant of each too: a third of the compiling.
    make -C src/backend generated-headers >&2
    make -C src/port -j"$build_jobs" libpgport_shlib.a libpgport.a >&2
    make -C src/common -j"$build_jobs" libpgcommon_shlib.a libpgcommon.a >&2
    make -C src/interfaces/libpq -j"$build_jobs" SHLIB_PREREQS= >&2
    cp src/interfaces/libpq/libpq.dll "$prefix/"
    cp COPYRIGHT "$prefix/COPYRIGHT.libpq"
    mkdir "$prefix/include"
    cp src/interfaces/libpq/libpq-fe.h src/include/postgres_ext.h src/include/pg_config_ext.h "$prefix/include/"
}
build_toolchain libpq "$package" "" build
