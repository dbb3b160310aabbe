#!/usr/bin/env bash
# scripts/run.sh without a settings file, driven as a person would, under Xvfb in a
# temporary HOME: the window comes up, Enter makes a report, the message is
# dismissed with Enter, and the browser (a recording stand-in) is sent to a report
# page that the report server serves with January 2018's totals. Nothing of the run
# may be read by another user (checked as "nobody" when run as root). Closing the
# window, and in later runs Ctrl+C once and twice in quick succession, must leave no
# process or file of the run behind. Something on e-SUS's port that is not a PostgreSQL
# accepting the password, a fake asking for it in clear or a listener that never
# answers, stops the run before the password is sent. Without a display, run.sh says
# so and fails.
#
# Needs: QUORVEL_BUILD_DIR (a build with Quorvel and quorvel-server), root or a user
# who may run PostgreSQL, Xvfb, xdotool, and e-SUS's database port free.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib.sh"
: "${QUORVEL_BUILD_DIR:?names the build folder with Quorvel and quorvel-server}"

# Longest waits, in seconds: the window (the demonstration database loads first), a
# reply of the program, and the run's end after the window closes.
window_limit=120
step_limit=60
end_limit=60

# In a sanitizer build the window meets a real X server here, and libxkbcommon-x11
# reads the keyboard map's names with strndup on buffers that are not NUL-terminated,
# as POSIX allows; ASan's strict string checks take that for an overflow.
# The desktop bus library keeps allocations it never frees.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan_system_libraries.supp"
fi

scratch=$(mktemp -d /tmp/quorvel-run-test.XXXXXX)
xvfb_pid=""
run_pid=""

cleanup() {
    set +e
    if [ -n "$run_pid" ] && kill -INT -- "-$run_pid" 2>/dev/null; then
        local deadline=$((SECONDS + end_limit))
        while kill -0 "$run_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.5; done
        kill -KILL -- "-$run_pid" 2>/dev/null
    fi
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -f "$scratch/run.log" ]; then
        echo "--- scripts/run.sh said:" >&2
        cat "$scratch/run.log" >&2
    fi
    exit 1
}

# Waits up to LIMIT seconds for COMMAND to succeed.
await() {
    local limit=$1 what=$2
    shift 2
    local deadline=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what (after $limit s)"
        sleep 0.5
    done
}

demo_port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$esus_database_port") 2>/dev/null; }
run_ended() { ! kill -0 "$run_pid" 2>/dev/null; }
browser_asked() { [ -s "$scratch/opened" ]; }
main_window() { xdotool search --onlyvisible --name '^Ardenzo - Quorvel' 2>/dev/null | head -n 1; }
window_up() { [ -n "$(main_window)" ]; }
# A visible top-level window other than the main one: the program's message box.
other_window() {
    xdotool search --onlyvisible --maxdepth 1 --name '.' 2>/dev/null | grep -v -x "$1" | head -n 1
}
message_up() { [ -n "$(other_window "$1")" ]; }

demo_port_taken && fail "port $esus_database_port is taken: the demonstration would use what listens there"

# A display of our own.
start_xvfb "$scratch" || fail "no display"

# A person without settings, whose browser only remembers what it was asked to open.
mkdir "$scratch/home"
cat >"$scratch/browser" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$scratch/opened"
EOF
chmod +x "$scratch/browser"

# Starts run.sh as a terminal would: its own process group, Ctrl+C not ignored.
start_run() {
    : >"$scratch/run.log"
    HOME="$scratch/home" BROWSER="$scratch/browser" XDG_CONFIG_HOME="" XDG_CURRENT_DESKTOP="" \
        setsid env --default-signal=INT "$root/scripts/run.sh" >"$scratch/run.log" 2>&1 &
    run_pid=$!
}

# The throwaway folder that the run names on its settings line.
demo_folder() {
    sed -n 's|.*Configuração desta execução: \(.*\)/config/Ardenzo/Quorvel.ini|\1|p' "$scratch/run.log"
}

# After the run: its exit status, and nothing of it left.
expect_clean_end() {
    local folder=$1 expected_status=$2 status=0
    await "$end_limit" "the run did not end" run_ended
    wait "$run_pid" || status=$?
    run_pid=""
    [ "$status" -eq "$expected_status" ] || fail "the run ended with status $status, not $expected_status"
    [ ! -e "$folder" ] || fail "the run left $folder behind"
    ! demo_port_taken || fail "something still listens on $esus_database_port"
    local leftovers
    leftovers=$(grep -l -a -F "$folder" /proc/[0-9]*/cmdline 2>/dev/null || true)
    [ -z "$leftovers" ] || fail "processes of the run are left: $leftovers"
}

# 1. Close the window after a report.
start_run
await "$window_limit" "no window" window_up
window=$(main_window)
folder=$(demo_folder)
[ -n "$folder" ] || fail "the run did not say where its settings are"
[ "$(stat -c %a "$folder/config/Ardenzo/Quorvel.ini")" = 600 ] || fail "the settings file is not mode 600"

xdotool windowfocus --sync "$window" key Return
await "$step_limit" "no message after Enter" message_up "$window"
xdotool windowfocus --sync "$(other_window "$window")" key Return
await "$step_limit" "the browser was not asked to open anything" browser_asked

address=$(head -n 1 "$scratch/opened")
[[ $address =~ ^http://127\.0\.0\.1:[0-9]+/quorvel\?f=[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$ ]] ||
    fail "the browser was asked to open '$address'"
curl -sS --max-time 30 -o "$scratch/page.html" "$address" || fail "the report server did not serve $address"

# January 2018's totals, from the demonstration database itself.
password=$(sed -n 's/^Password="\(.*\)"$/\1/p' "$folder/config/Ardenzo/Quorvel.ini" | head -n 1)
expected_visits=$(PGPASSWORD=$password psql -X -A -t -h 127.0.0.1 -p "$esus_database_port" -U postgres -d esus -c "
    select count(*) from tb_cds_visita_domiciliar v
    join tb_cds_ficha_visita_domiciliar f on f.co_seq_cds_ficha_visita_dom = v.co_cds_ficha_visita_domiciliar
    where f.dt_ficha >= '2018-01-01' and f.dt_ficha < '2018-02-01'")
total() { tr -d '\n' <"$scratch/page.html" | sed -n "s|.*<dt>$1</dt><dd>\([0-9.]*\)</dd>.*|\1|p" | tr -d '.'; }
grep -q 'janeiro de 2018' "$scratch/page.html" || fail "the page is not January 2018's"
[ "$(total Visitas)" = "$expected_visits" ] || fail "the page shows $(total Visitas) visits, the database holds $expected_visits"
[ "$(total Equipes)" = 8 ] || fail "the page shows $(total Equipes) teams, not 8"

# Report data and passwords are the user's alone: with a report made, nobody else may
# list or read anything below the throwaway folder.
if [ "$(id -u)" -eq 0 ]; then
    [ -n "$(find "$folder/site" -type f)" ] || fail "no upload to check the rights of"
    while IFS= read -r -d '' path; do
        if runuser -u nobody -- test -r "$path" || { [ -d "$path" ] && runuser -u nobody -- test -x "$path"; }; then
            fail "nobody may reach $path ($(stat -c %a "$path"))"
        fi
    done < <(find "$folder" -mindepth 1 -print0)
    ! runuser -u nobody -- test -r "$folder" || fail "nobody may list $folder"
fi

/usr/bin/python3 "$here/close_window.py" "$window"
expect_clean_end "$folder" 0

# 2. Ctrl+C while the window is up, then twice in quick succession: the second lands
# while the run cleans up, and must not cut the cleanup short.
for presses in 1 2; do
    rm -f "$scratch/opened"
    start_run
    await "$window_limit" "no window on the run with $presses Ctrl+C" window_up
    folder=$(demo_folder)
    kill -INT -- "-$run_pid"
    if [ "$presses" = 2 ]; then
        sleep 0.3
        kill -INT -- "-$run_pid" 2>/dev/null || true
    fi
    expect_clean_end "$folder" 130
done

# 3. Something else on e-SUS's port: a fake that asks for the password in clear, recording
# what it receives, and a listener that never answers. The run stops, says what it
# found, and the password never reaches the port.
secret=demo-password-not-for-strangers
for peer in cleartext silent; do
    : >"$scratch/received"
    /usr/bin/python3 "$here/fake_postgres.py" "$peer" "$scratch/received" "$esus_database_port" >"$scratch/fake.out" 2>&1 &
    fake_pid=$!
    await 10 "the fake $peer server did not start" grep -q ready "$scratch/fake.out"
    status=0
    HOME="$scratch/home" BROWSER="$scratch/browser" XDG_CONFIG_HOME="" PGPASSWORD=$secret \
        timeout "$step_limit" "$root/scripts/run.sh" >"$scratch/run.log" 2>&1 || status=$?
    kill "$fake_pid"
    wait "$fake_pid" 2>/dev/null || true
    [ "$status" -eq 1 ] || fail "with a $peer peer on $esus_database_port the run ended with status $status, not 1"
    grep -q 'A demonstração parou sem enviar a senha' "$scratch/run.log" ||
        fail "with a $peer peer on $esus_database_port the run did not say why it stopped"
    ! grep -q -a -F "$secret" "$scratch/received" || fail "the password reached the $peer peer on $esus_database_port"
    leftover=$(find /tmp -maxdepth 1 -name 'quorvel-demo.*' -newer "$scratch/fake.out")
    [ -z "$leftover" ] || fail "the stopped run left $leftover behind"
done

# 4. No display at all.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch/home" "$root/scripts/run.sh" >"$scratch/run.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "run.sh without a display exited with status 0"
grep -q 'não há tela gráfica' "$scratch/run.log" || fail "run.sh without a display did not say so"

echo "PASS"
