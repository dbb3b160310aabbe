#!/usr/bin/env bash
# Builds a synthetic e-SUS database of a large municipality in a throwaway PostgreSQL
# 15 cluster, once in the original tables and once in those of the current schema,
# then times the report's query-to-file path on each beside psql.
# Usage: scripts/bench-report.sh [RUNS]   (default 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
runs=${1:-7}

"$root/scripts/packages.sh" test
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build "$build" --parallel 2 --target report_benchmark

source "$root/scripts/test-postgres.sh"
start_test_postgres

export PGPASSWORD="$QUORVEL_TEST_PGPASSWORD"
psql=(psql -X -q -v ON_ERROR_STOP=1 -h "$QUORVEL_TEST_PGHOST" -p "$QUORVEL_TEST_PGPORT" -U "$QUORVEL_TEST_PGUSER")
visits_in_march="select count(*) || ' visits in 2018-03' from tb_cds_visita_domiciliar k join tb_cds_ficha_visita_domiciliar j on k.co_cds_ficha_visita_domiciliar = j.co_seq_cds_ficha_visita_dom where j.dt_ficha >= '2018-03-01' and j.dt_ficha < '2018-04-01'"

# bench SCHEMA DATABASE SCHEMA_FILE DATA_FILE
bench() {
    "${psql[@]}" -d postgres -c "create database $2"
    echo "building the synthetic database ($1 schema)..."
    time "${psql[@]}" -d "$2" -f "$3" -f "$4"
    "${psql[@]}" -d "$2" -A -t -c "$visits_in_march"
    "$build/benchmarks/report_benchmark" "$QUORVEL_TEST_PGHOST" "$QUORVEL_TEST_PGPORT" "$2" \
        "$QUORVEL_TEST_PGUSER" 3 2018 "$runs" "$1"
}

status=0
bench original esus_bench "$root/tests/report/esus_schema.sql" "$root/benchmarks/esus_synthetic.sql" || status=1
bench current esus_bench_current "$root/tests/report/esus_current_schema.sql" \
    "$root/benchmarks/esus_current_synthetic.sql" || status=1
exit $status
