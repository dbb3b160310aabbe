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
source "$here/mingw-runtime.sh"
export WINEPREFIX=${WINEPREFIX:-${QUORVEL_CACHE:-$HOME/.cache/quorvel}/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
WINEPATH="$(winepath -w "$qt/bin" 2>/dev/null)"
for dir in "${mingw_runtime_dirs[@]}"; do WINEPATH+=";$(winepath -w "$dir" 2>/dev/null)"; done
export WINEPATH
exec wine "$@"
