#!/usr/bin/env python3
"""Flies a grid of encounters in xpsim and prints how exactly their settings are flown.

usage: encounter-grid.py BUILD_DIR XPLANE_ROOT [--jobs N] [--group NAME ...] [--worst N] [--json FILE]

The grid is 2,025 runs of intruder 1 against the own aircraft, each from a fresh X-Plane
folder holding the installed plug-in: bearings 0/45/90/135/180 deg, lateral offsets
0/500/1500 ft (passing left or right, alternating through the grid), altitude offsets
0/+500/-500 ft, own ground speeds 150/250/450 kt and own altitudes 3000/8000/20000 ft, the
intruder at 300 kt and set so far out that it meets the own aircraft about 100 s after it
appears. Each of these 405 encounters is flown in five ways, making four groups:

  straight     own aircraft straight and level, no TA-to-RA extension
  stretched    the same with the TA-to-RA interval stretched to 20 s, and to 25 s
  manoeuvring  own aircraft turns 10 deg right at 10 s, climbs 1000 ft at 1500 ft/min at
               20 s and speeds up by 40 kt at 30 s
  wind         own aircraft straight in a wind that turns from 20 kt from the south to
               40 kt from 300 deg over a minute from 10 s on

Per group it prints the worst and the median error of the miss distance (the horizontal
range at the closest point against the set lateral offset), of the vertical separation
there (against the set altitude offset) and of the closest-approach time (against the time
the spawn planned, which the log gives in whole seconds), and how many runs collided
although their settings pass outside the collision limits (100 m, 100 ft). Runs whose
settings are themselves a collision (no offset at all) are left out of the errors and only
counted when they pass instead. The closest point is found between frames, from the traced
positions; xpsim runs at 30 frames a second. --json writes every run's settings and figures.
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

FT_PER_M = 1 / 0.3048
MPS_PER_KT = 0.5144444444444445
M_PER_NM = 1852.0
COLLISION_HORIZONTAL_FT = 100.0 * FT_PER_M
COLLISION_VERTICAL_FT = 100.0
INTRUDER_KT = 300.0
MEET_AFTER_SEC = 100.0
ACTIVATE_AT_SEC = 1.0
RUN_SECONDS = 170.0
FPS = 30

BEARINGS = (0, 45, 90, 135, 180)
OFFSETS_FT = (0, 500, 1500)
ALTITUDE_OFFSETS_FT = (0, 500, -500)
OWN_SPEEDS_KT = (150, 250, 450)
OWN_ALTITUDES_FT = (3000, 8000, 20000)
OWN_HEADING = 90.0

# group -> the ways of flying it: (label, TA-to-RA extension s, manoeuvre, wind)
WAYS = {
    "straight": [("off", 0, False, False)],
    "stretched": [("20 s", 20, False, False), ("25 s", 25, False, False)],
    "manoeuvring": [("off", 0, True, False)],
    "wind": [("off", 0, False, True)],
}

SPAWN = re.compile(r"TCASTraffic: target 1 spawn \([^)]*\) .* t_meet=(-?\d+)s extra_dwell=(-?\d+)s")


def start_range_nm(bearing, own_kt):
    """The range at which the intruder, on its track, meets the own aircraft MEET_AFTER_SEC later."""
    track = math.radians(bearing + OWN_HEADING + 180.0)
    own = math.radians(OWN_HEADING)
    rx = math.sin(track) * INTRUDER_KT - math.sin(own) * own_kt
    rz = -math.cos(track) * INTRUDER_KT + math.cos(own) * own_kt
    return math.hypot(rx, rz) * MEET_AFTER_SEC / 3600.0


def grid(groups):
    cases = []
    index = 0
    for bearing in BEARINGS:
        for offset in OFFSETS_FT:
            for altitude_offset in ALTITUDE_OFFSETS_FT:
                for own_kt in OWN_SPEEDS_KT:
                    for own_ft in OWN_ALTITUDES_FT:
                        # Both sides of the own track, alternating through the grid.
                        side = 90 if index % 2 else 270
                        index += 1
                        for group in groups:
                            for label, extend, manoeuvre, wind in WAYS[group]:
                                cases.append({
                                    "group": group, "extension": label, "bearing": bearing, "offset_ft": offset,
                                    "side": side, "altitude_offset_ft": altitude_offset, "own_kt": own_kt,
                                    "own_ft": own_ft, "extend_sec": extend, "manoeuvre": manoeuvre, "wind": wind,
                                })
    return cases


def scenario_text(case):
    lines = [
        "0 set quorl/config/auto_regenerate=0",
        "0 set quorl/config/distance_nm[0]={:.4f}".format(start_range_nm(case["bearing"], case["own_kt"])),
        "0 set quorl/config/bearing_deg[0]={}".format(case["bearing"]),
        "0 set quorl/config/speed_kt[0]={}".format(INTRUDER_KT),
        "0 set quorl/config/altitude_offset_ft[0]={}".format(case["altitude_offset_ft"]),
        "0 set quorl/config/lateral_offset_dir_deg[0]={}".format(case["side"]),
        "0 set quorl/config/lateral_offset_ft[0]={}".format(case["offset_ft"]),
        "0 set quorl/config/ta_to_ra_extend_sec[0]={}".format(case["extend_sec"]),
        "{} command quorl/intruder/1/activate".format(ACTIVATE_AT_SEC),
    ]
    if case["manoeuvre"]:
        lines += [
            "10 turn hdg={:.0f} rate=2 dir=right".format(OWN_HEADING + 10.0),
            "20 climb vs_fpm=1500 to_ft={}".format(case["own_ft"] + 1000),
            "30 speed kt={} rate=2".format(case["own_kt"] + 40),
        ]
    if case["wind"]:
        lines.append("10 wind from=300 kt=40 over=60")
    return "\n".join(lines) + "\n"


def own_text(case):
    own = "alt_ft={},gs_kt={},hdg={:.0f}".format(case["own_ft"], case["own_kt"], OWN_HEADING)
    if case["wind"]:
        own += ",wind_kt=20,wind_from=180"
    return own


def closest_point(frames):
    """Time, range (ft) and vertical separation (ft) of the closest point, between frames.

    frames: (t, dx, dz, dy) of the intruder relative to the own aircraft, in metres. Between two
    frames both move in straight lines, so the relative position does too."""
    best = None
    for (t0, x0, z0, y0), (t1, x1, z1, y1) in zip(frames, frames[1:]):
        ex, ez = x1 - x0, z1 - z0
        span = ex * ex + ez * ez
        f = 0.0 if span <= 0.0 else min(1.0, max(0.0, -(x0 * ex + z0 * ez) / span))
        rng = math.hypot(x0 + f * ex, z0 + f * ez)
        if best is None or rng < best[1]:
            best = (t0 + f * (t1 - t0), rng, y0 + f * (y1 - y0))
    if best is None and frames:
        t, x, z, y = frames[0]
        best = (t, math.hypot(x, z), y)
    return best


def fly(job):
    case, build, root = job
    work = tempfile.mkdtemp(prefix="encounter-grid-")
    try:
        xplane = os.path.join(work, "xplane")
        os.makedirs(os.path.join(xplane, "Resources", "plugins"))
        os.makedirs(os.path.join(xplane, "Output", "preferences"))
        shutil.copytree(os.path.join(root, "Resources", "plugins", "Selvara"),
                        os.path.join(xplane, "Resources", "plugins", "Selvara"))
        scenario = os.path.join(work, "scenario.txt")
        with open(scenario, "w") as f:
            f.write(scenario_text(case))
        trace = os.path.join(work, "trace.jsonl")
        run = subprocess.run(
            [os.path.join(build, "bin", "xpsim"), "--root", xplane, "--own", own_text(case), "--scenario", scenario,
             "--seconds", str(RUN_SECONDS), "--fps", str(FPS), "--trace", trace],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=False)
        result = dict(case)
        result["exit"] = run.returncode
        result["collided"] = "TCASTraffic: COLLISION" in run.stdout
        spawn = SPAWN.search(run.stdout)
        frames = []
        first_seen = None
        frame_step = 1.0 / FPS
        mode_s = None
        with open(trace) as f:
            for line in f:
                frame = json.loads(line)
                target = None
                for t in frame["targets"]:
                    if t["ssr_mode"] != 7:
                        continue
                    if mode_s is None:
                        mode_s = t["modeS"]
                    if t["modeS"] == mode_s:
                        target = t
                if target is None:
                    if frames:
                        break  # the first intruder is gone: its encounter is over
                    continue
                own = frame["own"]
                if first_seen is None:
                    first_seen = frame["t"]
                frames.append((frame["t"], target["x"] - own["x"], target["z"] - own["z"],
                               target["ele_m"] - own["elev_m"]))
        if not frames or not spawn:
            result["met"] = False
            return result
        t, rng, vertical = closest_point(frames)
        planned = first_seen - frame_step + float(spawn.group(1)) + float(spawn.group(2))
        result["met"] = True
        result["cpa_t"] = t
        result["miss_error_ft"] = abs(rng * FT_PER_M - case["offset_ft"])
        result["vertical_error_ft"] = abs(vertical * FT_PER_M - case["altitude_offset_ft"])
        result["time_error_sec"] = abs(t - planned)
        result["cpa_range_ft"] = rng * FT_PER_M
        result["cpa_vertical_ft"] = vertical * FT_PER_M
        return result
    finally:
        shutil.rmtree(work, ignore_errors=True)


def planned_collision(case):
    return case["offset_ft"] * 0.3048 <= 100.0 and abs(case["altitude_offset_ft"]) <= COLLISION_VERTICAL_FT


def describe(r):
    return ("brg {bearing:>3} offset {offset_ft:>4} ft {s} alt {altitude_offset_ft:+4} ft own {own_kt} kt "
            "{own_ft} ft ext {extension}".format(s="R" if r["side"] == 90 else "L", **r))


def report(results, worst):
    print("{:<12} {:>5} {:>15} {:>15} {:>15} {:>10} {:>9}".format(
        "group", "runs", "miss ft", "vertical ft", "CPA time s", "unplanned", "not met"))
    print("{:<12} {:>5} {:>15} {:>15} {:>15} {:>10} {:>9}".format(
        "", "", "worst / median", "worst / median", "worst / median", "collided", ""))
    for group in WAYS:
        rows = [r for r in results if r["group"] == group]
        if not rows:
            continue
        unplanned = [r for r in rows if r["collided"] and not planned_collision(r)]
        missed = [r for r in rows if planned_collision(r) and not r["collided"]]
        measured = [r for r in rows if r.get("met") and not planned_collision(r)]
        not_met = [r for r in rows if not r.get("met")]

        def column(key, digits):
            values = [r[key] for r in measured]
            if not values:
                return "-"
            return "{:.{d}f} / {:.{d}f}".format(max(values), statistics.median(values), d=digits)

        print("{:<12} {:>5} {:>15} {:>15} {:>15} {:>10} {:>9}".format(
            group, len(rows), column("miss_error_ft", 0), column("vertical_error_ft", 0),
            column("time_error_sec", 1), len(unplanned), len(not_met)))
        if missed:
            print("  {} runs set to collide (no offset at all) passed instead".format(len(missed)))
        for r in unplanned[:worst]:
            print("  collided: " + describe(r))
        for key, unit in (("miss_error_ft", "ft"), ("vertical_error_ft", "ft"), ("time_error_sec", "s")):
            for r in sorted(measured, key=lambda r: -r[key])[:worst]:
                print("  worst {:<17} {:8.1f} {:<2}  {}  (passed {:.0f} ft, {:+.0f} ft)".format(
                    key, r[key], unit, describe(r), r["cpa_range_ft"], r["cpa_vertical_ft"]))
        if any(r["exit"] != 0 for r in rows):
            print("  {} runs of xpsim failed".format(sum(r["exit"] != 0 for r in rows)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("root")
    parser.add_argument("--jobs", type=int, default=5, help="xpsim runs at once (default 5)")
    parser.add_argument("--group", action="append", choices=list(WAYS), help="only these groups (repeatable)")
    parser.add_argument("--worst", type=int, default=0, help="list the N worst runs of each measure per group")
    parser.add_argument("--json", help="write every run's settings and figures to this file")
    args = parser.parse_args()
    build, root = os.path.abspath(args.build), os.path.abspath(args.root)
    if not os.access(os.path.join(build, "bin", "xpsim"), os.X_OK):
        sys.exit("encounter-grid: no xpsim in {}/bin (build first)".format(build))
    if not os.path.isdir(os.path.join(root, "Resources", "plugins", "Selvara")):
        sys.exit("encounter-grid: no installed plug-in in {} (build first)".format(root))
    cases = grid(args.group or list(WAYS))
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(fly, [(c, build, root) for c in cases], chunksize=4))
    report(results, args.worst)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
