#!/usr/bin/env python3
"""Writes content/replays/demo.jsonl: the shipped replay of the sandbox level.

Each stroke puts a finger down, drags it by (dx, dy) pixels over a few frames, holds it for a while (the
player walks and the capture zone sweeps), then lifts it (the player throws what it holds).
"""
import json
import pathlib

CENTRE = (540, 600)
# (start frame, drag in pixels, frames held)
STROKES = [
    (10, (0, 60), 75),     # walk north through the crates, capturing them
    (150, (0, 60), 20),    # a short step, then throw the crates at the barrel cluster
    (260, (-60, 30), 40),  # veer north-west
    (360, (60, 40), 70),   # sweep north-east toward the boxes
    (520, (0, 60), 40),    # and throw again
    (640, (0, -60), 60),   # walk back south
]


def events():
    for start, (dx, dy), held in STROKES:
        x, y = CENTRE
        yield {"frame": start, "touch": {"id": 0, "phase": "began", "x": x, "y": y}}
        steps = 6
        for i in range(1, steps + 1):
            yield {"frame": start + i,
                   "touch": {"id": 0, "phase": "moved", "x": x + dx * i / steps, "y": y + dy * i / steps}}
        end = start + steps + held
        yield {"frame": end, "touch": {"id": 0, "phase": "ended", "x": x + dx, "y": y + dy}}
    yield {"frame": 780, "quit": True}


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "content" / "replays" / "demo.jsonl"
    out.write_text("".join(json.dumps(e, separators=(",", ":")) + "\n" for e in events()))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
