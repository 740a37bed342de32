#!/usr/bin/env python3
"""Compiles a level map (a grid of characters) into a scene file.

A map is a header, a line `---`, then the grid. North is up (+z), east is right (+x); each cell is `cell`
metres square and the player start sits at the origin, so levels share one camera and replay frame.

    name: Level 3
    goal: kills 2                 # a mission: the level is won at the last stage's end
    legend:
      E = Enemies/PatrollingEnemy patrol ab   # walks between the cells marked a and b
      K = Interactables/KeyCard
      D = Interactables/KeyCardDoor           # opens when its stage's cards are in; ends the stage
      R = Capture/Column rotate 90            # turned about y by 90 degrees
    ---
    ###########
    #..a.E.b..#
    #.K.......#
    ####.D.####
    #.1111111.#     <- walking onto a 1 ends stage 1; stage 2 begins beyond it
    #....P....#
    ###########

Built-in characters (a map's legend may add others or replace these):
    #  wall              .  ground              (space) nothing: a hole
    P  player start      B  barrel              X  box
    C  throwable crate   H  heavy crate         O  column
    =  beam              1..9  the exit of that stage (a trigger across the cells; ground)
    a..z  waypoints that legend entries name (ground), unless the legend gives the letter a template

Header keys: name, cell (metres, default 2), wallHeight (default 2), groundMaterial, wallMaterial,
colors, forward (north, east, south or west: the direction the joystick's up walks), require (a character
that needs another: `require: D K` says a door needs at least one keycard), navigation (on or off; on by
default when an enemy or spawner is placed), tutorial and legend.

Colours: ground and walls use the shared materials Materials/Levels/Ground and Materials/Levels/Wall, and
every level places a copy of `colors` (a template, default Level/Colors; `off` for none) whose LevelColoring
gives them, and the props' materials, the level's colours along its gradients by the level index. A map
that names its own groundMaterial or wallMaterial keeps that material's colour unless the template lists it.

`tutorial: C B` places the first-level tutorial (Tutorials/Basics) at the player start, turned to forward:
a hint for moving, a label for catching, and two hints that show once every object of the named
characters is held: the first word's ("Lift your finger to throw") and the second's, usually the barrels
("Throw them together: one blast sets off the next"). A word may name several characters (`CE`); `-`
leaves that hint out. A map with `goal` is a level with a mission; without it, a
free-play yard (the props under `Props`, no mission). Mission keys:
    goal: kills N | bags N | stages    what the stars count (enemies killed, money bags taken, stages
                                       passed); `kills` and `bags` without N count what the map places
    stars: 0.34 0.67 1                 the progress (0..1) each star needs
    fade: on                           the change to the next stage runs behind a screen fade

Stages: the grid's digits are the stage exits, 1 first. Stage 1 is everything reachable from the player
start without crossing an exit or a door; stage k+1 is what lies beyond stage k's exit (or door), and its
check point is the cell just past it. Each object goes under the playground of its cell's stage, so a door
finds the keycards of its own stage. The last stage ends at its exit, its door or a finish elevator.

Legend options, after the template: `rotate DEG`, `y METRES` (height above the ground), `layer N`,
`offset EAST NORTH` (metres from the cell's centre, e.g. 1 0 centres a 4 m wall on two cells), `scale S`,
`hole` (no ground under the cell: bridges, pits), `patrol ab...` (waypoint letters), `carries K` (a copy of
K's template rides hidden inside, e.g. a keycard in an enemy), `ends` (the object ends its stage, as doors
do), and `set [Child/Path:]Type.field=VALUE` (a JSON value, else text; `@X` is the path of the one object
placed for character X, or of waypoint X, `@X*` the list of every object placed for X, and `[@X,@Y]` a list
of such paths). Options are split as a shell would: quote text with spaces, `set 'HintTrigger.hintText=Walk on'`.

Usage:
    levelmap.py MAP [-o SCENE]       compile one map (default: content/scenes/<map name>.json)
    levelmap.py --check MAP...       fail when a compiled scene differs from its map
Errors name the map file, line and column, and the tool exits 2.
"""

from __future__ import annotations

import argparse
import json
import pathlib
import shlex
import sys
from collections import deque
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
    hole: bool = False
    scale: float = 1.0
    offset: tuple = (0.0, 0.0)  # metres east and north of the cell's centre
    ends: bool = False
    patrol: str = ""
    carries: str = ""
    sets: list = field(default_factory=list)  # (path, type, field, raw value)
    line: int = 0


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
DIGITS = set("123456789")
WAYPOINTS = set("abcdefghijklmnopqrstuvwxyz")
DIRECTIONS = {"north": [0, 0, 1], "east": [1, 0, 0], "south": [0, 0, -1], "west": [-1, 0, 0]}
GROUND_MATERIAL = "Materials/Levels/Ground"
WALL_MATERIAL = "Materials/Levels/Wall"
COLORS = "Level/Colors"
DOOR = "Interactables/KeyCardDoor"
KEYCARD = "Interactables/KeyCard"
FINISH = "Interactables/FinishElevator"
# Templates whose enemies walk the navigation mesh.
NAVIGATING = ("Enemies/PatrollingEnemy", "Enemies/Enemy", "Enemies/Spawner")


@dataclass
class LevelMap:
    path: str
    name: str
    cell: float
    wall_height: float
    ground_material: str
    wall_material: str
    colors: str  # template path of the level's colouring, "" for none
    forward: list
    legend: dict
    tutorial: tuple | None  # (throw characters, chain characters, line), or None
    requires: list  # (char, needed char, line)
    grid: list  # rows of text, north first
    grid_line: int  # file line of the first grid row
    goal: tuple | None = None  # (kind, count or None, line)
    stars: list = field(default_factory=lambda: [0.34, 0.67, 1.0])
    fade: bool = False
    navigation: bool | None = None


def parse_legend_entry(path: str, number: int, raw: str, line: str) -> tuple[str, Placement]:
    body = line.strip()
    if "=" not in body[1:]:
        raise MapError(path, number, 1, f"legend entry '{body}' is not 'X = Template'")
    key, _, value = body.partition("=")
    key = key.strip()
    if len(key) != 1 or key in ("#", " ", ".", "P") or key in DIGITS:
        raise MapError(path, number, 3,
                       f"legend key '{key}' must be one character other than '#', '.', 'P', a digit or space")
    try:
        words = shlex.split(value)
    except ValueError as error:
        raise MapError(path, number, raw.index("=") + 3, f"legend '{key}': {error}")
    if not words:
        raise MapError(path, number, len(raw), f"legend entry for '{key}' names no template")
    placement = Placement(words[0], line=number)
    rest = words[1:]
    while rest:
        option = rest.pop(0)
        if option in ("rotate", "y", "layer", "scale") and rest:
            try:
                amount = float(rest.pop(0))
            except ValueError:
                raise MapError(path, number, 1, f"legend '{key}': {option} needs a number")
            if option == "rotate":
                placement.rotation = amount
            elif option == "y":
                placement.y = amount
            elif option == "scale":
                if not 0 < amount < 100:
                    raise MapError(path, number, 1, f"legend '{key}': scale {amount} must be above 0 and below 100")
                placement.scale = amount
            else:
                placement.layer = int(amount)
        elif option == "offset" and len(rest) >= 2:
            try:
                placement.offset = (float(rest.pop(0)), float(rest.pop(0)))
            except ValueError:
                raise MapError(path, number, 1, f"legend '{key}': offset needs two numbers (metres east, north)")
        elif option == "hole":
            placement.hole = True
        elif option == "ends":
            placement.ends = True
        elif option == "patrol" and rest:
            placement.patrol = rest.pop(0)
            if not all(ch in WAYPOINTS for ch in placement.patrol):
                raise MapError(path, number, 1, f"legend '{key}': patrol takes waypoint letters, got '{placement.patrol}'")
        elif option == "carries" and rest:
            placement.carries = rest.pop(0)
            if len(placement.carries) != 1:
                raise MapError(path, number, 1, f"legend '{key}': carries takes one legend character")
        elif option == "set" and rest:
            assignment = rest.pop(0)
            target, eq, raw_value = assignment.partition("=")
            child, colon, type_field = target.rpartition(":")
            type_name, dot, field_name = type_field.partition(".")
            if not eq or not dot or not type_name or not field_name:
                raise MapError(path, number, 1, f"legend '{key}': set needs '[Child/Path:]Type.field=VALUE', got '{assignment}'")
            placement.sets.append((child if colon else "", type_name, field_name, raw_value))
        else:
            raise MapError(path, number, 1, f"legend '{key}': unknown option '{option}'")
    resource = CONTENT / "resources" / (placement.template + ".json")
    if not resource.is_file():
        raise MapError(path, number, raw.index("=") + 3, f"legend '{key}': no template '{placement.template}'")
    if placement.template == DOOR:
        placement.ends = True
    return key, placement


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
            key, placement = parse_legend_entry(path, number, raw, line)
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
        elif key in ("name", "cell", "wallHeight", "groundMaterial", "wallMaterial", "colors", "forward", "goal",
                     "stars", "fade", "navigation", "tutorial"):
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

    def switch(key: str) -> bool | None:
        if key not in header:
            return None
        value, line = header[key]
        if value not in ("on", "off"):
            raise MapError(path, line, 1, f"{key} '{value}' is not 'on' or 'off'")
        return value == "on"

    goal = None
    if "goal" in header:
        value, line = header["goal"]
        words = value.split()
        if not words or words[0] not in ("kills", "bags", "stages") or len(words) > 2 or \
                (len(words) == 2 and (words[0] == "stages" or not words[1].isdigit() or int(words[1]) <= 0)):
            raise MapError(path, line, 1, f"goal '{value}' is not 'kills [N]', 'bags [N]' or 'stages'")
        goal = (words[0], int(words[1]) if len(words) == 2 else None, line)
    stars = [0.34, 0.67, 1.0]
    if "stars" in header:
        value, line = header["stars"]
        try:
            stars = [float(v) for v in value.split()]
        except ValueError:
            stars = []
        if not stars or any(not (0 <= v <= 1) for v in stars) or stars != sorted(stars):
            raise MapError(path, line, 1, f"stars '{value}' must be rising numbers from 0 to 1")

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
    colors, colors_line = header.get("colors", (COLORS, 0))
    if colors == "off":
        colors = ""
    elif not (CONTENT / "resources" / (colors + ".json")).is_file():
        raise MapError(path, colors_line, 1, f"colors: no template '{colors}'")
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
        ground_material=header.get("groundMaterial", (GROUND_MATERIAL, 0))[0],
        wall_material=header.get("wallMaterial", (WALL_MATERIAL, 0))[0],
        colors=colors,
        forward=DIRECTIONS[forward_name],
        legend=legend,
        tutorial=tutorial,
        requires=requires,
        grid=grid,
        grid_line=sep + 1,
        goal=goal,
        stars=stars,
        fade=bool(switch("fade")),
        navigation=switch("navigation"),
    )


def is_waypoint(level: LevelMap, ch: str) -> bool:
    return ch in WAYPOINTS and ch not in level.legend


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
            elif ch in DIGITS:
                if level.goal is None:
                    raise MapError(level.path, line, c + 1, f"stage exit '{ch}' in a map without 'goal:'")
            elif is_waypoint(level, ch):
                if ch in seen:
                    raise MapError(level.path, line, c + 1, f"waypoint '{ch}' is placed twice")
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
            if ch not in seen or ch in GROUND or ch in ("#", " ") or ch in DIGITS or is_waypoint(level, ch):
                raise MapError(level.path, level.tutorial[2], 1, f"tutorial: no '{ch}' object in the map")
    for ch, needed, line in level.requires:
        if ch in seen and needed not in seen:
            at_line, at_column = seen[ch]
            raise MapError(level.path, at_line, at_column, f"'{ch}' needs at least one '{needed}' in the map")
    for ch, placement in level.legend.items():
        if placement is None or ch not in seen:
            continue
        for letter in placement.patrol:
            if letter not in seen:
                raise MapError(level.path, placement.line, 1, f"legend '{ch}': waypoint '{letter}' is not in the grid")
        if placement.carries and not isinstance(level.legend.get(placement.carries), Placement):
            raise MapError(level.path, placement.line, 1, f"legend '{ch}': carries '{placement.carries}', which the legend does not define")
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


def box(name: str, centre, size, material: str, casts_shadow: bool = True) -> dict:
    renderer = {"type": "MeshRenderer", "material": material}
    if not casts_shadow:
        renderer["castShadows"] = False
    return {
        "name": name,
        "position": [round(v, 4) for v in centre],
        "scale": [round(v, 4) for v in size],
        "components": [
            {"type": "BoxCollider"},
            {"type": "MeshFilter", "mesh": "Cube"},
            renderer,
        ],
    }


def stages_of(level: LevelMap, start: tuple[int, int]) -> tuple[dict, list, int]:
    """Gives every cell its stage (1-based), the cell each stage starts from, and the number of stages.

    Stage k floods from its start without crossing an exit digit or an object that ends its stage; the
    cells of exit k and the enders it reaches belong to it, and what lies past them is stage k + 1."""
    height, width = len(level.grid), len(level.grid[0])

    def ender(ch):
        p = level.legend.get(ch)
        return isinstance(p, Placement) and p.ends

    def neighbours(r, c):
        for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nr, nc = r + dr, c + dc
            if 0 <= nr < height and 0 <= nc < width and level.grid[nr][nc] not in ("#", " "):
                yield nr, nc

    stage_of: dict[tuple[int, int], int] = {}
    starts = [start]
    seeds = [start]
    k = 0
    while seeds:
        k += 1
        queue = deque(seeds)
        for cell in seeds:
            stage_of[cell] = k
        boundary = []
        while queue:
            r, c = queue.popleft()
            ch = level.grid[r][c]
            if ch == str(k) or ender(ch):
                boundary.append((r, c))
                continue
            for nr, nc in neighbours(r, c):
                nch = level.grid[nr][nc]
                if (nr, nc) in stage_of or (nch in DIGITS and nch != str(k)):
                    continue
                stage_of[(nr, nc)] = k
                queue.append((nr, nc))
        seeds = sorted({n for r, c in boundary for n in neighbours(r, c)
                        if n not in stage_of and level.grid[n[0]][n[1]] not in DIGITS - {str(k + 1)}})
        if seeds:
            # The check point: the seed nearest to the middle of the seeds, so it is on the ground.
            mr = sum(r for r, _ in seeds) / len(seeds)
            mc = sum(c for _, c in seeds) / len(seeds)
            starts.append(min(seeds, key=lambda rc: ((rc[0] - mr) ** 2 + (rc[1] - mc) ** 2, rc)))
    for r, row in enumerate(level.grid):
        for c, ch in enumerate(row):
            if ch in DIGITS and stage_of.get((r, c)) != int(ch):
                raise MapError(level.path, level.grid_line + r, c + 1,
                               f"stage exit '{ch}' is not reached at the end of stage {ch}: "
                               "exits go 1, 2, 3... in the order the player passes them")
    return stage_of, starts, k


def json_value(level: LevelMap, placement: Placement, raw: str, paths: dict):
    if raw.startswith("[@") and raw.endswith("]"):
        return [json_value(level, placement, part, paths) for part in raw[1:-1].split(",")]
    if raw.startswith("@") and raw.endswith("*") and len(raw) == 3:
        ch = raw[1]
        if ch not in paths:
            raise MapError(level.path, placement.line, 1, f"'{raw}' names '{ch}', which the grid does not place")
        return list(paths[ch])
    if raw.startswith("@"):
        ch = raw[1:]
        if ch not in paths or len(paths[ch]) != 1:
            found = len(paths.get(ch, []))
            raise MapError(level.path, placement.line, 1,
                           f"'{raw}' must name a character placed once; '{ch}' is placed {found} times")
        return paths[ch][0]
    try:
        return json.loads(raw)
    except ValueError:
        return raw


def compile_map(level: LevelMap) -> dict:
    start_r, start_c = validate(level)
    s = level.cell
    mission = level.goal is not None

    def centre_of(r: float, c: float) -> tuple[float, float]:
        return (c - start_c) * s, (start_r - r) * s

    def holed(ch: str) -> bool:
        p = level.legend.get(ch)
        return ch == " " or (isinstance(p, Placement) and p.hole)

    geometry = []
    for r, row in enumerate(level.grid):
        # Everything but holes stands on ground, walls included, so the floor has no seams under them.
        for a, b in runs(row, lambda ch: not holed(ch)):
            x0, z = centre_of(r, a)
            x1, _ = centre_of(r, b - 1)
            # Nothing lies below the ground for it to shade, and drawing it into the shadow map costs the
            # most of any caster.
            geometry.append(box(f"Ground {r}.{a}", ((x0 + x1) / 2, -0.5, z), ((b - a) * s, 1, s),
                                level.ground_material, casts_shadow=False))
        for a, b in runs(row, lambda ch: ch == "#"):
            x0, z = centre_of(r, a)
            x1, _ = centre_of(r, b - 1)
            geometry.append(box(f"Wall {r}.{a}", ((x0 + x1) / 2, level.wall_height / 2, z),
                                ((b - a) * s, level.wall_height, s), level.wall_material))

    if mission:
        stage_of, stage_starts, stage_count = stages_of(level, (start_r, start_c))
    else:
        stage_of, stage_starts, stage_count = {}, [(start_r, start_c)], 1

    def parent_of(r: int, c: int) -> str:
        return f"Mission/Stage {stage_of.get((r, c), 1)}/Playground" if mission else "Props"

    # Names and paths first, so that `set ...=@X` can name any placed object.
    placed = []  # (r, c, ch, placement, name)
    paths: dict[str, list[str]] = {}
    counts: dict[str, int] = {}
    waypoints = []
    for r, row in enumerate(level.grid):
        for c, ch in enumerate(row):
            if is_waypoint(level, ch):
                waypoints.append((r, c, ch))
                paths[ch] = [f"Level/Waypoints/{ch}"]
                continue
            placement = level.legend.get(ch)
            if placement is None or ch in GROUND or ch in ("#", " ") or ch in DIGITS:
                continue
            base = placement.template.rsplit("/", 1)[-1]
            counts[base] = counts.get(base, 0) + 1
            name = f"{base} {counts[base]}"
            placed.append((r, c, ch, placement, name))
            paths.setdefault(ch, []).append(f"{parent_of(r, c)}/{name}")

    # A door opens with the cards of its own stage, carried ones included.
    if mission:
        cards_in_stage: dict[int, int] = {}
        for r, c, ch, placement, _ in placed:
            carried = level.legend.get(placement.carries) if placement.carries else None
            if placement.template == KEYCARD or (isinstance(carried, Placement) and carried.template == KEYCARD):
                k = stage_of.get((r, c), 1)
                cards_in_stage[k] = cards_in_stage.get(k, 0) + 1
        for r, c, ch, placement, _ in placed:
            if placement.template == DOOR and not cards_in_stage.get(stage_of.get((r, c), 1)):
                raise MapError(level.path, level.grid_line + r, c + 1,
                               f"door '{ch}' has no keycard in its stage (stage {stage_of.get((r, c), 1)})")

    playgrounds: dict[str, list] = {}
    navigating = False
    for r, c, ch, placement, name in placed:
        x, z = centre_of(r, c)
        x, z = x + placement.offset[0], z + placement.offset[1]
        obj = {"template": placement.template, "name": name, "position": [round(x, 4), placement.y, round(z, 4)]}
        if placement.rotation:
            obj["rotation"] = [0, placement.rotation, 0]
        if placement.layer is not None:
            obj["layer"] = placement.layer
        if placement.scale != 1.0:
            obj["scale"] = [placement.scale] * 3
        parent = parent_of(r, c)
        if placement.template == "Capture/ThrowableCrate":
            obj["components"] = [{"type": "PullableObjectPhysicFloater", "rb": f"{parent}/{name}",
                                  "amplitude": 0.25, "extraYOffset": 0.3}]
        overrides: dict[tuple[str, str], dict] = {}
        if placement.template == DOOR and mission:
            overrides[("", "FinishDoorController")] = {
                "onDoorOpen": [{"target": "Mission", "operation": "CompleteCurrentStage"}]}
        if placement.patrol:
            overrides.setdefault(("", "PatrollingEnemyController"), {})["patrolPoints"] = [
                f"Level/Waypoints/{letter}" for letter in placement.patrol]
        for child, type_name, field_name, raw in placement.sets:
            overrides.setdefault((child, type_name), {})[field_name] = json_value(level, placement, raw, paths)
        if overrides:
            obj["overrides"] = [dict(({"path": child} if child else {}), type=type_name, **fields)
                                for (child, type_name), fields in overrides.items()]
        if placement.carries:
            carried = level.legend[placement.carries]
            rider = {"template": carried.template, "name": carried.template.rsplit("/", 1)[-1], "position": [0, 1, 0]}
            if carried.template == KEYCARD:
                # Hidden until its carrier dies or breaks; until then the player's collector must not take it.
                rider["active"] = False
                rider["overrides"] = [{"type": "KeyCardController", "isCanBeCollected": False}]
            obj["children"] = [rider]
        if placement.template.startswith(NAVIGATING):
            navigating = True
        playgrounds.setdefault(parent, []).append(obj)

    level_root = {"name": "Level", "comment": level.name, "children": geometry}
    if waypoints:
        level_root["children"] = geometry + [{"name": "Waypoints", "children": [
            {"name": ch, "position": [round(centre_of(r, c)[0], 4), 0, round(centre_of(r, c)[1], 4)]}
            for r, c, ch in sorted(waypoints, key=lambda w: w[2])]}]
    if level.navigation if level.navigation is not None else navigating:
        level_root["components"] = [{"type": "NavMeshSurface", "agentRadius": 0.35}]

    player = {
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
    }
    # Keycards wait for the player's collector to touch them (money bags feel the player themselves).
    if any(p.template == KEYCARD or (p.carries and level.legend[p.carries].template == KEYCARD)
           for *_, p, _ in placed):
        player["children"].append({"template": "Economy/CoinCollector", "name": "Collector", "position": [0, 0.9, 0]})
    camera = {
        "template": "CameraRig",
        "name": "CameraRig",
        "overrides": [{"path": "GameplayCamera", "type": "VirtualCamera", "follow": "Player/CameraBodyTarget"}],
    }
    physics = {"name": "PhysicsSettings", "components": [{"type": "PhysicsSettings", "ignoreLayerCollisions": [[9, 12]]}]}
    sun = {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.1, "shadows": 2}]}
    comment = f"Compiled from {pathlib.Path(level.path).name} by tools/levelmap.py; edit the map, not this file."
    # Last, so that what plays keeps its place in the hierarchy whatever the colouring.
    colors = [{"template": level.colors, "name": "Colors"}] if level.colors else []
    if not mission:
        return {
            "comment": comment,
            "objects": [
                {"name": "GameManager", "components": [{"type": "GameManager"}]},
                SERVICES, physics, sun, level_root, player, camera,
                {"name": "Props", "children": playgrounds.get("Props", [])},
            ] + tutorial_objects(level, paths) + colors,
        }
    return {"comment": comment, "objects": [
        {"name": "GameManager", "components": [{
            "type": "GameManager", "statsManager": "Managers/Stats", "missionManager": "Mission",
            "enemyManager": "Managers/Enemies", "effectManager": "Managers/Effects"}]},
        SERVICES, managers(), physics, sun, level_root,
        mission_of(level, stage_of, stage_starts, stage_count, playgrounds, placed, centre_of),
        player, camera,
    ] + tutorial_objects(level, paths) + colors}


# Every level starts the outside SDKs and reports its events; the profiling overlay toggles with F3.
SERVICES = {"template": "Services/LevelServices", "name": "Services"}


def tutorial_objects(level: LevelMap, paths: dict) -> list:
    if not level.tutorial:
        return []
    throw, chain, _ = level.tutorial
    turn = {(0, 0, 1): 0, (1, 0, 0): 90, (0, 0, -1): 180, (-1, 0, 0): 270}[tuple(level.forward)]
    obj = {"template": "Tutorials/Basics", "name": "Tutorial", "position": [0, 0, 0],
           "overrides": [{"path": "Throw", "type": "TutorialSegment", "targets": [n for ch in throw for n in paths[ch]]},
                         {"path": "Chain", "type": "TutorialSegment", "targets": [n for ch in chain for n in paths[ch]]}]}
    if turn:
        obj["rotation"] = [0, turn, 0]
    return [obj]


def managers() -> dict:
    return {"name": "Managers", "children": [
        {"name": "Stats", "components": [{"type": "StatsManager"}]},
        {"name": "Enemies", "components": [{"type": "EnemyManager", "comboManager": "Managers/Combo"}]},
        {"name": "Combo", "components": [{"type": "EnemyComboManager", "enemyManager": "Managers/Enemies"}]},
        {"name": "Effects", "components": [
            {"type": "EffectManager", "volume": "Managers/Effects", "slowMoValue": 0.25, "slowMoDuration": 0.5,
             "slowMoFadeInDuration": 0.2, "slowMoFadeOutDuration": 0.3, "chromaticMinMax": [0, 1]},
            {"type": "PostProcessVolume", "weight": 0}]},
    ]}


def mission_of(level, stage_of, stage_starts, stage_count, playgrounds, placed, centre_of) -> dict:
    kind, count, line = level.goal
    stem = pathlib.Path(level.path).stem
    if kind == "kills":
        target = count or sum(1 for *_, p, _ in placed if p.template.startswith(("Enemies/PatrollingEnemy", "Enemies/Enemy")))
        goal = {"type": "EnemiesDestroyMission", "gameManager": "GameManager", "enemyManager": "Managers/Enemies"}
    elif kind == "bags":
        target = count or sum(1 for *_, p, _ in placed if p.template == "Economy/MoneyBag")
        goal = {"type": "MoneyMission", "gameManager": "GameManager"}
    else:
        target = stage_count
        goal = {"type": "MissionDescription"}
    if target <= 0:
        raise MapError(level.path, line, 1, f"goal '{kind}' counts nothing: the map places none")
    goal.update({"missionKey": f"{stem}Goal", "missionTargetValue": target,
                 "missionStars": [{"minimumProgressValueToGet": v} for v in level.stars]})

    stages = []
    last_ends = False
    for k in range(1, stage_count + 1):
        base = f"Mission/Stage {k}"
        r, c = stage_starts[k - 1]
        x, z = centre_of(r, c)
        children = []
        # One trigger per run of this stage's exit cells in a row.
        for row_index, row in enumerate(level.grid):
            for a, b in runs(row, lambda ch: ch == str(k)):
                x0, zz = centre_of(row_index, a)
                x1, _ = centre_of(row_index, b - 1)
                children.append({"name": f"Exit {row_index}.{a}", "position": [round((x0 + x1) / 2, 4), 1, round(zz, 4)],
                                 "components": [{"type": "BoxCollider", "isTrigger": True,
                                                 "size": [(b - a) * level.cell, 2, level.cell]},
                                                {"type": "StageCompleteTrigger"}]})
        children += playgrounds.get(f"{base}/Playground", [])
        ends = any(ch == str(k) for row in level.grid for ch in row) or any(
            stage_of.get((pr, pc), 1) == k and (p.ends or p.template == FINISH) for pr, pc, _, p, _ in placed)
        if k == stage_count:
            last_ends = ends
        stage = {"name": f"Stage {k}",
                 "components": [{"type": "MissionStage", "playground": f"{base}/Playground",
                                 "checkPoint": f"{base}/CheckPoint"}],
                 "children": [{"name": "CheckPoint", "position": [round(x, 4), 0, round(z, 4)]},
                              {"name": "Playground", "children": children}]}
        if kind == "stages":
            stage["components"][0]["onStageComplete"] = [
                {"target": "Mission/Goal", "component": "MissionDescription", "operation": "UpdateProgress"}]
        stages.append(stage)
    if not last_ends:
        raise MapError(level.path, level.grid_line, 1,
                       f"the last stage ({stage_count}) has no end: an exit '{stage_count}', a door or a finish")
    manager = {"type": "MissionManager", "gameManager": "GameManager", "mission": "Mission/Goal"}
    if level.fade:
        manager["enableFadeEffect"] = True
    return {"name": "Mission", "components": [manager],
            "children": [{"name": "Goal", "components": [goal]}] + stages}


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
