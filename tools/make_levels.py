#!/usr/bin/env python3
"""Writes assets/Level/Level0.json, Level2.json and Level3.json and their palettes, from the
level-design library (tools/leveldesign.py). Level1 has its own generator (tools/make_level1.py).

The stored level cycles 1 -> 2 -> 3 -> 0 -> 1, so difficulty rises from Level2 to Level3 and
Level0, played after Level3, is the hardest: longer routes, more climbs and jumps.
Run from the repository root: python3 tools/make_levels.py
"""
from leveldesign import Level


def level2():
    """The yard: brick walls, two climbs, one platform, a cover and a cart."""
    L = Level(2, {"Floor": [0.42, 0.36, 0.3, 1], "Block": [0.62, 0.3, 0.24, 1], "Wall": [0.7, 0.36, 0.28, 1],
                  "Platform": [0.55, 0.5, 0.42, 1], "WallPiece": [0.66, 0.4, 0.32, 1], "Crate": [0.7, 0.55, 0.3, 1],
                  "Prop": [0.78, 0.42, 0.14, 1]})
    L.crate(-9, 3.2)
    for x, z in ((-6.5, 5.2), (-7.6, 4.6), (-38, -5.2), (-39.1, -5.3), (-40, 4.9), (-78, -5.1)):
        L.decor("Barrel", x, z, (0.8, 1.1, 0.8), shape="Cylinder")   # oil drums in the yard
    L.wall(face_x=-14, height=3.5, depth=5)
    L.crate(-11.5, -3.5, 1.2)
    L.platform(takeoff_x=-30, gap=5, height=2.5, length=8, drop_gap=6)
    L.searchlight(-29, speed=3.2)  # crosses the route between the wall and the platform
    L.cover(-56)                  # guard 0's tripwire at -53; wait behind the cover
    L.guard(-60, side=1)
    L.hide_spot(-66, "NOUSE")     # guard 1's tripwire at -63
    g1 = L.guard(-70, side=-1)
    L.zone(-64, guards=[g1])      # a runner that gets this far stops guard 1 before it looks
    L.cart(-74)
    L.wall(face_x=-86, height=2.5, depth=3)  # a last low wall past the cart's roll, out of the guards' reach
    L.finish(-96)
    return L


def level3():
    """The cell block: blue-grey concrete, two platforms and a climb between them."""
    L = Level(3, {"Floor": [0.3, 0.34, 0.4, 1], "Block": [0.38, 0.45, 0.56, 1], "Wall": [0.46, 0.52, 0.62, 1],
                  "Platform": [0.52, 0.58, 0.66, 1], "WallPiece": [0.42, 0.5, 0.6, 1], "Crate": [0.35, 0.4, 0.3, 1],
                  "Prop": [0.16, 0.18, 0.22, 1]})
    L.crate(-8, -3.2)
    for i in range(12):                                              # cell bars along the walls
        L.decor("Bar", -9 - 0.6 * i, 5.6, (0.12, 3.4, 0.12))
        L.decor("Bar", -66 - 0.6 * i, -5.6, (0.12, 3.4, 0.12))
    L.platform(takeoff_x=-12, gap=4.5, height=2, length=7, drop_gap=5.5)
    L.cover(-32)                  # guard 0's tripwire at -29
    L.guard(-36, side=-1)
    L.wall(face_x=-40, height=4, depth=6)
    L.searchlight(-56, speed=3.5, start=20)  # between the wall and the second platform
    L.platform(takeoff_x=-60, gap=5.5, height=3, length=9, drop_gap=6.5)
    L.hide_spot(-87, "USE")       # guard 1's tripwire at -84
    g1 = L.guard(-91, side=1)
    L.zone(-85, guards=[g1])
    L.cart(-96)
    L.finish(-104)
    return L


def level0():
    """The tower, the hardest: dark green stone, three climbs, two high platforms and three
    guards, none of them stopped by a zone."""
    L = Level(0, {"Floor": [0.24, 0.3, 0.26, 1], "Block": [0.28, 0.4, 0.32, 1], "Wall": [0.34, 0.48, 0.38, 1],
                  "Platform": [0.42, 0.52, 0.4, 1], "WallPiece": [0.3, 0.44, 0.34, 1], "Crate": [0.5, 0.42, 0.24, 1],
                  "Prop": [0.56, 0.6, 0.5, 1]})
    L.wall(face_x=-10, height=3, depth=4)
    for x in (-6, -30, -36, -86, -92, -108):                          # stone pillars along both walls
        for z in (-5.4, 5.4):
            L.decor("Pillar", x, z, (0.9, 3.8, 0.9))
    L.crate(-18, 3.4)
    L.platform(takeoff_x=-22, gap=5, height=2.5, length=6, drop_gap=6)
    L.cover(-42)                  # guard 0's tripwire at -39
    L.guard(-46, side=1)
    L.wall(face_x=-50, height=4.5, depth=5)
    light = L.searchlight(-69.5, speed=4, start=15)  # between the wall and the second platform, the fastest
    L.cart(-60)
    L.platform(takeoff_x=-72, gap=6, height=3.5, length=10, drop_gap=7)
    L.zone(-99, lights=[light])    # past it, the light goes out: it only ever watches the way in
    L.crate(-96, -3.4, 1.3)
    L.wall(face_x=-102, height=3.5, depth=4)
    L.hide_spot(-116, "NOUSE")    # guard 1's tripwire at -113
    L.guard(-120, side=-1)
    L.hide_spot(-136.5, "USE")    # guard 2's tripwire at -133, out of guard 1's sight
    L.guard(-140, side=-1)
    L.finish(-152)
    return L


if __name__ == "__main__":
    for make in (level0, level2, level3):
        make().write()
