#!/usr/bin/env python3
"""The demo's timeline script on small runs made here: a trace of a few frames, the log lines
written in them and what xpsim printed, each case with the lines the timeline must show in
order and the texts it must not show.

usage: timeline_test.py TIMELINE_SCRIPT
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
STEP = 0.5
LAT0, LON0 = 47.0, 8.0
R = 6378137.0
M_PER_FT = 0.3048
MPS_PER_KT = 0.5144444444444445
STAMP = "[2026-01-01 12:00:00.000] [Selvara] [INFO] "


def plugin(text):
    return STAMP + "TCASTraffic: " + text


def tcas(kind, edge, mode_s, t):
    return "xpsim: TCAS: {} {} modeS={:06X} t={:.2f}".format(kind, edge, mode_s, t)


def own(gs_kt=250.0, agl_ft=8000.0):
    """The own aircraft holds still at the local origin, nose east; only its figures vary."""
    return {"lat": LAT0, "lon": LON0, "elev_m": agl_ft * M_PER_FT, "agl_m": agl_ft * M_PER_FT, "psi": 90.0,
            "hpath": 90.0, "gs_mps": gs_kt * MPS_PER_KT, "vs_mps": 0.0, "x": 0.0, "y": 0.0, "z": 0.0}


def target(mode_s, x, z, up_ft=0.0, ssr=7, roll=0.0):
    """An aircraft x m east and z m south of the own one, up_ft above it, banked roll degrees."""
    lat = LAT0 - math.degrees(z / R)
    lon = LON0 + math.degrees(x / (R * math.cos(math.radians(LAT0))))
    return {"slot": 1, "modeS": mode_s, "ssr_mode": ssr, "lat": lat, "lon": lon,
            "ele_m": (8000.0 + up_ft) * M_PER_FT, "x": x, "y": 0.0, "z": z, "psi": 270.0, "the": 0.0, "phi": roll}


class Run:
    """Frames every STEP seconds up to `end`; each frame's targets from the functions given."""

    def __init__(self, end):
        self.end = end
        self.aircraft = []  # (first t, last t, function t -> target)
        self.logs = {}
        self.own_from = []  # (t, own)

    def fly(self, first, last, where):
        self.aircraft.append((first, last, where))
        return self

    def log(self, t, *lines):
        self.logs.setdefault(round(t / STEP), []).extend(lines)
        return self

    def own(self, t, state):
        self.own_from.append((t, state))
        return self

    def frames(self):
        for k in range(1, int(round(self.end / STEP)) + 1):
            t = k * STEP
            state = own()
            for since, changed in self.own_from:
                if t >= since - 1e-9:
                    state = changed
            targets = [where(t) for first, last, where in self.aircraft if first - 1e-9 <= t <= last + 1e-9]
            frame = {"t": t, "own": state, "tcas_alert": 0, "targets": targets, "advisories": [], "datarefs": {}}
            if k in self.logs:
                frame["log"] = self.logs[k]
            yield frame


def closing(mode_s, spawn_t, x0, speed_mps, z=0.0, up_ft=0.0):
    return lambda t: target(mode_s, x0 - speed_mps * (t - spawn_t), z, up_ft)


def slowing(mode_s, spawn_t, x0, speed_at, z=0.0):
    """Westward from x0 at the speed speed_at(t) gives (m/s), integrated in steps of 0.01 s."""
    def where(t):
        x, now = x0, spawn_t
        while now < t - 1e-9:
            step = min(0.01, t - now)
            x -= speed_at(now + step / 2) * step
            now += step
        return target(mode_s, x, z)
    return where


def spawn_line(number):
    # The plug-in's own figures, which the timeline must not show.
    return plugin("target {} spawn (no active target) dist=99.0nm brg=77deg spd=999kt t_meet=1s "
                  "extra_dwell=0s".format(number))


def passing_run():
    # 5000 m ahead, 250 m/s, 100 m to the left, closest at t=21.5; a hair below the own.
    return (Run(30).log(1.0, spawn_line(1))
            .fly(1.5, 30, closing(0xA00001, 1.5, 5000.0, 250.0, z=-100.0, up_ft=-0.3))
            .log(6.5, tcas("TA", "start", 0xA00001, 6.5))
            .log(11.5, tcas("RA", "start", 0xA00001, 11.5)))


def regenerating_run():
    away = lambda mode_s, z: closing(mode_s, 1.5, 20000.0, 150.0, z=z)
    return (Run(10).log(1.0, spawn_line(1), spawn_line(2))
            .fly(1.5, 5.0, away(0xA00001, 3000.0)).fly(1.5, 10, away(0xA00002, -3000.0))
            .log(5.5, plugin("target 1 20s past CPA, clearing for auto-regenerate"))
            .log(7.0, spawn_line(1)).fly(7.5, 10, closing(0xA00003, 7.5, 9000.0, 150.0)))


def unfinished_run():
    return (Run(12).log(1.0, spawn_line(1)).fly(1.5, 12, closing(0xA00001, 1.5, 9000.0, 200.0))
            .log(4.0, tcas("TA", "start", 0xA00001, 4.0)))


def collision_run():
    # Closing at 100 m/s from 1000 m; the collision comes at 10 s, when the last frame showed it 200 m away.
    return (Run(12).log(1.0, spawn_line(1)).fly(1.5, 9.5, closing(0xA00001, 1.5, 1000.0, 100.0))
            .log(3.0, tcas("TA", "start", 0xA00001, 3.0))
            .log(10.0, plugin("COLLISION -- triggering wing/engine separation and stabilizer failures")))


def fighter_run():
    def roll(t):
        # Rocks from 6 to 8 s by itself and from 9.5 to 10 s as asked, to 15 deg right and 12 left.
        rocking = 6.0 <= t <= 8.0 or 9.5 <= t <= 10.0
        return (15.0 if round(t / STEP) % 2 == 0 else -12.0) if rocking else 0.0
    hold = lambda t: target(0xA00001, 100.0, -100.0, up_ft=50.0, ssr=1, roll=roll(t))
    return (Run(16).log(1.0, plugin("fighter spawn (activated) spawnDistNm=9.0 posDirDeg=1 posDistFt=2"))
            .fly(1.5, 4.5, lambda t: target(0xA00001, -1852.0 + 100.0 * t, 0.0, ssr=1)).fly(5.0, 13.5, hold)
            .log(5.0, plugin("fighter arrived at hold position"))
            .log(9.0, plugin("fighter wing-rock requested via command"), plugin("fighter wing-rock re-triggered"))
            .log(10.5, plugin("fighter wing-rock re-triggered"))
            .log(11.0, plugin("fighter deactivate requested -- departing"))
            .log(12.0, plugin("fighter breaking away")))


def stretching_run():
    """Intruder 1 slows from 150 to 100 m/s between 5 and 10 s in its band, has its RA at 12 s
    and enters the band again at 20 s, shortly before its closest point, without slowing.
    Intruder 2 cannot be stretched: two abandoned bands before its RA, one after."""
    speed = lambda t: 150.0 if t < 5.0 else (150.0 - 10.0 * (t - 5.0) if t < 10.0 else 100.0)
    band = lambda n: plugin("target {} entering TA band, stretching TA-to-RA to 25s (native 15s)".format(n))
    abandoned = lambda n: plugin("target {} TA-to-RA ramp can't achieve 42kt at this geometry (coeffS=1.000) "
                                 "-- abandoning extension, reverting to normal correction".format(n))
    return (Run(30).log(1.0, spawn_line(1), spawn_line(2))
            .fly(1.5, 30, slowing(0xA00001, 1.5, 2525.0, speed, z=-50.0))
            .fly(1.5, 30, closing(0xA00002, 1.5, 6000.0, 200.0, z=3000.0))
            .log(4.0, tcas("TA", "start", 0xA00001, 4.0), tcas("TA", "start", 0xA00002, 4.0))
            .log(5.0, band(1))
            .log(6.0, band(2), abandoned(2)).log(6.5, band(2), abandoned(2))
            .log(10.0, plugin("target 1 TA-to-RA ramp complete, freezing at 194kt"))
            .log(12.0, tcas("RA", "start", 0xA00001, 12.0), tcas("RA", "start", 0xA00002, 12.0))
            .log(20.0, band(1), band(2), abandoned(2)))


def floor_run(scenario):
    floor = plugin("fighter disabled -- below 150kt/200ft AGL safety threshold (actual 999kt/99999ft)")
    return (Run(8).own(2.5, own(gs_kt=140.0))
            .log(1.0, "xpsim: scenario {}:2".format(scenario), "xpsim: scenario {}:3".format(scenario),
                 plugin("fighter spawn (activated) spawnDistNm=1.0"))
            .fly(1.5, 8, lambda t: target(0xA00001, -1000.0, 0.0, ssr=1))
            .log(3.0, floor, plugin("fighter deactivate requested -- departing"))
            .log(6.0, plugin("fighter activated via command"), floor))


SCENARIO_TEXT = "# a comment\n1 set quorl/config/distance_nm[0]=7\n1 command quorl/fighter/activate\n"

# name, run (given the scenario file's path), lines in order (regular expressions), texts never shown
CASES = [
    ("closest approach passed", lambda scenario: passing_run(), [
        r"^Own aircraft at the start: 8000 ft, heading 090, 250 kt, 8000 ft above the ground$",
        r"t=    1\.0 s  intruder 1 spawned \(no active target\): 2\.70 nm \(16407 ft\), 1 deg left, level, "
        r"486 kt, coming from ahead  \[A00001\]$",
        r"t=    6\.5 s  TA                 intruder 1 \[A00001\]  15\.0 s before closest approach$",
        r"t=   11\.5 s  RA                 intruder 1 \[A00001\]  5\.0 s after its TA, 10\.0 s before closest "
        r"approach$",
        r"t=   21\.5 s  closest approach   intruder 1 \[A00001\]: 0\.05 nm \(328 ft\) apart, level$",
        r"^Ids in brackets, such as \[A00001\], are the mode-S ids under which the simulator's TCAS saw the "
        r"aircraft; each spawn takes a new one\.$",
        r"^ran 60 frames",
    ], ["-0", "99.0", "999", "77 deg", "run ended"]),
    ("regenerated per intruder", lambda scenario: regenerating_run(), [
        r"t=    1\.0 s  intruder 1 spawned \(no active target\): .*\[A00001\]$",
        r"t=    1\.0 s  intruder 2 spawned \(no active target\): .*\[A00002\]$",
        r"t=    5\.5 s  end of encounter   intruder 1 \[A00001\] removed",
        r"t=    7\.0 s  intruder 1 regenerated \(no active target\): 4\.86 nm .*\[A00003\]$",
    ], ["intruder 2 regenerated", "removed            "]),
    ("run ends before the closest point", lambda scenario: unfinished_run(), [
        r"t=    4\.0 s  TA                 intruder 1 \[A00001\]$",
        r"t=   12\.0 s  run ended          before the closest point of intruder 1 \[A00001\]: still closing, "
        r"3\.73 nm \(22638 ft\) apart, level$",
    ], ["closest approach   ", "before closest approach"]),
    ("collision", lambda scenario: collision_run(), [
        r"t=    3\.0 s  TA                 intruder 1 \[A00001\]  7\.0 s before the collision$",
        r"t=   10\.0 s  COLLISION          the plug-in breaks the own aircraft and removes intruder 1 \[A00001\]$",
        r"^ {32}in the last frame before the collision removed intruder 1: 0\.11 nm \(656 ft\) apart, level$",
    ], ["closest approach   ", "run ended"]),
    ("fighter phases", lambda scenario: fighter_run(), [
        r"t=    1\.0 s  fighter spawned \(activated\): 0\.92 nm \(5584 ft\), behind, level  \[A00001\]$",
        r"t=    5\.0 s  fighter at its hold position: 0\.08 nm \(464 ft\), 45 deg left, 50 ft above$",
        r"t=    6\.0 s  fighter rocks its wings: banks up to 15 deg right and 12 deg left over 2\.0 s$",
        r"t=    9\.0 s  fighter rocks its wings again, as asked: banks up to 15 deg right and 12 deg left "
        r"over 0\.5 s$",
        r"t=   10\.5 s  fighter asked to rock its wings again, but it does not roll$",
        r"t=   11\.0 s  fighter switched off: it advances past the own aircraft$",
        r"t=   12\.0 s  fighter breaks away$",
        r"t=   14\.0 s  fighter gone \[A00001\]$",
    ], ["9.0 nm", "run ended"]),
    ("stretching as the trace shows it", lambda scenario: stretching_run(), [
        r"t=    5\.0 s  stretching         intruder 1 \[A00001\] slows down from 292 kt to 194 kt to stretch its "
        r"TA-to-RA interval$",
        r"t=    6\.0 s  stretch abandoned  intruder 2 \[A00002\]: its TA-to-RA interval cannot be stretched here$",
        r"t=   10\.0 s  stretched          intruder 1 \[A00001\] holds its speed from here: 194 kt$",
        r"t=   12\.0 s  RA                 intruder 1 \[A00001\]  8\.0 s after its TA",
    ], ["25s", "42kt", "freezing"]),
    ("fighter floor and refusal", floor_run, [
        r"t=    1\.0 s  scenario           command quorl/fighter/activate$",
        r"t=    1\.0 s  fighter spawned \(activated\)",
        r"t=    3\.0 s  fighter switched off by its safety floor \(below 150 kt or 200 ft above the ground; "
        r"own aircraft 140 kt, 8000 ft above the ground\): it advances and departs$",
        r"t=    6\.0 s  fighter activation refused by its safety floor \(below 150 kt or 200 ft above the ground; "
        r"own aircraft 140 kt, 8000 ft above the ground\)$",
        r"t=    8\.0 s  run ended          with the fighter still flying \(advance\)$",
    ], ["distance_nm", "999", "fighter switched off: it advances"]),
]


# Lines a case's timeline must show exactly once (regular expressions).
ONCE = {
    "stretching as the trace shows it": [r"slows down", r"stretch abandoned"],
    "fighter phases": [r"fighter rocks its wings: ", r"as asked"],
}


class TimelineTest(unittest.TestCase):
    def timeline(self, make_run):
        with tempfile.TemporaryDirectory() as folder:
            scenario = os.path.join(folder, "scenario.txt")
            with open(scenario, "w", encoding="utf-8") as f:
                f.write(SCENARIO_TEXT)
            run = make_run(scenario)
            trace = os.path.join(folder, "trace.jsonl")
            with open(trace, "w", encoding="utf-8") as f:
                for frame in run.frames():
                    f.write(json.dumps(frame) + "\n")
            printed = os.path.join(folder, "out.log")
            frames = int(round(run.end / STEP))
            with open(printed, "w", encoding="utf-8") as f:
                f.write("xpsim: started Selvara (#1)\nxpsim: ran {} frames ({:.2f} s at 2 fps), 1 plug-in(s), "
                        "0 TA and 0 RA\n".format(frames, run.end))
            result = subprocess.run([sys.executable, SCRIPT, printed, trace], capture_output=True, text=True,
                                    check=False)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stderr, "")
            return result.stdout.splitlines()

    def test_cases(self):
        for name, make_run, expected, never in CASES:
            with self.subTest(name):
                lines = self.timeline(make_run)
                text = "\n".join(lines)
                at = 0
                for pattern in expected:
                    found = next((i for i in range(at, len(lines)) if re.search(pattern, lines[i])), None)
                    self.assertIsNotNone(found, "missing or out of order: {}\n{}".format(pattern, text))
                    at = found + 1
                for word in never:
                    self.assertNotIn(word, text)
                for pattern in ONCE.get(name, []):
                    self.assertEqual(sum(1 for line in lines if re.search(pattern, line)), 1,
                                     "not once: {}\n{}".format(pattern, text))

    def test_usage(self):
        result = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True, check=False)
        self.assertEqual(result.returncode, 2)
        self.assertIn("usage: timeline.py LOG TRACE", result.stderr)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
