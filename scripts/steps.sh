# Sourced by the test and build scripts: step NAME prints a stage's start as
# "== NAME (HH:MM:SS)", which scripts/ci-times.sh reads back from a run's log.
step() { printf '\n== %s (%s)\n' "$1" "$(date -u +%H:%M:%S)"; }
