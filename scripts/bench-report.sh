#!/usr/bin/env bash
# Builds a synthetic e-SUS database of a large municipality in a throwaway PostgreSQL
# cluster (scripts/test-postgres.sh), once in the original tables and once in those of the current schema, to
# which the PEC's warehouse is then added, and times the report's query-to-file path
# with each of the three statements beside psql running the same statement.
# Usage: scripts/bench-report.sh [RUNS]   (default 7)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$ordinary_build_dir
runs=${1:-7}

ordinary_build report_benchmark

source "$root/scripts/test-postgres.sh"
trap stop_test_postgres EXIT
start_test_postgres

visits_in_march="select count(*) || ' visits in 2018-03' from tb_cds_visita_domiciliar k join tb_cds_ficha_visita_domiciliar j on k.co_cds_ficha_visita_domiciliar = j.co_seq_cds_ficha_visita_dom where j.dt_ficha >= '2018-03-01' and j.dt_ficha < '2018-04-01'"

# bench STATEMENT DATABASE FILE...: fills the database (created when missing) from the
# files, then times the report for March 2018 on it beside psql running STATEMENT.
bench() {
    local statement=$1 database=$2 files=()
    shift 2
    for file in "$@"; do files+=(-f "$file"); done
    test_psql -d postgres -A -t -c "select 1 from pg_database where datname = '$database'" | grep -q 1 \
        || test_psql -d postgres -c "create database $database"
    echo "building the synthetic database ($statement statement)..."
    time test_psql -d "$database" "${files[@]}"
    test_psql -d "$database" -A -t -c "$visits_in_march"
    PGPASSWORD=$QUORVEL_TEST_PGPASSWORD "$build/benchmarks/report_benchmark" "$QUORVEL_TEST_PGHOST" "$QUORVEL_TEST_PGPORT" "$database" \
        "$QUORVEL_TEST_PGUSER" 3 2018 "$runs" "$statement"
}

status=0
bench original esus_bench "$root/tests/report/esus_schema.sql" "$root/benchmarks/esus_synthetic.sql" || status=1
bench current esus_bench_current "$root/tests/report/esus_current_schema.sql" \
    "$root/benchmarks/esus_current_synthetic.sql" || status=1
# The same database with the warehouse beside the sheets: the report now reads it.
bench warehouse esus_bench_current "$root/tests/report/esus_warehouse_schema.sql" \
    "$root/benchmarks/esus_warehouse_synthetic.sql" || status=1
exit $status
