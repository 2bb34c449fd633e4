"""Level-design library: lays out a prison level from a list of obstacles and props and writes
its template (and its palette of materials) in the form the game loads.

Runners face -x and advance toward decreasing x; feet at the transform, a capsule of radius 0.3
and height 1.8. A route corner volume turns the runner toward the next route point when the
capsule enters it, so every volume is placed where the capsule meets it at the spot the design
intends (see `Level.wall` and `Level.platform`); `lockdown --check-assets` walks the result and
reports any corner that turns the wrong way or a landing off its surface.

Used by tools/make_levels.py. Run the generators from the repository root.
"""
import json
import math

RADIUS = 0.3
HEIGHT = 1.8


def obj(name, pos=(0, 0, 0), rot=None, comps=None, children=None, **kw):
    o = {"name": name, "position": [round(v, 4) for v in pos]}
    if rot:
        o["rotation"] = list(rot)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    o.update(kw)
    return o


def box_trigger(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "isTrigger": True, "size": [round(v, 4) for v in size], "center": list(center)}


PATCH = 0.6                 # half the lit patch's width


def searchlight_obj(n, lid, x, speed=3.0, start=30.4, span=6.5, half=6.0):
    """A searchlight whose spot circles a loop on the floor, crossing the route at x and at
    x + span and running along both side walls between; its sector (a small circle at eye
    height) and its lit patch catch a runner in the open.

    The loop is a closed spline through six points; its automatic handles bow each side out past
    its end points by span / (4 * sqrt 2), so the sides sit that far (and the patch's half width)
    in from the walls of a yard 2 * half wide, and each crossing's ends out along x by about a
    tenth of the side's distance from the route. Everything from x - 1.1 to x + span + 1.1 must
    be open floor: `lockdown --check-assets` reports a loop that runs under a block or past a
    wall."""
    side = math.floor((half - PATCH - span / (4 * math.sqrt(2))) * 10) / 10
    assert side > 2, f"a loop {span} long does not fit a yard {2 * half} wide"
    loop = [[x, 0.03, -side], [x, 0.03, 0], [x, 0.03, side], [x + span, 0.03, side], [x + span, 0.03, 0],
            [x + span, 0.03, -side]]
    return obj(f"Searchlight{n}", comps=[
        {"type": "LightAI", "m_kSectorView": "Spot/Eye", "LightFollow": "Spot", "m_iSourceId": lid,
         "m_mat": ["Materials/ViewNormal", "Materials/ViewAlarm"]}], children=[
        obj("LightPath", comps=[{"type": "PathCreator", "points": loop, "isClosed": True}]),
        obj("Spot", tuple(loop[0]), comps=[
            {"type": "PathFollower", "pathSource": "../LightPath", "endOfPathInstruction": "Loop", "speed": speed,
             "distanceTravelled": start, "index": 0},
            {"type": "lightpos", "m_kLightLine": "../Beam", "LightGround": "../Ground"}], children=[
            obj("Eye", (0, 1, 0), comps=[
                {"type": "SectorView", "viewAngle": 360, "viewRadius": 0.8, "meshResolution": 0.1,
                 "edgeResolveIterations": 4, "edgeDstThreshold": 0.5, "obstacleMask": 768, "targetMask": 256,
                 "viewMeshFilter": "ViewMesh", "m_kNowMeshRender": "ViewMesh", "m_kAiBase": "../..",
                 "m_kOutpostType": "DY_LIGHT"}], children=[
                obj("ViewMesh", comps=[{"type": "MeshFilter"},
                                       {"type": "MeshRenderer", "sharedMaterial": "Materials/ViewNormal"}]),
            ]),
            obj("Patch", (0, 1, 0), layer="Trigger", comps=[
                {"type": "LightTriggle", "m_kLightAi": "../..", "m_mesh": ".",
                 "m_materials": ["Materials/LightPatch", "Materials/LightPatchAlarm"]},
                box_trigger((1.2, 2, 1.2)),
                {"type": "Primitive", "shape": "Cylinder", "size": [1.2, 0.02, 1.2], "center": [0, -0.97, 0]},
                {"type": "MeshRenderer", "sharedMaterial": "Materials/LightPatch"}]),
        ]),
        obj("Beam", comps=[{"type": "LineRenderer", "positions": [[x, 0.03, -5], [x, 6, 6]],
                            "startWidth": 1.2, "endWidth": 0.2,
                            "startColor": [1, 0.95, 0.6, 0.35], "endColor": [1, 0.95, 0.6, 0.05]}]),
        obj("Ground", tuple(loop[0]), comps=[
            {"type": "Primitive", "shape": "Cylinder", "size": [1.8, 0.01, 1.8], "material": "Materials/LightPatch"}]),
        obj("Lamp", (x, 6, 6), comps=[
            {"type": "Primitive", "shape": "Sphere", "size": [0.5, 0.5, 0.5], "material": "Materials/ViewNormal"}]),
    ])


class Level:
    """One level under construction. Methods that lay out the route advance the runner's
    position (`x` is the centre of its body where the last corner turned it, `y` its feet)."""

    def __init__(self, index, palette, start_x=-4.0, ai_count=6, width=12.0):
        self.index = index
        self.name = f"Level{index}"
        self.palette = palette          # material name -> colour [r, g, b, a]
        self.width = width
        self.ai_count = ai_count
        self.route = []                 # route points, in order
        self.triggers = []              # trigger objects under "Triggers"
        self.solids = []                # blocks under "Geometry"
        self.props = []                 # objects under "Props"
        self.hide_spots = []            # paths of hide-spot objects
        self.hide_order = []            # (x, component) of every hide spot
        self.cover_openers = []         # paths of cover-open triggers
        self.covers = []                # cover placeholders (under "Art")
        self.posts = []                 # guard posts (under "Art")
        self.guard_routes = []          # guard route holders (under "PoliceRoutes")
        self.lights = []                # searchlight objects (level children)
        self.extra = []                 # other level children
        self.start_x = start_x
        self.x = start_x + 0.55         # where the start line stops the runner
        self.y = 0.0
        self.corner_count = 0
        self.next_id = 1
        self.finish_x = None

    def material(self, key):
        return f"Materials/{self.name}{key}"

    # --- blocks ---

    def solid(self, name, lo, hi, key):
        size = [hi[i] - lo[i] for i in range(3)]
        center = [(hi[i] + lo[i]) / 2 for i in range(3)]
        self.solids.append(obj(name, center, layer="Obstacle", comps=[
            {"type": "BoxCollider", "size": [round(v, 4) for v in size]},
            {"type": "Primitive", "shape": "Box", "size": [round(v, 4) for v in size], "material": self.material(key)}]))

    def crate(self, x, z, size=1.0, key="Crate"):
        n = sum(1 for s in self.solids if s["name"].startswith("Crate"))
        self.solid(f"Crate{n}", (x - size / 2, self.y, z - size / 2), (x + size / 2, self.y + size, z + size / 2), key)

    # --- the route ---

    def _corner(self, pos, size):
        i = self.corner_count
        self.corner_count += 1
        self.triggers.append(obj(f"Corner{i}", pos, layer="Trigger",
                                 comps=[{"type": "ChangeForwardTriggle"}, box_trigger(size)]))

    def run_to(self, x):
        """A flat leg ending at a corner the body's front meets at x + 0.25; the runner is then at x + 0.55."""
        self.route.append((x, self.y, 0))
        self._corner((x, self.y + 1, 0), (0.5, 2, 2))
        self.x = x + 0.55

    def wall(self, face_x, height, depth, key="Wall"):
        """A wall across the route, climbed up at its face, walked across and climbed down."""
        assert height >= 1.0 and depth >= 1.5
        self.run_to(face_x - 0.25)                 # body against the face
        climb_x = self.x
        top = self.y + height
        self.route.append((climb_x, top, 0))       # straight up
        self._corner((climb_x, top + HEIGHT + 0.2, 0), (1.0, 0.4, 2))  # the head meets it as the feet reach the top
        far = face_x - depth
        self.solid(f"ClimbWall{self.corner_count}", (far, self.y, -2), (face_x + 0.05, top, 2), key)
        self.y = top
        self.run_to(far - 0.85)                    # body just past the far edge
        down_x = self.x
        self.y = top - height
        self.route.append((down_x, self.y, 0))     # straight down
        self._corner((down_x, self.y - 0.1, 0), (1.0, 0.3, 2))  # the feet meet it at the floor

    def platform(self, takeoff_x, gap, height, length, drop_gap, key="Platform", landing_point=True):
        """A jump up onto a raised platform, a walk along it and a jump back down to the floor."""
        self.run_to(takeoff_x)
        floor = self.y
        up_x = self.x - gap
        top = floor + height
        angle = math.degrees(math.atan2(height, gap))
        assert 12 < angle < 78, f"jump up at {angle:.0f} degrees"
        self.route.append((up_x, top, 0))
        # The flight closes in on its point and never lands: the head meets this volume once the
        # feet are within 0.04 of the platform top.
        self._corner((up_x, top + HEIGHT - 0.04 + 0.3, 0), (0.6, 0.6, 2))
        near = up_x + 0.3
        far = near - length
        self.solid(f"Platform{self.corner_count}", (far, floor, -2), (near, top, 2), key)
        self.y = top
        self.run_to(far - 0.25)                    # front at the far edge
        # The jump down aims below the floor so that the volume at its end, met as the body comes
        # within 0.6 of the point along x, sets the feet on the floor.
        d = drop_gap
        e = 0.6 * height / (d - 0.6)
        down = (self.x - d, floor - e, 0)
        angle = math.degrees(math.atan2(height + e, d))
        assert 12 < angle < 78, f"jump down at {angle:.0f} degrees"
        self.route.append(down)
        self._corner((down[0], floor + 0.7, 0), (0.6, 0.6, 2))
        self.y = floor
        self.x = down[0]
        if landing_point:
            self.triggers.append(obj(f"LandingPoint{self.corner_count}", (down[0] - 1.5, floor + 1, 0), layer="Trigger",
                                     comps=[{"type": "JumpDownToPointTriggle"}, box_trigger((0.5, 2, 2))]))

    # --- props along the route ---

    def new_id(self):
        self.next_id += 1
        return self.next_id

    def cover(self, x, z=2.0):
        """A cover beside the route with its opener just before it, and a hide spot (USE) behind it."""
        cid = self.new_id()
        n = len(self.covers)
        self.covers.append(obj(f"CoverPlaceholder{n}", (x, self.y, z), comps=[{"type": "IDdata", "ID": cid}]))
        self.triggers.append(obj(f"CoverOpener{n}", (x + 2, self.y + 1, 0), layer="Trigger",
                                 comps=[{"type": "CorverOpenTriggle"}, {"type": "IDdata", "ID": cid},
                                        box_trigger((0.5, 2, 2))]))
        self.cover_openers.append(f"Triggers/CoverOpener{n}")
        self.hide_spot(x, "USE")

    def _hide(self, x, kind):
        """A hide-spot component; its HideIndex (the spot's ordinal along the route) is set at build."""
        comp = {"type": "HideCatchTriigle", "HideIndex": 0, "hidetype": kind}
        self.hide_order.append((x, comp))
        return comp

    def hide_spot(self, x, kind):
        n = len([t for t in self.triggers if t["name"].startswith("HideSpot")])
        self.triggers.append(obj(f"HideSpot{n}", (x, self.y + 1, 0), layer="Trigger",
                                 comps=[self._hide(x, kind), box_trigger((1.6, 2, 2))]))
        self.hide_spots.append(f"Triggers/HideSpot{n}")

    def cart(self, x, roll=6.0, z=2.5):
        """A rubbish cart beside the route that a runner passing its trigger sends rolling on; the
        cart carries a hide spot (NOUSE) over the route where it stands."""
        n = len([p for p in self.props if p["name"].startswith("RubbishCart")])
        name = f"RubbishCart{n}"
        self.props.append(obj(name, (x, self.y, z), layer="Prop", comps=[
            {"type": "RubishCar", "m_kTriggleMoveTarget": "CartTrigger", "m_kHideCollder": "HideCollider", "MoveX": x - roll},
            {"type": "Primitive", "shape": "Box", "size": [1.6, 1.2, 1.2], "center": [0, 0.6, 0],
             "material": "Materials/Cart"}], children=[
            obj("CartTrigger", (0, 1, -z), layer="Trigger",
                comps=[{"type": "RubishCarMoveTriggle", "m_car": ".."}, box_trigger((0.5, 2, 2))]),
            obj("HideCollider", (0, 1, -z), layer="Trigger",
                comps=[self._hide(x, "NOUSE"), box_trigger((1.6, 2, 1.6))]),
        ]))
        self.hide_spots.append(f"Props/{name}/HideCollider")

    def decor(self, kind, x, z, size, shape="Box", key="Prop"):
        """A prop for the eye only, standing on the floor: no collider, so it blocks neither
        runners, nor views, nor the arrest guard."""
        n = sum(1 for p in self.props if p["name"].startswith(kind))
        self.props.append(obj(f"{kind}{n}", (x, self.y + size[1] / 2, z), comps=[
            {"type": "Primitive", "shape": shape, "size": list(size), "material": self.material(key)}]))

    # --- guards and lights ---

    def guard(self, x, side):
        """A police guard on its post by a side wall (side +1: the far wall, -1: the near one),
        facing along the wall, with a tripwire 7 units before it: a runner crossing the tripwire
        sends it to its alert point 3.5 from the route, where it looks around. A hide spot 3-4
        units after the tripwire is where a careful runner waits."""
        gid = 10 + len(self.posts)
        n = len(self.posts)
        z = 5.2 * side
        self.posts.append(obj(f"PolicePost{n}", (x, self.y, z), (0, 90 * side, 0), comps=[{"type": "IDdata", "ID": gid}]))
        group = lambda name, pts: obj(name, children=[obj(f"P{i}", p) for i, p in enumerate(pts)])
        y = self.y
        self.guard_routes.append(obj(f"Route{n}", comps=[{"type": "IDdata", "ID": gid}], children=[
            group("CheckPoint", [(x + 4, y, 4.5 * side), (x - 4, y, 4.5 * side)]),
            group("RandomPoint", [(x - 4, y, 5.2 * side), (x + 5, y, 5.0 * side)]),
            group("SpecialPoint", [(x, y, 3.5 * side)])]))
        self.triggers.append(obj(f"PoliceTriggle{n}", (x + 7, y + 1, 0), layer="Trigger",
                                 comps=[{"type": "PoliceTriggle", "ID": gid}, box_trigger((0.5, 2, 6))]))
        return gid

    def zone(self, x, guards=(), lights=()):
        n = len([t for t in self.triggers if t["name"].startswith("Zone")])
        self.triggers.append(obj(f"Zone{n}", (x, self.y + 1, 0), layer="Trigger", comps=[
            {"type": "ZoneTriggle", "m_ZonePoliceIdList": list(guards), "m_ZoneLightIdList": list(lights)},
            box_trigger((0.5, 2, 6))]))

    def searchlight(self, x, speed=3.0, start=30.4, span=6.5):
        """Adds a searchlight_obj; its id is returned for zones to name."""
        n = len(self.lights)
        lid = n + 1
        self.lights.append(searchlight_obj(n, lid, x, speed, start, span, self.width / 2))
        return lid

    # --- the end ---

    def finish(self, x):
        """Finish line at x, end wall past it, the car's jump point, its volume and the car."""
        self.finish_x = x
        self.route.append((x - 14, self.y, 0))
        self.triggers += [
            obj("EndTriggle", (x, self.y + 1, 0), layer="Trigger", comps=[{"type": "EndStriggle"}, box_trigger((0.5, 2, 6))]),
            obj("JumpPoint", (x - 5, self.y + 1, 0), layer="Trigger",
                comps=[{"type": "EndGameJumpTriggle"}, box_trigger((0.5, 2, 6))]),
            obj("JumpToCarTriggle", (x - 8, self.y + 1, 1.5), layer="Trigger",
                comps=[{"type": "JumpToCarTriggle"}, box_trigger((1.5, 2, 1.5))]),
        ]

    # --- output ---

    def _wall_pieces(self, name, x):
        return obj(name, (x, self.y if name == "EndWall" else 0, 0), children=[
            obj(f"Piece{i}", (0, 0.75 + 1.5 * (i // 2), -1.5 + 3.0 * (i % 2)), layer="Obstacle",
                comps=[{"type": "BoxCollider", "size": [0.5, 1.5, 3]},
                       {"type": "Primitive", "shape": "Box", "size": [0.5, 1.5, 3], "material": self.material("WallPiece")}])
            for i in range(4)])

    def build(self):
        assert self.finish_x is not None, "a level needs a finish"
        for i, (_, comp) in enumerate(sorted(self.hide_order, key=lambda h: -h[0])):
            comp["HideIndex"] = i + 1
        fx = self.finish_x
        length = -(fx - 14) + 8
        mid = 4 - length / 2
        half = self.width / 2
        geometry = [
            obj("Floor", (mid, -0.25, 0), layer="Obstacle", comps=[
                {"type": "BoxCollider", "size": [length, 0.5, self.width + 1]},
                {"type": "Primitive", "shape": "Box", "size": [length, 0.5, self.width + 1], "material": self.material("Floor")}]),
            obj("SideWallNear", (mid, 2, -half - 0.25), layer="Obstacle", comps=[
                {"type": "BoxCollider", "size": [length, 4, 0.5]},
                {"type": "Primitive", "shape": "Box", "size": [length, 4, 0.5], "material": self.material("Block")}]),
            obj("SideWallFar", (mid, 2, half + 0.25), layer="Obstacle", comps=[
                {"type": "BoxCollider", "size": [length, 4, 0.5]},
                {"type": "Primitive", "shape": "Box", "size": [length, 4, 0.5], "material": self.material("Block")}]),
        ] + self.solids
        art_comp = {"type": "ArtLevelClone", "m_kEscapeCar": "CarPlaceholder",
                    "m_kCovers": [c["name"] for c in self.covers],
                    "m_startboobWall": "StartWall", "m_endBoobWall": "EndWall"}
        if self.posts:
            art_comp["m_kPoliceTrans"] = [p["name"] for p in self.posts]
        art = obj("Art", comps=[art_comp], children=[
            obj("CarPlaceholder", (fx - 10, self.y, 1.5), (0, -90, 0)),
            *self.covers, *self.posts,
            self._wall_pieces("StartWall", -1.5),
            self._wall_pieces("EndWall", fx - 2),
        ])
        scene_level = {
            "type": "GameSceneLevel",
            "m_kTriggleObj": "Triggers",
            "m_kPoliceAiMoveForwardObjList": [f"PoliceRoutes/{r['name']}" for r in self.guard_routes],
            "m_kRoleFowardPostionList": [f"Route/P{i}" for i in range(len(self.route))],
            "m_kHiddenWallTriggle": self.hide_spots,
            "m_RoleBornPositionObj": "Spawn",
            "m_RoleBornAngle": [0, -90, 0],
            "m_kArtLevelClone": "Art",
            "m_kStartOpenWallStriggle": "StartOpenWall",
            "m_kEndOpenWallStriggle": "EndOpenWall",
            "m_kRoleStartPos": "LineUp",
            "m_kCameraStartPoint": "CameraStart",
            "m_kCameraEndPoint": "CameraEnd",
            "m_kCoverTriggels": self.cover_openers,
            "m_kGameLevelPointion": ["RaceStart", "RaceFinish"],
            "m_iAiCount": self.ai_count,
        }
        if self.lights:
            scene_level["m_kLightAiList"] = [l["name"] for l in self.lights]
        start = [obj("StartLine", (self.start_x, 1, 0), layer="Trigger",
                     comps=[{"type": "GameStartTriggle"}, box_trigger((0.5, 2, 6))])]
        children = [
            obj("Triggers", children=start + self.triggers),
            obj("Route", children=[obj(f"P{i}", p) for i, p in enumerate(self.route)]),
            obj("Spawn", (0, 0, 0)),
            # AI runner k stops (k + 1) x 1.9 short of the line-up: all six queue between the start
            # line and the far end of their spawn row.
            obj("LineUp", (self.start_x - 1, 0, 0)),
            obj("CameraStart", (4, 6, -14), (21.5, -23.2, 0)),
            obj("CameraEnd", (fx, self.y + 5, -10), (21, -32.5, 0)),
            obj("RaceStart", (self.start_x + 0.7, 0, 0)),
            obj("RaceFinish", (fx, self.y, 0)),
            obj("StartOpenWall", (-1.5, 0, 0), active=False),
            obj("EndOpenWall", (fx - 2, self.y, 0), active=False),
            art,
            obj("Geometry", children=geometry),
            obj("Props", children=self.props),
        ]
        if self.guard_routes:
            children.append(obj("PoliceRoutes", children=self.guard_routes))
        children += self.lights + self.extra
        return {"name": self.name, "components": [scene_level], "children": children}

    def write(self):
        with open(f"assets/Level/{self.name}.json", "w") as f:
            f.write(json.dumps(self.build(), indent=1) + "\n")
        for key, colour in sorted(self.palette.items()):
            with open(f"assets/Materials/{self.name}{key}.json", "w") as f:
                f.write(json.dumps({"name": f"{self.name}{key}", "color": colour}, indent=2) + "\n")
