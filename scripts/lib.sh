# Sourced by the scripts: what more than one of them needs.

# step NAME: prints a stage's start as "== NAME (HH:MM:SS)", which scripts/ci-times.sh
# reads back from a run's log.
step() { printf '\n== %s (%s)\n' "$1" "$(date -u +%H:%M:%S)"; }

# Where what is built from other projects' sources (Qt and libpq for Windows) and what
# is fetched for the tests (PostgreSQL releases) are kept between runs, outside the
# clone.
quorvel_cache=${QUORVEL_CACHE:-$HOME/.cache/quorvel}

# quiet_wine: Wine's own diagnostics off unless WINEDEBUG asks for them, and no offer to
# download Mono and Gecko, which the program uses neither of.
quiet_wine() { export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="; }
