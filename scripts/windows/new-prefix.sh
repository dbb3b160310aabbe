#!/usr/bin/env bash
# Makes a new Wine prefix for the Windows program and its tests, in $WINEPREFIX:
# new-prefix.sh [--desktop] [--server]. Wine is told not to offer to download Mono and
# Gecko. Windows' own fonts, Tahoma among them, go into C:\Windows\Fonts, where a Windows
# PC has them: Debian's Wine does not put fonts-wine's copies there itself.
# With --desktop every window lives in a Wine desktop of its own, where Wine activates
# windows and moves the focus as Windows does; on a bare X display, without a window
# manager, a program could not activate its own windows.
# With --server, Wine's server then stays up between programs instead of starting with
# each (the one that made the prefix would end a few seconds after its last program),
# and the prefix's services (services.exe, rpcss.exe, ...) are started here, their output
# sent nowhere. Otherwise the first program started them, and they kept its output open:
# whoever read that output to its end, ctest's first test for one, waited on them.
set -euo pipefail
: "${WINEPREFIX:?names the prefix to make}"
source "$(dirname "$0")/../lib.sh"
quiet_wine
wineboot -i >/dev/null 2>&1
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
if [[ " $* " == *" --desktop "* ]]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
fi
if [[ " $* " == *" --server "* ]]; then
    wineserver -k
    wineserver -p
    wine cmd /c exit </dev/null >/dev/null 2>&1
fi
