#!/usr/bin/env python3
"""Writes the game scene and the small role, prop and effect templates it needs.

Run from the repository root: python3 tools/make_scene.py
"""
import json


def write(path, data):
    with open(f"assets/{path}.json", "w") as f:
        f.write(json.dumps(data, indent=1) + "\n")


def rt(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


STRETCH = dict(pos=(0, 0), size=(0, 0), anchor=(0, 0), anchor_max=(1, 1))


def ui(name, rect, comps=(), children=(), active=True):
    o = {"name": name, "layer": "UI", "components": [rect, *comps]}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def image(sprite, color=(1, 1, 1, 1), raycast=True):
    return {"type": "Image", "sprite": sprite, "color": list(color), "raycastTarget": raycast}


def text(t, size=48, color=(1, 1, 1, 1), align="MiddleCenter"):
    return {"type": "Text", "text": t, "fontSize": size, "color": list(color), "alignment": align, "raycastTarget": False}


def label(name, t, rect, size=48, color=(1, 1, 1, 1), outline=None, align="MiddleCenter"):
    comps = [text(t, size, color, align)]
    if outline:
        comps.append({"type": "Outline", "effectColor": list(outline)})
    return ui(name, rect, comps)


def button(name, rect, sprite, caption, calls, size=56):
    return ui(name, rect, [image(sprite), {"type": "Button", "onClick": calls}],
              [label("Caption", caption, rt(**STRETCH), size)])


names = ["Ace", "Bolt", "Chip", "Dex", "Echo", "Fang", "Gus", "Hawk", "Ivy", "Jinx", "Knox", "Lux", "Moe", "Nova"]

rows = [ui(f"Row{i}", rt((0, 180 - 130 * i), (700, 110)), [image("row_normal"),
                                                              {"type": "UIbase", "Name": "Name", "GJobject": "Badge"}],
           # Rows the ranking fills with pool names keep this look: that of the other runners.
           [label("Name", "", rt(**STRETCH), 52, (90 / 255, 98 / 255, 103 / 255, 1), outline=(1, 1, 1, 1)),
            ui("Badge", rt((-300, 0), (90, 90)), [image("badge_first", raycast=False)], active=False)])
        for i in range(4)]

# The debug panel's controls: the panel's own handlers (three do nothing on purpose) and the
# game controller's debug operations.
def controller(method):
    return {"target": "/GameController", "method": f"GameEntrance.{method}"}


debug_controls = [
    ("ChangeRoleModeButton", "Switch body", ["UIDeBug.OnChangeRoleModeClick", controller("ChangeMainPlayerBody")]),
    ("ChangeCameraButton", "Switch camera", ["UIDeBug.OnChangeCameraClick", controller("ChangeCameraView")]),
    ("MatchRoleAndAIButton", "Match bodies", ["UIDeBug.OnMatchRoleAndAIClick", controller("MatchAiAndMainPlayerBody")]),
    ("CloseAIButton", "Remove rivals", [controller("CloseAIClick")]),
    ("JobPoliceButton", "Toggle job police", [controller("CreateJobPolice")]),
    ("RedEffectButton", "Toggle red overlay", [controller("ShowRedEffect")]),
    ("CloseDebugButton", "Close", ["UIDeBug.OnCloseDebugUIClick"]),
]

canvas = {
    "name": "Canvas",
    "layer": "UI",
    "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        rt(size=(1080, 1920)),
        {"type": "UIcontrol",
         "setback": "SetBack", "setbutton": "SetButton", "bgmbutton": "SetBack/BgmButton",
         "shockbutton": "SetBack/ShockButton", "Rank": "EndUI/WinBack/Rank", "endUI": "EndUI",
         "startUI": "StartUI", "GameUI": "GameUI", "DEBUGUI": "DebugUI",
         "ChangeImage": "row_highlight", "NormalImage": "row_normal",
         "winback": "EndUI/WinBack", "lostback": "EndUI/LostBack", "NoThanks": "EndUI/WinBack/NoThanks",
         "rewardtext": "EndUI/WinBack/SingleButton/RewardText", "doubletext": "EndUI/WinBack/DoubleButton/DoubleText",
         "leveltext": "LevelText", "moneytext": "MoneyText", "m_GameEntrances": "/GameController",
         "AI_Names": names, "ThisSlider": "GameUI/Progress/Bar", "AIParentInSlider": "GameUI/Progress/AIMarkers",
         "m_redImage": "GameUI/RedImage"},
    ],
    "children": [
        ui("StartUI", rt(**STRETCH), [image("start_backdrop", (0, 0, 0, 0.35), raycast=False)], [
            label("Title", "LOCKDOWN DASH", rt((0, 520), (1000, 200)), 110, (1, 0.8, 0.2, 1), (0, 0, 0, 1)),
            label("Hint", "Hold to run. Let go when they look!", rt((0, 330), (1000, 120)), 48),
            button("StartButton", rt((0, -420), (620, 200)), "button_start", "ESCAPE",
                   ["UIcontrol.startgame", {"target": "/GameController", "method": "GameEntrance.UIStartGame"}], 80),
        ]),
        ui("GameUI", rt(**STRETCH), [], [
            ui("TouchHint", rt((0, -300), (420, 420)), [image("hint_hand", raycast=False)],
               [label("Caption", "HOLD TO RUN", rt((0, -260), (700, 100)), 64, outline=(0, 0, 0, 1))]),
            ui("Progress", rt((0, -170), (460, 48), anchor=(0.5, 1)), [image("bar_back", raycast=False)], [
                ui("Bar", rt(**STRETCH), [{"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0,
                                           "handleRect": "Handle"}],
                   [ui("Handle", rt(size=(44, 44)), [image("marker_player", raycast=False)])]),
                ui("StartFlag", rt((-250, 0), (40, 60)), [image("flag_start", raycast=False)]),
                ui("EndFlag", rt((250, 0), (40, 60)), [image("flag_end", raycast=False)]),
                ui("AIMarkers", rt((35, 0), (0, 0), anchor=(0, 0.5)), [], [
                    ui(f"Marker{k}", rt((0, 0), (32, 32)), [image("marker_ai", (0.8, 0.8, 0.8, 1), raycast=False)],
                       active=False) for k in range(8)]),
            ]),
            ui("RedImage", rt(**STRETCH), [image("white", (1, 0, 0, 0), raycast=False)]),
        ], active=False),
        label("LevelText", "Level 1", rt((60, -80), (420, 90), anchor=(0, 1), pivot=(0, 0.5)), 56,
              outline=(0, 0, 0, 1), align="MiddleLeft"),
        label("MoneyText", "0", rt((-160, -80), (300, 90), anchor=(1, 1), pivot=(1, 0.5)), 56, (1, 0.85, 0.3, 1),
              (0, 0, 0, 1), align="MiddleRight"),
        button("SetButton", rt((-70, -80), (100, 100), anchor=(1, 1)), "button_settings", "", ["UIcontrol.SetbackDo"]),
        {"name": "SetBack", "layer": "UI", "scale": [1, 0, 1],
         "components": [rt((-130, -300), (220, 300), anchor=(1, 1)), image("panel", raycast=True)],
         "children": [
             ui("BgmButton", rt((0, 60), (160, 110)), [image("toggle_music"), {"type": "Button", "onClick": ["UIcontrol.bgmclick"]}],
                [ui("Off", rt(**STRETCH), [image("toggle_off", raycast=False)], active=False)]),
             ui("ShockButton", rt((0, -70), (160, 110)), [image("toggle_vibration"), {"type": "Button", "onClick": ["UIcontrol.shockclick"]}],
                [ui("Off", rt(**STRETCH), [image("toggle_off", raycast=False)], active=False)]),
         ]},
        ui("EndUI", rt(**STRETCH), [image("white", (0, 0, 0, 0.55))], [
            ui("WinBack", rt(size=(900, 1300)), [image("panel_win"), {"type": "Animator", "controller": "Anim/Panel"}], [
                label("Title", "ESCAPED!", rt((0, 520), (800, 150)), 96, (1, 0.85, 0.2, 1), (0, 0, 0, 1)),
                ui("Rank", rt((0, 100), (760, 560)), [], rows),
                ui("SingleButton", rt((0, -260), (400, 120)), [image("button_plain"),
                                                               {"type": "Button", "onClick": ["UIcontrol.SingleClick"]}],
                   [label("RewardText", "200", rt(**STRETCH), 72, (1, 0.85, 0.3, 1), (0, 0, 0, 1))]),
                ui("DoubleButton", rt((0, -420), (560, 160)),
                   [image("button_video"), {"type": "Button", "onClick": ["UIcontrol.DoubleClick"]}],
                   [ui("VideoIcon", rt((-165, 4), (120, 90)), [image("icon_video", raycast=False)]),
                    label("DoubleText", "400", rt((60, 0), (300, 120)), 72)]),
                # Declining the video takes the single reward.
                ui("NoThanks", rt((0, -570), (360, 90)), [image("button_plain"),
                                                         {"type": "Button", "onClick": ["UIcontrol.SingleClick"]}],
                   [label("Caption", "No, thanks", rt(**STRETCH), 44)]),
            ], active=False),
            ui("LostBack", rt(size=(900, 900)), [image("panel_lost"), {"type": "Animator", "controller": "Anim/Panel"}], [
                label("Title", "CAUGHT!", rt((0, 280), (800, 150)), 96, (1, 0.3, 0.25, 1), (0, 0, 0, 1)),
                button("RetryButton", rt((0, -220), (520, 170)), "button_retry", "TRY AGAIN", ["UIcontrol.resetgame"]),
            ], active=False),
        ], active=False),
        # A faint corner control opens the developers' panel; the panel pauses play while it is up.
        ui("DebugButton", rt((60, 60), (100, 100), anchor=(0, 0)), [
            image("white", (1, 1, 1, 0.08)),
            {"type": "Button", "onClick": ["UIcontrol.ShowDebugClick", {"target": "../DebugUI", "method": "Transform.Show"}]}]),
        ui("DebugUI", rt(**STRETCH), [image("white", (0, 0, 0, 0.6)), {"type": "UIDeBug"}], [
            button(name, rt((0, 560 - 170 * i), (640, 130)), "button_plain", caption, calls, 48)
            for i, (name, caption, calls) in enumerate(debug_controls)
        ], active=False),
    ],
}

scene = {
    "name": "Game",
    "children": [
        canvas,
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "AdsManager", "components": [{"type": "AdsManager", "aimInterstitialAdTime": 15}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [4, 6, -14], "rotation": [21.5, -23.2, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "backgroundColor": [0.12, 0.13, 0.16, 1]},
                        {"type": "CameraFollow", "m_speed": 3}]},
        {"name": "Roles"},
        {"name": "Police"},
        {"name": "Car"},
        {"name": "Cover"},
        {"name": "GameController", "tag": "GameController",
         "components": [{"type": "GameEntrance", "roleparent": "/Roles", "m_kCameraFollowLogic": "/Main Camera",
                         "m_kCarParent": "/Car", "m_kCoverParent": "/Cover", "m_kPoliceParent": "/Police"}]},
    ],
}
write("Scene/Game", scene)

write("Anim/Panel", {"name": "Panel", "parameters": [{"name": "show"}],
                     "clips": [{"name": "Hidden", "length": 0.1}, {"name": "Show", "length": 0.4}],
                     "layers": [{"name": "Base Layer", "defaultState": "Hidden",
                                 "states": [{"name": "Hidden", "clip": "Hidden"}, {"name": "Shown", "clip": "Show"}],
                                 "transitions": [
                                     {"from": "Hidden", "to": "Shown", "conditions": [{"parameter": "show"}]},
                                     {"from": "Shown", "to": "Hidden", "conditions": [{"parameter": "show", "value": False}]}]}]})

write("Anim/Car", {"name": "Car", "parameters": [{"name": "Jump"}, {"name": "Open"}],
                   "clips": [{"name": "Wait", "length": 1, "loop": True}, {"name": "Open", "length": 0.5},
                             {"name": "JumpIn", "length": 0.4}],
                   "layers": [{"name": "Base Layer", "defaultState": "Wait",
                               "states": [{"name": "Wait", "clip": "Wait"}, {"name": "Open", "clip": "Open"},
                                          {"name": "JumpIn", "clip": "JumpIn"}],
                               "transitions": [
                                   {"from": "*", "to": "Open", "conditions": [{"parameter": "Open"}]},
                                   {"from": "*", "to": "JumpIn", "conditions": [{"parameter": "Jump"}]}]}]})

write("Anim/Cover", {"name": "Cover", "parameters": [],
                     "clips": [{"name": "Close", "length": 0.5}, {"name": "open_2", "length": 0.6}],
                     "layers": [{"name": "Base Layer", "defaultState": "Close",
                                 "states": [{"name": "Close", "clip": "Close"}, {"name": "open_2", "clip": "open_2"}]}]})

write("Role/Car", {
    "name": "Car", "layer": "Prop",
    "components": [{"type": "CarAnimation", "m_fCarSpeed": 9}],
    "children": [
        {"name": "Car_anima", "components": [{"type": "Animator", "controller": "Anim/Car"}], "children": [
            {"name": "Body", "position": [0, 0.9, 0], "components": [
                {"type": "Primitive", "shape": "Box", "size": [2.2, 1.2, 4.4], "material": "Materials/Car"}]},
            {"name": "Cabin", "position": [0, 1.85, -0.3], "components": [
                {"type": "Primitive", "shape": "Box", "size": [2.0, 0.8, 2.4], "material": "Materials/CarWindow"}]},
        ]},
    ]})

write("Role/Cover", {
    "name": "Cover", "layer": "Prop",
    "components": [{"type": "CoverAi"}],
    "children": [
        {"name": "Lid", "components": [{"type": "Animator", "controller": "Anim/Cover"}], "children": [
            {"name": "Shape", "position": [0, 0.6, 0], "components": [
                {"type": "Primitive", "shape": "Box", "size": [1.6, 1.2, 1.2], "material": "Materials/Cover"}]}]},
    ]})

write("Level/Smoke_trill", {
    "name": "Smoke_trill",
    "components": [{"type": "ParticleSystem", "duration": 1.5, "loop": False, "playOnAwake": True,
                    "startColor": [0.85, 0.85, 0.85, 0.9], "startSize": 1.2, "startLifetime": 1.2, "startSpeed": 2,
                    "rate": 40, "material": "Materials/Smoke"},
                   {"type": "EffectAction", "m_fActiveTime": 2}]})

write("Effect/WhiteSmokeExplosion", {
    "name": "WhiteSmokeExplosion", "active": True,
    "components": [{"type": "ParticleSystem", "duration": 1.0, "loop": False, "playOnAwake": True,
                    "startColor": [1, 1, 1, 0.9], "startSize": 1.5, "startLifetime": 0.8, "startSpeed": 3,
                    "rate": 60, "material": "Materials/SmokeWhite"}]})
