# Sourced by the toolchain builds: takes Debian's source of a package, in the newest
# version the archive actually serves. The index that `apt-cache showsrc` reads can name
# a version whose files the archive does not serve (yet), such as a security update's
# source: that version is passed over, with a line on standard error saying so.

# The upstream release of a Debian version: 1:6.4.2+dfsg-10 gives 6.4.2.
debian_upstream_version() {
    local version=${1#*:}
    printf '%s\n' "${version%%[+~-]*}"
}

# The versions of PACKAGE's source that the index lists, newest first by Debian's own
# ordering, each once; with UPSTREAM, only those of that upstream release.
debian_source_versions() {
    local package=$1 upstream=${2:-} version i
    local -a newest_first=()
    while read -r version; do
        [ -z "$upstream" ] || [ "$(debian_upstream_version "$version")" = "$upstream" ] || continue
        for ((i = 0; i < ${#newest_first[@]}; i++)); do
            dpkg --compare-versions "$version" gt "${newest_first[i]}" && break
        done
        newest_first=("${newest_first[@]:0:i}" "$version" "${newest_first[@]:i}")
    done < <(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -u)
    [ ${#newest_first[@]} -eq 0 ] || printf '%s\n' "${newest_first[@]}"
}

# take_debian_source PACKAGE UPSTREAM IS_BUILT
# Walks the listed versions newest first (UPSTREAM empty: every version). For each, the
# command IS_BUILT VERSION tells whether that version was built before: then nothing is
# downloaded. Otherwise its source is downloaded into the working folder; a version the
# archive does not serve is passed over. Sets source_version to the version taken and
# source_state to "built" or "fetched", and says on standard error which it took.
# Returns non-zero when no listed version can be had.
take_debian_source() {
    local package=$1 upstream=$2 is_built=$3 version attempt
    local -a passed_over=()
    source_version="" source_state=""
    while read -r version; do
        if "$is_built" "$version"; then
            source_version=$version source_state=built
        else
            # Each try in a folder of its own, so a failed one leaves nothing behind.
            attempt=$(mktemp -d "$PWD/.source.XXXXXX")
            if (cd "$attempt" && apt-get source --download-only "$package=$version" >&2); then
                mv "$attempt"/* .
                source_version=$version source_state=fetched
            else
                echo "$package $version is listed but the archive does not serve it; trying the previous version" >&2
                passed_over+=("$version")
            fi
            rm -rf "$attempt"
        fi
        if [ -n "$source_version" ]; then
            echo "$package: taking $source_version${passed_over[*]:+ (not served: ${passed_over[*]})}" >&2
            return 0
        fi
    done < <(debian_source_versions "$package" "$upstream")
    echo "no source of $package${upstream:+ $upstream} can be had${passed_over[*]:+ (not served: ${passed_over[*]})}" >&2
    return 1
}

# take_source_into WORK PACKAGE UPSTREAM IS_BUILT
# take_debian_source in the folder WORK, made anew (so a build that failed before starts
# again from nothing) and left as the working folder when the source was fetched there.
# When the version taken was built before, or none can be had, WORK is removed again.
take_source_into() {
    local work=$1
    shift
    rm -rf "$work"
    mkdir -p "$work"
    cd "$work"
    take_debian_source "$@" || { cd /; rm -rf "$work"; return 1; }
    if [ "$source_state" = built ]; then
        cd /
        rm -rf "$work"
    fi
}

# The builds kept in the cache (Qt, OpenSSL, libpq) define prefix_of VERSION: the cache
# folder of a build of that source version; a build is whole once its .complete is there.
built() { [ -f "$(prefix_of "$1")/.complete" ]; }

# reuse_or_take WORK PACKAGE UPSTREAM
# take_source_into with the caller's prefix_of, setting prefix to the folder of the
# version taken. When that version was built before, prints the folder and ends the
# script, as there is nothing to build; otherwise removes what a failed build left there.
reuse_or_take() {
    take_source_into "$1" "$2" "$3" built || exit 1
    prefix=$(prefix_of "$source_version")
    if [ "$source_state" = built ]; then
        echo "$prefix"
        exit 0
    fi
    rm -rf "$prefix"
}
