# Sourced by the scripts: what more than one of them needs.

# The clone's root folder, wherever the sourcing script lives.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The values the scripts share with the program's build: esus_database_port,
# postgresql_major.
source "$root/common/Defaults.env"
# The binaries of Debian's PostgreSQL (package postgresql-$postgresql_major).
debian_pg_bin=/usr/lib/postgresql/$postgresql_major/bin
# The folder of the ordinary build, as CMakePresets.json names it.
ordinary_build_dir=$root/build

# step NAME: prints a stage's start as "== NAME (HH:MM:SS)", which scripts/ci-times.sh
# reads back from a run's log.
step() { printf '\n== %s (%s)\n' "$1" "$(date -u +%H:%M:%S)"; }

# Where what is built from other projects' sources (Qt, OpenSSL and libpq for Windows) and what
# is fetched for the tests (PostgreSQL releases) are kept between runs, outside the
# clone.
quorvel_cache=${QUORVEL_CACHE:-$HOME/.cache/quorvel}
# How many jobs the Windows builds (the program's and its toolchain's) run at once.
build_jobs=${QUORVEL_JOBS:-$(nproc)}

# quiet_wine: Wine's own diagnostics off unless WINEDEBUG asks for them, and no offer to
# download Mono and Gecko, which the program uses neither of.
quiet_wine() { export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="; }

# start_xvfb FOLDER [XVFB OPTION...]: an X display of the caller's own, exported as
# DISPLAY, with its server's process in xvfb_pid for the caller to stop; the display's
# number is written to FOLDER/display. Fails if no number comes within
# xvfb_start_seconds.
# -noreset: by default the server resets whenever its last client leaves, and drops a
# client that connects while it does; a program starting while xdotool polls for its
# window then fails at random with "could not connect to display".
xvfb_start_seconds=10
start_xvfb() {
    local number_file="$1/display" deadline=$((SECONDS + xvfb_start_seconds))
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp "${@:2}" 3>"$number_file" 2>/dev/null &
    xvfb_pid=$!
    until grep -q '[0-9]' "$number_file"; do
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "Xvfb gave no display number within $xvfb_start_seconds s" >&2
            return 1
        fi
        sleep 0.2
    done
    export DISPLAY=":$(head -n 1 "$number_file")"
}

# install_page_checkers FOLDER: the outside checkers of the report pages (the W3C Nu
# HTML checker, axe-core, Lighthouse, puppeteer-core to drive Debian's Chromium), at the
# versions tests/server/page-checkers' lock file names, into FOLDER/node_modules: never
# among the sources. No package's install script runs: puppeteer's would download a
# browser and vnu-jar's a Java runtime, and Debian gives both.
install_page_checkers() {
    local folder=$1 sources=$root/tests/server/page-checkers
    mkdir -p "$folder"
    if ! cmp -s "$sources/package-lock.json" "$folder/package-lock.json" || [ ! -d "$folder/node_modules" ]; then
        cp "$sources/package.json" "$sources/package-lock.json" "$folder/"
        (cd "$folder" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund)
    fi
}

# ordinary_build TARGET...: the test packages installed and the ordinary build
# ($ordinary_build_dir) configured and made up to TARGETs, as the benchmarks and the
# page checks want it.
ordinary_build() {
    "$root/scripts/packages.sh" test
    cmake -S "$root" --preset ordinary
    cmake --build "$ordinary_build_dir" --parallel 2 --target "$@"
}

# as_postgres COMMAND...: runs COMMAND as the postgres OS user when this runs as root,
# as the caller otherwise (the postgres user itself, or a user who then owns the
# cluster, as the demonstration does).
as_postgres() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# run_psql HOST PORT USER [PSQL ARGUMENTS...]: psql without the user's ~/.psqlrc, quiet,
# stopping at the first failed statement; the password from PGPASSWORD.
run_psql() {
    psql -X -q -v ON_ERROR_STOP=1 -h "$1" -p "$2" -U "$3" "${@:4}"
}

# make_secret: prints a password made for one run, 32 hexadecimal digits.
make_secret() {
    od -An -N16 -tx1 /dev/urandom | tr -d ' \n'
}
