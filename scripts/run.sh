#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it from this folder, with the
# PostgreSQL client library laid out where the connect command looks for it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/packages.sh" run

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$build" --parallel 2 --target Quorvel

bits=$(getconf LONG_BIT)
libpq=$(ldconfig -p | awk '/libpq\.so\.5 .*x86-64|libpq\.so\.5 \(libc6,/ {print $NF; exit}')
mkdir -p "$root/Lib/$bits"
ln -sf "$libpq" "$root/Lib/$bits/libpq.so.5"

cd "$root"
exec "$build/app/Quorvel"
