#!/usr/bin/env bash
# The Windows program under Wine, driven as a person would beside the Linux program.
# For each schema of the test database:
# - both connect to the test PostgreSQL with the keyboard ("Conectar", then "Conectou!"
#   dismissed), make March 2018's report, dismiss the success message and upload it to
#   the production drop box (the real vsftpd with the shipped configuration: TLS and
#   session reuse required, its certificate pinned in the settings), and ask the browser (a recording stand-in for xdg-open, which
#   Wine's ShellExecuteW reaches through winebrowser) to open the report page. Their
#   relatorio.txt files must be the same bytes (windows-1252, CR LF, dd/MM/yyyy under a
#   Brazilian locale), the uploads equal to them, and the addresses report addresses;
# - the Windows program makes the same report as a new user's first act, before any
#   "Conectar": with the original schema from the unpacked zip, with the current one as
#   the installer installed it. Its defaults reach the test PostgreSQL through a
#   forwarder on e-SUS's port of localhost, and a library named libpq.dll planted in the working
#   folder must never be loaded.
#
# Needs: QUORVEL_WINDOWS_APP (the laid-out program folder), QUORVEL_WINDOWS_DIST and
# QUORVEL_VERSION (its zip and installer), QUORVEL_WINDOWS_MARKER_LIBRARY (the test
# build's marker library), QUORVEL_BUILD_DIR (a Linux build with Quorvel),
# QUORVEL_TEST_PG* (scripts/test.sh's PostgreSQL), e-SUS's database port free, Xvfb, xdotool, wine,
# unzip, psql, vsftpd (run as root), and the pt_BR.UTF-8 locale. QUORVEL_SCREENSHOT_DIR, when set,
# receives screenshots of the Windows program's window and dialog.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib.sh"
: "${QUORVEL_WINDOWS_APP:?names the laid-out Windows program folder}"
: "${QUORVEL_WINDOWS_DIST:?names the folder with the zip and the installer}"
: "${QUORVEL_VERSION:?names the version in the zip's and the installer's names}"
: "${QUORVEL_WINDOWS_MARKER_LIBRARY:?names the marker library of the Windows test build}"
: "${QUORVEL_BUILD_DIR:?names the Linux build folder with Quorvel}"
: "${QUORVEL_TEST_PGPORT:?needs the PostgreSQL of scripts/test.sh}"

# Longest waits, in seconds: a window (Wine's first start included), and a reply.
window_limit=120
step_limit=60
month=03
year=2018
# Where the program looks for the database before any "Conectar".
default_port=$esus_database_port

scratch=$(mktemp -d /tmp/quorvel-windows-test.XXXXXX)
xvfb_pid=""
ftp_pid=""
forward_pid=""
program_pid=""

cleanup() {
    set +e
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$ftp_pid" ] && kill "$ftp_pid" 2>/dev/null
    [ -n "$forward_pid" ] && kill "$forward_pid" 2>/dev/null
    WINEPREFIX="$scratch/wine" wineserver -k 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$scratch/program.log" ] && { echo "--- the program said:" >&2; tail -n 40 "$scratch/program.log" >&2; }
    exit 1
}

await() {
    local limit=$1 what=$2
    shift 2
    local deadline=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what (after $limit s)"
        sleep 0.5
    done
}

export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
locale -a | grep -qi '^pt_BR\.utf-\?8$' || fail "the pt_BR.UTF-8 locale is missing (localedef -i pt_BR -f UTF-8 pt_BR.UTF-8)"

start_xvfb "$scratch" || fail "no display"

# The browser: whatever the program asks to open is written down.
mkdir "$scratch/bin"
cat >"$scratch/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$scratch/opened"
EOF
chmod +x "$scratch/bin/xdg-open"
export PATH="$scratch/bin:$PATH"

# The drop box the report goes to: it prints its port, user, pin and upload folder.
ftp_password="s3nha;com \"aspas\""
QUORVEL_TEST_FTP_PASSWORD=$ftp_password "$QUORVEL_BUILD_DIR/tests/vsftpd_drop_box" >"$scratch/ftp.out" &
ftp_pid=$!
await 10 "the drop box did not start" grep -q '[0-9]' "$scratch/ftp.out"
read -r ftp_port ftp_user ftp_pin ftp_folder <"$scratch/ftp.out"

# The test PostgreSQL where the program looks before any "Conectar".
/usr/bin/python3 "$here/tcp_forward.py" "$default_port" "$QUORVEL_TEST_PGPORT" >"$scratch/forward.out" 2>&1 &
forward_pid=$!
await 10 "nothing listens for the test PostgreSQL on localhost:$default_port (is the port taken?)" \
    grep -q listening "$scratch/forward.out"

# The same settings for both programs but the code page: on Windows the system's ANSI
# code page (windows-1252 in a Brazilian locale), on Linux named. On Windows the file
# lives in %APPDATA%.
write_settings() {
    local file=$1 code_page=$2
    mkdir -p "$(dirname "$file")"
    {
        printf '[conexao]\nPassword="%s"\n' "$QUORVEL_TEST_PGPASSWORD"
        printf '[ftp]\nHost=127.0.0.1\nUsername=%s\nPassword="%s"\nPort=%s\nTls=required\nCertificatePins=%s\n' \
            "$ftp_user" "$(printf '%s' "$ftp_password" | sed 's/\\/\\\\/g; s/"/\\"/g')" "$ftp_port" "$ftp_pin"
        printf '[site]\nSiteBaseUrl=http://127.0.0.1:8080\nReleaseNotesUrl=http://127.0.0.1:8080/notas\n'
        printf 'ContactLine="127.0.0.1 - Telefone: (11) 4004-0000"\n'
        printf '[relatorio]\nCodePage=%s\n' "$code_page"
    } | sed 's/$/\r/' >"$file"
    chmod 600 "$file"
}

# The Linux program finds its client library beside it, as scripts/run.sh lays it out.
install -d -m 0755 "$QUORVEL_BUILD_DIR/app/Lib" "$QUORVEL_BUILD_DIR/app/Lib/64"
install -m 0644 "$(readlink -f /usr/lib/x86_64-linux-gnu/libpq.so.5)" "$QUORVEL_BUILD_DIR/app/Lib/64/libpq.so.5"

# A Wine prefix of its own, made once: Wine's first start takes a while.
export WINEPREFIX="$scratch/wine"
quiet_wine
"$root/scripts/windows/new-prefix.sh" || fail "Wine could not make its prefix"
# The program as a new user gets it: the zip unpacked, and installed for this user by the
# installer, whose Start-menu entry starts it in Documents.
unzipped="$scratch/unzipped/Quorvel"
unzip -q "$QUORVEL_WINDOWS_DIST/Quorvel-$QUORVEL_VERSION.zip" -d "$scratch/unzipped" || fail "the zip could not be unpacked"
wine "$QUORVEL_WINDOWS_DIST/Quorvel-$QUORVEL_VERSION-setup.exe" /S /CurrentUser || fail "the installer failed"
wineserver -w
installed="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Quorvel"
documents="$WINEPREFIX/drive_c/users/$(id -un)/Documents"
[ -e "$installed/Quorvel.exe" ] || fail "the installer left no Quorvel.exe in $installed"
windows_settings="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Ardenzo/Quorvel.ini"
write_settings "$windows_settings" ""
write_settings "$scratch/config/Ardenzo/Quorvel.ini" windows-1252

main_window() { xdotool search --onlyvisible --name '^Ardenzo - Quorvel' 2>/dev/null | head -n 1; }
window_up() { [ -n "$(main_window)" ]; }
dialog() { xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | head -n 1; }
dialog_up() { [ -n "$(dialog)" ]; }
dialog_gone() { [ -z "$(dialog)" ]; }
browser_asked() { [ -s "$scratch/opened" ]; }
screenshot() { [ -n "${QUORVEL_SCREENSHOT_DIR:-}" ] && import -window root "$QUORVEL_SCREENSHOT_DIR/$1.png" || true; }

keys() { xdotool key --delay 50 "$@"; }
type_text() { xdotool type --delay 50 "$1"; }

# Starts the program (a command line) in WORK and makes one report as a person would:
# with HOW "conectar" after connecting to the test PostgreSQL, with HOW "first" at once,
# on the defaults.
make_report() {
    local name=$1 work=$2 how=$3
    shift 3
    rm -f "$scratch/opened"
    mkdir -p "$work"
    (cd "$work" && exec "$@") >"$scratch/program.log" 2>&1 &
    program_pid=$!
    await "$window_limit" "$name: no window" window_up
    local window
    window=$(main_window)
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    sleep 1
    [ "$name" = windows-original ] && screenshot windows-window

    # The focus starts on "Criar Relatório"; Tab goes to the year, the month, "IP:",
    # "Porta:" and "Conectar".
    case $how in
        conectar)
            keys Tab Tab Tab ctrl+a
            type_text 127.0.0.1
            keys Tab ctrl+a
            type_text "$QUORVEL_TEST_PGPORT"
            keys Tab space
            await "$step_limit" "$name: no message after Conectar" dialog_up
            [ "$name" = windows-original ] && screenshot windows-connected
            xdotool windowactivate --sync "$(dialog)" 2>/dev/null || xdotool windowfocus --sync "$(dialog)"
            keys Return
            await "$step_limit" "$name: the message stayed" dialog_gone
            # Back on "Conectar", then to the month.
            xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
            keys shift+Tab shift+Tab shift+Tab
            ;;
        first) keys Tab Tab ;;
        *) fail "make_report: no way '$how'" ;;
    esac

    # On the month: the month, the year, then "Criar Relatório".
    keys ctrl+a
    type_text "$month"
    keys shift+Tab ctrl+a
    type_text "$year"
    keys shift+Tab Return
    await "$step_limit" "$name: no message after Criar Relatório" dialog_up
    [ "$how" = first ] && screenshot "$name-message"
    xdotool windowactivate --sync "$(dialog)" 2>/dev/null || xdotool windowfocus --sync "$(dialog)"
    keys Return
    await "$step_limit" "$name: the browser was not asked to open anything" browser_asked

    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    await 30 "$name: the window stayed" bash -c "! xdotool search --onlyvisible --name '^Ardenzo - Quorvel' >/dev/null 2>&1"
}

# A library named libpq.dll in WORK, as someone could leave one in a downloads folder:
# loading it leaves a marker file.
plant_library() {
    local work=$1
    mkdir -p "$work"
    cp "$QUORVEL_WINDOWS_MARKER_LIBRARY" "$work/libpq.dll"
    rm -f "$scratch/marker"
}
planted_library_ran() { [ -e "$scratch/marker" ]; }
marker_file="Z:${scratch//\//\\}\\marker"

# The Windows program's first report, before any "Conectar", from PROGRAM started in WORK.
first_report() {
    local name=$1 work=$2 program=$3
    plant_library "$work"
    make_report "$name" "$work" first env QUORVEL_TEST_MARKER_FILE="$marker_file" wine "$program"
    check_published "$name" "$work"
    ! planted_library_ran || fail "$name: the libpq.dll planted in the working folder was loaded"
}

# The address the browser was asked to open, and the upload it names equal to the file.
check_published() {
    local name=$1 work=$2 address stored
    address=$(head -n 1 "$scratch/opened")
    [[ $address =~ ^http://127\.0\.0\.1:8080/quorvel\?f=([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$ ]] ||
        fail "$name: the browser was asked to open '$address'"
    stored="$ftp_folder/${BASH_REMATCH[1]}"
    cmp -s "$stored" "$work/relatorio.txt" || fail "$name: the upload differs from relatorio.txt"
}

psql_test() {
    PGPASSWORD=$QUORVEL_TEST_PGPASSWORD psql -X -q -v ON_ERROR_STOP=1 -h "$QUORVEL_TEST_PGHOST" \
        -p "$QUORVEL_TEST_PGPORT" -U "$QUORVEL_TEST_PGUSER" "$@"
}

for schema in original current; do
    case $schema in
        original) files=(esus_schema.sql esus_data.sql) ;;
        current) files=(esus_current_schema.sql esus_current_data.sql) ;;
    esac
    # The program's database is always "esus"; the Linux live tests load their own
    # tables again whenever they start.
    psql_test -d postgres -c "drop database if exists esus" -c "create database esus"
    psql_test -d esus --single-transaction -f "$root/tests/report/${files[0]}" -f "$root/tests/report/${files[1]}" >/dev/null

    make_report "windows-$schema" "$scratch/work-windows-$schema" conectar \
        wine "$QUORVEL_WINDOWS_APP/Quorvel.exe"
    check_published "windows-$schema" "$scratch/work-windows-$schema"
    make_report "linux-$schema" "$scratch/work-linux-$schema" conectar \
        env XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=xcb "$QUORVEL_BUILD_DIR/app/Quorvel"
    check_published "linux-$schema" "$scratch/work-linux-$schema"
    # The first report of a new user, from the zip or as installed.
    case $schema in
        original) first=zip first_work=$scratch/work-windows-zip first_program=$unzipped/Quorvel.exe ;;
        current) first=installed first_work=$documents first_program=$installed/Quorvel.exe ;;
    esac
    first_report "windows-$first-first" "$first_work" "$first_program"

    [ -s "$scratch/work-linux-$schema/relatorio.txt" ] || fail "$schema: the Linux report is empty"
    cmp "$scratch/work-windows-$schema/relatorio.txt" "$scratch/work-linux-$schema/relatorio.txt" ||
        fail "$schema: the Windows relatorio.txt differs from the Linux one"
    cmp "$first_work/relatorio.txt" "$scratch/work-linux-$schema/relatorio.txt" ||
        fail "$schema: the first report of the $first Windows program differs from the Linux one"
    grep -q $'^01/03/2018;EQUIPE SA\xdaDE DA FAM\xcdLIA CENTRO;ANA BEATRIZ;1\r$' "$scratch/work-windows-$schema/relatorio.txt" ||
        fail "$schema: relatorio.txt is not windows-1252 with dd/MM/yyyy dates and CR LF"
done

echo "PASS"
