#!/usr/bin/env python3
"""Writes the room templates of generated levels (content/resources/Level/Rooms/*.json) and the level scenes
that generate from them (content/scenes/GeneratedLevel*.json).

Every room stands on the same 14 x 14 floor with its root at the floor's centre, so that a chain of rooms
joined by 8-metre bridges lies on a grid and never overlaps: a room that is left through one side is never
entered from that side, so a row of rooms runs one way until a top exit turns the chain forward.

Entrances and exits sit at the middle of the floor's edges (down = -z, top = +z, left = -x, right = +x);
a side with an entrance or an exit has a gap in its low wall. Each room's entry trigger covers its inside,
so the player sets it off a step past the bridge. Props carve the navigation, so they stand in the corners,
clear of the cross between the openings.

Usage: make_rooms.py            (re)write every room template and generated scene
       make_rooms.py --check    fail when a file differs from what this script writes
"""
from __future__ import annotations

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "resources" / "Level" / "Rooms"
HALF = 7.0
GAP = 3.6
WALL_H = 1.0
WALL_T = 0.5
FLOOR = "Level/Materials/RoomFloor"
WALL = "Level/Materials/RoomWall"


def box(name, pos, scale, material, collider=True, casts_shadow=True):
    comps = []
    if collider:
        comps.append({"type": "BoxCollider"})
    renderer = {"type": "MeshRenderer", "material": material}
    if not casts_shadow:
        renderer["castShadows"] = False  # nothing lies below a floor for it to shade
    comps += [{"type": "MeshFilter", "mesh": "Cube"}, renderer]
    return {"name": name, "position": list(pos), "scale": list(scale), "components": comps}


def walls(open_sides):
    out = []
    y = WALL_H / 2
    for side in ("down", "top", "left", "right"):
        along_x = side in ("down", "top")
        c = -HALF if side in ("down", "left") else HALF
        c += (WALL_T / 2) * (-1 if c < 0 else 1) * 0  # the wall's inner face on the floor's edge
        if side not in open_sides:
            pos = (0, y, c) if along_x else (c, y, 0)
            scale = (2 * HALF + WALL_T, WALL_H, WALL_T) if along_x else (WALL_T, WALL_H, 2 * HALF + WALL_T)
            out.append(box(f"Wall{side.title()}", pos, scale, WALL))
            continue
        seg = HALF - GAP / 2 + WALL_T / 2
        mid = GAP / 2 + seg / 2
        for sign, tag in ((-1, "A"), (1, "B")):
            pos = (sign * mid, y, c) if along_x else (c, y, sign * mid)
            scale = (seg, WALL_H, WALL_T) if along_x else (WALL_T, WALL_H, seg)
            out.append(box(f"Wall{side.title()}{tag}", pos, scale, WALL))
    return out


def points(enters, exits):
    spots = {"down": (0, 0, -HALF), "top": (0, 0, HALF), "left": (-HALF, 0, 0), "right": (HALF, 0, 0)}
    kids = []
    for s in enters:
        kids.append({"name": f"Enter{s.title()}", "position": list(spots[s])})
    for s in exits:
        kids.append({"name": f"Exit{s.title()}", "position": list(spots[s])})
    return {"name": "Points", "children": kids}


def enemy(room, name, pos, patrol=None, rotate=0, turner=False):
    o = {"template": "Enemies/PatrollingEnemy", "name": name, "position": list(pos), "rotation": [0, rotate, 0]}
    if patrol:
        ov = {"type": "PatrollingEnemyController", "patrolPoints": [f"{room}/Patrol/{p}" for p in patrol]}
        if turner:
            ov["patrolType"] = "RotateToPoint"
            ov["rotateToPointSpeed"] = 60
        o["overrides"] = [ov]
    return o


def at(tpl, name, pos, rotate=0):
    o = {"template": tpl, "name": name, "position": list(pos)}
    if rotate:
        o["rotation"] = [0, rotate, 0]
    return o


def barrel(name, x, z):
    return at("Destructibles/Barrel", name, (x, 0.6, z))


def crate(name, x, z):
    return at("Destructibles/Box", name, (x, 0.5, z))


# Only the player counts as entering a room; a trigger that met everything would run a deep penetration
# search against every enemy part, hearing range and box inside the room on every step.
ROOM_ENTRY_LAYER = 30


def room(name, comment, enters, exits, content, patrol=None, variants=None):
    open_sides = set(enters) | set(exits)
    p = lambda s, kind: [f"{name}/Points/{kind}{s.title()}"] if s in (enters if kind == "Enter" else exits) else []
    desc = {
        "type": "RoomDescription",
        "hasLeftEnters": "left" in enters,
        "hasDownEnters": "down" in enters,
        "hasRightEnters": "right" in enters,
        "enterDownPoints": p("down", "Enter"),
        "enterLeftPoints": p("left", "Enter"),
        "enterRightPoints": p("right", "Enter"),
        "hasLeftExits": "left" in exits,
        "hasTopExits": "top" in exits,
        "hasRightExits": "right" in exits,
        "exitTopPoints": p("top", "Exit"),
        "exitLeftPoints": p("left", "Exit"),
        "exitRightPoints": p("right", "Exit"),
        "colliderListeners": [f"{name}/EntryTrigger"],
    }
    children = [box("Floor", (0, -0.5, 0), (2 * HALF, 1, 2 * HALF), FLOOR, casts_shadow=False)]
    children += walls(open_sides)
    children.append(points(enters, exits))
    children.append({"name": "EntryTrigger", "position": [0, 1, 0], "layer": ROOM_ENTRY_LAYER,
                     "components": [{"type": "BoxCollider", "isTrigger": True, "size": [11, 2, 11]},
                                    {"type": "ColliderListener"}]})
    if patrol:
        children.append({"name": "Patrol", "children": [{"name": k, "position": list(v)} for k, v in patrol.items()]})
    if variants:
        weights, kids = variants
        children.append({"name": "Variant",
                         "components": [{"type": "ChildRandomizer",
                                         "childs": [{"m_childObj": f"{name}/Variant/{k['name']}",
                                                     "chanceOfSpawning": w} for k, w in zip(kids, weights)]}],
                         "children": kids})
    children += content
    return {"objects": [{"name": name, "comment": comment, "components": [desc], "children": children}]}


def rooms():
    R = {}
    R["Hall"] = room("Hall", "Straight on: one guard walks the far wall, barrels by the door.",
                     ["down"], ["top"],
                     [enemy("Hall", "Guard", (-3, 0, 4), ["A", "B"]), barrel("Barrel A", -4, -3),
                      barrel("Barrel B", 4, -4), crate("Box", 4.5, 3.5)],
                     patrol={"A": (-4, 0, 4.5), "B": (4, 0, 4.5)})
    R["Yard"] = room("Yard", "Entered from below or the left; left through the top or the right. A guard and a "
                     "random extra by the right gap.",
                     ["down", "left"], ["top", "right"],
                     [enemy("Yard", "Guard", (2, 0, 3), ["A", "B"]), barrel("Barrel A", -4, 3),
                      barrel("Barrel B", -4.5, 4)],
                     patrol={"A": (3, 0, 4), "B": (3, 0, -3)},
                     variants=([5, 3, 2], [
                         {"name": "Barrels", "children": [barrel("Barrel C", 4, -4), barrel("Barrel D", 4.5, -3.2)]},
                         enemy("Yard", "Extra Guard", (4.5, 0, -4.5), rotate=-90),
                         {"name": "Nothing"}]))
    R["Depot"] = room("Depot", "Entered from below or the right; left through the top or the left. Crates and a "
                      "turning guard.",
                      ["down", "right"], ["top", "left"],
                      [enemy("Depot", "Watcher", (-3, 0, 3), ["A", "B"], turner=True),
                       crate("Box A", 4, 4), crate("Box B", 4.5, 3), barrel("Barrel A", -4, -4),
                       barrel("Barrel B", -3.2, -4.5)],
                      patrol={"A": (-5, 0, 0), "B": (0, 0, 5)})
    R["Crossing"] = room("Crossing", "Entered from below; left through any other side. Two guards cross.",
                         ["down"], ["left", "top", "right"],
                         [enemy("Crossing", "Guard A", (-4, 0, 2), ["A", "B"]),
                          enemy("Crossing", "Guard B", (4, 0, -2), ["B", "A"]),
                          barrel("Barrel A", -4, -4), barrel("Barrel B", 4, -4), barrel("Barrel C", 4.5, -3.2)],
                         patrol={"A": (-4, 0, 3), "B": (4, 0, 3)})
    R["CornerLeft"] = room("CornerLeft", "Entered from below or the right; left only through the left.",
                           ["down", "right"], ["left"],
                           [enemy("CornerLeft", "Guard", (-3, 0, -3), ["A", "B"]), barrel("Barrel A", 4, 4),
                            barrel("Barrel B", 4.5, 3.2), crate("Box", -4, 4)],
                           patrol={"A": (-4, 0, -4), "B": (-4, 0, 3)})
    R["CornerRight"] = room("CornerRight", "Entered from below or the left; left only through the right.",
                            ["down", "left"], ["right"],
                            [enemy("CornerRight", "Guard", (3, 0, 3), ["A", "B"]), barrel("Barrel A", -4, 4),
                             barrel("Barrel B", -4.5, 3.2)],
                            patrol={"A": (4, 0, 3), "B": (4, 0, -4)})
    R["Gallery"] = room("Gallery", "Entered from any side; left through the top. A random guard or crates.",
                        ["down", "left", "right"], ["top"],
                        [barrel("Barrel A", -4, 3.5), barrel("Barrel B", 4, 3.5), barrel("Barrel C", 4, -4)],
                        variants=([6, 4], [
                            enemy("Gallery", "Guard", (0, 0, 5), rotate=180),
                            {"name": "Crates", "children": [crate("Box A", -4, -4), crate("Box B", -4.5, -3)]}]))
    R["TurnUp"] = room("TurnUp", "Entered from the left; left through the top. Two guards by the top gap.",
                       ["left"], ["top"],
                       [enemy("TurnUp", "Guard A", (-2, 0, 4), rotate=180),
                        enemy("TurnUp", "Guard B", (2, 0, 4), ["A", "B"]), barrel("Barrel A", 4, -4),
                        barrel("Barrel B", 3.2, -4.5)],
                       patrol={"A": (3, 0, 4), "B": (3, 0, -2)})
    R["Barracks"] = room("Barracks", "Entered from the right; left through the top. A guard among crates.",
                         ["right"], ["top"],
                         [enemy("Barracks", "Guard", (-2, 0, 3), ["A", "B"]), crate("Box A", 4, 4),
                          crate("Box B", -4, -4), barrel("Barrel A", 4, -4), barrel("Barrel B", 3.2, -4.5)],
                         patrol={"A": (-4, 0, 4), "B": (2, 0, 4.5)})
    R["BossArena"] = room("BossArena", "The boss room: entered from any side, left through the top; four guards "
                          "and a barrel in each corner.",
                          ["down", "left", "right"], ["top"],
                          [enemy("BossArena", "Guard A", (-4, 0, 4), ["A", "B"]),
                           enemy("BossArena", "Guard B", (4, 0, 4), ["B", "A"]),
                           enemy("BossArena", "Guard C", (-4, 0, -3), rotate=45),
                           enemy("BossArena", "Guard D", (4, 0, -3), rotate=-45),
                           barrel("Barrel A", -3.5, 3.5), barrel("Barrel B", 3.5, 3.5), barrel("Barrel C", -3.5, -4.5),
                           barrel("Barrel D", 3.5, -4.5), crate("Box", 4.8, 4.8)],
                          patrol={"A": (-4, 0, 5), "B": (4, 0, 5)})
    R["Emergency"] = room("Emergency", "A quiet room that fits anywhere: entered from any side, left through the "
                          "top.",
                          ["down", "left", "right"], ["top"],
                          [barrel("Barrel A", -4, 4), crate("Box", 4, -4)])
    finish = lambda n: at("Interactables/FinishElevator", "Finish", (0, 0, 4))
    R["FinishLift"] = room("FinishLift", "A finish room: the lift stands at the far wall.", ["down"], [],
                           [finish("FinishLift"), barrel("Barrel A", -4, -3), barrel("Barrel B", 4, -3)])
    R["FinishGuarded"] = room("FinishGuarded", "A finish room with a guard before the lift.", ["down"], [],
                              [finish("FinishGuarded"), enemy("FinishGuarded", "Guard", (-3, 0, 1), ["A", "B"]),
                               barrel("Barrel A", 4, -3), barrel("Barrel B", 4.5, -4)],
                              patrol={"A": (-4, 0, 1), "B": (4, 0, 1)})
    return R


def start_room():
    data = room("StartRoom", "The room the chain starts from; the player stands in it. Never blocks.", [], ["top"], [])
    obj = data["objects"][0]
    obj["components"][0]["colliderListeners"] = []
    obj["components"][0]["exitTopPoints"] = ["Level/StartRoom/Points/ExitTop"]
    obj["children"] = [c for c in obj["children"] if c["name"] != "EntryTrigger"]
    return obj


def scene(name, comment, generator):
    gen = {"type": "LevelGenerator",
           # Walls a darker, other hue than the floor beneath them at every point of the cycle.
           "gradientMaterialPairs": [{"material": FLOOR, "gradient": {"colorKeys": [
               {"color": [0.55, 0.62, 0.78, 1], "time": 0}, {"color": [0.5, 0.72, 0.5, 1], "time": 0.35},
               {"color": [0.82, 0.7, 0.45, 1], "time": 0.7}, {"color": [0.55, 0.62, 0.78, 1], "time": 1}]}},
               {"material": WALL, "gradient": {"colorKeys": [
                   {"color": [0.42, 0.38, 0.48, 1], "time": 0}, {"color": [0.44, 0.36, 0.3, 1], "time": 0.35},
                   {"color": [0.32, 0.4, 0.5, 1], "time": 0.7}, {"color": [0.42, 0.38, 0.48, 1], "time": 1}]}}],
           "bridgeDistance": 8,
           "startRoomDescription": "Level/StartRoom",
           "emergencyGenerationRoom": "Level/Rooms/Emergency",
           "bossRoom": "Level/Rooms/BossArena",
           "roomsPrefabs": [f"Level/Rooms/{r}" for r in ORDINARY],
           "finishPrefabs": ["Level/Rooms/FinishLift", "Level/Rooms/FinishGuarded"],
           "bridgePrefab": "Interactables/Bridge",
           "navMeshSurface": "Level"}
    gen.update(generator)
    return {"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "enemyManager": "Enemies"}]},
        {"template": "Services/LevelServices", "name": "Services"},
        {"name": "Enemies", "components": [{"type": "EnemyManager"}]},
        {"name": "PhysicsSettings",
         "comment": f"The player (layer 9) walks through what it holds (layer 12). A room's entry trigger (layer "
                    f"{ROOM_ENTRY_LAYER}) meets the player alone. What is thrown off an open side stops well below "
                    f"the fall zone instead of falling for the rest of the level.",
         "components": [{"type": "PhysicsSettings", "fallLimit": -30, "ignoreLayerCollisions": [[9, 12]] + [
             [ROOM_ENTRY_LAYER, layer] for layer in range(32) if layer != 9]}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.1, "shadows": 2}]},
        {"name": "Level", "comment": comment,
         "components": [{"type": "NavMeshSurface", "agentRadius": 0.35, "buildOnLoad": False}],
         "children": [start_room(), {"name": "Generator", "components": [gen]}]},
        {"name": "FallZone", "comment": "Whoever walks off an open side falls here and the attempt ends.",
         "position": [0, -8, 0],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [800, 2, 800]}, {"type": "DeathTrigger"}]},
        {"template": "Player", "name": "Player", "position": [0, 0, -2], "layer": 9,
         "overrides": [{"type": "PlayerController", "captureZone": "Player/Body/CaptureRig/CaptureZone",
                        "captureManager": "Player/Body/CaptureRig", "forwardMovementDirection": [0, 0, 1]}],
         "children": [{"under": "Body", "template": "Capture/CaptureRig",
                       "overrides": [{"path": "CaptureZone", "type": "CaptureZoneController",
                                      "playerController": "Player"}]}]},
        {"template": "CameraRig", "name": "CameraRig",
         "overrides": [{"path": "GameplayCamera", "type": "VirtualCamera", "follow": "Player/CameraBodyTarget"}]},
    ]}


ORDINARY = ["Hall", "Yard", "Depot", "Crossing", "CornerLeft", "CornerRight", "Gallery", "TurnUp", "Barracks"]
SCENES = {
    "GeneratedLevel1": ("A level assembled at load: five rooms after the start room, a boss room every fourth "
                        "level, a finish room through a top exit.", {}),
    "GeneratedLevel2": ("A shorter generated level with its own seed offset: four rooms, then the finish.",
                        {"roomsCount": 4, "seedOffset": 7}),
}


def main():
    check = "--check" in sys.argv[1:]
    bad = 0
    OUT.mkdir(parents=True, exist_ok=True)
    for name, data in rooms().items():
        text = json.dumps(data, indent=1) + "\n"
        path = OUT / f"{name}.json"
        if check:
            if not path.exists() or path.read_text() != text:
                print(f"{path}: differs from tools/make_rooms.py", file=sys.stderr)
                bad += 1
        else:
            path.write_text(text)
    for name, (comment, fields) in SCENES.items():
        text = json.dumps(scene(name, comment, fields), indent=1) + "\n"
        path = ROOT / "content" / "scenes" / f"{name}.json"
        if check:
            if not path.exists() or path.read_text() != text:
                print(f"{path}: differs from tools/make_rooms.py", file=sys.stderr)
                bad += 1
        else:
            path.write_text(text)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
