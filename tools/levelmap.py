#!/usr/bin/env python3
"""Compiles a level map (a grid of characters) into a scene file.

A map is a header, a line `---`, then the grid. North is up (+z), east is right (+x); each cell is `cell`
metres square and the player start sits at the origin, so levels share one camera and replay frame.

    name: Level 3
    cell: 2
    legend:
      E = Enemies/PatrollingEnemy   # a template, placed on the cell's ground
      R = Capture/Column rotate 90  # ... turned about y by 90 degrees
    ---
    #########
    #..B.E..#
    #...P...#
    #########

Built-in characters (a map's legend may add others or replace these):
    #  wall              .  ground              (space) nothing: a hole
    P  player start      B  barrel              X  box
    C  throwable crate   H  heavy crate         O  column
    =  beam

Header keys: name, cell (metres, default 2), wallHeight (default 2), groundMaterial, wallMaterial,
forward (north, east, south or west: the direction the joystick's up walks), require (a character that
needs another: `require: D K` says a door needs at least one keycard), tutorial and legend.

`tutorial: C B` places the first-level tutorial (Tutorials/Basics) at the player start, turned to forward:
a hint for moving, a label for catching, and two hints that show once every object of the named
characters is held: the first word's ("Lift your finger to throw") and the second's, usually the barrels
("Throw them together: one blast sets off the next"). A word may name several characters (`CE`); `-`
leaves that hint out.

Usage:
    levelmap.py MAP [-o SCENE]       compile one map (default: content/scenes/<map name>.json)
    levelmap.py --check MAP...       fail when a compiled scene differs from its map
Errors name the map file, line and column, and the tool exits 2.
"""
from __future__ import annotations

import argparse
import json
import pathlib
import sys
from dataclasses import dataclass, field

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"


class MapError(Exception):
    def __init__(self, path: str, line: int, column: int, message: str):
        super().__init__(f"{path}:{line}:{column}: {message}")


@dataclass
class Placement:
    template: str
    y: float = 0.0
    rotation: float = 0.0
    layer: int | None = None
    extra: list = field(default_factory=list)  # components added to the copy


BUILTIN = {
    "P": None,  # handled on its own
    "B": Placement("Destructibles/Barrel", y=0.6),
    "X": Placement("Destructibles/Box", y=0.5),
    "C": Placement("Capture/ThrowableCrate", layer=12),
    "H": Placement("Capture/Crate"),
    "O": Placement("Capture/Column"),
    "=": Placement("Capture/Beam"),
}
GROUND = {".", "P"}
DIRECTIONS = {"north": [0, 0, 1], "east": [1, 0, 0], "south": [0, 0, -1], "west": [-1, 0, 0]}


@dataclass
class LevelMap:
    path: str
    name: str
    cell: float
    wall_height: float
    ground_material: str
    wall_material: str
    forward: list
    legend: dict
    tutorial: tuple | None  # (throw characters, chain characters, line), or None
    requires: list  # (char, needed char, line)
    grid: list  # rows of text, north first
    grid_line: int  # file line of the first grid row


def parse(path: str, text: str) -> LevelMap:
    lines = text.split("\n")
    header: dict[str, tuple[str, int]] = {}
    legend: dict[str, Placement | None] = dict(BUILTIN)
    requires = []
    in_legend = False
    sep = None
    for number, raw in enumerate(lines, 1):
        line = raw.split("#", 1)[0].rstrip() if not raw.startswith("---") else raw.rstrip()
        if line == "---":
            sep = number
            break
        if not line.strip():
            continue
        if in_legend and raw[:1] in (" ", "\t"):
            body = line.strip()
            if "=" not in body[1:]:
                raise MapError(path, number, 1, f"legend entry '{body}' is not 'X = Template'")
            key, _, value = body.partition("=")
            key = key.strip()
            if len(key) != 1 or key in ("#", " ", "."):
                raise MapError(path, number, 3, f"legend key '{key}' must be one character other than '#', '.' or space")
            words = value.split()
            if not words:
                raise MapError(path, number, len(raw), f"legend entry for '{key}' names no template")
            placement = Placement(words[0])
            rest = words[1:]
            while rest:
                option = rest.pop(0)
                if option in ("rotate", "y", "layer") and rest:
                    try:
                        amount = float(rest.pop(0))
                    except ValueError:
                        raise MapError(path, number, 1, f"legend '{key}': {option} needs a number")
                    if option == "rotate":
                        placement.rotation = amount
                    elif option == "y":
                        placement.y = amount
                    else:
                        placement.layer = int(amount)
                else:
                    raise MapError(path, number, 1, f"legend '{key}': unknown option '{option}'")
            resource = CONTENT / "resources" / (placement.template + ".json")
            if not resource.is_file():
                raise MapError(path, number, raw.index("=") + 3, f"legend '{key}': no template '{placement.template}'")
            legend[key] = placement
            continue
        in_legend = False
        key, colon, value = line.partition(":")
        if not colon:
            raise MapError(path, number, 1, f"header line '{line.strip()}' is not 'key: value'")
        key = key.strip()
        if key == "legend":
            in_legend = True
        elif key == "require":
            parts = value.split()
            if len(parts) != 2 or any(len(p) != 1 for p in parts):
                raise MapError(path, number, 1, "require needs two characters: 'require: D K'")
            requires.append((parts[0], parts[1], number))
        elif key in ("name", "cell", "wallHeight", "groundMaterial", "wallMaterial", "forward", "tutorial"):
            header[key] = (value.strip(), number)
        else:
            raise MapError(path, number, 1, f"unknown header key '{key}'")
    if sep is None:
        raise MapError(path, len(lines), 1, "no '---' line before the grid")

    def number_of(key: str, default: float) -> float:
        if key not in header:
            return default
        value, line = header[key]
        try:
            result = float(value)
        except ValueError:
            raise MapError(path, line, 1, f"{key} '{value}' is not a number")
        if not (0 < result < 1000):
            raise MapError(path, line, 1, f"{key} {value} must be above 0 and below 1000")
        return result

    forward_name, forward_line = header.get("forward", ("north", 0))
    if forward_name not in DIRECTIONS:
        raise MapError(path, forward_line, 1, f"forward '{forward_name}' is not one of {', '.join(DIRECTIONS)}")
    tutorial = None
    if "tutorial" in header:
        value, line = header["tutorial"]
        words = value.split()
        if not 1 <= len(words) <= 2:
            raise MapError(path, line, 1, "tutorial needs one or two words of characters: 'tutorial: C B'")
        words = [("" if w == "-" else w) for w in words] + [""] * (2 - len(words))
        tutorial = (words[0], words[1], line)
    grid = lines[sep:]
    while grid and not grid[-1].strip():
        grid.pop()
    if not grid:
        raise MapError(path, sep, 1, "the grid is empty")
    return LevelMap(
        path=path,
        name=header.get("name", (pathlib.Path(path).stem, 0))[0],
        cell=number_of("cell", 2.0),
        wall_height=number_of("wallHeight", 2.0),
        ground_material=header.get("groundMaterial", ("Materials/Sandbox/Ground", 0))[0],
        wall_material=header.get("wallMaterial", ("Materials/Sandbox/Wall", 0))[0],
        forward=DIRECTIONS[forward_name],
        legend=legend,
        tutorial=tutorial,
        requires=requires,
        grid=grid,
        grid_line=sep + 1,
    )


def validate(level: LevelMap) -> tuple[int, int]:
    """Returns the player start (row, column)."""
    width = len(level.grid[0])
    starts = []
    seen: dict[str, tuple[int, int]] = {}
    for r, row in enumerate(level.grid):
        line = level.grid_line + r
        if len(row) != width:
            raise MapError(level.path, line, min(len(row), width) + 1,
                           f"row is {len(row)} characters wide, the first row is {width}")
        for c, ch in enumerate(row):
            if ch in ("#", " ") or ch in GROUND:
                pass
            elif ch not in level.legend:
                raise MapError(level.path, line, c + 1, f"unknown character '{ch}'")
            if ch == "P":
                starts.append((r, c))
            seen.setdefault(ch, (line, c + 1))
    if not starts:
        raise MapError(level.path, level.grid_line, 1, "no player start 'P'")
    if len(starts) > 1:
        r, c = starts[1]
        raise MapError(level.path, level.grid_line + r, c + 1, "a second player start 'P'")
    if level.tutorial:
        for ch in level.tutorial[0] + level.tutorial[1]:
            if ch not in seen or ch in GROUND or ch in ("#", " "):
                raise MapError(level.path, level.tutorial[2], 1, f"tutorial: no '{ch}' object in the map")
    for ch, needed, line in level.requires:
        if ch in seen and needed not in seen:
            at_line, at_column = seen[ch]
            raise MapError(level.path, at_line, at_column, f"'{ch}' needs at least one '{needed}' in the map")
    return starts[0]


def runs(row: str, wanted) -> list[tuple[int, int]]:
    """Maximal runs [start, end) of cells for which wanted(ch) holds."""
    result, start = [], None
    for c, ch in enumerate(row + "\0"):
        if wanted(ch) and ch != "\0":
            if start is None:
                start = c
        elif start is not None:
            result.append((start, c))
            start = None
    return result


def box(name: str, centre, size, material: str) -> dict:
    return {
        "name": name,
        "position": [round(v, 4) for v in centre],
        "scale": [round(v, 4) for v in size],
        "components": [
            {"type": "BoxCollider"},
            {"type": "MeshFilter", "mesh": "Cube"},
            {"type": "MeshRenderer", "material": material},
        ],
    }


def compile_map(level: LevelMap) -> dict:
    start_r, start_c = validate(level)
    s = level.cell

    def centre_of(r: float, c: float) -> tuple[float, float]:
        return (c - start_c) * s, (start_r - r) * s

    geometry = []
    for r, row in enumerate(level.grid):
        # Everything but holes stands on ground, walls included, so the floor has no seams under them.
        for a, b in runs(row, lambda ch: ch != " "):
            x0, z = centre_of(r, a)
            x1, _ = centre_of(r, b - 1)
            geometry.append(box(f"Ground {r}.{a}", ((x0 + x1) / 2, -0.5, z), ((b - a) * s, 1, s),
                                level.ground_material))
        for a, b in runs(row, lambda ch: ch == "#"):
            x0, z = centre_of(r, a)
            x1, _ = centre_of(r, b - 1)
            geometry.append(box(f"Wall {r}.{a}", ((x0 + x1) / 2, level.wall_height / 2, z),
                                ((b - a) * s, level.wall_height, s), level.wall_material))

    props = []
    names_of: dict[str, list[str]] = {}  # character -> the paths of its objects
    counts: dict[str, int] = {}
    for r, row in enumerate(level.grid):
        for c, ch in enumerate(row):
            placement = level.legend.get(ch)
            if placement is None or ch in GROUND or ch in ("#", " "):
                continue
            x, z = centre_of(r, c)
            base = placement.template.rsplit("/", 1)[-1]
            counts[base] = counts.get(base, 0) + 1
            obj = {"template": placement.template, "name": f"{base} {counts[base]}",
                   "position": [round(x, 4), placement.y, round(z, 4)]}
            if placement.rotation:
                obj["rotation"] = [0, placement.rotation, 0]
            if placement.layer is not None:
                obj["layer"] = placement.layer
            if placement.template == "Capture/ThrowableCrate":
                obj["components"] = [{"type": "PullableObjectPhysicFloater", "rb": f"Props/{obj['name']}",
                                      "amplitude": 0.25, "extraYOffset": 0.3}]
            props.append(obj)
            names_of.setdefault(ch, []).append(f"Props/{obj['name']}")

    return {
        "comment": f"Compiled from {pathlib.Path(level.path).name} by tools/levelmap.py; edit the map, not this file.",
        "objects": [
            {"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "PhysicsSettings", "components": [{"type": "PhysicsSettings", "ignoreLayerCollisions": [[9, 12]]}]},
            {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.1, "shadows": 2}]},
            {"name": "Level", "comment": level.name, "children": geometry},
            {
                "template": "Player",
                "name": "Player",
                "position": [0, 0, 0],
                "layer": 9,
                "overrides": [{
                    "type": "PlayerController",
                    "captureZone": "Player/Body/CaptureRig/CaptureZone",
                    "captureManager": "Player/Body/CaptureRig",
                    "forwardMovementDirection": level.forward,
                }],
                "children": [{
                    "under": "Body",
                    "template": "Capture/CaptureRig",
                    "overrides": [{"path": "CaptureZone", "type": "CaptureZoneController", "playerController": "Player"}],
                }],
            },
            {
                "template": "CameraRig",
                "name": "CameraRig",
                "overrides": [{"path": "GameplayCamera", "type": "VirtualCamera", "follow": "Player/CameraBodyTarget"}],
            },
            {"name": "Props", "children": props},
        ] + tutorial_objects(level, names_of),
    }


def tutorial_objects(level: LevelMap, names_of: dict) -> list:
    if not level.tutorial:
        return []
    throw, chain, _ = level.tutorial
    turn = {(0, 0, 1): 0, (1, 0, 0): 90, (0, 0, -1): 180, (-1, 0, 0): 270}[tuple(level.forward)]
    obj = {"template": "Tutorials/Basics", "name": "Tutorial", "position": [0, 0, 0],
           "overrides": [{"path": "Throw", "type": "TutorialSegment", "targets": [n for ch in throw for n in names_of[ch]]},
                         {"path": "Chain", "type": "TutorialSegment", "targets": [n for ch in chain for n in names_of[ch]]}]}
    if turn:
        obj["rotation"] = [0, turn, 0]
    return [obj]


def render(scene: dict) -> str:
    return json.dumps(scene, indent=1) + "\n"


def output_for(map_path: pathlib.Path) -> pathlib.Path:
    return CONTENT / "scenes" / (map_path.stem + ".json")


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("maps", nargs="+", type=pathlib.Path)
    parser.add_argument("-o", "--output", type=pathlib.Path, help="scene file to write (one map only)")
    parser.add_argument("--check", action="store_true", help="fail when a compiled scene is not current")
    args = parser.parse_args(argv)
    if args.output and len(args.maps) != 1:
        parser.error("-o takes one map")
    stale = 0
    for map_path in args.maps:
        try:
            text = map_path.read_text(encoding="utf-8")
        except (OSError, UnicodeDecodeError) as error:
            print(f"{map_path}: cannot read: {error}", file=sys.stderr)
            return 2
        try:
            result = render(compile_map(parse(str(map_path), text)))
        except MapError as error:
            print(error, file=sys.stderr)
            return 2
        target = args.output or output_for(map_path)
        if args.check:
            current = target.read_text(encoding="utf-8") if target.is_file() else None
            if current != result:
                print(f"{target} is not current with {map_path}: run tools/levelmap.py {map_path}", file=sys.stderr)
                stale += 1
        else:
            target.write_text(result, encoding="utf-8")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
