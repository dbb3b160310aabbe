#!/usr/bin/env bash
# Times the program from process start to its main window first shown, and its peak
# memory, beside a minimal Qt Widgets program, on a fresh Xvfb at 96 DPI.
# Usage: scripts/bench-startup.sh [RUNS]   (default 11)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$ordinary_build_dir
runs=${1:-11}

ordinary_build Quorvel minimal_window startup_benchmark

# A settings-free user and working folder: start-up reads nothing else.
scratch=$(mktemp -d)
xvfb_pid=""
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
start_xvfb "$scratch" -dpi 96

cd "$scratch"
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=xcb \
    "$build/benchmarks/startup_benchmark" "$runs" "$build/app/Quorvel" "$build/benchmarks/minimal_window"
