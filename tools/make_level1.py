#!/usr/bin/env python3
"""Writes assets/Level/Level1.json: the first prison level.

Runners face -x and advance toward decreasing x; feet at the transform, a 1.8 tall capsule of
radius 0.3. Corner volumes sit where the capsule meets them at the intended spot:
  flat to x=-10, climb a 4 m wall, along its top, climb down, flat under a searchlight, jump up
  onto a 2.25 m platform, along it, jump down, flat past a cover and a rubbish cart under two
  guards' eyes; then, out of their reach, over a low 2.5 m wall and onto and off a 1.5 m
  platform to the finish and the car.
Two police guards watch the last stretch from the side walls, their cones along the walls and
off the route until a tripwire on the route alerts them: then each walks to its alert point,
faces the route and sweeps it. A runner that stops in a hide spot there (behind the cover, a
USE spot; in the rubbish cart, a NOUSE spot) is not seen; one that runs on is caught.
Run from the repository root: python3 tools/make_level1.py
"""
import json

from leveldesign import Level, box_trigger, obj, searchlight_obj

FINISH_X = -92


def solid(name, pos, size, material, layer="Obstacle"):
    """A static block on the obstacle layer: collider for view rays, primitive for the eye."""
    return obj(name, pos, layer=layer, comps=[
        {"type": "BoxCollider", "size": list(size)},
        {"type": "Primitive", "shape": "Box", "size": list(size), "material": f"Materials/{material}"}])


def corner(i, pos, size=(0.5, 2, 2), center=(0, 0, 0)):
    return obj(f"Corner{i}", pos, layer="Trigger", comps=[{"type": "ChangeForwardTriggle"}, box_trigger(size, center)])


# Route points (feet positions the legs head for) and the corner volumes that turn each leg.
route = [
    (-10, 0, 0),      # 0: end of the first flat leg; its corner turns the runner up the wall
    (-10, 4, 0),      # 1: top of the climb (Up)
    (-16, 4, 0),      # 2: end of the wall top (Ground)
    (-16, 0, 0),      # 3: foot of the wall (Down)
    (-22, 0, 0),      # 4: take-off of the jump up (Ground)
    (-27, 2.25, 0),   # 5: landing on the platform (JUMPUP)
    (-34, 2, 0),      # 6: edge of the platform (Ground)
    (-40, -0.2, 0),   # 7: landing back on the floor (JUMPDOWN)
]
corners = [
    corner(0, (-10, 1, 0)),                               # reached at x = -9.45 on the floor
    corner(1, (-9.45, 6.0, 0), size=(1.0, 0.4, 2)),       # the head meets it when the feet reach y = 4
    corner(2, (-16, 5, 0)),                               # reached at x = -15.45 on the wall top
    corner(3, (-15.45, -0.1, 0), size=(1.0, 0.3, 2)),     # the feet meet it at floor height
    corner(4, (-22, 1, 0)),                               # take-off
    # Jump-up landing volume, met by the head (1.8 above the feet) once the feet are within 0.04
    # of the platform top: the jump closes in on its point and would otherwise end too low.
    corner(5, (-27, 4.31, 0), size=(0.6, 0.6, 2)),
    corner(6, (-34, 3, 0)),                               # edge of the platform
    corner(7, (-40, 0.7, 0), size=(0.6, 0.6, 2)),         # jump-down landing volume
]

# The last legs, past the guards and the zone: the library lays them out (its route formulas put
# each corner where the body meets it) on the shared materials.
last = Level(1, {})
last.material = lambda key: f"Materials/{key}"
last.corner_count = len(corners)
last.wall(face_x=-64, height=2.5, depth=3)
last.platform(takeoff_x=-72, gap=4, height=1.5, length=6, drop_gap=5)
route += last.route + [(FINISH_X - 14, 0, 0)]   # on to the finish and the car (Ground)

triggers = obj("Triggers", children=[
    obj("StartLine", (-4, 1, 0), layer="Trigger", comps=[{"type": "GameStartTriggle"}, box_trigger((0.5, 2, 6))]),
    *corners,
    # Landing point past the jump-down corner: entered after that corner has released the runner.
    obj("LandingPoint", (-41.5, 1, 0), layer="Trigger",
        comps=[{"type": "JumpDownToPointTriggle"}, box_trigger((0.5, 2, 2))]),
    obj("CoverOpener", (-44, 1, 0), layer="Trigger",
        comps=[{"type": "CorverOpenTriggle"}, {"type": "IDdata", "ID": 1}, box_trigger((0.5, 2, 2))]),
    # Tripwires, tied by id to the guard whose post carries the same id.
    obj("PoliceTriggle0", (-43, 1, 0), layer="Trigger",
        comps=[{"type": "PoliceTriggle", "ID": 10}, box_trigger((0.5, 2, 6))]),
    obj("PoliceTriggle1", (-53.5, 1, 0), layer="Trigger",
        comps=[{"type": "PoliceTriggle", "ID": 11}, box_trigger((0.5, 2, 6))]),
    # Behind the cover: a runner standing here is hidden while guard 0 sweeps the route.
    obj("HideSpot0", (-46, 1, 0), layer="Trigger",
        comps=[{"type": "HideCatchTriigle", "HideIndex": 1, "hidetype": "USE"}, box_trigger((1.6, 2, 2))]),
    # Just past guard 1's tripwire: the main runner that gets this far stops guard 1 before it
    # can look, and switches the searchlight behind it off.
    obj("Zone0", (-54.2, 1, 0), layer="Trigger",
        comps=[{"type": "ZoneTriggle", "m_ZonePoliceIdList": [11], "m_ZoneLightIdList": [1]},
               box_trigger((0.5, 2, 6))]),
    *last.triggers,
    obj("EndTriggle", (FINISH_X, 1, 0), layer="Trigger", comps=[{"type": "EndStriggle"}, box_trigger((0.5, 2, 6))]),
    # In front of the car: finishers walk along -x from the finish line into it, one at a time.
    obj("JumpPoint", (FINISH_X - 5, 1, 0), layer="Trigger", comps=[{"type": "EndGameJumpTriggle"}, box_trigger((0.5, 2, 6))]),
    # Inside the car's back half; its position is also the point the runners jump toward.
    obj("JumpToCarTriggle", (FINISH_X - 8, 1, 1.5), layer="Trigger",
        comps=[{"type": "JumpToCarTriggle"}, box_trigger((1.5, 2, 1.5))]),
])

route_obj = obj("Route", children=[obj(f"P{i}", p) for i, p in enumerate(route)])


def wall(name, x, pieces):
    return obj(name, (x, 0, 0), children=[
        obj(f"Piece{i}", (0, 0.75 + 1.5 * (i // 2), -1.5 + 3.0 * (i % 2)), layer="Obstacle",
            comps=[{"type": "BoxCollider", "size": [0.5, 1.5, 3]},
                   {"type": "Primitive", "shape": "Box", "size": [0.5, 1.5, 3], "material": "Materials/WallPiece"}])
        for i in range(pieces)])


art = obj("Art", comps=[{"type": "ArtLevelClone", "m_kEscapeCar": "CarPlaceholder", "m_kCovers": ["CoverPlaceholder"],
                         "m_kPoliceTrans": ["PolicePost0", "PolicePost1"],
                         "m_startboobWall": "StartWall", "m_endBoobWall": "EndWall"}],
          children=[
              obj("CarPlaceholder", (FINISH_X - 10, 0, 1.5), (0, -90, 0)),
              obj("CoverPlaceholder", (-46, 0, 2), comps=[{"type": "IDdata", "ID": 1}]),
              # Guard posts: facing along the side walls, away from the route.
              obj("PolicePost0", (-50, 0, 5.2), (0, 90, 0), comps=[{"type": "IDdata", "ID": 10}]),
              obj("PolicePost1", (-57, 0, -5.2), (0, -90, 0), comps=[{"type": "IDdata", "ID": 11}]),
              wall("StartWall", -1.5, 4),
              wall("EndWall", FINISH_X - 2, 4),
          ])

geometry = obj("Geometry", children=[
    solid("Floor", (-51, -0.25, 0), (122, 0.5, 12), "Floor"),       # x from -112 to 10
    solid("ClimbWall", (-12.45, 2, 0), (5.4, 4, 4), "Wall"),          # x from -15.15 to -9.75
    solid("Platform", (-30.225, 1.125, 0), (7.05, 2.25, 4), "Platform"),  # x from -33.75 to -26.7
    solid("SideWallNear", (-51, 2, -6.25), (122, 4, 0.5), "Wall"),
    solid("SideWallFar", (-51, 2, 6.25), (122, 4, 0.5), "Wall"),
    solid("Crate0", (-7, 0.5, 3.5), (1, 1, 1), "Crate"),
    solid("Crate1", (-37, 0.5, -3), (1, 1, 1), "Crate"),
    solid("Crate2", (-52, 0.6, -3.5), (1.2, 1.2, 1.2), "Crate"),
    # Blocks part of guard 1's view of the route while it sweeps from its alert point.
    solid("GuardScreen", (-54.5, 2, -2.6), (2, 4, 0.4), "Wall"),
    *last.solids,
])


def route_holder(name, gid, check, normal, special):
    group = lambda n, pts: obj(n, children=[obj(f"P{i}", p) for i, p in enumerate(pts)])
    return obj(name, comps=[{"type": "IDdata", "ID": gid}], children=[
        group("CheckPoint", check), group("RandomPoint", normal), group("SpecialPoint", special)])


# Patrol points stay by the guard's wall; each alert point looks onto the route.
police_routes = obj("PoliceRoutes", children=[
    route_holder("Route0", 10, [(-46, 0, 4.5), (-54, 0, 4.5)], [(-54, 0, 5.2), (-45, 0, 5.0)], [(-50, 0, 3.5)]),
    route_holder("Route1", 11, [(-58, 0, -4.5), (-55, 0, -4.5)], [(-59, 0, -5.2), (-55.5, 0, -5.0)],
                 [(-57.5, 0, -3.5)]),
])

props = obj("Props", children=[
    obj("RubbishCart", (-50, 0, 2.5), layer="Prop",
        comps=[{"type": "RubishCar", "m_kTriggleMoveTarget": "CartTrigger", "m_kHideCollder": "HideCollider", "MoveX": -56},
               {"type": "Primitive", "shape": "Box", "size": [1.6, 1.2, 1.2], "center": [0, 0.6, 0],
                "material": "Materials/Cart"}],
        children=[
            obj("CartTrigger", (0, 1, -2.5), layer="Trigger",
                comps=[{"type": "RubishCarMoveTriggle", "m_car": ".."}, box_trigger((0.5, 2, 2))]),
            # The cart's hide spot covers the route where the cart stands and rolls with it.
            obj("HideCollider", (0, 1, -2.5), layer="Trigger",
                comps=[{"type": "HideCatchTriigle", "HideIndex": 2, "hidetype": "NOUSE"}, box_trigger((1.6, 2, 1.6))]),
        ]),
])

# A searchlight whose spot circles a loop on the open floor between the climbing wall and the
# platform, crossing the route twice; its spot's sector (a small circle at eye height) and its
# lit patch both catch a runner in the open.
searchlight = searchlight_obj(0, 1, x=-24.5, speed=3)

level = {
    "name": "Level1",
    "components": [{
        "type": "GameSceneLevel",
        "m_kTriggleObj": "Triggers",
        "m_kPoliceAiMoveForwardObjList": ["PoliceRoutes/Route0", "PoliceRoutes/Route1"],
        "m_kRoleFowardPostionList": [f"Route/P{i}" for i in range(len(route))],
        "m_kHiddenWallTriggle": ["Triggers/HideSpot0", "Props/RubbishCart/HideCollider"],
        "m_RoleBornPositionObj": "Spawn",
        "m_RoleBornAngle": [0, -90, 0],
        "m_kArtLevelClone": "Art",
        "m_kStartOpenWallStriggle": "StartOpenWall",
        "m_kEndOpenWallStriggle": "EndOpenWall",
        "m_kRoleStartPos": "LineUp",
        "m_kCameraStartPoint": "CameraStart",
        "m_kCameraEndPoint": "CameraEnd",
        "m_kCoverTriggels": ["Triggers/CoverOpener"],
        "m_kGameLevelPointion": ["RaceStart", "RaceFinish"],
        "m_iAiCount": 6,
        "m_kLightAiList": ["Searchlight0"],
    }],
    "children": [
        triggers,
        route_obj,
        obj("Spawn", (0, 0, 0)),
        # AI runner k stops (k + 1) x 1.9 short of it: all six queue between the start line and
        # the spawn row's far end (x = 9), runner 1 still clear of the start line.
        obj("LineUp", (-5, 0, 0)),
        obj("CameraStart", (4, 6, -14), (21.5, -23.2, 0)),
        obj("CameraEnd", (FINISH_X, 5, -10), (21, -32.5, 0)),
        obj("RaceStart", (-3.3, 0, 0)),  # just behind where the runner stops at the start line
        obj("RaceFinish", (FINISH_X, 0, 0)),
        obj("StartOpenWall", (-1.5, 0, 0), active=False),
        obj("EndOpenWall", (FINISH_X - 2, 0, 0), active=False),
        art,
        geometry,
        props,
        police_routes,
        searchlight,
    ],
}

with open("assets/Level/Level1.json", "w") as f:
    f.write(json.dumps(level, indent=1) + "\n")
