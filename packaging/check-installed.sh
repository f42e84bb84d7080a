#!/usr/bin/env bash
# Runs an installed game the way a player's system would and checks it:
#
#   check-installed.sh tree BUILD_DIR VERSION
#       installs BUILD_DIR with cmake --install into a scratch prefix, moves
#       the tree elsewhere, and checks the moved tree
#   check-installed.sh package DEB BUILD_DIR VERSION
#       checks the package's fields and contents, unpacks it with dpkg-deb -x
#       into a scratch folder and checks the unpacked tree
#
# A checked tree runs from a scratch folder outside the build and source trees,
# with no SORTFALL_RESOURCES: it prints its version, plays headless through the
# menu, help, shop, map and the first round to its keyword with nothing on
# standard error, and reads every file it opens (traced with strace) from its
# own tree, none from the build or source tree and none missing. It holds
# every file of the build's resource tree, the word tables among them. Moved
# away from its resources, the program says so in one line and fails, and
# plays again once SORTFALL_RESOURCES names them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/.." && pwd)"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

scratch="$(mktemp -d "${TMPDIR:-/tmp}/sortfall-installed.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# check_tree ROOT BUILD_DIR VERSION: ROOT holds bin/sortfall and share/sortfall/.
check_tree() {
    local root="$1" build="$2" version="$3"
    local game="$root/bin/sortfall" res="$root/share/sortfall"
    [ -x "$game" ] || fail "no program at $game"
    case "$root/" in
        "$build"/* | "$source_dir"/*) fail "$root lies inside the build or source tree" ;;
    esac

    # Every file the build puts in the resource tree is installed.
    local missing
    missing="$(cd "$build/Resources" && find . -type f | sort | while read -r f; do
        [ -f "$res/$f" ] || echo "$f"
    done)"
    [ -z "$missing" ] || fail "not installed from $build/Resources:"$'\n'"$missing"
    local table
    for table in propinfo begeingprop modle modle1 modledetailsinfo modledetailsinfo1 \
        modledetailsinfo2 modledetailsinfo3; do
        [ -s "$res/data/$table.xml" ] || fail "no word or prop table data/$table.xml"
    done

    local run="$scratch/run"
    rm -rf "$run"
    mkdir -p "$run/home" "$run/xdg"
    cp "$here/visit.txt" "$run/visit.txt"
    local -a env_=(env -u SORTFALL_RESOURCES HOME="$run/home" XDG_DATA_HOME="$run/xdg"
        XDG_CONFIG_HOME="$run/home/.config")

    local out
    out="$(cd "$run" && "${env_[@]}" "$game" --version)"
    [ "$out" = "sortfall $version" ] || fail "--version printed '$out', not 'sortfall $version'"

    local status=0
    (cd "$run" && "${env_[@]}" "$game" --script visit.txt >"$run/out" 2>"$run/err") || status=$?
    [ "$status" -eq 0 ] || fail "the scripted run ended with $status: $(cat "$run/err")"
    [ ! -s "$run/err" ] || fail "the scripted run printed on standard error:"$'\n'"$(cat "$run/err")"
    grep -q '^music game_' "$run/out" || fail "the round's music was never asked for"

    # The same run traced. A sanitizer build's leak check cannot run under
    # ptrace, so it is left to the run above.
    status=0
    (cd "$run" && "${env_[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -f -qq -e trace=open,openat -o "$run/trace" \
        "$game" --script visit.txt >/dev/null 2>"$run/err") || status=$?
    [ "$status" -eq 0 ] || fail "the traced run ended with $status: $(cat "$run/err")"

    # The opened paths, one a line, with the call's result.
    sed -n 's/^[0-9]* *open[at]*(.*"\([^"]*\)".*) *= *\(-\{0,1\}[0-9]*\).*/\2 \1/p' \
        "$run/trace" >"$run/opened"
    [ -s "$run/opened" ] || fail "strace recorded no open"
    local stray
    stray="$(grep -F -e " $build/" -e " $source_dir/" "$run/opened" || true)"
    [ -z "$stray" ] || fail "the installed game opened files of the build or source tree:"$'\n'"$stray"
    local absent
    absent="$(grep -F " $res/" "$run/opened" | grep '^-' || true)"
    [ -z "$absent" ] || fail "the game looked for resources that are not installed:"$'\n'"$absent"
    for table in modle modledetailsinfo propinfo; do
        grep -q "^[0-9]* $res/data/$table.xml$" "$run/opened" ||
            fail "the game never opened $res/data/$table.xml"
    done
    grep -q "^[0-9]* $res/fonts/Arial.ttf$" "$run/opened" || fail "the game never opened its font"

    # The program alone, away from its resources.
    mkdir -p "$run/lone/bin"
    cp "$game" "$run/lone/bin/sortfall"
    status=0
    (cd "$run" && "${env_[@]}" "$run/lone/bin/sortfall" --headless </dev/null >"$run/lone.out" \
        2>"$run/lone.err") || status=$?
    [ "$status" -ne 0 ] || fail "the program without its resources ended with 0"
    [ "$(wc -l <"$run/lone.err")" -eq 1 ] && grep -q "cannot find the game's resources" "$run/lone.err" ||
        fail "the program without its resources said:"$'\n'"$(cat "$run/lone.err")"
    # SORTFALL_RESOURCES names them.
    (cd "$run" && "${env_[@]}" SORTFALL_RESOURCES="$res" "$run/lone/bin/sortfall" --script visit.txt \
        >"$run/lone.out" 2>"$run/lone.err") ||
        fail "the program given SORTFALL_RESOURCES failed: $(cat "$run/lone.err")"
}

mode="${1:-}"
case "$mode" in
    tree)
        build="$(cd "$2" && pwd)"
        version="$3"
        cmake --install "$build" --prefix "$scratch/stage" >/dev/null
        mv "$scratch/stage" "$scratch/moved"
        check_tree "$scratch/moved" "$build" "$version"
        ;;
    package)
        deb="$2"
        build="$(cd "$3" && pwd)"
        version="$4"
        [ -f "$deb" ] || fail "no package at $deb"
        for field in Package:sortfall Version:"$version" Section:games; do
            value="$(dpkg-deb -f "$deb" "${field%%:*}")"
            [ "$value" = "${field#*:}" ] || fail "${field%%:*} is '$value', not '${field#*:}'"
        done
        for field in Maintainer Description Depends Installed-Size; do
            [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
        done
        depends="$(dpkg-deb -f "$deb" Depends)"
        for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libxml2 \
            libprotobuf-lite; do
            [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
        done
        [ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 2 ] || fail "no long description"

        # Only the game and what Debian places for it: no tools, tests or
        # phone library.
        dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$scratch/contents"
        unexpected="$(grep -v -E '^(usr/|usr/bin/|usr/bin/sortfall|usr/games/|usr/games/sortfall|usr/share/|usr/share/(sortfall|applications|metainfo|icons|doc|doc/sortfall|man|man/man6)/.*|usr/share/(sortfall|applications|metainfo|icons|doc|man)/)$' \
            "$scratch/contents" || true)"
        [ -z "$unexpected" ] || fail "the package holds more than the game:"$'\n'"$unexpected"
        for f in usr/bin/sortfall usr/share/applications/sortfall.desktop \
            usr/share/metainfo/org.sortfall.Sortfall.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/sortfall.svg \
            usr/share/icons/hicolor/48x48/apps/sortfall.png usr/share/doc/sortfall/copyright \
            usr/share/doc/sortfall/changelog.gz usr/share/man/man6/sortfall.6.gz; do
            grep -qx "$f" "$scratch/contents" || fail "the package lacks $f"
        done
        grep -qx 'Exec=sortfall' "$source_dir/desktop/sortfall.desktop" ||
            fail "the desktop entry's Exec line is not the program on PATH"

        dpkg-deb -x "$deb" "$scratch/unpacked"
        # The version stands in three places besides the build; a release
        # changes them together.
        u="$scratch/unpacked/usr/share"
        zcat "$u/doc/sortfall/changelog.gz" | head -n 1 | grep -qF "sortfall ($version)" ||
            fail "the changelog's first entry is not version $version"
        zcat "$u/man/man6/sortfall.6.gz" | grep -q "^\.TH SORTFALL 6 .*\"Sortfall $version\"" ||
            fail "the manual page is not of version $version"
        grep -q "<release version=\"$version\"" "$u/metainfo/org.sortfall.Sortfall.metainfo.xml" ||
            fail "the AppStream metadata has no release $version"
        check_tree "$scratch/unpacked/usr" "$build" "$version"
        ;;
    *)
        echo "usage: check-installed.sh tree BUILD_DIR VERSION | package DEB BUILD_DIR VERSION" >&2
        exit 2
        ;;
esac
echo "ok"
