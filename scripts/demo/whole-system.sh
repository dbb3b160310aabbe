# shellcheck shell=bash
# Sourced by scripts/run.sh when the user has no settings file: the whole job on this
# machine, on loopback only, for a person who wants to see what the program does.
#
#   demo_start SERVER          starts, in a throwaway folder private to the user
#   (folders 700, files 600; the folder itself 711 for root, so that the database's
#   owner may pass through to its own folder):
#     - Debian's PostgreSQL on 127.0.0.1, on e-SUS's port (the window's default
#       address, esus_database_port of common/Defaults.env) holding the
#       synthetic e-SUS database scripts/demo/esus_demo.sql, unless something already
#       listens there (a real e-SUS installation): then no database, and it says so,
#       once scripts/demo/postgres_probe.py has found there a PostgreSQL that accepts
#       PGPASSWORD without the password being sent; anything else stops the run;
#     - the report server SERVER on a free loopback port;
#     - an FTP server over TLS (pyftpdlib, with a certificate made for the run and pinned
#       in the settings) storing into the report server's folder, with a
#       password made for this run;
#     - a settings file for this run only (mode 600) pointing the program at them;
#   and prints what it started where, in Portuguese.
#   demo_run_window PROGRAM    runs the window against it; returns its status.
# Everything started is stopped, and the throwaway folder removed, when the calling
# shell exits (closing the window, Ctrl+C or an error on the way); further Ctrl+C
# during that cleanup are ignored, so that nothing is left half removed.

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
demo_pg_port=$esus_database_port
demo_ftp_user=quorvel
# Longest wait for a server to say it is ready, in tenths of a second.
demo_ready_limit=150

demo_dir=""
demo_db_started=no
demo_pids=()

demo_fail() {
    printf 'Quorvel: %s\n' "$*" >&2
    exit 1
}

demo_listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Waits until FILE has a line matching PATTERN; prints the first match.
demo_await_line() {
    local file=$1 pattern=$2 what=$3 tries=0
    until grep -m1 -E -o "$pattern" "$file" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -le "$demo_ready_limit" ] || demo_fail "$what não ficou pronto: $(tail -n 3 "$file" 2>/dev/null)"
        sleep 0.1
    done
}

demo_stop() {
    # Ignored by this shell and by every command the cleanup runs.
    trap '' INT TERM HUP
    set +e
    local pid
    for pid in "${demo_pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    if [ -f "$demo_dir/browser.pids" ]; then
        while read -r pid; do kill "$pid" 2>/dev/null; done <"$demo_dir/browser.pids"
    fi
    if [ "$demo_db_started" = yes ]; then
        as_postgres "$debian_pg_bin/pg_ctl" -D "$demo_dir/postgres/data" -m fast -w stop >/dev/null 2>&1
    fi
    [ -n "$demo_dir" ] && rm -rf "$demo_dir"
}

demo_start_database() {
    if demo_listening "$demo_pg_port"; then
        local found
        found=$(/usr/bin/python3 "$root/scripts/demo/postgres_probe.py" "$demo_pg_port") ||
            demo_fail "algo já atende em 127.0.0.1:$demo_pg_port, mas $found. A demonstração parou sem enviar a senha (PGPASSWORD); libere a porta ou confira o que a ocupa."
        demo_db_line="Banco e-SUS: um PostgreSQL já atende em 127.0.0.1:$demo_pg_port (um e-SUS instalado?) e aceita a senha da variável PGPASSWORD; nenhum banco foi criado e o programa usa o que está lá."
        demo_db_password=${PGPASSWORD:-}
        return
    fi
    [ -x "$debian_pg_bin/initdb" ] || demo_fail "falta o PostgreSQL $postgresql_major (pacote postgresql-$postgresql_major: scripts/packages.sh run)."
    local pg=$demo_dir/postgres
    mkdir -m 700 "$pg"
    [ "$(id -u)" -ne 0 ] || chown postgres: "$pg"
    demo_db_password=$(make_secret)
    (umask 077 && printf '%s\n' "$demo_db_password" >"$pg/pwfile")
    [ "$(id -u)" -ne 0 ] || chown postgres: "$pg/pwfile"
    # Names sort as on a Brazilian e-SUS server ("ÁGUA" beside "AGUA"), whatever
    # locales this machine has.
    as_postgres "$debian_pg_bin/initdb" -D "$pg/data" -U postgres -E UTF8 --locale=C.UTF-8 \
        --locale-provider=icu --icu-locale=pt-BR \
        --auth=scram-sha-256 --pwfile="$pg/pwfile" >"$pg/initdb.log" 2>&1 ||
        demo_fail "o PostgreSQL de demonstração não foi criado: $(tail -n 3 "$pg/initdb.log")"
    rm -f "$pg/pwfile"
    demo_db_started=yes
    as_postgres "$debian_pg_bin/pg_ctl" -D "$pg/data" -l "$pg/server.log" -w \
        -o "-p $demo_pg_port -c listen_addresses=127.0.0.1 -k $pg" start >/dev/null ||
        demo_fail "o PostgreSQL de demonstração não iniciou: $(tail -n 3 "$pg/server.log")"
    # The password for these two commands alone: the window, started later, takes it
    # from the settings.
    if ! PGPASSWORD=$demo_db_password run_psql 127.0.0.1 "$demo_pg_port" postgres -d postgres \
            -c "create database esus" >/dev/null ||
        ! PGPASSWORD=$demo_db_password run_psql 127.0.0.1 "$demo_pg_port" postgres -d esus \
            -f "$root/tests/report/esus_current_schema.sql" -f "$root/scripts/demo/esus_demo.sql" >/dev/null; then
        demo_fail "o banco e-SUS de demonstração não foi carregado."
    fi
    demo_db_line="Banco e-SUS de demonstração (PostgreSQL $postgresql_major, município fictício, 2016 a 2018): 127.0.0.1:$demo_pg_port, banco esus."
}

demo_start_report_server() {
    local server=$1
    "$server" --root "$demo_dir/site" --listen 127.0.0.1:0 >"$demo_dir/server.out" 2>&1 &
    demo_pids+=($!)
    demo_site=$(demo_await_line "$demo_dir/server.out" 'http://127\.0\.0\.1:[0-9]+' "O servidor de relatórios")
}

# A certificate made for this run, signed by itself, for 127.0.0.1: the program accepts
# it through its key's digest, which goes into the run's settings.
demo_make_certificate() {
    local tls=$demo_dir/tls
    mkdir -m 700 "$tls"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=127.0.0.1 \
        -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout "$tls/key.pem" -out "$tls/cert.pem" \
        >/dev/null 2>&1 || demo_fail "o certificado do servidor FTP não foi criado."
    demo_ftp_pin=$(openssl x509 -in "$tls/cert.pem" -pubkey -noout | openssl pkey -pubin -outform der |
        openssl dgst -sha256 -binary | base64)
}

demo_start_ftp() {
    demo_ftp_password=$(make_secret)
    demo_make_certificate
    QUORVEL_DEMO_FTP_PASSWORD=$demo_ftp_password /usr/bin/python3 "$root/scripts/demo/ftp_drop_box.py" \
        "$demo_dir/site" "$demo_ftp_user" "$demo_dir/tls/cert.pem" "$demo_dir/tls/key.pem" >"$demo_dir/ftp.out" 2>&1 &
    demo_pids+=($!)
    demo_ftp_port=$(demo_await_line "$demo_dir/ftp.out" '^[0-9]+$' "O servidor FTP")
}

demo_write_settings() {
    local folder=$demo_dir/config/Ardenzo
    mkdir -m 700 "$demo_dir/config" "$folder"
    (umask 077 && cat >"$folder/Quorvel.ini") <<EOF
[conexao]
Password="$demo_db_password"

[ftp]
Host=127.0.0.1
Username=$demo_ftp_user
Password="$demo_ftp_password"
Port=$demo_ftp_port
Tls=required
CertificatePins=$demo_ftp_pin

[site]
SiteBaseUrl=$demo_site
ReleaseNotesUrl=$demo_site/
ContactLine="Demonstração local - $demo_site"

[relatorio]
CodePage=windows-1252
EOF
}

demo_start() {
    local server=$1
    # Report data and passwords: nothing in the folder is for other users.
    umask 077
    demo_dir=$(mktemp -d /tmp/quorvel-demo.XXXXXX)
    # As root the database's owner must pass through; nobody may list the folder.
    [ "$(id -u)" -ne 0 ] || chmod 711 "$demo_dir"
    trap demo_stop EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
    mkdir -p "$demo_dir/site/httpdocs/quorvel" "$demo_dir/work"

    demo_start_database
    demo_start_report_server "$server"
    demo_start_ftp
    demo_write_settings

    cat <<EOF
Quorvel: demonstração completa neste computador, só em endereços locais (nada sai daqui).
  $demo_db_line
  Servidor de relatórios: $demo_site/
  Servidor FTP que recebe os relatórios (FTP com TLS): 127.0.0.1:$demo_ftp_port, usuário $demo_ftp_user, senha e certificado criados para esta execução.
  Configuração desta execução: $demo_dir/config/Ardenzo/Quorvel.ini
Na janela, tecle Enter: o relatório de janeiro de 2018 é criado e abre no navegador.
Feche a janela (ou tecle Ctrl+C aqui) para parar tudo e apagar os dados temporários.
EOF
}

demo_run_window() {
    local program=$1
    # The browser the window opens: $BROWSER when set; as root, Chromium without its
    # sandbox (it refuses root otherwise), for this run only; else the user's default.
    local browser=${BROWSER:-}
    if [ -z "$browser" ] && [ "$(id -u)" -eq 0 ] && [ -x /usr/bin/chromium ]; then
        browser=$root/scripts/demo/chromium-as-root.sh
    fi
    local user_config=${XDG_CONFIG_HOME:-}
    # Qt wants a private runtime folder; a session without one (a bare X server, su)
    # gets one for this run instead of a warning in the terminal.
    local runtime=${XDG_RUNTIME_DIR:-}
    if [ -z "$runtime" ]; then
        runtime=$demo_dir/runtime
        install -d -m 0700 "$runtime"
    fi
    # The report's dates as a Brazilian installation writes them (dd/MM/yyyy), as
    # CodePage in the settings makes its bytes those of Windows.
    (cd "$demo_dir/work" &&
        unset LC_ALL &&
        LC_TIME=pt_BR.UTF-8 \
        QUORVEL_DEMO_USER_CONFIG=$user_config XDG_CONFIG_HOME="$demo_dir/config" XDG_RUNTIME_DIR="$runtime" \
        QUORVEL_DEMO_BROWSER=$browser QUORVEL_DEMO_BROWSER_PROFILE="$demo_dir/browser" \
        PATH="$root/scripts/demo/bin:$PATH" "$program")
}
