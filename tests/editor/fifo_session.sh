#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The built editor given FIFOs that nobody writes on its command line (a level
# and a sheet), under a real X server: each is refused at once in an error box
# that Return closes, and the window stays. A window that waited on a FIFO
# would show no box. Run under xvfb-run; $1 is the editor.
set -euo pipefail
session_name="fifo session"
. "$(dirname "$0")/session_common.sh"

mkfifo "$work/stream.txt" "$work/stream.bmp"
start_editor "$work/stream.txt" "$work/stream.bmp"

timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null || fail "no window"
for fifo in stream.txt stream.bmp; do
    box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tuilage$' | head -n 1) ||
        fail "no error box for $fifo: the window waits on it"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    # The next box, if any, is another window: wait until this one is gone.
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^Tuilage$' 2>/dev/null | grep -qx "$box" || break
        sleep 0.1
    done
    xdotool search --onlyvisible --name '^Tuilage$' 2>/dev/null | grep -qx "$box" && fail "the box for $fifo stays open"
done
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended"
xdotool search --onlyvisible --name '^Form1$' >/dev/null || fail "the window is gone"
echo "fifo session: both FIFOs refused at once, the window still there"
