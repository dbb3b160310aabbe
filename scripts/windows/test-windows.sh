#!/usr/bin/env bash
# Tests the Windows build under Wine, on an Xvfb display of its own and a Brazilian
# locale (windows-1252, dd/MM/yyyy), as scripts/build-windows.sh --test calls it:
# 1. the test programs through ctest, two at a time (CMake hands each to wine-run.sh), without those
#    labelled "live": they start psql and pyftpdlib as child processes, which a Windows
#    program cannot wait for under Wine;
# 2. the laid-out program end to end beside the Linux program and the Linux servers
#    (tests/scripts/windows_report_live_test.sh);
# 3. the installer, silently, for the current user and for all users, then its
#    uninstaller.
# Usage: test-windows.sh BUILD [CTEST ARGUMENTS...]
# Needs QUORVEL_WINDOWS_DIST and QUORVEL_VERSION (from build-windows.sh), the Linux
# build in QUORVEL_BUILD_DIR (default: build/), and scripts/test.sh's PostgreSQL.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
build=$1
shift
: "${QUORVEL_WINDOWS_DIST:?set by scripts/build-windows.sh}"
: "${QUORVEL_VERSION:?set by scripts/build-windows.sh}"
export QUORVEL_BUILD_DIR=${QUORVEL_BUILD_DIR:-$ordinary_build_dir}

if ! locale -a | grep -qi '^pt_BR\.utf-\?8$'; then
    localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8

scratch=$(mktemp -d /tmp/quorvel-windows.XXXXXX)
xvfb_pid=""
cleanup() {
    set +e
    WINEPREFIX="$scratch/wine" wineserver -k 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

start_xvfb "$scratch"

# A new Wine prefix for this run, so nothing of an earlier one (settings, installed
# programs) plays a part.
export WINEPREFIX="$scratch/wine"
quiet_wine
"$here/new-prefix.sh" --desktop --server

# The TLS tests' certificates: a Windows test program cannot run the Linux script that
# makes them, so they are made here, for this run, and named by their Windows path.
mkdir "$scratch/certificates"
/usr/bin/python3 "$root/tests/support/make_certificates.py" "$scratch/certificates"
certificates="Z:${scratch//\//\\}\\certificates"

step "Windows test programs under Wine"
(cd "$build" && QUORVEL_TEST_CERTIFICATES=$certificates ctest --output-on-failure --no-tests=error --timeout 300 --parallel 2 -LE live "$@")

step "the Windows program end to end under Wine"
marker_library=$(find "$build/tests" -maxdepth 1 -name '*quorvel_marker_library.dll' | head -n 1)
[ -n "$marker_library" ] || { echo "no marker library in $build/tests" >&2; exit 1; }
QUORVEL_WINDOWS_APP="$QUORVEL_WINDOWS_DIST/Quorvel" QUORVEL_WINDOWS_MARKER_LIBRARY="$marker_library" \
    bash "$root/tests/scripts/windows_report_live_test.sh"

step "the installer under Wine"
# From here wineserver -w waits for the programs of the prefix: its server may end.
wineserver -k
setup="$QUORVEL_WINDOWS_DIST/Quorvel-$QUORVEL_VERSION-setup.exe"
user_programs="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Quorvel"
user_menu="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quorvel.lnk"
all_programs="$WINEPREFIX/drive_c/Program Files/Quorvel"
all_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvel.lnk"
check_installed() {
    local folder=$1 menu=$2
    cmp -s "$folder/Quorvel.exe" "$QUORVEL_WINDOWS_DIST/Quorvel/Quorvel.exe" || { echo "no Quorvel.exe in $folder" >&2; exit 1; }
    cmp -s "$folder/Lib/64/libpq.dll" "$QUORVEL_WINDOWS_DIST/Quorvel/Lib/64/libpq.dll" || { echo "no Lib\\64\\libpq.dll in $folder" >&2; exit 1; }
    [ -e "$folder/platforms/qwindows.dll" ] || { echo "no platforms\\qwindows.dll in $folder" >&2; exit 1; }
    [ -e "$menu" ] || { echo "no Start-menu entry $menu" >&2; exit 1; }
    strings -e l "$menu" | grep -q '%USERPROFILE%\\Documents' || { echo "the Start-menu entry does not start in Documents" >&2; exit 1; }
}
check_removed() {
    local folder=$1 menu=$2
    [ ! -e "$folder" ] || { echo "the uninstaller left $folder" >&2; exit 1; }
    [ ! -e "$menu" ] || { echo "the uninstaller left $menu" >&2; exit 1; }
}
for mode in CurrentUser AllUsers; do
    case $mode in
        CurrentUser) folder=$user_programs menu=$user_menu ;;
        AllUsers) folder=$all_programs menu=$all_menu ;;
    esac
    wine "$setup" /S "/$mode"
    wineserver -w
    check_installed "$folder" "$menu"
    # The uninstaller copies itself away and goes on from there; wineserver -w waits
    # for every program of the prefix to end.
    wine "$folder/Desinstalar.exe" /S "/$mode"
    wineserver -w
    check_removed "$folder" "$menu"
    echo "installed and removed for $mode"
done
