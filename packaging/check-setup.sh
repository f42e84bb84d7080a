#!/usr/bin/env bash
# Runs a copy of scripts/setup as root, as a user with sudo and as a user
# without it, against stand-ins for id, sudo and apt-get (the real dpkg-query
# says what is installed), and checks what it runs and says. The stand-in sudo
# empties the environment as the real one does.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/sortfall-setup.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
bash_path="$(command -v bash)"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The real tools the script uses, and nothing else, so no real sudo or apt-get
# is ever reached.
mkdir -p "$scratch/tools"
for tool in cat sed grep sort dirname env dpkg-query; do
    ln -s "$(command -v "$tool")" "$scratch/tools/$tool"
done
mkdir -p "$scratch/fakes" "$scratch/fakes-sudo"
cat >"$scratch/fakes/id" <<'EOF'
#!/bin/sh
echo "$FAKE_UID"
EOF
cat >"$scratch/fakes/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $*" >>"$FAKE_LOG"
EOF
cat >"$scratch/fakes-sudo/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$FAKE_LOG"
exec env -i PATH="$PATH" FAKE_LOG="$FAKE_LOG" "$@"
EOF
chmod +x "$scratch/fakes/id" "$scratch/fakes/apt-get" "$scratch/fakes-sudo/sudo"

# A tree with the script and lists of its own: coreutils is installed on
# every Debian system, the other names on none.
make_tree() {
    local tree="$1" play="$2" dev="$3"
    mkdir -p "$tree/scripts/packages"
    cp "$repo/scripts/setup" "$tree/scripts/setup"
    printf '# what playing needs\n%s\n' "$play" >"$tree/scripts/packages/play.txt"
    printf '# development\n%s\n' "$dev" >"$tree/scripts/packages/dev.txt"
}
make_tree "$scratch/missing" $'coreutils\nsortfall-absent-play  # a comment' "sortfall-absent-dev"
make_tree "$scratch/present" "coreutils" "coreutils"

# case TREE UID SUDO(yes|no) ARGS | STATUS | EXPECTED LOG (lines, "|"-joined) | STDERR PART
run_case() {
    local tree="$1" uid="$2" sudo="$3" args="$4" want_status="$5" want_log="$6" want_err="$7"
    local path="$scratch/fakes:$scratch/tools"
    [ "$sudo" = yes ] && path="$scratch/fakes-sudo:$path"
    local log="$scratch/log" err="$scratch/err" status=0
    : >"$log"
    # shellcheck disable=SC2086
    env -i PATH="$path" FAKE_UID="$uid" FAKE_LOG="$log" \
        "$bash_path" "$scratch/$tree/scripts/setup" $args >/dev/null 2>"$err" || status=$?
    local name="$tree uid=$uid sudo=$sudo args='$args'"
    [ "$status" = "$want_status" ] || fail "$name: status $status, not $want_status ($(cat "$err"))"
    local got
    got="$(paste -sd '|' "$log")"
    [ "$got" = "$want_log" ] || fail "$name: ran"$'\n'"  $got"$'\n'"not"$'\n'"  $want_log"
    if [ -n "$want_err" ]; then
        grep -qF -- "$want_err" "$err" || fail "$name: standard error lacks '$want_err': $(cat "$err")"
    fi
}

update="apt-get DEBIAN_FRONTEND= update -qq"
install_play="apt-get DEBIAN_FRONTEND=noninteractive install -y -qq --no-install-recommends sortfall-absent-play"
install_all="apt-get DEBIAN_FRONTEND=noninteractive install -y -qq --no-install-recommends sortfall-absent-dev sortfall-absent-play"
sudo_install="sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sortfall-absent-play"

run_case missing 0 no "" 0 "$update|$install_play" ""
run_case missing 0 no "--dev" 0 "$update|$install_all" ""
run_case missing 1000 yes "" 0 "sudo apt-get update -qq|$update|$sudo_install|$install_play" ""
run_case missing 1000 no "" 1 "" \
    "apt-get update && apt-get install --no-install-recommends sortfall-absent-play"
run_case missing 1000 no "--dev" 1 "" "sortfall-absent-dev sortfall-absent-play"
run_case present 1000 no "--dev" 0 "" ""
run_case present 0 no "--bogus" 2 "" "usage: scripts/setup [--dev]"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
