"""The level map compiler: what a good map becomes, and the error each malformed map gets."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import levelmap  # noqa: E402

GOOD = """name: Tiny
cell: 2
require: D K
legend:
  K = Destructibles/Box
  D = Capture/Column rotate 90
---
#####
#.B.#
#KPD#
## ##
"""


def compile_text(text):
    return levelmap.compile_map(levelmap.parse("tiny.map", text))


class CompileTest(unittest.TestCase):
    def test_player_start_is_the_origin_and_north_is_plus_z(self):
        scene = compile_text(GOOD)
        props = {o["name"]: o for o in next(o for o in scene["objects"] if o["name"] == "Props")["children"]}
        self.assertEqual(props["Barrel 1"]["position"], [0, 0.6, 2])
        self.assertEqual(props["Box 1"]["position"], [-2, 0, 0])
        self.assertEqual(props["Column 1"]["rotation"], [0, 90, 0])

    def test_walls_and_ground_merge_into_runs_and_holes_stay_open(self):
        level = next(o for o in compile_text(GOOD)["objects"] if o["name"] == "Level")["children"]
        walls = [o for o in level if o["name"].startswith("Wall")]
        ground = [o for o in level if o["name"].startswith("Ground")]
        # Row 0 is one wall run; rows 1 and 2 have two single walls each; row 3 has two runs around a hole.
        self.assertEqual(len(walls), 1 + 2 + 2 + 2)
        self.assertEqual(walls[0]["scale"], [10, 2, 2])
        self.assertEqual([g["scale"][0] for g in ground], [10, 10, 10, 4, 4])

    def test_a_tutorial_stands_at_the_start_turned_forward_and_waits_for_the_named_objects(self):
        text = "forward: east\ntutorial: C B\n---\n#C.B#\n#P.BC\n"
        tutorial = next(o for o in compile_text(text)["objects"] if o["name"] == "Tutorial")
        self.assertEqual(tutorial["template"], "Tutorials/Basics")
        self.assertEqual(tutorial["position"], [0, 0, 0])
        self.assertEqual(tutorial["rotation"], [0, 90, 0])
        targets = {o["path"]: o["targets"] for o in tutorial["overrides"]}
        self.assertEqual(targets["Throw"], ["Props/ThrowableCrate 1", "Props/ThrowableCrate 2"])
        self.assertEqual(targets["Chain"], ["Props/Barrel 1", "Props/Barrel 2"])
        chainless = next(o for o in compile_text("tutorial: C -\n---\nPC\n")["objects"] if o["name"] == "Tutorial")
        self.assertEqual(chainless["overrides"][1]["targets"], [])
        self.assertNotIn("rotation", chainless)
        self.assertFalse(any(o["name"] == "Tutorial" for o in compile_text(GOOD)["objects"]))

    def test_compiling_twice_gives_the_same_text(self):
        self.assertEqual(levelmap.render(compile_text(GOOD)), levelmap.render(compile_text(GOOD)))


class ErrorTest(unittest.TestCase):
    CASES = [
        # (name, map text, expected line:column, words in the message)
        ("unknown character", "---\n#P?#\n", "2:3", "unknown character '?'"),
        ("no player start", "---\n#..#\n", "2:1", "no player start"),
        ("two player starts", "---\nP..P\n", "2:4", "second player start"),
        ("ragged line", "---\n#P.#\n#..\n", "3:4", "3 characters wide"),
        ("door without keycard", "require: D K\nlegend:\n  D = Capture/Column\n---\n#PD#\n", "5:3", "'D' needs at least one 'K'"),
        ("unknown template", "legend:\n  Z = Nowhere/Nothing\n---\nPZ\n", "2:7", "no template 'Nowhere/Nothing'"),
        ("bad cell size", "cell: 0\n---\nP\n", "1:1", "cell 0 must be above 0"),
        ("unknown header key", "colour: red\n---\nP\n", "1:1", "unknown header key 'colour'"),
        ("no grid separator", "name: x\n", "2:1", "no '---'"),
        ("bad forward", "forward: up\n---\nP\n", "1:1", "forward 'up'"),
        ("tutorial of nothing", "tutorial: C Z\n---\nPC\n", "1:1", "tutorial: no 'Z' object"),
        ("tutorial of three words", "tutorial: C B X\n---\nPCB\n", "1:1", "one or two words"),
    ]

    def test_each_malformed_map_names_file_line_and_column(self):
        for name, text, position, words in self.CASES:
            with self.subTest(name):
                with self.assertRaises(levelmap.MapError) as caught:
                    compile_text(text)
                message = str(caught.exception)
                self.assertTrue(message.startswith(f"tiny.map:{position}: "), message)
                self.assertIn(words, message)


if __name__ == "__main__":
    unittest.main()
