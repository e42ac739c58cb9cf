#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Prints every benchmark figure beside its floor, their ratio and its target.

Reads the Google Benchmark JSON of every bench/*_bench program and the JSON
lines of process-clock (whole processes, and windows mapped); medians
throughout. A benchmark outside the table below is shown for reference, or
against its own target_us counter. The needed shared libraries of tuilage-asm
and of its floor, one a line, must be the same set. Exits 1 when a target is
missed, 2 when a figure is missing.

  report.py --gbench core_bench.json [--gbench ...] --process process.jsonl
            --window window.jsonl [--peer peer.jsonl] [--output-fs FS] [--shm-fs FS]
            [--libraries TOOL.needed FLOOR.needed]
"""

import argparse
import json
import statistics
import sys


class Missing(Exception):
    pass


def benchmarks(path):
    """name -> the median aggregate's row (times in microseconds)."""
    if not path:
        return {}
    unit_us = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    rows = {}
    with open(path) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("error_occurred"):
                rows[b["run_name"]] = {"error": b.get("error_message", "failed")}
                continue
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            row = dict(b)
            row["time_us"] = b["real_time"] * unit_us[b["time_unit"]]
            rows[b["run_name"]] = row
    return rows


def processes(path):
    """name -> {"ms": median time, "rss_mb": median peak resident memory}."""
    if not path:
        return {}
    out = {}
    with open(path) as f:
        for line in f:
            if line.strip():
                d = json.loads(line)
                out[d["name"]] = {
                    "ms": statistics.median(d["ms"]),
                    "rss_mb": statistics.median(d["peak_rss_kb"]) / 1024.0,
                    "runs": len(d["ms"]),
                }
    return out


def libraries(path):
    """The shared libraries a program needs, one a line."""
    with open(path) as f:
        return set(f.read().split())


USED = set()


def field(table, name, key, what):
    USED.add(name)
    row = table.get(name)
    if row is None:
        raise Missing(f"{what}: {name} was not measured")
    if "error" in row:
        raise Missing(f"{what}: {name}: {row['error']}")
    if key not in row:
        raise Missing(f"{what}: {name} has no {key}")
    return row[key]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--gbench", action="append", default=[])
    for option in ("process", "window", "peer"):
        parser.add_argument("--" + option)
    parser.add_argument("--output-fs", default="disk")
    parser.add_argument("--shm-fs", default="tmpfs")
    parser.add_argument("--libraries", nargs=2, metavar=("TOOL", "FLOOR"))
    args = parser.parse_args()
    core = {}
    for path in args.gbench:
        core.update(benchmarks(path))
    editor = core
    proc, window, peer = processes(args.process), processes(args.window), processes(args.peer)

    # (figure, value, unit, floor name, floor value, target, kind):
    # kind "ratio": value / floor <= target; "at most": value <= target.
    linked = "empty, same libraries"
    disk, shm = args.output_fs, args.shm_fs
    figures = [
        ("tuilage-asm tiles, whole process", lambda: field(proc, "tiles", "ms", "tiles"), "ms",
         linked, lambda: field(proc, "empty-linked", "ms", "tiles"), 1.3, "ratio"),
        ("tuilage-asm level, whole process", lambda: field(proc, "level", "ms", "level"), "ms",
         linked, lambda: field(proc, "empty-linked", "ms", "level"), 1.3, "ratio"),
        (f"tuilage-asm render -o on {disk}", lambda: field(proc, "render", "ms", "render"), "ms",
         linked, lambda: field(proc, "empty-linked", "ms", "render"), 1.3, "ratio"),
        (f"tuilage-asm unrender -o on {disk}", lambda: field(proc, "unrender", "ms", "unrender"), "ms",
         "its I/O: picture read, level written", lambda: field(proc, "unrender-io", "ms", "unrender"), 2, "ratio"),
        (f"tuilage-asm level -o on {disk}", lambda: field(proc, "level-o", "ms", "level -o"), "ms",
         linked, lambda: field(proc, "empty-linked", "ms", "level -o"), None, "ratio"),
        (f"tuilage-asm render -o on {shm}", lambda: field(proc, "render-shm", "ms", "render"), "ms",
         linked, lambda: field(proc, "empty-linked", "ms", "render"), None, "ratio"),
        ("empty program, same libraries", lambda: field(proc, "empty-linked", "ms", "libraries"), "ms",
         "empty program, none linked", lambda: field(proc, "empty", "ms", "libraries"), None, "ratio"),
        ("editor launch -> window mapped", lambda: field(window, "editor", "ms", "start"), "ms",
         "Qt window, button and label", lambda: field(window, "minimal", "ms", "start"), 1.2, "ratio"),
        ("editor peak RSS at rest", lambda: field(window, "editor", "rss_mb", "rss"), "MB",
         "Qt window, button and label", lambda: field(window, "minimal", "rss_mb", "rss"), 1.15, "ratio"),
        ("drag on the level view, handler", lambda: field(editor, "BM_DragThroughImage2MouseMove/manual_time",
                                                           "per_movement_us", "drag"), "us/move",
         None, None, 1.5, "at most"),
        ("drag with its repaint (X server)", lambda: field(editor, "BM_DragAsWindowEventsWithPaint/real_time",
                                                            "per_movement_us", "drag"), "us/move",
         "bare widget repaint", lambda: field(editor, "BM_FloorBareWidgetRepaint/real_time",
                                              "per_movement_us", "drag"), 1.3, "ratio"),
        ("Charger niveau with its repaint", lambda: field(editor, "BM_LoadFullLevelFile/real_time", "time_us",
                                                           "load"), "us",
         "setPlainText + level repaint", lambda: field(editor, "BM_FloorSetPlainTextAndLevelRepaint/real_time",
                                                       "time_us", "load"), 1.2, "ratio"),
        ("transphormer l'image into a full Memo1", lambda: field(editor, "BM_TileListingIntoFullMemo/real_time",
                                                                 "time_us", "append") / 1e3, "ms",
         "insertText, Memo1's settings", lambda: field(editor, "BM_FloorInsertTextIntoBareEdit/real_time",
                                                       "time_us", "append") / 1e3, None, "ratio"),
        ("default sheet decoded", lambda: field(core, "decodeDefaultSheet", "time_us", "core"), "us",
         None, None, 20, "at most"),
        ("tile listing of the default sheet", lambda: field(core, "tileListingOfDefaultSheet", "time_us", "core"),
         "us", None, None, 100, "at most"),
    ]
    if peer:
        figures.append(("Python + Pillow tiles, whole process", lambda: field(peer, "pillow", "ms", "peer"), "ms",
                        "tuilage-asm tiles", lambda: field(peer, "tiles", "ms", "peer"), None, "ratio"))

    # The run-length form (rle_bench): its size against the level's 2048 bytes, at most 3 more for
    # any level; the shipped Z80 decoder's cycles a decoded byte, run in z80ex.
    for level in ("sample_level", "blank", "random"):
        figures.append((f"run-length {level}, size", lambda l=level: field(core, f"rleCompress/{l}", "packed_bytes",
                                                                          "rle"), "bytes",
                        "the level's bytes", lambda: 2048, 2048 + 3, "at most"))
        figures.append((f"Z80 decoder, {level}", lambda l=level: field(core, f"rleDecodeOnZ80/{l}", "cycles_per_byte",
                                                                      "rle"), "T/byte",
                        None, None, None, "at most"))

    for figure in figures:
        for part in (figure[1], figure[4]):
            try:
                part and part()
            except Missing:
                pass
    for other in core:
        if other not in USED:
            figures.append((other, lambda n=other: field(core, n, "time_us", n), "us", None, None,
                            core[other].get("target_us"), "at most"))

    print(f"{'figure':<40} {'value':>14} {'floor':<30} {'floor value':>14} {'ratio':>7} {'target':>9}  verdict")
    missed = missing = 0
    for name, value, unit, floor_name, floor, target, kind in figures:
        try:
            v = value()
            f = floor() if floor else None
        except Missing as error:
            print(f"{name:<40} {'-':>14} {'':<30} {'':>14} {'':>7} {'':>9}  MISSING ({error})")
            missing += 1
            continue
        ratio = v / f if f else None
        if target is None:
            verdict, shown = "reference", "-"
        elif kind == "ratio":
            verdict, shown = ("met" if ratio <= target else "MISSED"), f"<= {target:g}x"
        else:
            verdict, shown = ("met" if v <= target else "MISSED"), f"<= {target:g}"
        missed += verdict == "MISSED"
        value_text = f"{v:.3f} {unit}"
        floor_text = "" if f is None else f"{f:.3f} {unit}"
        ratio_text = "" if ratio is None else f"{ratio:.2f}x"
        print(f"{name:<40} {value_text:>14} {floor_name or '':<30} {floor_text:>14} {ratio_text:>7} {shown:>9}  "
              f"{verdict}")
    if args.libraries:
        tool, floor = (libraries(path) for path in args.libraries)
        same = tool == floor
        missed += not same
        print(f"{'shared libraries needed, tuilage-asm':<40} {len(tool):>14} {linked:<30} {len(floor):>14} "
              f"{'':>7} {'same set':>9}  {'met' if same else 'MISSED'}")
    runs = {row["runs"] for table in (proc, window) for row in table.values()}
    print()
    if args.libraries and not same:
        print("needed by tuilage-asm alone: " + (" ".join(sorted(tool - floor)) or "-"))
        print("needed by its floor alone: " + (" ".join(sorted(floor - tool)) or "-"))
    print("whole processes: medians of interleaved runs" + (f" ({', '.join(map(str, sorted(runs)))} each)"
                                                           if runs else ""))
    print(f"outputs written on {disk} (a folder of the checkout) and on {shm}")
    if missing:
        return 2
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
