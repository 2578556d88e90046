#!/bin/sh
# The README's two commands, as a new user runs them on a fresh Debian machine: as root
# with no sudo anywhere on PATH, and as a user through a stand-in sudo that runs what it is
# given. apt-get, dpkg, id, cmake, ctest and the editor itself are stand-ins that write down
# how they were called, so the commands and ./setup are tried in a second, building nothing.
set -eu
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; echo "--- calls:" >&2; cat "$scratch/log" >&2 2>/dev/null || true; exit 1; }

commands=$(sed -n 's/^    \(\.\/setup && .*\)$/\1/p' "$source_dir/README.md")
run_command=$(printf '%s\n' "$commands" | sed -n 1p)
test_command=$(printf '%s\n' "$commands" | sed -n 2p)
[ -n "$run_command" ] && [ -n "$test_command" ] || fail "the README has no two ./setup commands"

tools="$scratch/bin"
mkdir "$tools" "$scratch/home"
# The real tools the commands use, and no others: no sudo.
for tool in sh env cat nproc; do ln -s "$(command -v "$tool")" "$tools/$tool"; done
stand_in() {
    printf '#!/bin/sh\n%s\n' "$2" > "$tools/$1"
    chmod +x "$tools/$1"
}
stand_in apt-get 'echo "apt-get $*" >> "$CALLS"'
stand_in dpkg 'exit 1'  # nothing is installed yet
stand_in id 'echo "$USER_ID"'
stand_in cmake 'echo "cmake $*" >> "$CALLS"'
stand_in ctest 'echo "ctest $*" >> "$CALLS"'

# Runs a command in a fresh copy of the repository's top files, as the user given.
run() {
    user_id=$1 command=$2
    copy="$scratch/vorn"
    rm -rf "$copy" "$scratch/log"
    mkdir -p "$copy/build"
    cp "$source_dir/README.md" "$source_dir/setup" "$copy/"
    printf '#!/bin/sh\necho "vorn $*" >> "$CALLS"\n' > "$copy/build/vorn"
    chmod +x "$copy/build/vorn"
    (cd "$copy" && env -i HOME="$scratch/home" PATH="$tools" CALLS="$scratch/log" USER_ID="$user_id" \
        "$tools/sh" -c "$command") > "$scratch/out" 2>&1 || return 1
}
called() { grep -qx -- "$1" "$scratch/log" || fail "no call: $1"; }
packages="cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev libxxhash-dev"

# As root, no sudo on PATH.
run 0 "$run_command" || { cat "$scratch/out" >&2; fail "the run command as root"; }
called "apt-get update"
called "apt-get install -y $packages"
called "cmake -S . -B build"
grep -Eqx 'cmake --build build --target vorn -j[0-9]+' "$scratch/log" || fail "the editor alone, with a count of jobs"
editor_file=$(sed -n 's/^vorn //p' "$scratch/log")
case "$editor_file" in
    "$scratch/vorn"/*|"") fail "the editor opens a file in the source tree: $editor_file" ;;
esac
run 0 "$test_command" || { cat "$scratch/out" >&2; fail "the test command as root"; }
grep -Eqx 'cmake --build build -j[0-9]+' "$scratch/log" || fail "the whole build"
grep -Eq '^ctest --test-dir build' "$scratch/log" || fail "ctest"

# As a user, through sudo.
stand_in sudo 'echo "sudo $*" >> "$CALLS"; exec "$@"'
for command in "$run_command" "$test_command"; do
    run 1000 "$command" || { cat "$scratch/out" >&2; fail "$command as a user with sudo"; }
    called "sudo apt-get update"
    called "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $packages"
done

# As a user without sudo: setup says what is missing and nothing is built.
rm "$tools/sudo"
if run 1000 "$run_command"; then fail "setup went on without root"; fi
grep -q "needs root" "$scratch/out" || fail "setup did not say why"
! grep -q '^cmake' "$scratch/log" 2>/dev/null || fail "cmake ran after setup failed"
echo "README commands: as root without sudo, as a user with sudo, and refused without either"
