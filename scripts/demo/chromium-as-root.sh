#!/bin/sh
# The demonstration's browser when it runs as root: Chromium refuses root without
# --no-sandbox. Only scripts/run.sh's demonstration uses this, with a throwaway
# profile (QUORVEL_DEMO_BROWSER_PROFILE); the demonstration stops the browsers listed
# in PROFILE.pids and removes the profile when it ends. Chromium's complaints about
# the missing desktop bus go to PROFILE.log rather than to the person's terminal.
echo $$ >>"$QUORVEL_DEMO_BROWSER_PROFILE.pids"
exec /usr/bin/chromium --no-sandbox --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync \
    --user-data-dir="$QUORVEL_DEMO_BROWSER_PROFILE" "$@" >>"$QUORVEL_DEMO_BROWSER_PROFILE.log" 2>&1
