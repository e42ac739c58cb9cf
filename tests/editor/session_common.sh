# SPDX-License-Identifier: GPL-2.0-or-later
# What the editor sessions under a real X server share: a scratch folder, a
# fresh home, the editor started there, and a failure that shows its output.
# Sourced by a session script with session_name set and the editor as $1.
editor=$(realpath "$1")
work=$(mktemp -d)
editor_pid=
cleanup() {
    if [ -n "$editor_pid" ]; then
        kill "$editor_pid" 2>/dev/null || true
        wait "$editor_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "$session_name: $*" >&2
    [ -f "$work/editor.log" ] && sed 's/^/editor: /' "$work/editor.log" >&2
    exit 1
}
export HOME=$work/home XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

# Starts the editor with these arguments in the background, its output kept.
start_editor() {
    "$editor" "$@" >"$work/editor.log" 2>&1 &
    editor_pid=$!
}
