#!/usr/bin/env bash
# Installs everything, builds with warnings as errors, starts a throwaway PostgreSQL 15
# cluster on a free loopback port and runs every test. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/packages.sh" test

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DQUORVEL_WERROR=ON
cmake --build "$build" --parallel 2

source "$root/scripts/test-postgres.sh"
start_test_postgres

cd "$build"
ctest --output-on-failure --no-tests=error --timeout 600 "$@"
