#!/usr/bin/env python3
"""Writes the person rig made of primitives that enemies and the player share: a ragdoll of a hips body and
ten jointed limbs (torso, head, upper arms, forearms, thighs, shins), each bone's origin at its joint, with
hands whose fingers follow the claw wave. Run from the repository root:
    tools/make_character_rig.py
It writes content/resources/Characters/EnemyRig.json and PlayerRig.json (the same bones, other materials
and layers) and content/resources/Enemies/Enemy.json, the standing enemy built on the rig.

A level gives the player the rig as a child of its model, hides the capsule body and points the controller
at the rig's ragdoll:
    {"template": "Player", "name": "Player",
     "overrides": [{"type": "PlayerController", "ragDollController": "Player/Body/Model/Rig"},
                   {"path": "Body/Model/Torso", "type": "MeshRenderer", "enabled": false},
                   {"path": "Body/Model/Visor", "type": "MeshRenderer", "enabled": false}],
     "children": [{"under": "Body/Model", "template": "Characters/PlayerRig", "name": "Rig"}]}
The Player template itself keeps its capsule: any body added to the sandbox changes how its shipped demo
replay plays out."""
import json
import os
import re

# name, parent, local position, mass, collider, joint (twist limits, swing1, swing2), visual mesh
# collider: ("box", centre, size) | ("sphere", centre, radius) | ("capsule", centre, radius, height)
BONES = [
    ("Hips", None, [0, 0.95, 0], 10, ("box", [0, 0, 0], [0.34, 0.22, 0.2]), None),
    ("Torso", "Hips", [0, 0.11, 0], 12, ("box", [0, 0.26, 0], [0.42, 0.5, 0.22]),
     ([0, 1, 0], [1, 0, 0], -15, 15, 30, 20)),
    ("Head", "Hips/Torso", [0, 0.53, 0], 4, ("sphere", [0, 0.15, 0], 0.14),
     ([0, 1, 0], [1, 0, 0], -40, 40, 35, 30)),
    ("UpperArmL", "Hips/Torso", [-0.27, 0.46, 0], 2, ("capsule", [0, -0.15, 0], 0.065, 0.32),
     ([0, -1, 0], [0, 0, 1], -30, 30, 70, 50)),
    ("ForearmL", "Hips/Torso/UpperArmL", [0, -0.3, 0], 1.5, ("capsule", [0, -0.13, 0], 0.055, 0.28),
     ([0, -1, 0], [1, 0, 0], -10, 10, 75, 5)),
    ("UpperArmR", "Hips/Torso", [0.27, 0.46, 0], 2, ("capsule", [0, -0.15, 0], 0.065, 0.32),
     ([0, -1, 0], [0, 0, 1], -30, 30, 70, 50)),
    ("ForearmR", "Hips/Torso/UpperArmR", [0, -0.3, 0], 1.5, ("capsule", [0, -0.13, 0], 0.055, 0.28),
     ([0, -1, 0], [1, 0, 0], -10, 10, 75, 5)),
    ("ThighL", "Hips", [-0.1, -0.08, 0], 5, ("capsule", [0, -0.21, 0], 0.085, 0.44),
     ([0, -1, 0], [1, 0, 0], -15, 15, 60, 25)),
    ("ShinL", "Hips/ThighL", [0, -0.42, 0], 3, ("capsule", [0, -0.2, 0], 0.07, 0.42),
     ([0, -1, 0], [1, 0, 0], -5, 5, 70, 5)),
    ("ThighR", "Hips", [0.1, -0.08, 0], 5, ("capsule", [0, -0.21, 0], 0.085, 0.44),
     ([0, -1, 0], [1, 0, 0], -15, 15, 60, 25)),
    ("ShinR", "Hips/ThighR", [0, -0.42, 0], 3, ("capsule", [0, -0.2, 0], 0.07, 0.42),
     ([0, -1, 0], [1, 0, 0], -5, 5, 70, 5)),
]


def mesh(name, primitive, position, scale, material, rotation=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshFilter", "mesh": primitive},
                        {"type": "MeshRenderer", "material": material}]}
    if rotation:
        o["rotation"] = rotation
    return o


def visual(collider, material):
    kind = collider[0]
    if kind == "box":
        # Rounded rather than boxy: a capsule (tall bones) or a sphere (the hips) over the box's size.
        w, h, d = collider[2]
        if h > w:
            return mesh("Mesh", "Capsule", collider[1], [w * 1.05, h * 0.55, d * 1.2], material)
        return mesh("Mesh", "Sphere", collider[1], [w * 1.05, h * 1.2, d * 1.2], material)
    if kind == "sphere":
        d = collider[2] * 2
        return mesh("Mesh", "Sphere", collider[1], [d, d, d], material)
    r, h = collider[2], collider[3]
    return mesh("Mesh", "Capsule", collider[1], [r * 2, h / 2, r * 2], material)


def collider_component(collider):
    kind = collider[0]
    if kind == "box":
        return {"type": "BoxCollider", "center": collider[1], "size": collider[2]}
    if kind == "sphere":
        return {"type": "SphereCollider", "center": collider[1], "radius": collider[2]}
    return {"type": "CapsuleCollider", "center": collider[1], "radius": collider[2], "height": collider[3],
            "direction": 1}


def hand(side, skin, claw, follow, finger):
    # Palm and three fingers; the fingers hang from a knuckle that the claw wave turns.
    # Turned over so the tips are the mesh's upper half, which the claw shader bends with _ClawBend.
    fingers = [mesh("Finger%d" % i, "Cube", [x, -0.04, 0.0], [0.022, 0.08, 0.025], finger, [0, 0, 180])
               for i, x in enumerate([-0.03, 0, 0.03])]
    knuckle = {"name": "Claw", "position": [0, -0.05, 0.0], "children": fingers}
    if follow:
        knuckle["components"] = [{"type": "ClawBendFollower", "axis": [1, 0, 0], "maxAngle": 70}]
    return {"name": "Hand" + side, "position": [0, -0.28, 0],
            "children": [mesh("Palm", "Cube", [0, -0.025, 0], [0.09, 0.07, 0.045], skin), knuckle]}


def rig(name, body, skin, accent, claw, finger, layer, switch_hips, enemy):
    objects = {}
    for bone, parent, pos, mass, collider, joint in BONES:
        material = skin if bone == "Head" else (accent if bone.startswith(("Thigh", "Shin")) else body)
        o = {"name": bone, "position": pos, "layer": layer,
             "components": [
                 {"type": "Rigidbody", "mass": mass, "isKinematic": True, "useGravity": False,
                  "constraints": "FreezeAll", "angularDrag": 0.5},
                 dict(collider_component(collider), enabled=(joint is None and not switch_hips))],
             "children": [visual(collider, material)]}
        if joint:
            axis, swing, lo, hi, s1, s2 = joint
            parent_path = name + "/" + parent
            o["components"].append({"type": "CharacterJoint", "connectedBody": parent_path, "anchor": [0, 0, 0],
                                    "axis": axis, "swingAxis": swing, "lowTwistLimit": lo,
                                    "highTwistLimit": hi, "swing1Limit": s1, "swing2Limit": s2,
                                    "projectionDistance": 0.05, "projectionAngle": 30})
        objects[bone] = o
        if parent:
            objects[parent.split("/")[-1]]["children"].append(o)
    # Details that make the figure read at a glance: eyes and a belt, feet, hands.
    if enemy:
        # Glowing eyes under slanted brows, and two horns: a threat at a glance.
        head = objects["Head"]["children"]
        for s in (-1, 1):
            head.append(mesh("Eye" + "LR"[s > 0], "Sphere", [0.05 * s, 0.17, 0.118], [0.05, 0.04, 0.03],
                             "Materials/Enemy/Eye"))
            head.append(mesh("Brow" + "LR"[s > 0], "Cube", [0.05 * s, 0.205, 0.12], [0.075, 0.02, 0.03], claw,
                             [0, 0, -22 * s]))
            head.append(mesh("Horn" + "LR"[s > 0], "Capsule", [0.09 * s, 0.29, 0.0], [0.04, 0.06, 0.04], claw,
                             [0, 0, -30 * s]))
    else:
        objects["Head"]["children"].append(mesh("Eyes", "Cube", [0, 0.17, 0.115], [0.17, 0.035, 0.04], claw))
    objects["Hips"]["children"].append(mesh("Belt", "Cube", [0, 0.06, 0], [0.36, 0.05, 0.22], claw))
    for side in "LR":
        objects["Shin" + side]["children"].append(
            mesh("Foot", "Cube", [0, -0.425, 0.05], [0.11, 0.07, 0.22], accent))
        objects["Forearm" + side]["children"].append(hand(side, skin, claw, enemy, finger))
    return {"name": name, "layer": layer, "components": [ragdoll(name, switch_hips)], "children": [objects["Hips"]]}


def ragdoll(rig_path, switch_hips):
    return {"type": "RagdollController", "hipsRb": rig_path + "/Hips", "hipsCollider": rig_path + "/Hips",
            "switchHipsCollider": switch_hips, "minRagDollForceToSomeEffect": 90}


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        text = json.dumps(doc, indent=1)
        # Number lists on one line.
        text = re.sub(r"\[\s*([-0-9.e,\s]+?)\s*\]", lambda m: "[" + ", ".join(m.group(1).split()).replace(",,", ",") + "]", text)
        f.write(text + "\n")


ENEMY_LAYER = 11   # ragdoll bodies: collide with the world, not with the player's capsule
PLAYER_LAYER = 10  # the player's ragdoll: the level ignores it against the player (layer 9)

enemy_rig = rig("Rig", "Materials/Enemy/Body", "Materials/Enemy/Skin", "Materials/Enemy/Legs",
                "Materials/Enemy/Claw", "Materials/Enemy/Finger", ENEMY_LAYER, False, True)
player_rig = rig("Rig", "Materials/Player/Body", "Materials/Player/Skin", "Materials/Player/Legs",
                 "Materials/Player/Visor", "Materials/Player/Visor", PLAYER_LAYER, True, False)
write("content/resources/Characters/EnemyRig.json",
      {"comment": "Written by tools/make_character_rig.py.", "objects": [enemy_rig]})
write("content/resources/Characters/PlayerRig.json",
      {"comment": "Written by tools/make_character_rig.py.", "objects": [player_rig]})

enemy = {
    "name": "Enemy", "id": "enemy", "layer": 0,
    "comment": "A standing enemy: a kinematic capsule that can be captured and thrown, a push-out trigger around "
               "it, an explosion receiver on layer 8 and the person rig as its ragdoll. Written by "
               "tools/make_character_rig.py.",
    "components": [
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
        {"type": "CapsuleCollider", "isTrigger": True, "center": [0, 0.9, 0], "radius": 0.55, "height": 1.8},
        {"type": "Rigidbody", "mass": 60, "isKinematic": True, "constraints": "FreezeRotation"},
        # Before the controller: a kill turns the body's collider off, and later listeners hear no more.
        {"type": "EnemyCollisionSplatter", "splatVFX": "Enemy/HitSparks", "splatImpulse": 5,
         "splatCooldown": 0.3},
        {"type": "EnemyController", "pushableRigidbody": "#enemy", "isPushable": True, "captureResistance": 0.6,
         "animator": "Enemy/Model", "ragDollController": "Enemy/Model/Rig", "parentRb": "#enemy",
         "minImpulseForceToDie": 25, "deadColor": [0.5, 0.5, 0.5, 1], "penetrationLerpAmount": 8},
    ],
    "children": [
        {"name": "Model",
         "components": [{"type": "Animator", "controller": "Animators/Enemy"},
                        {"type": "EnemyAnimatorEventListener"}],
         "children": [{"template": "Characters/EnemyRig", "name": "Rig"}]},
        {"name": "ExplosionReceiver", "layer": 8, "position": [0, 0.9, 0],
         "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.5},
                        {"type": "EnemyExplosionReceiver", "enemyController": "#enemy"}]},
        {"name": "HitSparks", "position": [0, 1.1, 0],
         "comment": "Played by a hard hit: a burst of hot sparks at chest height.",
         "components": [{"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.1,
                         "startLifetime": 0.35, "startSpeed": 7, "startSize": 0.24,
                         "startColor": [1, 0.7, 0.3, 1], "gravityModifier": 0.6, "maxParticles": 24,
                         "shape": "Sphere", "shapeRadius": 0.15, "additive": True, "endSizeScale": 0.2,
                         "emission": {"rateOverTime": 0, "burstCount": 18}}]},
    ],
}
write("content/resources/Enemies/Enemy.json", {"objects": [enemy]})

# The enemy the levels place: the standing enemy's body with a navigation agent, a vision fan, a hearing
# zone, an attack marker and its own noise source, which calls the others over when it dies.
VISION_LAYERS = (1 << 0) | (1 << 9)  # the level and the player
patrolling = json.loads(json.dumps(enemy))
patrolling["comment"] = (
    "A patrolling enemy: the standing enemy's body, a navigation agent, a vision fan (Vision), a hearing zone "
    "(Hearing), the attack range marker (AttackZone) and a noise source that calls the others to its body. "
    "Patrol points are given per level (patrolPoints or pointsContainer). Written by tools/make_character_rig.py.")
patrolling["components"][4] = {
    "type": "PatrollingEnemyController", "pushableRigidbody": "#enemy", "isPushable": True,
    "captureResistance": 0.6, "animator": "Enemy/Model", "ragDollController": "Enemy/Model/Rig",
    "parentRb": "#enemy", "minImpulseForceToDie": 25, "deadColor": [0.5, 0.5, 0.5, 1],
    "penetrationLerpAmount": 8, "agent": "#enemy", "attackZone": "Enemy/AttackZone",
    "animatorEventListener": "Enemy/Model", "attackRadius": 1.3, "attackRotationSpeed": 360,
    "minDistanceToAttack": 1.4, "zoneIncreaseDuration": 0.3, "zoneDecreaseDuration": 0.3,
    "thinkDurationAfterLosingPlayer": 1.5, "rotateToPointSpeed": 180, "locatePlayerController": "Enemy/Vision",
    "playerFoundColor": [1, 0.15, 0.1, 0.5], "playerLostColor": [1, 1, 1, 0.5],
    "mainRb": "#enemy", "patrolType": "MoveToPoint", "patrollingDuration": 2,
    "noiseReceiverZone": "Enemy/Hearing", "noiseCreatorObj": "#enemy"}
patrolling["components"] += [
    {"type": "NavMeshAgent", "speed": 3.2, "angularSpeed": 540, "acceleration": 16, "radius": 0.35,
     "height": 1.8, "stoppingDistance": 0},
    {"type": "NoiseCreator"},
]
patrolling["children"] += [
    {"name": "Vision", "position": [0, 0.06, 0.4],
     "comment": "Rays at chest height (rayLogicOffset), drawn just above the ground; hits on the player do not clip the drawn fan.",
     "components": [
         {"type": "MeshFilter"},
         {"type": "MeshRenderer", "material": "Materials/Enemy/VisionFan", "castShadows": False},
         {"type": "LocatePlayerController", "rayAngle": 70, "raysCount": 21, "rayLenght": 6,
          "rayLogicOffset": [0, 1.0, 0], "rayLayerMask": VISION_LAYERS, "visualIgnoreLayerMask": 1 << 9,
          "meshFilter": "Enemy/Vision", "meshRenderer": "Enemy/Vision", "recalculateBounds": True}]},
    {"name": "Hearing", "layer": 2, "position": [0, 0.9, 0],
     "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 6},
                    {"type": "ColliderListener"}]},
    {"name": "AttackZone", "position": [0, 0.03, 0],
     "comment": "Scaled uniformly from 0 to attackRadius; the disc under it has radius 1 at scale 1.",
     "children": [{"name": "Disc", "scale": [2, 0.01, 2],
                   "components": [{"type": "MeshFilter", "mesh": "Cylinder"},
                                  {"type": "MeshRenderer", "material": "Materials/Enemy/AttackZone",
                                   "castShadows": False}]}]},
]
write("content/resources/Enemies/PatrollingEnemy.json", {"objects": [patrolling]})
