#!/usr/bin/env python3
"""Writes the test CSL package's OBJ8 models: simple shapes of our own (boxes for the fuselage,
wings, tail and a turning propeller or fan), each about its type's real length and span.
Usage: make-test-csl.py PACKAGE_FOLDER"""
import os
import sys

# type: length m, span m, fuselage width m, fuselage height m, wing position (0 nose .. 1 tail),
#       propeller at the nose, engines under the wings, line ends, first line
TYPES = {
    "A320": (37.6, 35.8, 3.95, 4.1, 0.45, False, True, "\n", "I"),
    "A20N": (37.6, 35.8, 3.95, 4.1, 0.45, False, True, "\r\n", "A"),
    "B738": (39.5, 35.8, 3.76, 4.0, 0.47, False, True, "\n", "I"),
    "E190": (36.2, 28.7, 3.0, 3.35, 0.47, False, True, "\n", "I"),
    "C172": (8.3, 11.0, 1.1, 1.5, 0.35, True, False, "\n", "A"),
    "F16": (15.0, 9.96, 1.4, 1.6, 0.55, False, False, "\r\n", "I"),
}
PROP_DATAREF = "libxplanemp/engines/prop_rotation_angle_deg"


class Mesh:
    def __init__(self):
        self.vertices, self.indices = [], []

    def box(self, x0, x1, y0, y1, z0, z1):
        base = len(self.vertices)
        for x, y, z in [(x, y, z) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)]:
            self.vertices.append((x, y, z))
        faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        start = len(self.indices)
        for a, b, c, d in faces:
            self.indices += [base + a, base + b, base + c, base + a, base + c, base + d]
        return start, len(self.indices) - start


def airframe(length, span, width, height, wing_at, prop, engines):
    mesh, ranges = Mesh(), []
    nose, tail = -length / 2, length / 2
    ranges.append(mesh.box(-width / 2, width / 2, -height / 2, height / 2, nose, tail))
    chord = length * (0.16 if span > 12 else 0.2)
    wing_z = nose + length * wing_at
    ranges.append(mesh.box(-span / 2, span / 2, -height * 0.3, -height * 0.3 + 0.3, wing_z, wing_z + chord))
    stab = span * 0.33
    ranges.append(mesh.box(-stab / 2, stab / 2, 0.0, 0.2, tail - chord * 0.6, tail))
    ranges.append(mesh.box(-0.15, 0.15, height / 2, height / 2 + length * 0.2, tail - chord * 0.8, tail))
    if engines:
        for side in (-1, 1):
            x = side * span * 0.18
            ranges.append(mesh.box(x - 0.9, x + 0.9, -height * 0.3 - 2.0, -height * 0.3, wing_z - 2.5, wing_z + 1.0))
    animated = None
    if prop:
        animated = mesh.box(-0.1, 0.1, -0.95, 0.95, nose - 0.15, nose - 0.05)
    return mesh, ranges, animated


def obj8(spec):
    length, span, width, height, wing_at, prop, engines, eol, first = spec
    mesh, ranges, animated = airframe(length, span, width, height, wing_at, prop, engines)
    lines = [first, "800", "OBJ", "", "TEXTURE", "",
             f"POINT_COUNTS {len(mesh.vertices)} 0 0 {len(mesh.indices)}", ""]
    lines += [f"VT {x:.3f} {y:.3f} {z:.3f} 0 1 0 0 0" for x, y, z in mesh.vertices]
    lines.append("")
    indices = mesh.indices
    for at in range(0, len(indices) - len(indices) % 10, 10):
        lines.append("IDX10 " + " ".join(str(i) for i in indices[at:at + 10]))
    lines += [f"IDX {i}" for i in indices[len(indices) - len(indices) % 10:]]
    lines += ["", "ATTR_LOD 0 20000", "ATTR_shade_flat"]
    offset = ranges[0][0]
    count = sum(c for _, c in ranges)
    lines.append(f"TRIS {offset} {count}")
    if animated:
        lines += ["ANIM_begin", f"ANIM_rotate 0 0 1 0 360 0 360 {PROP_DATAREF}", f"TRIS {animated[0]} {animated[1]}",
                  "ANIM_end"]
    return eol.join(lines) + eol


def main():
    folder = sys.argv[1]
    for icao, spec in TYPES.items():
        path = os.path.join(folder, icao, icao + ".obj")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="") as out:
            out.write(obj8(spec))


if __name__ == "__main__":
    main()
