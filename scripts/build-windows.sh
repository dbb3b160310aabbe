#!/usr/bin/env bash
# Builds the desktop program for 64-bit Windows on this Debian machine and packages it:
#   dist/windows/Quorvel/                  the program folder (Quorvel.exe, Qt, OpenSSL
#                                          and MinGW DLLs, platforms\, styles\, tls\,
#                                          Lib\64\libpq.dll)
#   dist/windows/Quorvel-<version>.zip     that folder as a zip
#   dist/windows/Quorvel-<version>-setup.exe  the installer (per user or all users)
# Usage: scripts/build-windows.sh [--test | --test-only [CTEST ARGUMENTS...]]
# The test and benchmark programs are built too (build-windows/); with --test it also
# runs scripts/windows/test-windows.sh: the Windows test programs under Wine (on an Xvfb
# display of its own), the program end to end beside the Linux servers, and a silent
# install and uninstall of the installer. They need scripts/test.sh's PostgreSQL
# (QUORVEL_TEST_PG* in the environment). --test-only runs those tests on what an
# earlier run built and packaged (scripts/test.sh builds in the background first).
#
# Qt for MinGW is built from Debian's qtbase source the first time (about 25 minutes
# on two cores) and kept in ~/.cache/quorvel (QUORVEL_CACHE), as are OpenSSL and libpq.dll; later
# builds take minutes.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build="$root/build-windows"
dist="$root/dist/windows"
run_tests=no
build_it=yes
case ${1:-} in
    --test) run_tests=yes; shift ;;
    --test-only) run_tests=yes; build_it=no; shift ;;
    # Anything else would have been taken for a whole build, which takes most of an hour.
    ?*) echo "usage: $0 [--test | --test-only [CTEST ARGUMENTS...]]" >&2; exit 2 ;;
esac

# The program's version, as the build gave it.
project_version() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt"; }

build_and_package() {
    # scripts/test.sh installs them before it starts this beside its own apt-get run.
    [ "${QUORVEL_PACKAGES_READY:-}" = yes ] || "$root/scripts/packages.sh" windows

    # libpq needs neither OpenSSL nor Qt: it is built beside them, where its configure
    # script, which runs on one core, fills what their builds leave idle, and nothing is
    # left to build after Qt. Should OpenSSL or Qt fail, it finishes into the cache all
    # the same.
    step "libpq for Windows, beside OpenSSL and Qt"
    mkdir -p "$build"
    "$root/scripts/windows/build-libpq.sh" >"$build/libpq-folder" &
    libpq_pid=$!
    step "OpenSSL for Windows"
    openssl=$("$root/scripts/windows/build-openssl.sh")
    step "Qt for Windows"
    qt=$("$root/scripts/windows/build-qt.sh" "$openssl")
    step "waiting for libpq for Windows"
    wait "$libpq_pid" || { echo "building libpq for Windows failed" >&2; exit 1; }
    libpq=$(cat "$build/libpq-folder")

    step "cross build"
    QUORVEL_WINDOWS_QT="$qt" QUORVEL_WINDOWS_OPENSSL="$openssl" QUORVEL_WINDOWS_LIBPQ="$libpq" cmake -S "$root" --preset windows
    cmake --build "$build" --parallel "$build_jobs"

    step "program folder"
    version=$(project_version)
    "$root/scripts/windows/lay-out.sh" "$build/app/Quorvel.exe" "$qt" "$libpq" "$openssl" "$dist/Quorvel"

    step "zip and installer"
    rm -f "$dist/Quorvel-$version.zip" "$dist/Quorvel-$version-setup.exe"
    (cd "$dist" && zip -q -r -X "Quorvel-$version.zip" Quorvel)
    makensis -V2 -DVERSION="$version" -DAPP_DIR="$dist/Quorvel" -DICON="$root/app/icon/quorvel.ico" \
        -DOUT_FILE="$dist/Quorvel-$version-setup.exe" "$root/scripts/windows/installer.nsi"
    ls -l "$dist"
}

if [ $build_it = yes ]; then
    build_and_package
fi
if [ $run_tests = yes ]; then
    export QUORVEL_WINDOWS_DIST="$dist"
    export QUORVEL_VERSION=$(project_version)
    "$root/scripts/windows/test-windows.sh" "$build" "$@"
fi
