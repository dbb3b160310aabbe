#!/usr/bin/env bash
# Times quorvel-server serving a large municipality's month (about 49,000 lines) as the
# report page and as the CSV, with the server's peak memory, beside the targets.
# Usage: scripts/bench-server.sh [RUNS]   (default 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
runs=${1:-15}

"$root/scripts/packages.sh" test
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build "$build" --parallel 2 --target server_benchmark quorvel-server

"$build/benchmarks/server_benchmark" "$runs"
