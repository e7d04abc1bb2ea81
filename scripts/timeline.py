#!/usr/bin/env python3
"""Prints a short timeline of an xpsim run of Selvara.

usage: timeline.py LOG [TRACE]

LOG is what xpsim printed (its own lines and the plug-in's console log); TRACE is the
--trace file of the same run (JSON Lines, one frame a line). The simulator's side (TCAS
advisories, failures, where the aircraft were) comes from xpsim's lines and the trace; the
plug-in's side (why and how it spawned an intruder, collisions, end of an encounter) from its
log. The plug-in's lines carry no simulator time, so each is placed by the mode-S id it
belongs to: spawns number the intruders' ids in order, and an intruder's id is seen in the
trace from the frame after its spawn to its removal.
"""
import json
import math
import re
import sys

FT_PER_M = 1 / 0.3048
KT_PER_MPS = 1 / 0.5144444444444445
M_PER_NM = 1852.0

SPAWN = re.compile(r"TCASTraffic: target (\d+) spawn \(([^)]*)\) dist=([-\d.]+)nm brg=(-?\d+)deg "
                   r"spd=(-?\d+)kt t_meet=(-?\d+)s extra_dwell=(-?\d+)s")
TCAS = re.compile(r"xpsim: TCAS: (TA|RA) (start|end) modeS=([0-9A-F]+) t=([\d.]+)")
FAILURE = re.compile(r"xpsim: failure (\S+) = (-?\d+)")
COLLISION = "TCASTraffic: COLLISION"
PAST_CPA = re.compile(r"TCASTraffic: target (\d+) (\d+)s past CPA, (clearing for auto-regenerate|auto_regenerate off)")
DISCARD = re.compile(r"TCASTraffic: target (\d+) discarded after")
STRETCH = re.compile(r"TCASTraffic: target (\d+) (entering TA band.*|TA-to-RA ramp complete.*)")
TA_ONLY = re.compile(r"TCASTraffic: target (\d+) TA-only: .*")
CHANGED = re.compile(r"TCASTraffic: target (\d+) config changed")


class Track:
    """One mode-S id in the trace."""

    def __init__(self, mode_s):
        self.mode_s = mode_s
        self.first = None
        self.last = None
        self.cpa = None  # (range m, t, vertical ft)
        self.intruder = True

    def see(self, t, frame, target):
        if self.first is None:
            self.first = t
        self.last = t
        own = frame["own"]
        rng = math.hypot(target["x"] - own["x"], target["z"] - own["z"])
        if self.cpa is None or rng < self.cpa[0]:
            vertical = (target["ele_m"] - own["elev_m"]) * FT_PER_M
            self.cpa = (rng, t, vertical)


def read_trace(path):
    tracks = {}
    order = []
    first_frame = None
    step = 0.0
    last_t = None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line:
            continue
        frame = json.loads(line)
        t = frame["t"]
        if first_frame is None:
            first_frame = frame
        elif last_t is not None and not step:
            step = t - last_t
        last_t = t
        for target in frame["targets"]:
            mode_s = int(target["modeS"])
            ssr_mode = int(target["ssr_mode"])
            # Slots the kit has just emptied read 0/0 for a few frames; the fighter flies in standby (1).
            if mode_s == 0 or ssr_mode == 0:
                continue
            if mode_s not in tracks:
                tracks[mode_s] = Track(mode_s)
                tracks[mode_s].intruder = ssr_mode != 1
                order.append(mode_s)
            tracks[mode_s].see(t, frame, target)
    return tracks, [m for m in order if tracks[m].intruder], first_frame, step


def fmt_time(t):
    return "t={:7.1f} s".format(t) if t is not None else "t=    ?   "


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    lines = open(argv[1], encoding="utf-8", errors="replace").read().splitlines()
    tracks, ids, first_frame, step = ({}, [], None, 0.0)
    if len(argv) > 2:
        try:
            tracks, ids, first_frame, step = read_trace(argv[2])
        except OSError as e:
            print("(no trace: {})".format(e), file=sys.stderr)

    events = []  # (time, order, text)
    seq = [0]

    def add(t, text):
        seq[0] += 1
        events.append((t if t is not None else math.inf, seq[0], text))

    spawn_count = 0
    current = {}  # intruder number -> mode-S id now flying
    failures = []
    failure_event = None
    last_failure_t = None
    for line in lines:
        m = SPAWN.search(line)
        if m:
            number, reason = int(m.group(1)), m.group(2)
            mode_s = ids[spawn_count] if spawn_count < len(ids) else None
            spawn_count += 1
            current[number] = mode_s
            track = tracks.get(mode_s)
            # The id appears in the trace from the frame after the spawn.
            t = track.first - step if track else None
            verb = "spawned" if reason != "no active target" or spawn_count == 1 else "regenerated"
            plan = "closest approach planned in {} s".format(m.group(6))
            if int(m.group(7)):
                plan += " (+{} s dwell)".format(m.group(7))
            add(t, "intruder {} {} ({}): {} nm from {} deg relative, {} kt; {}{}".format(
                number, verb, reason, m.group(3), m.group(4), m.group(5), plan,
                "  [{:06X}]".format(mode_s) if mode_s is not None else ""))
            # A track that ends while still closing had no closest approach, unless it ended in a
            # collision.
            if track and track.cpa and (track.cpa[1] < track.last or track.cpa[0] < 0.1 * M_PER_NM):
                rng, cpa_t, vertical = track.cpa
                add(cpa_t, "closest approach   intruder {}: range {:.2f} nm ({:.0f} ft), vertical separation {:+.0f} ft"
                    .format(number, rng / M_PER_NM, rng * FT_PER_M, vertical))
            continue
        m = TCAS.search(line)
        if m:
            kind, edge, mode_s, t = m.group(1), m.group(2), int(m.group(3), 16), float(m.group(4))
            track = tracks.get(mode_s)
            if edge == "start":
                before = ""
                if track and track.cpa and track.cpa[1] >= t:
                    before = "  {:.1f} s before closest approach".format(track.cpa[1] - t)
                add(t, "{}                 [{:06X}]{}".format(kind, mode_s, before))
            elif kind == "TA":
                add(t, "clear of conflict  [{:06X}]".format(mode_s))
            else:
                add(t, "RA ended           [{:06X}]".format(mode_s))
            continue
        m = FAILURE.search(line)
        if m:
            if not failures:
                failure_event = len(events)
                add(last_failure_t, "")
            failures.append((m.group(1), int(m.group(2))))
            set_count = sum(1 for _, value in failures if value == 6)
            t, order, _ = events[failure_event]
            events[failure_event] = (t, order, "failures           {} of {} failure datarefs set to 6".format(
                set_count, len(failures)))
            continue
        if COLLISION in line:
            number_ids = [mid for mid in current.values() if mid is not None]
            # The collided intruder is the one whose track ends next.
            ends = sorted((tracks[mid].last, mid) for mid in number_ids if mid in tracks)
            t = ends[0][0] + step if ends else None
            add(t, "COLLISION          the plug-in breaks the own aircraft; intruder removed")
            last_failure_t = t
            continue
        m = PAST_CPA.search(line)
        if m:
            number = int(m.group(1))
            track = tracks.get(current.get(number))
            what = "removed, back in 5 s" if m.group(3).startswith("clearing") else "removed, slot switched off"
            add(track.last + step if track else None,
                "end of encounter   intruder {} {} s past its meeting: {}".format(number, m.group(2), what))
            continue
        m = DISCARD.search(line)
        if m:
            number = int(m.group(1))
            track = tracks.get(current.get(number))
            add(track.last + step if track else None, "discarded          intruder {} could not reach its meeting"
                .format(number))
            continue
        for pattern in (STRETCH, TA_ONLY, CHANGED):
            m = pattern.search(line)
            if m:
                text = line[line.index("TCASTraffic: ") + len("TCASTraffic: "):]
                add(None, text)
                break


    if first_frame:
        own = first_frame["own"]
        print("Own aircraft: {:.0f} ft, heading {:03.0f}, {:.0f} kt".format(
            own["elev_m"] * FT_PER_M, own["psi"], own["gs_mps"] * KT_PER_MPS))
    # Events within a tenth of a second keep the order in which the run reported them.
    timed = sorted((e for e in events if e[0] != math.inf), key=lambda e: (round(e[0], 1), e[1]))
    for t, _, text in timed:
        print("  {}  {}".format(fmt_time(t), text))
    untimed = [e for e in events if e[0] == math.inf]
    if untimed:
        print("Plug-in notes:")
        for _, _, text in untimed:
            print("  " + text)
    summary = [line for line in lines if line.startswith("xpsim: ran ")]
    if summary:
        print(summary[-1][len("xpsim: "):])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
