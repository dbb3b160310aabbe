#!/usr/bin/env bash
# Prints how many minutes each stage of a test run took, from the run's log: the lines
# "== STAGE (HH:MM:SS)" that scripts/test.sh and the scripts it calls write as each
# stage starts. A stage lasts until the next one starts; the last line, "all passed"
# or wherever the log ends, closes the table. Usage: ci-times.sh [LOG] (default: stdin)
set -euo pipefail
awk '
    function seconds(hms,   p) { split(hms, p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
    /^== .* \([0-9][0-9]:[0-9][0-9]:[0-9][0-9]\)$/ {
        at = seconds(substr($NF, 2, 8))
        name = substr($0, 4, length($0) - 14)
        if (n > 0) {
            # A run that passes midnight (UTC) goes on the next day.
            while (at < last) at += 86400
            printf "%6.1f  %s\n", (at - last) / 60, stage
        } else {
            first = at
        }
        stage = name; last = at; n++
    }
    END {
        if (n == 0) { print "no stage lines in the log" > "/dev/stderr"; exit 1 }
        printf "%6.1f  in all, up to \"%s\"\n", (last - first) / 60, stage
    }
' "${1:-/dev/stdin}"
