#!/usr/bin/env bash
# Builds Qt and libpq for Windows (build-qt.sh, build-libpq.sh) at the lowest priority,
# to go on beside other work without slowing it: scripts/test.sh starts it in a session
# of its own. On Linux with autogroups every session is a scheduling group, ordered
# beside the others by the group's nice value, so that one is set to 19 as well: a
# process's own nice value only orders it inside its group.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
echo 19 >/proc/self/autogroup 2>/dev/null || true
renice -n 19 -p $$ >/dev/null
"$here/build-qt.sh" >/dev/null
"$here/build-libpq.sh" >/dev/null
