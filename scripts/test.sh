#!/usr/bin/env bash
# Installs everything, starts a throwaway PostgreSQL 15 cluster on a free loopback port
# and runs, stopping at the first failure (non-zero exit):
# 1. the ordinary build, with warnings as errors, and every test on it; then the
#    report's live suites against PostgreSQL 10, 12, 16 and 18 besides Debian's 15
#    (scripts/test-pg-versions.sh), on a whole run only;
# 2. a second build of the whole suite with AddressSanitizer (LeakSanitizer on) and
#    UndefinedBehaviorSanitizer, and every test on it again;
# 3. the libFuzzer programs of tests/fuzz, built with clang, each run for
#    $QUORVEL_FUZZ_SECONDS (default 30) on a copy of its corpus; any crash fails;
# 4. the Windows program cross-built with MinGW-w64 and packaged (scripts/build-windows.sh:
#    Qt and libpq for Windows are built once, from the start beside the other stages, and
#    kept in ~/.cache/quorvel), its test programs and the program end to end under
#    Wine, and its installer.
# Arguments are passed to every ctest run (scripts/test.sh -L unit). Each stage's start
# is printed as "== STAGE (HH:MM:SS)": scripts/ci-times.sh LOG tells the minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
sanitize_build="$root/build-sanitize"
fuzz_build="$root/build-fuzz"
fuzz_seconds=${QUORVEL_FUZZ_SECONDS:-30}

# Each stage's start, which scripts/ci-times.sh reads back from the log.
step() { printf '\n== %s (%s)\n' "$1" "$(date -u +%H:%M:%S)"; }

step "packages"
"$root/scripts/packages.sh" test
"$root/scripts/packages.sh" windows

source "$root/scripts/test-postgres.sh"

start_test_postgres

# Qt and libpq for Windows build from the start, at the lowest priority: the tests run
# one at a time and leave a core idle, which this takes. Reused when already built.
toolchain_log="$root/build-windows/toolchain.log"
mkdir -p "$root/build-windows"
# A session of its own, so that stopping it stops its compilers too.
setsid "$root/scripts/windows/build-toolchain.sh" >"$toolchain_log" 2>&1 &
toolchain_pid=$!
stop_toolchain() { kill -- "-$toolchain_pid" 2>/dev/null || true; }
# Whatever stage fails, nothing is left running. This replaces the trap that
# start_test_postgres set.
trap 'stop_toolchain; stop_test_postgres' EXIT

run_ctest() {
    (cd "$1" && ctest --output-on-failure --no-tests=error --timeout 600 "${@:2}")
}

step "ordinary build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DQUORVEL_WERROR=ON
cmake --build "$build" --parallel 2
step "tests"
run_ctest "$build" "$@"
# A run narrowed by ctest arguments (-L unit, -R ...) keeps to what they name.
if [ $# -eq 0 ]; then
    step "the report on other PostgreSQL versions"
    QUORVEL_BUILD_DIR="$build" "$root/scripts/test-pg-versions.sh"
fi

step "sanitizer build"
# What the tests need only: the benchmarks are built, and compiled, by the ordinary build.
cmake -S "$root" -B "$sanitize_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DQUORVEL_WERROR=ON -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCHMARKS=OFF
cmake --build "$sanitize_build" --parallel 2
step "tests under the sanitizers"
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_ctest "$sanitize_build" "$@"

step "fuzz build"
cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_FUZZ=ON
cmake --build "$fuzz_build" --parallel 2
# One program per source, so a program left in the build folder by a source since
# removed is not run.
sources=("$root"/tests/fuzz/*_fuzz.cpp)
[ -e "${sources[0]}" ] || { echo "no fuzz programs in tests/fuzz" >&2; exit 1; }
for source in "${sources[@]}"; do
    name=$(basename "$source" _fuzz.cpp)
    step "fuzzing $name for ${fuzz_seconds}s"
    corpus=$(mktemp -d)
    if [ -d "$root/tests/fuzz/corpus/$name" ]; then cp -R "$root/tests/fuzz/corpus/$name/." "$corpus/"; fi
    # A crash leaves its input in the fuzz build folder, named in the output.
    (cd "$fuzz_build" && "$fuzz_build/tests/fuzz/${name}_fuzz" -max_total_time="$fuzz_seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "$corpus")
    rm -rf "$corpus"
done
step "Windows toolchain"
wait "$toolchain_pid" || { tail -n 50 "$toolchain_log"; echo "building Qt or libpq for Windows failed" >&2; exit 1; }
# Which source versions were built (or had been), as the builds said.
grep -h ': taking ' "$toolchain_log" || true
step "Windows build and its tests under Wine"
QUORVEL_BUILD_DIR="$build" "$root/scripts/build-windows.sh" --test "$@"

step "all passed"
