#!/usr/bin/env python3
"""Writes a level's replay (JSON lines of touches) from a short script of strokes, and plays it.

A script lives in content/replays/scripts/<Scene>.<win|lose>.txt and becomes
content/replays/levels/<Scene>.<win|lose>.jsonl, with the start file beside it that makes the runner play it
at the scene's level (its place in content/build.json) from a fresh store. One command a line, run in order from frame 0; `#` starts
a comment:

    start                 tap the start window's button (the mission starts when it closes)
    continue              tap the stage-complete window's button (the next stage starts when it closes)
    tap X Y               a tap at a screen point (pixels, origin bottom left, 1080 x 1920)
    wait N                N frames with no finger on the screen
    walk DIR N [DIR N]... a finger goes down at the middle of the screen, drags toward DIR and stays there
                          N frames, turns to the next DIR for its N frames, ..., then lifts: the character
                          walks that way, captures what the zone sweeps, and throws what it holds on lifting
    radius PX             how far walk drags from where the finger went down (default 80: full speed)

The replay ends with a quit at the frame where the script ends.

DIR is a compass point (n, ne, e, se, s, sw, w, nw; n walks toward the level's forward, up the screen),
degrees clockwise from north, or `stop`: the finger goes back to where it went down and stays, so the
character stands, facing where it walked, with what it holds, until the finger lifts and it throws.

Usage:
    make_level_replay.py SCRIPT...            write the replays
    make_level_replay.py --check SCRIPT...    fail when a written replay differs from its script
    make_level_replay.py --run SCRIPT         write it, play it headless and print what happened when
                                              (player stops with positions, captures, throws, explosions,
                                              kills, stages, the level's end); --runner names the binary
Errors name the script file and line, and the tool exits 2.
"""
from __future__ import annotations

import argparse
import json
import math
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
CENTRE = (540.0, 480.0)
START_BUTTON = (540, 700)
COMPASS = {"n": 0, "ne": 45, "e": 90, "se": 135, "s": 180, "sw": 225, "w": 270, "nw": 315}
DRAG_FRAMES = 4
TURN_FRAMES = 4
SHOWN = {"OnMoveEnd", "OnTargetCaptured", "Launch", "Explosion", "OnSomeEnemyIsDead", "StageCompleted",
         "OnLevelStarted", "OnLevelComplete", "OnGameOver", "PlayerKilled", "KeyCardCollected", "DoorOpened",
         "EnemyAlert", "EnemyAttack", "MoneyBagCollected", "FinishReached", "TurretShot", "ProjectileHit",
         "PlayerEnteredDeathZone", "LeverSwitched", "BridgeOpened", "Teleported", "ElevatorArrived",
         "WindowOpened", "WindowClosed", "StageStarted", "Spawned", "Destroyed", "RoomEntered", "BridgeBlocked"}


class ScriptError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")


def direction(path, line, word):
    if word == "stop":
        return 0.0, 0.0
    if word in COMPASS:
        degrees = COMPASS[word]
    else:
        try:
            degrees = float(word)
        except ValueError:
            raise ScriptError(path, line, f"'{word}' is not a compass point or degrees")
    a = math.radians(degrees)
    return math.sin(a), math.cos(a)


def touch(frame, phase, x, y):
    return {"frame": frame, "touch": {"id": 0, "phase": phase, "x": round(x, 1), "y": round(y, 1)}}


def compile_script(path: str, text: str) -> list[dict]:
    events = []
    frame = 0
    radius = 80.0
    for number, raw in enumerate(text.split("\n"), 1):
        words = raw.split("#", 1)[0].split()
        if not words:
            continue
        command, args = words[0], words[1:]

        def count(word):
            if not word.isdigit() or int(word) <= 0:
                raise ScriptError(path, number, f"'{word}' is not a frame count above 0")
            return int(word)

        if command in ("start", "continue") and not args:
            x, y = START_BUTTON
            events += [touch(frame, "began", x, y), touch(frame + 2, "ended", x, y)]
            frame += 3
        elif command == "tap" and len(args) == 2:
            try:
                x, y = float(args[0]), float(args[1])
            except ValueError:
                raise ScriptError(path, number, "tap needs X and Y in pixels")
            events += [touch(frame, "began", x, y), touch(frame + 2, "ended", x, y)]
            frame += 3
        elif command == "wait" and len(args) == 1:
            frame += count(args[0])
        elif command == "radius" and len(args) == 1:
            radius = float(count(args[0]))
        elif command == "walk" and args and len(args) % 2 == 0:
            cx, cy = CENTRE
            events.append(touch(frame, "began", cx, cy))
            x, y = cx, cy
            for i in range(0, len(args), 2):
                dx, dy = direction(path, number, args[i])
                held = count(args[i + 1])
                tx, ty = cx + dx * radius, cy + dy * radius
                steps = DRAG_FRAMES if i == 0 else TURN_FRAMES
                sx, sy = x, y
                for s in range(1, steps + 1):
                    x, y = sx + (tx - sx) * s / steps, sy + (ty - sy) * s / steps
                    events.append(touch(frame + s, "moved", x, y))
                frame += steps + held
            events.append(touch(frame, "ended", x, y))
            frame += 1
        else:
            raise ScriptError(path, number, f"cannot read '{raw.strip()}': see the commands in the tool's help")
    if not events:
        raise ScriptError(path, 1, "the script does nothing")
    # The run ends where the script does, trailing waits included.
    events.append({"frame": frame, "quit": True})
    return events


def render(events: list[dict]) -> str:
    return "".join(json.dumps(e, separators=(",", ":")) + "\n" for e in events)


def start_for(script: pathlib.Path) -> str:
    """The start file the runner reads beside the replay: the level the replay plays, from a fresh store."""
    return json.dumps({"comment": "Written by tools/make_level_replay.py with the replay.",
                       "args": ["--level", str(level_index(script))]}) + "\n"


def start_path(target: pathlib.Path) -> pathlib.Path:
    return target.with_name(target.name[: -len(".jsonl")] + ".start.json")


def output_for(script: pathlib.Path) -> pathlib.Path:
    # Level03.win.txt -> content/replays/levels/Level03.win.jsonl
    return CONTENT / "replays" / "levels" / (script.name[: -len(".txt")] + ".jsonl")


def level_index(script: pathlib.Path) -> int:
    scene = script.name.split(".", 1)[0]
    scenes = json.loads((CONTENT / "build.json").read_text())["scenes"]
    stems = [pathlib.Path(s).stem for s in scenes]
    if scene not in stems:
        raise SystemExit(f"{script}: scene '{scene}' is not in content/build.json")
    return stems.index(scene)


def run(script: pathlib.Path, replay: pathlib.Path, runner: str) -> int:
    level = level_index(script)
    with tempfile.TemporaryDirectory() as scratch:
        trace = pathlib.Path(scratch) / "trace.jsonl"
        result = subprocess.run([runner, "--headless", "--level", str(level), "--input", str(replay),
                                 "--prefs", str(pathlib.Path(scratch) / "prefs.json"), "--trace", str(trace)],
                                capture_output=True, text=True)
        sys.stderr.write(result.stderr)
        launched = set()
        for line in trace.read_text().splitlines() if trace.is_file() else []:
            record = json.loads(line)
            if record.get("event") not in SHOWN:
                continue
            # A thrown enemy launches every limb: one line a frame is enough.
            if record["event"] == "Launch":
                if record["frame"] in launched:
                    continue
                launched.add(record["frame"])
            fields = {k: v for k, v in record.items() if k not in ("frame", "time", "event")}
            shown = " ".join(f"{k}={[round(x, 1) for x in v] if isinstance(v, list) else v}"
                             for k, v in fields.items())
            print(f"{record['frame']:6} {record['event']:20} {shown}")
        print(result.stdout.strip().splitlines()[0] if result.stdout.strip() else "")
        return result.returncode


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("scripts", nargs="+", type=pathlib.Path)
    parser.add_argument("--check", action="store_true", help="fail when a written replay is not current")
    parser.add_argument("--run", action="store_true", help="play the replay headless and show the trace")
    parser.add_argument("--runner", default=str(ROOT / "build" / "debug-asan" / "app" / "tether"))
    args = parser.parse_args(argv)
    stale = 0
    for script in args.scripts:
        try:
            text = script.read_text(encoding="utf-8")
            result = render(compile_script(str(script), text))
        except (OSError, UnicodeDecodeError) as error:
            print(f"{script}: cannot read: {error}", file=sys.stderr)
            return 2
        except ScriptError as error:
            print(error, file=sys.stderr)
            return 2
        target = output_for(script)
        start = start_for(script)
        if args.check:
            for path, text in ((target, result), (start_path(target), start)):
                if not path.is_file() or path.read_text(encoding="utf-8") != text:
                    print(f"{path} is not current with {script}: run tools/make_level_replay.py {script}",
                          file=sys.stderr)
                    stale += 1
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(result, encoding="utf-8")
        start_path(target).write_text(start, encoding="utf-8")
        if args.run:
            code = run(script, target, args.runner)
            if code:
                return code
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
