#!/usr/bin/env python3
"""Prints the timeline of an xpsim run of Selvara.

usage: timeline.py LOG TRACE

LOG is what xpsim printed; TRACE is the --trace file of the same run (JSON Lines, one frame a
line, each frame with the log lines written in it). Every time and every figure comes from the
simulator's side: the frames of the trace (where the aircraft were), xpsim's own lines (TCAS
advisories, failures, scenario steps) and the frame in which each plug-in line was written.
The plug-in's lines only say what happened and why (a spawn and its reason, a collision, the
end of an encounter, the fighter's phases); their figures are not shown, and what they announce
is told only as far as the trace shows it: an intruder stretching its TA-to-RA interval as far
as its speed in the trace falls, the fighter's wing rocks from the roll it reported. The mode-S
id in brackets is the id under which the simulator's TCAS saw an aircraft; each spawn takes a
new one.
"""
import bisect
import json
import math
import re
import sys

FT_PER_M = 1 / 0.3048
KT_PER_MPS = 1 / 0.5144444444444445
M_PER_NM = 1852.0
EARTH_RADIUS_M = 6378137.0
# Figures that round to less than this are level / no distance.
LEVEL_FT = 0.5
# An aircraft's speed and course are measured over this much of its flight.
MEASURE_SEC = 1.0
# A speed that falls by less than this over a stretching band has not changed.
SLOWER_KT = 2.0
# The fighter rocks its wings while it banks more than this; rolls less than ROCK_GAP_SEC
# apart belong to one rock.
ROCK_DEG = 1.0
ROCK_GAP_SEC = 1.0

PLUGIN = "TCASTraffic: "
SPAWN = re.compile(r"TCASTraffic: target (\d+) spawn \(([^)]*)\)")
FIGHTER_SPAWN = re.compile(r"TCASTraffic: fighter spawn \(([^)]*)\)")
FLOOR = re.compile(r"TCASTraffic: fighter disabled -- below (\d+)kt/(\d+)ft AGL")
TCAS = re.compile(r"xpsim: TCAS: (TA|RA) (start|end) modeS=([0-9A-F]+) t=([\d.]+)")
FAILURE = re.compile(r"xpsim: failure (\S+) = (-?\d+)")
SCENARIO = re.compile(r"xpsim: scenario (.*):(\d+)$")
PAST_CPA = re.compile(r"TCASTraffic: target (\d+) \d+s past CPA, (clearing for auto-regenerate|auto_regenerate off)")
DISCARD = re.compile(r"TCASTraffic: target (\d+) discarded after")
UNREACHABLE = re.compile(r"TCASTraffic: target (\d+) can no longer reach")
REACHABLE = re.compile(r"TCASTraffic: target (\d+) reachable again")
STRETCH = re.compile(r"TCASTraffic: target (\d+) entering TA band")
STRETCH_DONE = re.compile(r"TCASTraffic: target (\d+) TA-to-RA ramp complete")
STRETCH_ABANDONED = re.compile(r"TCASTraffic: target (\d+) TA-to-RA ramp can't")
TA_ONLY = re.compile(r"TCASTraffic: target (\d+) TA-only:")
COLLISION = "TCASTraffic: COLLISION"
FIGHTER_ARRIVED = "TCASTraffic: fighter arrived at hold position"
FIGHTER_ROCK = "TCASTraffic: fighter wing-rock re-triggered"
FIGHTER_DEPARTS = "TCASTraffic: fighter deactivate requested -- departing"
FIGHTER_BREAKS = "TCASTraffic: fighter breaking away"


def flat_offset_m(origin, point):
    """East and north metres from one lat/lon to another, flat over the short way an aircraft flies in a second."""
    lat0 = math.radians(origin["lat"])
    east = math.radians(point["lon"] - origin["lon"]) * math.cos(lat0) * EARTH_RADIUS_M
    north = math.radians(point["lat"] - origin["lat"]) * EARTH_RADIUS_M
    return east, north


def geometry(own, target):
    """Range m, bearing relative to the own heading (degrees, -180..180), height above the own ft."""
    dx, dz = target["x"] - own["x"], target["z"] - own["z"]
    rng = math.hypot(dx, dz)
    bearing = math.degrees(math.atan2(dx, -dz)) - own["psi"]
    relative = (bearing + 180.0) % 360.0 - 180.0
    return rng, relative, (target["ele_m"] - own["elev_m"]) * FT_PER_M


def fmt_range(rng):
    return "{:.2f} nm ({:.0f} ft)".format(rng / M_PER_NM, rng * FT_PER_M)


def fmt_vertical(feet):
    if abs(feet) < LEVEL_FT:
        return "level"
    return "{:.0f} ft {}".format(abs(feet), "above" if feet > 0 else "below")


def fmt_bearing(relative):
    rounded = int(round(relative))
    if rounded in (0, 360):
        return "ahead"
    if abs(rounded) == 180:
        return "behind"
    return "{} deg {}".format(abs(rounded), "right" if rounded > 0 else "left")


def fmt_place(rng, relative, feet):
    return "{}, {}, {}".format(fmt_range(rng), fmt_bearing(relative), fmt_vertical(feet))


def fmt_id(mode_s):
    return "[{:06X}]".format(mode_s) if mode_s is not None else "[no id seen]"


class Track:
    """One aircraft of the plug-in, from its spawn line to the last frame the simulator saw it."""

    def __init__(self, number, spawn_t, reason, fighter):
        self.number = number  # intruder number; None for the fighter
        self.spawn_t = spawn_t
        self.reason = reason
        self.fighter = fighter
        self.mode_s = None
        self.first = None  # (t, own, target) of the first frame it was seen in
        self.speed_kt = None
        self.course = None  # degrees true
        self.last = None  # (t, range m, relative bearing, vertical ft)
        self.cpa = None  # (range m, t, vertical ft)
        self.ended = None  # t of the first frame without it
        self.end_cause = None
        self.phase = "approach"
        self.times = []  # every frame it was seen in, and where
        self.places = []  # (lat, lon)
        self.rolls = []  # (t, roll deg) of the frames it banked more than ROCK_DEG

    def name(self):
        return "fighter" if self.fighter else "intruder {}".format(self.number)

    def label(self):
        return "{} {}".format(self.name(), fmt_id(self.mode_s))

    def see(self, t, own, target):
        rng, relative, vertical = geometry(own, target)
        if self.first is None:
            self.first = (t, own, target)
        elif self.speed_kt is None and t - self.first[0] >= MEASURE_SEC - 1e-6:
            east, north = flat_offset_m(self.first[2], target)
            self.speed_kt = math.hypot(east, north) / (t - self.first[0]) * KT_PER_MPS
            self.course = math.degrees(math.atan2(east, north))
        self.times.append(t)
        self.places.append(target)
        roll = target.get("phi", 0.0)
        if abs(roll) > ROCK_DEG:
            self.rolls.append((t, roll))
        self.last = (t, rng, relative, vertical)
        if self.cpa is None or rng < self.cpa[0]:
            self.cpa = (rng, t, vertical)

    def speed_between(self, first, last):
        """Its ground speed in kt between two of its frames (indices); None unless two."""
        if first < 0 or last >= len(self.times) or last <= first:
            return None
        east, north = flat_offset_m(self.places[first], self.places[last])
        return math.hypot(east, north) / (self.times[last] - self.times[first]) * KT_PER_MPS

    def speed_before(self, t):
        """Its ground speed in kt over the MEASURE_SEC up to t."""
        last = bisect.bisect_right(self.times, t + 1e-9) - 1
        first = bisect.bisect_left(self.times, self.times[last] - MEASURE_SEC - 1e-9) if last >= 0 else 0
        return self.speed_between(min(first, last - 1), last)

    def speed_after(self, t):
        """Its ground speed in kt over the MEASURE_SEC from t on; None when the run ends first."""
        first = bisect.bisect_left(self.times, t - 1e-9)
        if first >= len(self.times) or self.times[-1] - self.times[first] < MEASURE_SEC - 1e-9:
            return None
        last = bisect.bisect_right(self.times, self.times[first] + MEASURE_SEC + 1e-9) - 1
        return self.speed_between(first, last)

    def rocks(self):
        """Its wing rocks: (first t, last t, most right roll, most left roll) per run of rolls."""
        rocks = []
        for t, roll in self.rolls:
            if rocks and t - rocks[-1][1] < ROCK_GAP_SEC:
                start, _, right, left = rocks[-1]
                rocks[-1] = (start, t, max(right, roll), min(left, roll))
            else:
                rocks.append((t, t, max(roll, 0.0), min(roll, 0.0)))
        return rocks

    def passed_cpa(self):
        """The range grew again after its minimum: the closest point lies inside the run."""
        return self.cpa is not None and self.cpa[1] < self.last[0]


class Timeline:
    def __init__(self):
        self.events = []  # (t, order, text or callable giving the text)
        self.by_mode_s = {}
        self.current = {}  # intruder number -> its track now
        self.numbers_seen = set()
        self.fighter = None
        self.unmatched = []  # spawned tracks waiting for their id to appear
        self.present = {}  # mode-S id -> track, in the last frame
        self.first_frame = None
        self.pending_collision = None  # a COLLISION line not yet matched to the track it removed
        self.failures = {}
        self.failure_event = None
        self.advisories = []  # (t, kind, edge, mode_s)
        self.scenario_files = {}
        self.stretches = []  # (t, track, what): a band entered, completed or abandoned
        self.rock_requests = []  # t of each wing rock the plug-in restarted on request

    def add(self, t, text):
        self.events.append((t, len(self.events), text))

    # --- the trace, frame by frame -------------------------------------------------------

    def read(self, frames):
        for frame in frames:
            if self.first_frame is None:
                self.first_frame = frame
            for line in frame.get("log", []):
                self.log_line(frame, line)
            self.targets(frame)
        self.finish()

    def targets(self, frame):
        t, own = frame["t"], frame["own"]
        seen = {}
        new_ids = []
        for target in frame["targets"]:
            mode_s = int(target["modeS"])
            # A slot the kit has just emptied reads 0/0 for a few frames.
            if mode_s == 0 or int(target["ssr_mode"]) == 0:
                continue
            if mode_s not in self.by_mode_s:
                new_ids.append((mode_s, target))
            seen[mode_s] = target
        # Each spawn takes the next id: new ids go to the spawns in the order they were made.
        # An id no spawn line accounts for is another plug-in's aircraft, left out.
        for mode_s, _ in sorted(new_ids, key=lambda item: item[0]):
            track = self.unmatched.pop(0) if self.unmatched else None
            if track is not None:
                track.mode_s = mode_s
            self.by_mode_s[mode_s] = track
        ours = {mode_s: target for mode_s, target in seen.items() if self.by_mode_s[mode_s] is not None}
        for mode_s, target in ours.items():
            self.by_mode_s[mode_s].see(t, own, target)
        for mode_s, track in self.present.items():
            if mode_s not in ours:
                self.gone(track, t)
        self.present = {mode_s: self.by_mode_s[mode_s] for mode_s in ours}

    def gone(self, track, t):
        track.ended = t
        if track.fighter:
            if track.end_cause is None:
                track.end_cause = "gone"
                self.add(t, "fighter gone {}".format(fmt_id(track.mode_s)))
            return
        if track.end_cause is None and self.pending_collision is not None:
            track.end_cause = "collision"
            self.pending_collision["track"] = track
            self.pending_collision = None
        self.closest_approach(track)

    def closest_approach(self, track):
        if track.cpa is None:
            return
        rng, cpa_t, vertical = track.cpa
        if track.end_cause == "collision":
            return  # the collision's own line tells its last frame
        elif track.passed_cpa():
            self.add(cpa_t, "closest approach   {}: {} apart, {}".format(
                track.label(), fmt_range(rng), fmt_vertical(vertical)))
        elif track.ended is None:
            _, rng, _, vertical = track.last
            self.add(track.last[0], "run ended          before the closest point of {}: still closing, {} apart, {}"
                     .format(track.label(), fmt_range(rng), fmt_vertical(vertical)))
        elif track.end_cause is None:
            _, rng, _, vertical = track.last
            self.add(track.ended, "removed            {} before its closest point: {} apart, {}".format(
                track.label(), fmt_range(rng), fmt_vertical(vertical)))

    def finish(self):
        for track in self.present.values():
            if track.fighter:
                self.add(track.last[0], "run ended          with the fighter still flying ({})".format(track.phase))
            else:
                self.closest_approach(track)
        for t, kind, edge, mode_s in self.advisories:
            self.add(t, self.advisory_text(t, kind, edge, mode_s))
        self.tell_stretches()
        self.tell_rocks()

    # --- the log lines of one frame ------------------------------------------------------

    def log_line(self, frame, line):
        t = frame["t"]
        m = TCAS.search(line)
        if m:
            self.advisories.append((float(m.group(4)), m.group(1), m.group(2), int(m.group(3), 16)))
            return
        m = FAILURE.search(line)
        if m:
            self.failure(t, m.group(1), int(m.group(2)))
            return
        m = SCENARIO.search(line)
        if m:
            self.scenario_step(t, m.group(1), int(m.group(2)))
            return
        if PLUGIN not in line:
            return
        m = SPAWN.search(line)
        if m:
            number = int(m.group(1))
            track = Track(number, t, m.group(2), False)
            first = number not in self.numbers_seen
            replaced = self.current.get(number)
            if replaced is not None and replaced.ended is None:
                replaced.end_cause = "respawned"  # its successor's line tells it
            self.numbers_seen.add(number)
            self.current[number] = track
            self.spawned(track, first)
            return
        m = FIGHTER_SPAWN.search(line)
        if m:
            first = self.fighter is None
            if not first and self.fighter.ended is None:
                self.fighter.end_cause = "respawned"
            self.fighter = Track(None, t, m.group(1), True)
            self.spawned(self.fighter, first)
            return
        m = FLOOR.search(line)
        if m:
            self.floor(frame, int(m.group(1)), int(m.group(2)))
            return
        if COLLISION in line:
            collision = {"track": None}
            self.pending_collision = collision

            def text():
                track = collision["track"]
                text = "COLLISION          the plug-in breaks the own aircraft and removes the intruder"
                if track is None:
                    return text
                _, rng, _, vertical = track.last
                return "{}\nin the last frame before the collision removed {}: {} apart, {}".format(
                    text.replace("the intruder", track.label()), track.name(), fmt_range(rng),
                    fmt_vertical(vertical))

            self.add(t, text)
            return
        if self.fighter_phase(frame, line):
            return
        self.intruder_note(frame, line)

    def spawned(self, track, first):
        self.unmatched.append(track)
        verb = "spawned" if first else ("regenerated" if track.reason == "no active target" else "respawned")

        def text():
            where = ""
            if track.first is not None:
                _, own, target = track.first
                where = ": " + fmt_place(*geometry(own, target))
                if track.speed_kt is not None and not track.fighter:
                    # Where it comes from, seen from the own aircraft's nose.
                    coming = (track.course + 180.0 - own["psi"] + 180.0) % 360.0 - 180.0
                    where += ", {:.0f} kt, coming from {}".format(track.speed_kt, fmt_bearing(coming))
            return "{} {} ({}){}  {}".format(track.name(), verb, track.reason, where, fmt_id(track.mode_s))

        self.add(track.spawn_t, text)

    def fighter_target(self, frame):
        fighter = self.fighter
        if fighter is None or fighter.mode_s is None:
            return None
        return next((t for t in frame["targets"] if int(t["modeS"]) == fighter.mode_s), None)

    def fighter_phase(self, frame, line):
        t, fighter = frame["t"], self.fighter
        if FIGHTER_ARRIVED in line and fighter:
            fighter.phase = "hold"
            target = self.fighter_target(frame)
            where = ": " + fmt_place(*geometry(frame["own"], target)) if target else ""
            self.add(t, "fighter at its hold position{}".format(where))
        elif FIGHTER_ROCK in line:
            self.rock_requests.append(t)
        elif FIGHTER_DEPARTS in line and fighter:
            if fighter.phase != "switched off by the floor":
                self.add(t, "fighter switched off: it advances past the own aircraft")
            fighter.phase = "advance"
        elif FIGHTER_BREAKS in line:
            if fighter:
                fighter.phase = "break-away"
            self.add(t, "fighter breaks away")
        else:
            return False
        return True

    def floor(self, frame, floor_kt, floor_ft):
        own = frame["own"]
        figures = "below {} kt or {} ft above the ground; own aircraft {:.0f} kt, {:.0f} ft above the ground".format(
            floor_kt, floor_ft, own["gs_mps"] * KT_PER_MPS, own["agl_m"] * FT_PER_M)
        fighter = self.fighter
        if fighter and fighter.ended is None and fighter.phase in ("approach", "hold"):
            fighter.phase = "switched off by the floor"
            self.add(frame["t"], "fighter switched off by its safety floor ({}): it advances and departs".format(
                figures))
        else:
            self.add(frame["t"], "fighter activation refused by its safety floor ({})".format(figures))

    def intruder_note(self, frame, line):
        t = frame["t"]
        m = PAST_CPA.search(line)
        if m:
            track = self.current.get(int(m.group(1)))
            if track is None:
                return
            track.end_cause = "end of encounter"
            after = ""
            if track.cpa is not None:
                after = " {:.1f} s after its closest approach".format(t - track.cpa[1])
            what = "auto-regenerate on" if m.group(2).startswith("clearing") else "auto-regenerate off: slot off"
            self.add(t, "end of encounter   {} removed{} ({})".format(track.label(), after, what))
            return
        notes = (
            (DISCARD, "discarded          {}: it could not reach its meeting point", "discarded"),
            (UNREACHABLE, "unreachable        {} can no longer reach its meeting point", None),
            (REACHABLE, "reachable          {} can reach its meeting point again", None),
            (TA_ONLY, "TA only            {} flies away vertically before an RA can come", None),
        )
        for pattern, text, cause in notes:
            m = pattern.search(line)
            if m:
                track = self.current.get(int(m.group(1)))
                if track is None:
                    return
                if cause:
                    track.end_cause = cause
                self.add(t, text.format(track.label()))
                return
        for pattern, what in ((STRETCH, "band"), (STRETCH_DONE, "done"), (STRETCH_ABANDONED, "abandoned")):
            m = pattern.search(line)
            if m:
                track = self.current.get(int(m.group(1)))
                if track is not None:
                    self.stretches.append((t, track, what))
                if what == "done" and track is not None:
                    def held(track=track, t=t):
                        speed = track.speed_after(t)
                        return "stretched          {} holds its speed from here{}".format(
                            track.label(), ": {:.0f} kt".format(speed) if speed is not None else "")

                    self.add(t, held)
                return

    # --- what the plug-in announced, as far as the trace shows it --------------------------

    def first_ra(self, track):
        return next((t for t, kind, edge, mode_s in self.advisories
                     if kind == "RA" and edge == "start" and mode_s == track.mode_s), None)

    def tell_stretches(self):
        """A band the plug-in entered is told as the slowing down the trace shows in it, up to
        the plug-in's next line on it, the closest approach or the track's end; an abandoned
        stretch once per intruder, while its TA-to-RA interval still runs (before its RA)."""
        told_abandoned = set()
        for i, (t, track, what) in enumerate(self.stretches):
            ra = self.first_ra(track)
            if what == "abandoned":
                if track not in told_abandoned and (ra is None or t < ra):
                    told_abandoned.add(track)
                    self.add(t, "stretch abandoned  {}: its TA-to-RA interval cannot be stretched here".format(
                        track.label()))
                continue
            if what != "band":
                continue
            ends = [later for later, other, _ in self.stretches[i + 1:] if other is track]
            ends += [when for when in (track.cpa[1] if track.cpa else None, track.last[0] if track.last else None)
                     if when is not None and when >= t]
            end = min(ends) if ends else t
            before, after = track.speed_before(t), track.speed_after(end) or track.speed_before(end)
            if before is None or after is None or before - after < SLOWER_KT:
                continue
            self.add(t, "stretching         {} slows down from {:.0f} kt to {:.0f} kt to stretch its TA-to-RA "
                        "interval".format(track.label(), before, after))

    def tell_rocks(self):
        """The fighter's wing rocks from the roll it reported; one starting right after a
        request is told at the request."""
        fighters = [track for track in self.by_mode_s.values() if track is not None and track.fighter]
        rocks = [(rock, track) for track in fighters for rock in track.rocks()]
        for asked in self.rock_requests:
            rock = next((r for r in rocks if 0.0 <= r[0][0] - asked < ROCK_GAP_SEC), None)
            if rock is None:
                self.add(asked, "fighter asked to rock its wings again, but it does not roll")
                continue
            rocks.remove(rock)
            self.add(asked, "fighter rocks its wings again, as asked: " + self.rock_text(rock[0]))
        for rock, _ in rocks:
            self.add(rock[0], "fighter rocks its wings: " + self.rock_text(rock))

    @staticmethod
    def rock_text(rock):
        start, end, right, left = rock
        return "banks up to {:.0f} deg right and {:.0f} deg left over {:.1f} s".format(right, -left, end - start)

    def failure(self, t, name, value):
        if self.failure_event is None:
            self.failure_event = True
            failures = self.failures
            self.add(t, lambda: "failures           {} of {} failure datarefs set to 6".format(
                sum(1 for v in failures.values() if v == 6), len(failures)))
        self.failures[name] = value

    def scenario_step(self, t, path, number):
        if path not in self.scenario_files:
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    self.scenario_files[path] = f.read().splitlines()
            except OSError:
                self.scenario_files[path] = []
        lines = self.scenario_files[path]
        if not 0 < number <= len(lines):
            return
        words = lines[number - 1].split("#", 1)[0].split(None, 1)
        # Settings are part of the scenario's description, not its story.
        if len(words) == 2 and not words[1].startswith("set "):
            self.add(t, "scenario           {}".format(words[1].strip()))

    # --- advisories, told once every track is known -----------------------------------------

    def advisory_text(self, t, kind, edge, mode_s):
        track = self.by_mode_s.get(mode_s)
        label = track.label() if track else fmt_id(mode_s)
        if edge == "end":
            return "{}{}".format("clear of conflict  " if kind == "TA" else "RA ended           ", label)
        notes = []
        if kind == "RA":
            ta = [a for a in self.advisories if a[1] == "TA" and a[2] == "start" and a[3] == mode_s and a[0] <= t]
            if ta:
                notes.append("{:.1f} s after its TA".format(t - ta[-1][0]))
        if track and track.cpa:
            if track.end_cause == "collision":
                notes.append("{:.1f} s before the collision".format(track.ended - t))
            elif track.passed_cpa() and track.cpa[1] >= t:
                notes.append("{:.1f} s before closest approach".format(track.cpa[1] - t))
        return "{}                 {}{}".format(kind, label, "  " + ", ".join(notes) if notes else "")

    # --- output --------------------------------------------------------------------------------

    def lines(self):
        out = []
        if self.first_frame:
            own = self.first_frame["own"]
            out.append("Own aircraft at the start: {:.0f} ft, heading {:03.0f}, {:.0f} kt, {:.0f} ft above the ground"
                       .format(own["elev_m"] * FT_PER_M, own["psi"], own["gs_mps"] * KT_PER_MPS,
                               own["agl_m"] * FT_PER_M))
        # Events within a tenth of a second keep the order in which the run reported them.
        for t, _, text in sorted(self.events, key=lambda e: (round(e[0], 1), e[1])):
            first, *more = (text() if callable(text) else text).split("\n")
            out.append("  t={:7.1f} s  {}".format(t, first))
            out.extend(" " * 32 + line for line in more)
        if any(track is not None for track in self.by_mode_s.values()):
            out.append("Ids in brackets, such as [A00001], are the mode-S ids under which the simulator's TCAS "
                       "saw the aircraft; each spawn takes a new one.")
        return out


def read_frames(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line:
                yield json.loads(line)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8", errors="replace") as f:
        printed = f.read().splitlines()
    timeline = Timeline()
    timeline.read(read_frames(argv[2]))
    for line in timeline.lines():
        print(line)
    summary = [line for line in printed if line.startswith("xpsim: ran ")]
    if summary:
        print(summary[-1][len("xpsim: "):])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
