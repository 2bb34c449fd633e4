#!/usr/bin/env python3
"""Writes the guard templates: the police guard "Role/Police", the arrest guard
"Role/LightPolice", their animation controllers and the looks of their view fans.

A guard's eyes sit 1 unit above its feet, where the rays cross the runners' body colliders
(layer Runner) and the walls (layer Obstacle). Each view sector sits on its own child with
the fan mesh one level below, so hiding the fan (during an arrest) leaves the sector running.
Run from the repository root: python3 tools/make_guards.py
"""
import json

RUNNER_LAYER, OBSTACLE_LAYER = 8, 9
VIEW_MASK = (1 << RUNNER_LAYER) | (1 << OBSTACLE_LAYER)
EYE_HEIGHT = 1.0


def write(path, data):
    with open(f"assets/{path}.json", "w") as f:
        f.write(json.dumps(data, indent=1) + "\n")


def prim(name, shape, pos, size, material):
    return {"name": name, "position": list(pos),
            "components": [{"type": "Primitive", "shape": shape, "size": list(size), "material": f"Materials/{material}"}]}


def sector(name, angle, radius, resolution, kind, ai, material):
    """A view sector child and its fan mesh. `ai` is the path to the guard object, or None."""
    return {"name": name, "position": [0, EYE_HEIGHT, 0],
            "components": [{"type": "SectorView", "viewAngle": angle, "viewRadius": radius, "meshResolution": resolution,
                            "edgeResolveIterations": 4, "edgeDstThreshold": 0.5, "obstacleMask": VIEW_MASK,
                            "targetMask": 1 << RUNNER_LAYER, "m_kNowMeshRender": "ViewMesh",
                            "viewMeshFilter": "ViewMesh", "m_kAiBase": ai, "m_kOutpostType": kind}],
            "children": [{"name": "ViewMesh", "position": [0, -EYE_HEIGHT + 0.05, 0],
                          "components": [{"type": "MeshFilter"},
                                         {"type": "MeshRenderer", "sharedMaterial": f"Materials/{material}"}]}]}


def body(uniform):
    return [prim("Legs", "Box", (0, 0.45, 0), (0.45, 0.9, 0.32), "PoliceTrousers"),
            prim("Torso", "Capsule", (0, 1.15, 0), (0.55, 0.95, 0.5), uniform),
            prim("Head", "Sphere", (0, 1.78, 0), (0.36, 0.36, 0.36), "Skin"),
            prim("Cap", "Cylinder", (0, 1.98, 0), (0.4, 0.12, 0.4), "PoliceTrousers")]


# The fan mesh is drawn 0.05 above the floor; its vertices come from the eye's space, so the
# mesh object is offset back down by the eye height.
write("Materials/ViewNormal", {"name": "ViewNormal", "color": [1.0, 0.95, 0.45, 0.35]})
write("Materials/ViewAlarm", {"name": "ViewAlarm", "color": [1.0, 0.2, 0.15, 0.45], "emission": [0.4, 0.05, 0.0]})
write("Materials/PoliceUniform", {"name": "PoliceUniform", "color": [0.16, 0.24, 0.52, 1]})
write("Materials/PoliceTrousers", {"name": "PoliceTrousers", "color": [0.1, 0.12, 0.2, 1]})
write("Materials/ArrestUniform", {"name": "ArrestUniform", "color": [0.12, 0.12, 0.14, 1]})

write("Anim/Police", {
    "name": "Police", "parameters": [{"name": "walk"}, {"name": "idle"}, {"name": "run"}, {"name": "catch"}],
    "clips": [{"name": "Idle", "length": 2.0, "loop": True}, {"name": "Walk", "length": 1.0, "loop": True},
              {"name": "Run", "length": 0.7, "loop": True}, {"name": "Catch", "length": 0.8}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle",
                "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"},
                           {"name": "Run", "clip": "Run"}, {"name": "Catch", "clip": "Catch"}],
                "transitions": [{"from": s, "to": t, "conditions": [{"parameter": p}]}
                                for t, p in (("Idle", "idle"), ("Walk", "walk"), ("Run", "run"), ("Catch", "catch"))
                                for s in ("Idle", "Walk", "Run", "Catch") if s != t]}]})

# The blow lands 0.4 s into the attack clip.
write("Anim/LightPolice", {
    "name": "LightPolice", "parameters": [{"name": "run"}, {"name": "attack"}],
    "clips": [{"name": "Idle", "length": 2.0, "loop": True}, {"name": "Run", "length": 0.6, "loop": True},
              {"name": "Attack", "length": 0.7, "events": [{"time": 0.4, "function": "AttackAnimationEvent"}]}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle",
                "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"},
                           {"name": "Attack", "clip": "Attack"}],
                "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "run"}]},
                                {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "attack"}]},
                                {"from": "Run", "to": "Attack", "conditions": [{"parameter": "attack"}]}]}]})

write("Role/Police", {
    "name": "Police", "layer": "Guard",
    "components": [{"type": "PoliceAI", "m_kViewFlagObj": "AlertMarker", "m_kSectorView": "Cone",
                    "m_kSectorCircleView": "Circle", "m_fEyeAngle": 50, "m_fEyeDistance": 8, "m_fPoliceSpeed": 2,
                    "m_fCatchSpeed": 3, "m_fRoteTime": 1, "m_specialRoteTime": 0.8, "m_specialRoteDelayTime": 0.3,
                    "m_kCatchRestTime": 5, "m_kMaterials": ["Materials/ViewNormal", "Materials/ViewAlarm"]}],
    "children": [
        {"name": "Body", "components": [{"type": "Animator", "controller": "Anim/Police"}],
         "children": body("PoliceUniform")},
        {"name": "AlertMarker", "active": False,
         "children": [prim("Mark", "Box", (0, 2.55, 0), (0.14, 0.45, 0.14), "Marker"),
                      prim("Dot", "Sphere", (0, 2.2, 0), (0.16, 0.16, 0.16), "Marker")]},
        # The cone takes its opening and reach from m_fEyeAngle and m_fEyeDistance at Init.
        sector("Cone", 50, 8, 0.5, "POLICE", "..", "ViewNormal"),
        sector("Circle", 360, 2.5, 0.1, "POLICE", "..", "ViewNormal"),
    ]})

# Both views of the arrest guard only draw; it runs at speed 5 and attacks within 2 units.
write("Role/LightPolice", {
    "name": "LightPolice", "layer": "Guard",
    "components": [{"type": "Animator", "controller": "Anim/LightPolice"},
                   {"type": "ArrestPolice", "m_speed": 5, "m_arrestPoliceAttackRange": 2, "m_kAnimator": ".",
                    "m_kSectorView": "Cone", "m_kSectorCircleView": "Circle",
                    "m_kMaterials": ["Materials/ViewNormal", "Materials/ViewAlarm"]}],
    "children": [
        *body("ArrestUniform"),
        sector("Cone", 50, 8, 0.5, "NULL", None, "ViewNormal"),
        sector("Circle", 360, 2.5, 0.1, "NULL", None, "ViewNormal"),
    ]})
