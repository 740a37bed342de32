"""The replay script writer: strokes become touch lines in frame order, and bad lines name file and line."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import make_level_replay as mlr  # noqa: E402


class CompileTest(unittest.TestCase):
    def test_a_walk_drags_turns_and_lifts_and_the_next_command_follows_it(self):
        events = mlr.compile_script("s.txt", "start\nwait 10\nwalk n 20 e 5\ntap 10 20\n")
        self.assertEqual(events[-1], {"frame": 13 + mlr.DRAG_FRAMES + 20 + mlr.TURN_FRAMES + 5 + 1 + 3, "quit": True})
        events = events[:-1]
        touches = [(e["frame"], e["touch"]["phase"], e["touch"]["x"], e["touch"]["y"]) for e in events]
        cx, cy = mlr.CENTRE
        self.assertEqual(touches[:2], [(0, "began", 540, 700), (2, "ended", 540, 700)])
        # The walk starts after the tap (3 frames) and the wait (10).
        self.assertEqual(touches[2], (13, "began", cx, cy))
        self.assertEqual(touches[2 + mlr.DRAG_FRAMES], (13 + mlr.DRAG_FRAMES, "moved", cx, cy + 80))
        turned = touches[2 + mlr.DRAG_FRAMES + mlr.TURN_FRAMES]
        self.assertEqual(turned, (13 + mlr.DRAG_FRAMES + 20 + mlr.TURN_FRAMES, "moved", cx + 80, cy))
        lift = 13 + mlr.DRAG_FRAMES + 20 + mlr.TURN_FRAMES + 5
        self.assertEqual(touches[-3], (lift, "ended", cx + 80, cy))
        self.assertEqual(touches[-2][:2], (lift + 1, "began"))
        frames = [e["frame"] for e in events]
        self.assertEqual(frames, sorted(frames))

    def test_degrees_and_radius(self):
        events = mlr.compile_script("s.txt", "radius 40\nwalk 180 5\n")
        moved = [e["touch"] for e in events if "touch" in e and e["touch"]["phase"] == "moved"]
        self.assertEqual((moved[-1]["x"], moved[-1]["y"]), (mlr.CENTRE[0], mlr.CENTRE[1] - 40))

    def test_bad_lines_name_the_file_and_line(self):
        for text, words in (("wait\n", "cannot read 'wait'"), ("start\nwalk up 5\n", "'up' is not a compass"),
                            ("walk n 0\n", "'0' is not a frame count"), ("# nothing\n", "does nothing"),
                            ("jump 3\n", "cannot read 'jump 3'")):
            with self.subTest(text):
                with self.assertRaises(mlr.ScriptError) as caught:
                    mlr.compile_script("s.txt", text)
                self.assertTrue(str(caught.exception).startswith("s.txt:"), caught.exception)
                self.assertIn(words, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
