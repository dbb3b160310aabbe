#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it from this folder, with the
# PostgreSQL client library laid out where the connect command looks for it: a copy
# beside the built program, in folders only the user can write to.
#
# With the user's settings file (~/.config/Ardenzo/Quorvel.ini, or below
# $XDG_CONFIG_HOME) the program starts as it is, for a real installation. Without
# one, the whole job runs on this machine (scripts/demo/whole-system.sh): a
# demonstration e-SUS database, the report server, an FTP server and the window.
#
# QUORVEL_BUILD_DIR names a folder already built with the targets Quorvel and
# quorvel-server (the tests' build): then nothing is installed or built.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Quorvel: não há tela gráfica (DISPLAY e WAYLAND_DISPLAY vazios). O Quorvel é uma janela: rode scripts/run.sh numa sessão gráfica." >&2
    exit 1
fi

if [ -n "${QUORVEL_BUILD_DIR:-}" ]; then
    build=$QUORVEL_BUILD_DIR
else
    build="$root/build"
    "$root/scripts/packages.sh" run
    cmake -S "$root" --preset program
    cmake --build "$build" --parallel 2 --target Quorvel quorvel-server
fi
program="$build/app/Quorvel"
server="$build/server/quorvel-server"

# An X display named but not reachable would make Qt abort with a trace.
if [ -n "${DISPLAY:-}" ] && ! /usr/bin/python3 -c '
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
sys.exit(0 if x11.XOpenDisplay(None) else 1)'; then
    echo "Quorvel: a tela gráfica $DISPLAY não responde. O Quorvel é uma janela: rode scripts/run.sh numa sessão gráfica." >&2
    exit 1
fi

bits=$(getconf LONG_BIT)
# awk reads to the end: leaving early would end ldconfig with SIGPIPE, and pipefail
# would make that the script's end.
libpq=$(ldconfig -p | awk '/libpq\.so\.5 .*x86-64|libpq\.so\.5 \(libc6,/ && !found {print $NF; found = 1}')
if [ -z "$libpq" ] || [ ! -f "$libpq" ]; then
    echo "Quorvel: a biblioteca do PostgreSQL (libpq.so.5) não foi encontrada neste computador. Instale o pacote libpq5 (scripts/packages.sh run)." >&2
    exit 1
fi
# A copy, not a link: the program refuses a library reached through a link.
install -d -m 0755 "$build/app/Lib" "$build/app/Lib/$bits"
install -m 0644 "$libpq" "$build/app/Lib/$bits/libpq.so.5"

settings="${XDG_CONFIG_HOME:-$HOME/.config}/Ardenzo/Quorvel.ini"
if [ -e "$settings" ]; then
    cd "$root"
    exec "$program"
fi

source "$root/scripts/demo/whole-system.sh"
demo_start "$server"
demo_run_window "$program"
