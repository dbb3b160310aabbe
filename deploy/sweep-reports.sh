#!/bin/sh
# Sweeps the report folder of the FTP drop box, installed as
# /usr/local/lib/quorvel/sweep-reports by scripts/install-server.sh and run by
# quorvel-report-sweep.service:
#
#     sweep-reports FOLDER DAYS
#
# Removes from FOLDER (not below it) every entry whose name is neither a report's name
# (36 characters: upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined
# by "-") nor a report's summary's (that name and ".resumo"), whatever its age, and
# every report and summary last changed more than DAYS days ago.
# vsftpd cannot refuse other names by itself; the report server never serves them.
# Prints nothing; the exit status is find's.
set -eu
[ $# -eq 2 ] || { echo "usage: sweep-reports FOLDER DAYS" >&2; exit 2; }
folder=$1
days=$2
case $days in '' | *[!0-9]*) echo "sweep-reports: DAYS must be a whole number" >&2; exit 2 ;; esac

# The shape common/ReportAddress.cpp accepts as issued: tests/server/ReportNameShape_test.cpp
# holds the two together.
h='[0-9A-F]'
h4="$h$h$h$h"
report_name="$h4$h4-$h4-$h4-$h4-$h4$h4$h4"

# In the C locale, [0-9A-F] means exactly those sixteen characters.
LC_ALL=C exec find "$folder" -mindepth 1 -maxdepth 1 \
    \( ! -name "$report_name" ! -name "$report_name.resumo" -o -mtime "+$days" \) -delete
