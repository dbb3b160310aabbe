#!/usr/bin/env bash
# Builds the synthetic municipality of scripts/bench-report.sh with its warehouse and,
# on top, its territory (benchmarks/esus_territory_synthetic.sql: 300,000 households and
# 900,000 people, every visit naming one of them) in a throwaway PostgreSQL cluster, and
# times with psql, JIT off as in the summary's session, the territory's coverage of
# March 2018 (summary_coverage.sql after its warehouse parts) beside its floor:
# the registrations and the twelve months' visits read once.
# Usage: scripts/bench-coverage.sh [RUNS]   (default 5)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
runs=${1:-5}

source "$root/scripts/test-postgres.sh"
trap stop_test_postgres EXIT
start_test_postgres

database=esus_bench_territory
test_psql -d postgres -q -c "create database $database"
echo "building the synthetic database with its territory..."
time test_psql -d "$database" -q -v ON_ERROR_STOP=1 -f "$root/tests/report/esus_current_schema.sql" \
    -f "$root/benchmarks/esus_current_synthetic.sql" -f "$root/tests/report/esus_warehouse_schema.sql" \
    -f "$root/benchmarks/esus_warehouse_synthetic.sql" -f "$root/benchmarks/esus_territory_synthetic.sql"

statement=$(mktemp)
trap 'rm -f "$statement"; stop_test_postgres' EXIT
cat "$root/report/query/sql/counted_warehouse.sql" "$root/report/query/sql/summary_coverage_warehouse.sql" \
    "$root/report/query/sql/summary_coverage.sql" >"$statement"
floor="select (select sum(length(nu_uuid_ficha_origem) + co_dim_equipe + co_dim_profissional) from tb_fat_cad_domiciliar)
 + (select sum(co_fat_cad_domiciliar + length(nu_cns_responsavel)) from tb_fat_cad_dom_familia)
 + (select sum(co_dim_equipe + co_dim_profissional + length(nu_cns)) from tb_fat_cad_individual)
 + (select sum(co_dim_equipe + co_dim_profissional + coalesce(length(co_uuid_origem_fcd), length(nu_cns), 0))
    from tb_fat_visita_domiciliar where co_dim_tempo >= 20170401 and co_dim_tempo < 20180401)"

# seconds COMMAND...: the wall-clock seconds COMMAND took.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

coverage_times=() floor_times=()
for run in $(seq "$runs"); do
    coverage_times+=("$(seconds test_psql -d "$database" -X -q -c "set jit = off" -v desde="'2017-04-01'" \
        -v mes="'2018-03-01'" -v ate="'2018-04-01'" -f "$statement")")
    floor_times+=("$(seconds test_psql -d "$database" -X -q -c "set jit = off" -c "$floor")")
    echo "run $run: coverage ${coverage_times[-1]} s, floor ${floor_times[-1]} s"
done
coverage=$(printf '%s\n' "${coverage_times[@]}" | median)
floor_median=$(printf '%s\n' "${floor_times[@]}" | median)
awk -v c="$coverage" -v f="$floor_median" \
    'BEGIN { printf "coverage: median %.3f s, its floor %.3f s, ratio %.2f (target <= 2.50)\n", c, f, c / f }'
