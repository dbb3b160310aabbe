#!/usr/bin/env bash
# Builds a synthetic e-SUS database of a large municipality in a throwaway PostgreSQL
# 15 cluster, then times the report's query-to-file path beside psql.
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
"${psql[@]}" -d postgres -c "create database esus_bench"
echo "building the synthetic database..."
time "${psql[@]}" -d esus_bench -f "$root/tests/report/esus_schema.sql" -f "$root/benchmarks/esus_synthetic.sql"
"${psql[@]}" -d esus_bench -A -t -c "select count(*) || ' visits in 2018-03' from tb_cds_visita_domiciliar k join tb_cds_ficha_visita_domiciliar j on k.co_cds_ficha_visita_domiciliar = j.co_seq_cds_ficha_visita_dom where j.dt_ficha >= '2018-03-01' and j.dt_ficha < '2018-04-01'"

"$build/benchmarks/report_benchmark" "$QUORVEL_TEST_PGHOST" "$QUORVEL_TEST_PGPORT" esus_bench \
    "$QUORVEL_TEST_PGUSER" 3 2018 "$runs"
