#!/usr/bin/env bash
# Times quorvel-server serving a large municipality's month (about 49,000 lines) as the
# report page and as the CSV, with the server's peak memory, and headless Chromium
# showing the page beside the same bytes as plain text, each beside its target.
# Usage: scripts/bench-server.sh [RUNS]   (default 15; the browser runs a third of them)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
runs=${1:-15}

"$root/scripts/packages.sh" test
cmake -S "$root" --preset ordinary
cmake --build "$build" --parallel 2 --target server_benchmark quorvel-server

# puppeteer-core drives Debian's Chromium; it is installed in the build folder, never
# among the sources.
modules="$build/bench-browser"
if [ ! -d "$modules/node_modules/puppeteer-core" ]; then
    mkdir -p "$modules"
    npm install --no-audit --no-fund --prefix "$modules" puppeteer-core@22
fi
browser_runs=$(( runs / 3 > 0 ? runs / 3 : 1 ))

"$build/benchmarks/server_benchmark" "$runs" \
    --browser "node $root/scripts/bench-browser.cjs $modules $browser_runs"
