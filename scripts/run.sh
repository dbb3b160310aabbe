#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it from this folder, with the
# PostgreSQL client library laid out where the connect command looks for it: a copy
# beside the built program, in folders only the user can write to.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/packages.sh" run

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$build" --parallel 2 --target Quorvel

bits=$(getconf LONG_BIT)
libpq=$(ldconfig -p | awk '/libpq\.so\.5 .*x86-64|libpq\.so\.5 \(libc6,/ {print $NF; exit}')
# A copy, not a link: the program refuses a library reached through a link.
install -d -m 0755 "$build/app/Lib" "$build/app/Lib/$bits"
install -m 0644 "$libpq" "$build/app/Lib/$bits/libpq.so.5"

cd "$root"
exec "$build/app/Quorvel"
