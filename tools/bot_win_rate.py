#!/usr/bin/env python3
"""Measures how often the careful bot wins each level: plays every stored level 1, 2, 3 and 4
(template 0) once per seed with `lockdown --headless --bot --level N --seed S`, each run in a
fresh data folder, and prints one JSON line per level, then one for all; then, per seed, four
levels in a row in one process (`--levels 4`) and how many seeds win all four.

    python3 tools/bot_win_rate.py [--binary build/release/lockdown] [--seeds 1-50] [--jobs 4]

Exit code 1 when a level is won less often than --min (default 0.9).
"""
import argparse
import concurrent.futures
import json
import subprocess
import sys
import tempfile


def lines(binary, seed, *args):
    with tempfile.TemporaryDirectory(prefix="winrate-") as d:
        out = subprocess.run([binary, "--headless", "--bot", "--seed", str(seed), "--data-dir", d, *args],
                             capture_output=True, text=True, check=False).stdout
    return [j for j in map(json.loads, out.splitlines()) if "result" in j]


def play(binary, stored, seed):
    got = lines(binary, seed, "--level", str(stored))
    return got[0] if got else {"result": "no line"}


def four_in_a_row(binary, seed):
    return sum(1 for j in lines(binary, seed, "--levels", "4") if j["result"] == "win") == 4


def seed_range(text):
    lo, _, hi = text.partition("-")
    return range(int(lo), int(hi or lo) + 1)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default="build/release/lockdown")
    ap.add_argument("--seeds", default="1-50", type=seed_range)
    ap.add_argument("--jobs", default=4, type=int)
    ap.add_argument("--min", default=0.9, type=float)
    args = ap.parse_args()
    stored_levels = (1, 2, 3, 4)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        runs = {(n, s): pool.submit(play, args.binary, n, s) for n in stored_levels for s in args.seeds}
        rows = {s: pool.submit(four_in_a_row, args.binary, s) for s in args.seeds}
    ok = True
    total = won = 0
    for n in stored_levels:
        results = [runs[(n, s)].result() for s in args.seeds]
        wins = [r for r in results if r["result"] == "win"]
        lost = [s for s, r in zip(args.seeds, results) if r["result"] != "win"]
        rate = len(wins) / len(results)
        ok &= rate >= args.min
        total += len(results)
        won += len(wins)
        secs = sorted(r["sim_seconds"] for r in wins)
        print(json.dumps({"stored_level": n, "template": n % 4, "won": len(wins), "played": len(results),
                          "rate": round(rate, 3), "not_won_seeds": lost,
                          "sim_seconds_median": secs[len(secs) // 2] if secs else None}))
    print(json.dumps({"won": won, "played": total, "rate": round(won / total, 3)}))
    row_wins = [s for s in args.seeds if rows[s].result()]
    print(json.dumps({"four_in_a_row": len(row_wins), "seeds": len(args.seeds),
                      "not_won_seeds": [s for s in args.seeds if s not in row_wins]}))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
