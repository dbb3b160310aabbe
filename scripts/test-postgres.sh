# Sourced by test.sh: start_test_postgres creates a throwaway cluster of Debian's
# PostgreSQL in a temporary folder, owned and run by the postgres OS user, listening on
# a free loopback port. stop_test_postgres stops and removes it: the caller's EXIT trap
# calls it, set before the start so that a start that fails half-way is cleaned up too.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
pg_bin=$debian_pg_bin
# Another program may take the port free_port found before PostgreSQL binds it: the
# start is tried again on another port, this many times in all.
pg_start_attempts=5

stop_test_postgres() {
    if [ -n "${pg_dir:-}" ] && [ -d "$pg_dir" ]; then
        as_postgres "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
        rm -rf "$pg_dir"
    fi
}

free_port() {
    /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# show_test_postgres_log FILE: the end of the cluster folder's FILE on standard error,
# since the cleanup removes the folder with it.
show_test_postgres_log() {
    echo "the test PostgreSQL cluster did not start; the end of its $1:" >&2
    tail -n 20 "$pg_dir/$1" >&2
}

# test_psql [PSQL ARGUMENTS...]: psql on the test cluster as its superuser.
test_psql() {
    PGPASSWORD=$QUORVEL_TEST_PGPASSWORD run_psql "$QUORVEL_TEST_PGHOST" "$QUORVEL_TEST_PGPORT" \
        "$QUORVEL_TEST_PGUSER" "$@"
}

start_test_postgres() {
    pg_dir=$(mktemp -d /tmp/quorvel-pg.XXXXXX)
    chown postgres: "$pg_dir"
    chmod 700 "$pg_dir"
    local password
    password=$(make_secret)
    printf '%s\n' "$password" >"$pg_dir/pwfile"
    chown postgres: "$pg_dir/pwfile"

    as_postgres "$pg_bin/initdb" -D "$pg_dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
        --auth=scram-sha-256 --pwfile="$pg_dir/pwfile" >"$pg_dir/initdb.log" 2>&1 \
        || { show_test_postgres_log initdb.log; return 1; }
    rm -f "$pg_dir/pwfile"

    local port attempt
    for attempt in $(seq "$pg_start_attempts"); do
        port=$(free_port)
        # Each attempt's log alone, so that only its own failure is read.
        rm -f "$pg_dir/server.log"
        as_postgres "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w \
            -o "-p $port -c listen_addresses=127.0.0.1 -k $pg_dir" start >/dev/null && break
        if [ "$attempt" -eq "$pg_start_attempts" ] || ! grep -q 'could not bind' "$pg_dir/server.log"; then
            show_test_postgres_log server.log
            return 1
        fi
        echo "port $port was taken before the test PostgreSQL cluster bound it; trying another" >&2
    done

    export QUORVEL_TEST_PGHOST=127.0.0.1
    export QUORVEL_TEST_PGPORT="$port"
    export QUORVEL_TEST_PGUSER=postgres
    export QUORVEL_TEST_PGPASSWORD="$password"
    export QUORVEL_TEST_PGDATABASE=esus
    export QUORVEL_TEST_PGDATABASE_LATIN1=esus_latin1
    test_psql -d postgres -c "create database esus"
    test_psql -d postgres -c "create database esus_latin1 encoding 'LATIN1' template template0 lc_collate 'C' lc_ctype 'C'"
    echo "test PostgreSQL cluster on 127.0.0.1:$port ($pg_dir)"
}
