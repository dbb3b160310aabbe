#!/usr/bin/env bash
# Times the program from process start to its main window first shown, and its peak
# memory, beside a minimal Qt Widgets program, on a fresh Xvfb at 96 DPI.
# Usage: scripts/bench-startup.sh [RUNS]   (default 11)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
runs=${1:-11}

"$root/scripts/packages.sh" test
cmake -S "$root" --preset ordinary
cmake --build "$build" --parallel 2 --target Quorvel minimal_window startup_benchmark

# A settings-free user and working folder: start-up reads nothing else.
scratch=$(mktemp -d)
Xvfb :97 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
sleep 1

cd "$scratch"
DISPLAY=:97 HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=xcb \
    "$build/benchmarks/startup_benchmark" "$runs" "$build/app/Quorvel" "$build/benchmarks/minimal_window"
