#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The built editor driven through a real X server with real input events:
# a level named on the command line, a pick, a drag, a click taken back with
# Ctrl+Z, a path typed into the save dialog (its name completer open) and
# Return, a click right after the dialog closed, a second save; the saved
# level file must hold exactly that. Run under xvfb-run; $1 is the editor.
set -euo pipefail
session_name="xdotool session"
. "$(dirname "$0")/session_common.sh"

zeros=$(printf '0%.0s' $(seq 192))
{
    printf '007%s\r\n' "${zeros:3}"
    for _ in $(seq 31); do printf '%s\r\n' "$zeros"; done
} >"$work/start.txt"
: >"$work/saved.txt"

cd "$work"
start_editor start.txt

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) || fail "no window"
# The window's client area is placed at (189, 209) with no window manager.
read -r wx wy < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
at() { echo $((wx + $1)) $((wy + $2)); }
click_at() { xdotool mousemove $(at "$1" "$2") click 1; }
# Image1 at (672, 56), 16 screen pixels a tile; Image2 at (40, 64), 8 a cell.
cell() { echo $((40 + $1 * 8 + 4)) $((64 + $2 * 8 + 4)); }
wait_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window '$1' stays open"
}
# Keys go to the window with the input focus: wait until Qt gave it.
wait_focus() {
    for _ in $(seq 100); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ] && return 0
        sleep 0.1
    done
    fail "window $1 never gets the keyboard"
}
save_as() {
    click_at $((432 + 37)) $((320 + 12))  # "sauver niveau"
    local dialog
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name 'Enregistrer|Save' | head -n 1) || fail "no save dialog"
    wait_focus "$dialog"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    sleep 0.5
    xdotool key Return
    wait_gone 'Enregistrer|Save'
}

sleep 0.5
click_at $((672 + 3 * 16 + 8)) $((56 + 2 * 16 + 8))  # pick tile 35 (column 3, row 2)
xdotool mousemove $(at $(cell 2 4)) mousedown 1
# Qt folds motion events that queue up into the last one, as a fast hand
# skips cells; a tenth of a second a cell lets a loaded machine keep up.
for c in $(seq 3 12); do xdotool mousemove --sync $(at $(cell "$c" 4)); sleep 0.1; done
xdotool mouseup 1
click_at $(cell 20 8)
wait_focus "$window"
xdotool key --clearmodifiers ctrl+z
sleep 0.2

# The completer lists saved.txt while its name is typed, and Return comes
# with its popup open; the click that follows must still paint.
save_as "$work/saved.txt"
click_at $(cell 30 10)
sleep 0.2
save_as "$work/final.txt"

# Written once the dialog has closed: 32 lines of 194 bytes.
for _ in $(seq 100); do
    [ "$(stat -c %s "$work/final.txt" 2>/dev/null || echo 0)" -eq 6208 ] && break
    sleep 0.1
done
expected=$(python3 - <<'PY'
cells = [[0] * 64 for _ in range(32)]
cells[0][0] = 7
for c in range(2, 13):
    cells[4][c] = 35
cells[10][30] = 35
print("".join("".join("%03d" % v for v in row) + "\r\n" for row in cells), end="")
PY
)
actual=$(cat "$work/final.txt")
[ "$actual" == "$expected" ] || {
    diff <(printf '%s' "$expected" | tr -d '\r') <(tr -d '\r' <"$work/final.txt") >&2 || true
    fail "the saved level is not what was drawn"
}
echo "xdotool session: the saved level holds the start file, the drag, the undo and the click after the dialog"
