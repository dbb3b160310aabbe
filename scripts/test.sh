#!/usr/bin/env bash
# Installs everything, starts a throwaway cluster of Debian's PostgreSQL on a free
# loopback port and runs, stopping at the first failure (non-zero exit):
# 1. the ordinary build, with warnings as errors, and every test on it; then the
#    report's live suites against PostgreSQL 10, 12, 16 and 18 besides Debian's
#    (scripts/test-pg-versions.sh), on a whole run only;
# 2. a second build of the whole suite, with clang, AddressSanitizer (LeakSanitizer on)
#    and UndefinedBehaviorSanitizer, and every test on it again;
# 3. the libFuzzer programs of tests/fuzz, from that same build, each given
#    $QUORVEL_FUZZ_SECONDS (default 30) of a core on a copy of its corpus; any crash fails;
# 4. the Windows program cross-built with MinGW-w64 and packaged (scripts/build-windows.sh:
#    Qt, OpenSSL and libpq for Windows are built once and kept in ~/.cache/quorvel), its test
#    programs and the program end to end under Wine, and its installer.
# The tests wait on servers, windows and time limits more than they compute: the builds
# of the later stages run beside them, at a lower priority, and the tests run two at a
# time (ctest -j2; those that share the test cluster or a fixed port still one at a time).
# The Windows build starts first, at the lowest priority, because building Qt for it
# from nothing takes most of an hour of processor time.
# Arguments are passed to every ctest run (scripts/test.sh -L unit). Each stage's start
# is printed as "== STAGE (HH:MM:SS)": scripts/ci-times.sh LOG tells the minutes.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$ordinary_build_dir
sanitize_build="$root/build-sanitize"
logs="$root/build-logs"
fuzz_seconds=${QUORVEL_FUZZ_SECONDS:-30}

source "$root/scripts/test-postgres.sh"

# Work started beside the stages, each in a process group of its own (so that one
# signal stops it with everything it started) but in this session: on Linux every
# session is a scheduling group of its own, where a lower priority would only order
# processes inside that group.
background_pids=()
stop_background() {
    local pid
    for pid in "${background_pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
}
# Whatever stage fails, nothing is left running: set before anything is started.
trap 'stop_background; stop_test_postgres' EXIT

# in_background NAME NICE COMMAND...: runs COMMAND (a function or a program) at nice
# value NICE, its output in $logs/NAME.log, and sets background_pid.
in_background() {
    local name=$1 nice_value=$2
    shift 2
    set -m
    ( renice -n "$nice_value" -p "$BASHPID" >/dev/null; "$@" ) >"$logs/$name.log" 2>&1 &
    background_pid=$!
    set +m
    background_pids+=("$background_pid")
}
# wait_for NAME PID: waits for what in_background started; when it failed, shows the
# end of its log and fails the run.
wait_for() {
    step "waiting for $1"
    wait "$2" || { tail -n 50 "$logs/$1.log"; echo "$1 failed; the whole log: $logs/$1.log" >&2; exit 1; }
}

run_ctest() {
    (cd "$1" && ctest --output-on-failure --no-tests=error --timeout 600 --parallel 2 "${@:2}")
}

# The tests and the fuzz programs, from one build: what the tests need only (the
# benchmarks are built, and compiled, by the ordinary build), each file of the libraries
# and programs compiled on its own.
sanitizer_build() {
    cmake -S "$root" --preset sanitize
    cmake --build "$sanitize_build" --parallel 2
}

# Runs every fuzz program at once, each on a copy of its corpus, for as long as gives
# each $fuzz_seconds of one of the two cores.
fuzz() {
    # One program per source, so a program left in the build folder by a source since
    # removed is not run.
    local sources=("$root"/tests/fuzz/*_fuzz.cpp) source name pids=() failed=()
    [ -e "${sources[0]}" ] || { echo "no fuzz programs in tests/fuzz" >&2; exit 1; }
    local seconds=$(( (fuzz_seconds * ${#sources[@]} + 1) / 2 ))
    step "fuzzing ${#sources[@]} programs for ${seconds}s"
    for source in "${sources[@]}"; do
        name=$(basename "$source" _fuzz.cpp)
        rm -rf "$sanitize_build/corpus-$name"
        mkdir "$sanitize_build/corpus-$name"
        if [ -d "$root/tests/fuzz/corpus/$name" ]; then cp -R "$root/tests/fuzz/corpus/$name/." "$sanitize_build/corpus-$name/"; fi
        # A crash leaves its input in the build folder, named in the output.
        (cd "$sanitize_build" && exec "$sanitize_build/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 "corpus-$name") >"$logs/fuzz-$name.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!sources[@]}"; do
        name=$(basename "${sources[$i]}" _fuzz.cpp)
        if wait "${pids[$i]}"; then
            echo "$name: $(grep -h '^stat::number_of_executed_units' "$logs/fuzz-$name.log" | tr -s ' ')"
            rm -rf "$sanitize_build/corpus-$name"
        else
            tail -n 40 "$logs/fuzz-$name.log"
            failed+=("$name")
        fi
    done
    [ ${#failed[@]} -eq 0 ] || { echo "fuzzing failed: ${failed[*]} (logs in $logs)" >&2; exit 1; }
}

mkdir -p "$logs"
# The Windows build's packages first: Qt, OpenSSL and libpq for Windows (reused when already
# built), the cross build and its packages then take what the other stages leave idle,
# from the test packages' download on.
step "packages for the Windows build"
"$root/scripts/packages.sh" windows
QUORVEL_PACKAGES_READY=yes in_background windows-build 19 "$root/scripts/build-windows.sh"
windows_build_pid=$background_pid

step "packages for the tests"
QUORVEL_APT_UPDATED=yes "$root/scripts/packages.sh" test
start_test_postgres

# The page checkers come from npm, beside the build.
in_background page-checkers 0 install_page_checkers "$build/page-checkers"
page_checkers_pid=$background_pid

step "ordinary build"
cmake -S "$root" --preset ordinary
cmake --build "$build" --parallel 2

in_background sanitizer-build 10 sanitizer_build
sanitizer_build_pid=$background_pid

wait_for page-checkers "$page_checkers_pid"
step "tests"
QUORVEL_PAGE_CHECKERS="$build/page-checkers" run_ctest "$build" "$@"
# A run narrowed by ctest arguments (-L unit, -R ...) keeps to what they name.
if [ $# -eq 0 ]; then
    step "the report on other PostgreSQL versions"
    QUORVEL_BUILD_DIR="$build" "$root/scripts/test-pg-versions.sh"
fi

wait_for sanitizer-build "$sanitizer_build_pid"
step "tests under the sanitizers"
# The fuzz programs run with the same options as the tests.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_ctest "$sanitize_build" "$@"
fuzz

wait_for windows-build "$windows_build_pid"
# Which source versions were built (or had been), as the builds said.
grep -h ': taking ' "$logs/windows-build.log" || true
step "Windows tests under Wine"
QUORVEL_BUILD_DIR="$build" "$root/scripts/build-windows.sh" --test-only "$@"

step "all passed"
