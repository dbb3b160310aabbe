#!/usr/bin/env bash
# Makes a new Wine prefix for the Windows program and its tests: new-prefix.sh [--desktop]
# in $WINEPREFIX. Wine is told not to offer to download Mono and Gecko. Windows' own
# fonts, Tahoma among them, go into C:\Windows\Fonts, where a Windows PC has them:
# Debian's Wine does not put fonts-wine's copies there itself. With --desktop every
# window lives in a Wine desktop of its own, where Wine activates windows and moves the
# focus as Windows does; on a bare X display, without a window manager, a program could
# not activate its own windows.
set -euo pipefail
: "${WINEPREFIX:?names the prefix to make}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
if [ "${1:-}" = --desktop ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
fi
