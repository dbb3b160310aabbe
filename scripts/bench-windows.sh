#!/usr/bin/env bash
# Times one large month's report (the report command's query-to-file path, without the
# upload) made by the Windows build under Wine beside the Linux build, in alternating
# runs on the same synthetic municipality as scripts/bench-report.sh, once in the
# original tables and once in the current schema's. The two programs' files must be the
# same bytes. Target: the Windows build's median within 2 times the Linux build's.
# Wine's server is started once beforehand, so a run pays what a program start costs on
# Wine, not Wine's own start.
# Usage: scripts/bench-windows.sh [RUNS]   (default 5)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$ordinary_build_dir
windows_build="$root/build-windows"
runs=${1:-5}

ordinary_build report_benchmark
"$root/scripts/build-windows.sh" >/dev/null
qt=$("$root/scripts/windows/build-qt.sh" "$("$root/scripts/windows/build-openssl.sh")")
libpq=$("$root/scripts/windows/build-libpq.sh")
# Without a location set, the client library is found beside the program.
cp "$libpq/libpq.dll" "$windows_build/benchmarks/"

source "$root/scripts/test-postgres.sh"
scratch=$(mktemp -d /tmp/quorvel-bench-windows.XXXXXX)
export WINEPREFIX="$scratch/wine"
trap 'wineserver -k 2>/dev/null; rm -rf "$scratch"; stop_test_postgres' EXIT
start_test_postgres
export LANG=C.UTF-8
quiet_wine
"$root/scripts/windows/new-prefix.sh" --server

# Runs one report into FILE and prints its wall time in seconds.
timed() {
    local file=$1
    shift
    local start=$EPOCHREALTIME
    "$@" --ours "$QUORVEL_TEST_PGHOST" "$QUORVEL_TEST_PGPORT" "$database" "$QUORVEL_TEST_PGUSER" 3 2018 "$file" >/dev/null
    awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { print end - start }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

status=0
for schema in original current; do
    case $schema in
        original) files=("$root/tests/report/esus_schema.sql" "$root/benchmarks/esus_synthetic.sql") ;;
        current) files=("$root/tests/report/esus_current_schema.sql" "$root/benchmarks/esus_current_synthetic.sql") ;;
    esac
    database=esus_bench_$schema
    test_psql -d postgres -c "create database $database"
    echo "building the synthetic database ($schema schema)..."
    test_psql -d "$database" -f "${files[0]}" -f "${files[1]}" >/dev/null
    : >"$scratch/linux.times"
    : >"$scratch/windows.times"
    for i in $(seq "$runs"); do
        linux=$(timed "$scratch/linux.txt" "$build/benchmarks/report_benchmark")
        windows=$(timed "$scratch/windows.txt" "$root/scripts/windows/wine-run.sh" "$qt" \
            "$windows_build/benchmarks/report_benchmark.exe")
        echo "$linux" >>"$scratch/linux.times"
        echo "$windows" >>"$scratch/windows.times"
        printf 'run %d: Linux %.3f s | Windows under Wine %.3f s\n' "$i" "$linux" "$windows"
    done
    cmp -s "$scratch/linux.txt" "$scratch/windows.txt" || { echo "$schema: the two files differ"; status=1; }
    linux=$(median <"$scratch/linux.times")
    windows=$(median <"$scratch/windows.times")
    printf '%s schema, %d lines: median Linux %.3f s, Windows under Wine %.3f s, ratio %.2f (target <= 2.00)\n' \
        "$schema" "$(wc -l <"$scratch/linux.txt")" "$linux" "$windows" "$(awk -v w="$windows" -v l="$linux" 'BEGIN { print w / l }')"
done
exit $status
