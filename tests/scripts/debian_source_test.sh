#!/usr/bin/env bash
# scripts/windows/debian-source.sh takes the newest source version that the archive
# serves, among those the index lists. apt-cache and apt-get are stand-ins here: the
# index lists $LISTED (one "Version:" line each, in the order given, as several suites
# list them), and `apt-get source --download-only PKG=VER` fails for the versions in
# $NOT_SERVED, as the archive's 404 does, after leaving a partial file behind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/windows/debian-source.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
cat >"$scratch/bin/apt-cache" <<'STUB'
#!/usr/bin/env bash
[ "$1" = showsrc ] || exit 2
for version in $LISTED; do printf 'Package: %s\nVersion: %s\n\n' "$2" "$version"; done
STUB
cat >"$scratch/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
[ "$1 $2" = "source --download-only" ] || exit 2
package=${3%%=*} version=${3#*=}
echo partial >"${package}_${version}.dsc.FAILED"
for refused in $NOT_SERVED; do
    [ "$refused" = "$version" ] && { echo "E: Failed to fetch ${package}_${version}.dsc 404 Not Found" >&2; exit 100; }
done
rm "${package}_${version}.dsc.FAILED"
echo source >"${package}_${version}.dsc"
STUB
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH"

passes=0 failures=0
# name | listed | not served | built before | upstream | version taken | state ("none": fails)
while IFS='|' read -r name LISTED NOT_SERVED BUILT upstream expected_version expected_state; do
    [ -n "$name" ] || continue
    export LISTED NOT_SERVED
    is_built() { [[ " $BUILT " == *" $1 "* ]]; }
    work="$scratch/$name"
    mkdir "$work"
    status=0
    (cd "$work" && take_debian_source pg "$upstream" is_built && echo "$source_version $source_state" >"$work/.taken") \
        2>"$work/.said" || status=$?
    actual=$(cat "$work/.taken" 2>/dev/null || echo none)
    expected="$expected_version $expected_state"
    [ "$expected_state" = none ] && expected=none
    files=$(cd "$work" && ls -A | grep -v '^\.taken$\|^\.said$' | tr '\n' ' ' || true)
    expected_files=""
    [ "$expected_state" = fetched ] && expected_files="pg_${expected_version}.dsc "
    problem=""
    if [ "$actual" != "$expected" ]; then
        problem="took '$actual', expected '$expected'"
    elif [ "$expected_state" = none ] && [ "$status" -eq 0 ]; then
        problem="succeeded with nothing taken"
    elif [ "$files" != "$expected_files" ]; then
        problem="left '$files' in the working folder, expected '$expected_files'"
    elif [ "$expected_state" != none ] && ! grep -q "taking $expected_version" "$work/.said"; then
        problem="did not say which version it took: $(cat "$work/.said")"
    elif [ -n "$NOT_SERVED" ] && [ "$expected_state" != built ] && ! grep -q "not served" "$work/.said"; then
        problem="did not name the versions passed over: $(cat "$work/.said")"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL $name: $problem" >&2
        failures=$((failures + 1))
    else
        echo "ok $name"
        passes=$((passes + 1))
    fi
done <<'CASES'
newest served|15.18-0+deb12u1 15.20-0+deb12u1||||15.20-0+deb12u1|fetched
newest listed but not served|15.18-0+deb12u1 15.20-0+deb12u1 15.18-0+deb12u1|15.20-0+deb12u1|||15.18-0+deb12u1|fetched
two newest not served|15.9-1 15.10-1 15.11-1|15.11-1 15.10-1|||15.9-1|fetched
debian ordering not text ordering|15.9-1 15.10-1||||15.10-1|fetched
a tilde sorts before the release|6.4.2~rc1-1 6.4.2-1||||6.4.2-1|fetched
built before is taken without a download|15.18-0+deb12u1 15.20-0+deb12u1||15.20-0+deb12u1||15.20-0+deb12u1|built
a newer served version goes before an older built one|15.18-0+deb12u1 15.20-0+deb12u1||15.18-0+deb12u1||15.20-0+deb12u1|fetched
an older built one when the newest is not served|15.18-0+deb12u1 15.20-0+deb12u1|15.20-0+deb12u1|15.18-0+deb12u1||15.18-0+deb12u1|built
only the upstream release asked for|6.4.2+dfsg-10 6.5.0+dfsg-1 6.4.2+dfsg-10+deb12u1|6.4.2+dfsg-10+deb12u1||6.4.2|6.4.2+dfsg-10|fetched
nothing served|15.18-0+deb12u1 15.20-0+deb12u1|15.18-0+deb12u1 15.20-0+deb12u1||||none
nothing listed||||||none
CASES

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
