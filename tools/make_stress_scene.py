#!/usr/bin/env python3
"""Writes content/scenes/Stress.json: the worst a level may ask of a frame, all at once.

A 70 m square yard with a navigation surface. In the middle 500 loose boxes fall from a loose stack and
tumble into a pile; around them stand 20 enemies that the stress benchmark knocks down together, so 20
ragdolls fall while the boxes do; in two bands north and south 200 patrolling enemies walk between two
points each. The player waits in a closed pen on the east edge so that no enemy reaches it, and an
overview camera sees the whole yard. The scene is not in the build list.

Usage: make_stress_scene.py [-o SCENE]
"""
from __future__ import annotations

import argparse
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
HALF = 35.0
BOXES = 500
RAGDOLLS = 20
PATROLLERS = 200


def r4(v: float) -> float:
    return round(v, 4)


def block(name: str, centre, size, material: str, collider=True, casts_shadow=True) -> dict:
    components = [{"type": "BoxCollider"}] if collider else []
    renderer = {"type": "MeshRenderer", "material": material}
    if not casts_shadow:
        renderer["castShadows"] = False  # nothing lies below the ground for it to shade
    components += [{"type": "MeshFilter", "mesh": "Cube"}, renderer]
    return {"name": name, "position": [r4(v) for v in centre], "scale": [r4(v) for v in size],
            "components": components}


def level() -> dict:
    wall = "Materials/Sandbox/Wall"
    side = 2 * HALF
    children = [block("Ground", (0, -0.5, 0), (side + 2, 1, side + 2), "Materials/Sandbox/Ground",
                      casts_shadow=False)]
    for name, centre, size in (("North", (0, 1, HALF + 0.5), (side + 2, 2, 1)),
                               ("South", (0, 1, -HALF - 0.5), (side + 2, 2, 1)),
                               ("East", (HALF + 0.5, 1, 0), (1, 2, side)),
                               ("West", (-HALF - 0.5, 1, 0), (1, 2, side))):
        children.append(block(f"Wall {name}", centre, size, wall))
    # The player's pen: three walls against the east wall, tall enough to block every vision ray.
    for name, centre, size in (("Pen North", (31.5, 1.5, 3), (6, 3, 0.5)),
                               ("Pen South", (31.5, 1.5, -3), (6, 3, 0.5)),
                               ("Pen West", (28.75, 1.5, 0), (0.5, 3, 6))):
        children.append(block(name, centre, size, wall))
    return {"name": "Level", "components": [{"type": "NavMeshSurface", "agentRadius": 0.35}],
            "children": children}


def boxes() -> dict:
    # A loose stack 8 by 8 wide, each box a little turned, as the physics benchmark stacks its boxes.
    side = 8
    children = []
    materials = ["Destructibles/Materials/Box", "Capture/Materials/Wood", "Destructibles/Materials/Prop"]
    for i in range(BOXES):
        x, z, y = i % side, (i // side) % side, i // (side * side)
        obj = block(f"Body {i}", ((x - side / 2 + 0.5) * 1.6, 2 + y * 1.6, (z - side / 2 + 0.5) * 1.6),
                    (1, 1, 1), materials[i % 3])
        obj["rotation"] = [i * 7 % 30, i * 13 % 90, 0]
        obj["components"].insert(0, {"type": "Rigidbody", "mass": 1})
        children.append(obj)
    return {"name": "Bodies", "children": children}


def ragdolls() -> list:
    result = []
    for i in range(RAGDOLLS):
        angle = 2 * math.pi * i / RAGDOLLS
        result.append({"template": "Enemies/Enemy", "name": f"Ragdoll {i}",
                       "position": [r4(11 * math.cos(angle)), 0, r4(11 * math.sin(angle))],
                       "rotation": [0, r4(90 - math.degrees(angle)), 0]})
    return result


def patrollers() -> tuple[list, dict]:
    enemies, points = [], []
    columns, rows = 20, PATROLLERS // 40
    n = 0
    for band in (1, -1):
        for row in range(rows):
            for column in range(columns):
                x = -28.5 + column * 3
                z = band * (17 + row * 3)
                a, b = f"Point {n}a", f"Point {n}b"
                points += [{"name": a, "position": [r4(x - 1.2), 0, z]},
                           {"name": b, "position": [r4(x + 1.2), 0, z]}]
                enemies.append({
                    "template": "Enemies/PatrollingEnemy", "name": f"Patroller {n}", "position": [x, 0, z],
                    "overrides": [{"type": "PatrollingEnemyController", "patrollingDuration": 0.5,
                                   "patrolPoints": [f"PatrolPoints/{a}", f"PatrolPoints/{b}"]}],
                })
                n += 1
    return enemies, {"name": "PatrolPoints", "children": points}


def scene() -> dict:
    enemies, points = patrollers()
    return {
        "comment": "Written by tools/make_stress_scene.py: 500 loose bodies, 200 walking agents and 20 enemies "
                   "to knock down at once. Not in the build list; bench/stress_bench.cpp loads it.",
        "objects": [
            {"name": "GameManager", "components": [{"type": "GameManager", "enemyManager": "Enemies"}]},
            {"name": "Enemies", "components": [{"type": "EnemyManager"}]},
            {"name": "PhysicsSettings", "components": [{"type": "PhysicsSettings",
                                                        "ignoreLayerCollisions": [[9, 12]]}]},
            {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.1,
                                                                      "shadows": 2}]},
            level(),
            {
                "template": "Player", "name": "Player", "position": [32, 0, 0], "layer": 9,
                "overrides": [{"type": "PlayerController", "captureZone": "Player/Body/CaptureRig/CaptureZone",
                               "captureManager": "Player/Body/CaptureRig",
                               "forwardMovementDirection": [0, 0, 1]}],
                "children": [{"under": "Body", "template": "Capture/CaptureRig",
                              "overrides": [{"path": "CaptureZone", "type": "CaptureZoneController",
                                             "playerController": "Player"}]}],
            },
            {"template": "CameraRig", "name": "CameraRig",
             "overrides": [{"path": "GameplayCamera", "type": "VirtualCamera",
                            "follow": "Player/CameraBodyTarget"}]},
            {"name": "Overview", "position": [0, 52, -46], "rotation": [48, 0, 0],
             "components": [{"type": "VirtualCamera", "priority": 50, "fieldOfView": 55}]},
            boxes(),
            {"name": "Ragdolls", "children": ragdolls()},
            points,
            {"name": "Patrollers", "children": enemies},
        ],
    }


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-o", "--output", type=pathlib.Path, default=ROOT / "content" / "scenes" / "Stress.json")
    args = parser.parse_args()
    args.output.write_text(json.dumps(scene(), indent=1) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
