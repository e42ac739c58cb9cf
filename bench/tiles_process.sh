#!/usr/bin/env bash
# `tuilage-asm tiles` as a whole process, timed against an empty C++ program and
# a Pillow script writing the same listing; fails only if the listings differ.
# Usage: bench/tiles_process.sh [BIN_DIR]   (default build/bin; TUILAGE_BENCH_RUNS, PYTHON)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
runs=${TUILAGE_BENCH_RUNS:-300}
# Debian's interpreter, where python3-pil is installed, whatever else is on PATH.
python=${PYTHON:-/usr/bin/python3}
sheet=resources/default_sheet.bmp

for program in "$bin/tuilage-asm" "$bin/empty-program"; do
    [ -x "$program" ] || { echo "tiles_process: $program is not built" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "tiles_process: hyperfine is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/tuilage-asm" tiles >"$work/tuilage.asm"
"$python" bench/tiles_pillow.py "$sheet" >"$work/pillow.asm"
if ! cmp -s "$work/tuilage.asm" "$work/pillow.asm"; then
    echo "tiles_process: the Pillow listing differs from tuilage-asm tiles:" >&2
    diff "$work/tuilage.asm" "$work/pillow.asm" | head -n 20 >&2
    exit 1
fi
echo "listings identical: $(wc -c <"$work/tuilage.asm") bytes, $(wc -l <"$work/tuilage.asm") lines"

hyperfine -N --warmup 20 --runs "$runs" --style basic --export-json "$work/times.json" \
    -n empty-program "$bin/empty-program" \
    -n tuilage-asm "$bin/tuilage-asm tiles" \
    -n pillow "$python bench/tiles_pillow.py $sheet"

"$python" - "$work/times.json" <<'PY'
import json
import math
import sys

results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ms = lambda s: s * 1000.0

print()
print(f"{'process':<15} {'mean ms':>9} {'± sd ms':>9} {'median ms':>10} {'min ms':>8}")
for name in ("empty-program", "tuilage-asm", "pillow"):
    r = results[name]
    print(f"{name:<15} {ms(r['mean']):9.3f} {ms(r['stddev']):9.3f} {ms(r['median']):10.3f} {ms(r['min']):8.3f}")


def ratio(a, b):
    x, y = results[a], results[b]
    value = x["mean"] / y["mean"]
    spread = value * math.hypot(x["stddev"] / x["mean"], y["stddev"] / y["mean"])
    return value, spread, x["median"] / y["median"]


print()
value, spread, median = ratio("tuilage-asm", "empty-program")
verdict = "met" if value <= 2 else "MISSED"
print(f"tuilage-asm / empty-program: {value:.2f} ± {spread:.2f} (medians {median:.2f}), target <= 2: {verdict}")
value, spread, median = ratio("pillow", "tuilage-asm")
verdict = "met" if value > 30 else "MISSED"
print(f"pillow / tuilage-asm:        {value:.1f} ± {spread:.1f} (medians {median:.1f}), target > 30: {verdict}")
PY
