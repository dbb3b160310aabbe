# Sourced by test.sh: start_test_postgres creates a throwaway PostgreSQL 15 cluster
# in a temporary folder, owned and run by the postgres OS user, listening on a free
# loopback port. stop_test_postgres stops and removes it: the caller's EXIT trap calls
# it, set before the start so that a start that fails half-way is cleaned up too.
pg_bin=/usr/lib/postgresql/15/bin

as_postgres() {
    if [ "$(id -un)" = postgres ]; then "$@"; else runuser -u postgres -- "$@"; fi
}

stop_test_postgres() {
    if [ -n "${pg_dir:-}" ] && [ -d "$pg_dir" ]; then
        as_postgres "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
        rm -rf "$pg_dir"
    fi
}

free_port() {
    /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

start_test_postgres() {
    pg_dir=$(mktemp -d /tmp/quorvel-pg.XXXXXX)
    chown postgres: "$pg_dir"
    chmod 700 "$pg_dir"
    local password
    password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
    printf '%s\n' "$password" >"$pg_dir/pwfile"
    chown postgres: "$pg_dir/pwfile"

    as_postgres "$pg_bin/initdb" -D "$pg_dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
        --auth=scram-sha-256 --pwfile="$pg_dir/pwfile" >"$pg_dir/initdb.log"
    rm -f "$pg_dir/pwfile"

    local port
    port=$(free_port)
    as_postgres "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w \
        -o "-p $port -c listen_addresses=127.0.0.1 -k $pg_dir" start >/dev/null

    export PGPASSWORD="$password"
    local psql=(psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U postgres -d postgres)
    "${psql[@]}" -c "create database esus"
    "${psql[@]}" -c "create database esus_latin1 encoding 'LATIN1' template template0 lc_collate 'C' lc_ctype 'C'"
    unset PGPASSWORD

    export QUORVEL_TEST_PGHOST=127.0.0.1
    export QUORVEL_TEST_PGPORT="$port"
    export QUORVEL_TEST_PGUSER=postgres
    export QUORVEL_TEST_PGPASSWORD="$password"
    export QUORVEL_TEST_PGDATABASE=esus
    export QUORVEL_TEST_PGDATABASE_LATIN1=esus_latin1
    echo "test PostgreSQL cluster on 127.0.0.1:$port ($pg_dir)"
}
