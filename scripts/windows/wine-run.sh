#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: the emulator CMake hands every
# test program to. Usage: wine-run.sh QT_PREFIX PROGRAM.exe [ARGUMENTS...]
# The Qt DLLs and the MinGW run-time DLLs are found through WINEPATH, as the
# installed program finds its copies beside it. The Wine prefix is $WINEPREFIX, made on
# first use (default: ~/.cache/quorvel/wine, QUORVEL_CACHE). Wine is told not to offer
# to download Mono and Gecko, and its own diagnostics stay quiet.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
qt=$1
shift
source "$here/../lib.sh"
source "$here/mingw-runtime.sh"
export WINEPREFIX=${WINEPREFIX:-$quorvel_cache/wine}
quiet_wine
# Wine's drive Z: is the Unix root (a new prefix's own), so a folder's Windows path
# is written here rather than asked of winepath, a Wine process of its own per folder
# whose rare failure ended a test program before it started, without a word.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
WINEPATH="$(windows_path "$qt/bin")"
for dir in "${mingw_runtime_dirs[@]}"; do WINEPATH+=";$(windows_path "$dir")"; done
export WINEPATH
exec wine "$@"
