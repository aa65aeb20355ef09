#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""The side-by-side figures of scripts/bench-peers.sh, from the records of the peers tools'
peers.py (live and max runs), in the bench's TARGET / FIGURE lines. Every ratio is taken
within one round (the programs of a round ran one after another on the same display).
  peers_figures.py LIVE.jsonl MAX.jsonl"""
import json
import statistics
import sys


def load(path):
    return [json.loads(line) for line in open(path) if line.strip()]


def app(rec, key):
    """The program's own processes' share of a per-process list (display processes follow)."""
    return sum(v for v, who in zip(rec[key], rec["pids"]) if who == "app")


def rounds(recs):
    out = {}
    for r in recs:
        out.setdefault(r["round"], {})[r["prog"]] = r
    return out


def line(kind, name, value, target="", verdict=None):
    tail = "" if verdict is None else ("holds" if verdict else "MISSED")
    print(f"{kind:7s} {name:62s} {value:16s} {target:18s} {tail}".rstrip())


def main():
    live, full = rounds(load(sys.argv[1])), rounds(load(sys.argv[2]))
    wake, cpu, ana, sky, idle = [], [], [], [], []
    for r in live.values():
        if "gps-capture" not in r:
            continue
        g = r["gps-capture"]
        g_cpu = app(g, "feed_ns") / g["feed_wall"]
        wake.append(app(g, "feed_vcsw") / g["feed_wall"])
        if "gpsmon" in r:
            m = r["gpsmon"]
            cpu.append((g_cpu, app(m, "feed_ns") / m["feed_wall"]))
        for name, into in (("gps-capture-ana", ana), ("gps-capture-sky", sky)):
            if name in r:
                into.append(app(r[name], "feed_ns") / r[name]["feed_wall"] / g_cpu)
                idle.append(app(r[name], "idle_vcsw") / r[name]["idle_wall"])
        idle.append(app(g, "idle_vcsw") / g["idle_wall"])
    med = statistics.median
    ok = True
    if wake:
        w = med(wake)
        ok &= w <= 120
        line("TARGET", "P1. wake-ups/s at 960 B/s (8-byte writes every 8.3 ms), median", f"{w:.1f}",
             "<= 120 (gpsmon's)", w <= 120)
    if cpu:
        ratio = med(a / b for a, b in cpu)
        ok &= ratio <= 2
        line("FIGURE", "P2. CPU at 960 B/s: gps-capture / gpsmon (% of a core)",
             f"{med(a for a, _ in cpu) / 1e7:.2f} / {med(b for _, b in cpu) / 1e7:.2f}")
        line("TARGET", "P2. CPU at 960 B/s / gpsmon's, same round, median", f"{ratio:.2f}x",
             "<= 2x", ratio <= 2)
    for name, vals in (("P3. analysis window on its list, 960 B/s: CPU / closed", ana),
                       ("P4. analysis window on Спутники, 960 B/s: CPU / closed", sky)):
        if vals:
            ok &= med(vals) <= 1.15
            line("TARGET", name, f"{med(vals):.2f}x", "<= 1.15x", med(vals) <= 1.15)
    if idle:
        ok &= max(idle) == 0
        line("TARGET", "P5. silent port, window open or closed: wake-ups/s, most", f"{max(idle):.2f}",
             "0", max(idle) == 0)
    notice, done = [], []
    for r in full.values():
        g = r.get("gps-capture")
        if g and g.get("full_box_s") is not None:
            notice.append((g["full_box_s"] - g["read_s"]) * 1000)
            if r.get("gpsmon", {}).get("done_s") and g.get("done_s"):
                done.append(g["done_s"] / r["gpsmon"]["done_s"])
    if notice:
        ok &= med(notice) <= 15
        line("TARGET", "P6. 100 KB flat out: store-full notice after the last byte read (ms)",
             f"{med(notice):.1f}", "<= 15 ms", med(notice) <= 15)
    if done:
        line("FIGURE", "P6. 100 KB flat out, done: gps-capture / gpsmon", f"{med(done):.2f}x")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
