#!/usr/bin/env bash
# Times quorvel-server serving a large municipality's month (about 49,000 lines) as the
# report page and as the CSV, with the server's peak memory, and headless Chromium
# showing the page beside the same bytes as plain text, each beside its target.
# Usage: scripts/bench-server.sh [RUNS]   (default 15; the browser runs a third of them)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$ordinary_build_dir
runs=${1:-15}

ordinary_build server_benchmark quorvel-server

# puppeteer-core drives Debian's Chromium: the page checkers' copy, at the version their
# lock file names.
modules="$build/page-checkers"
install_page_checkers "$modules"
browser_runs=$(( runs / 3 > 0 ? runs / 3 : 1 ))

"$build/benchmarks/server_benchmark" "$runs" \
    --browser "node $root/scripts/bench-browser.cjs $modules $browser_runs"
