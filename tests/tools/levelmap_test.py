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

    def test_every_level_is_coloured_by_the_shared_template_unless_its_map_says_off(self):
        for text in (GOOD, MISSION):
            scene = compile_text(text)
            self.assertEqual(scene["objects"][-1], {"template": "Level/Colors", "name": "Colors"})
            level = next(o for o in scene["objects"] if o["name"] == "Level")["children"]
            materials = {o["name"].split()[0]: o["components"][2]["material"] for o in level if "components" in o}
            self.assertEqual(materials, {"Ground": "Materials/Levels/Ground", "Wall": "Materials/Levels/Wall"})
        plain = compile_text("colors: off\n" + GOOD)
        self.assertFalse(any(o["name"] == "Colors" for o in plain["objects"]))

    def test_compiling_twice_gives_the_same_text(self):
        self.assertEqual(levelmap.render(compile_text(GOOD)), levelmap.render(compile_text(GOOD)))


MISSION = """name: Two Rooms
goal: kills
legend:
  E = Enemies/PatrollingEnemy patrol ab carries K
  K = Interactables/KeyCard
  D = Interactables/KeyCardDoor
  T = Interactables/Teleport set SimpleTeleport.B=@c set 'SimpleTeleport.comment=a way out'
  Z = Tutorials/TutorialSegment set TutorialSegment.targets=@E*
---
#######
#.222.#
#..Z.T#
###D###
#a.E.b#
#..P.c#
#######
"""


def find(objects, path):
    head, _, rest = path.partition("/")
    for o in objects:
        if o.get("name") == head:
            return o if not rest else find(o.get("children", []), rest)
    raise KeyError(path)


class MissionTest(unittest.TestCase):
    def setUp(self):
        self.scene = compile_text(MISSION)
        self.objects = self.scene["objects"]

    def test_the_game_manager_links_every_manager_and_enemies_get_a_navigation_surface(self):
        game = find(self.objects, "GameManager")["components"][0]
        for field, path in (("missionManager", "Mission"), ("statsManager", "Managers/Stats"),
                            ("enemyManager", "Managers/Enemies"), ("effectManager", "Managers/Effects")):
            self.assertEqual(game[field], path)
            find(self.objects, path)  # the target exists
        self.assertEqual(find(self.objects, "Level")["components"][0]["type"], "NavMeshSurface")
        goal = find(self.objects, "Mission/Goal")["components"][0]
        self.assertEqual((goal["type"], goal["missionTargetValue"]), ("EnemiesDestroyMission", 1))

    def test_exits_split_the_stages_and_each_object_sits_in_its_stage(self):
        stage1 = [o["name"] for o in find(self.objects, "Mission/Stage 1/Playground")["children"]]
        stage2 = [o["name"] for o in find(self.objects, "Mission/Stage 2/Playground")["children"]]
        # The door ends the player's room (stage 1, with the enemy that carries its card); beyond it
        # stage 2 holds the teleport and ends at its exit row.
        self.assertEqual(stage1, ["KeyCardDoor 1", "PatrollingEnemy 1"])
        self.assertEqual(stage2, ["Exit 1.2", "TutorialSegment 1", "Teleport 1"])
        exit_trigger = find(self.objects, "Mission/Stage 2/Playground/Exit 1.2")
        self.assertEqual(exit_trigger["position"], [0, 1, 8])
        self.assertEqual(exit_trigger["components"][0]["size"], [6, 2, 2])
        # Stage 2 begins on the cell just past the door.
        self.assertEqual(find(self.objects, "Mission/Stage 1/CheckPoint")["position"], [0, 0, 0])
        self.assertEqual(find(self.objects, "Mission/Stage 2/CheckPoint")["position"], [0, 0, 6])

    def test_doors_complete_their_stage_and_references_name_the_placed_objects(self):
        door = find(self.objects, "Mission/Stage 1/Playground/KeyCardDoor 1")
        self.assertEqual(door["overrides"][0]["onDoorOpen"], [{"target": "Mission", "operation": "CompleteCurrentStage"}])
        enemy = find(self.objects, "Mission/Stage 1/Playground/PatrollingEnemy 1")
        self.assertEqual(enemy["overrides"][0]["patrolPoints"], ["Level/Waypoints/a", "Level/Waypoints/b"])
        self.assertEqual(enemy["children"][0]["template"], "Interactables/KeyCard")
        # The carried card stays hidden and out of the collector's reach until its carrier dies.
        card = enemy["children"][0]
        self.assertIs(card["active"], False)
        self.assertEqual(card["overrides"], [{"type": "KeyCardController", "isCanBeCollected": False}])
        teleport = find(self.objects, "Mission/Stage 2/Playground/Teleport 1")
        self.assertEqual(teleport["overrides"][0],
                         {"type": "SimpleTeleport", "B": "Level/Waypoints/c", "comment": "a way out"})
        segment = find(self.objects, "Mission/Stage 2/Playground/TutorialSegment 1")
        self.assertEqual(segment["overrides"][0]["targets"], ["Mission/Stage 1/Playground/PatrollingEnemy 1"])
        self.assertEqual(find(self.objects, "Level/Waypoints/c")["position"], [4, 0, 0])


    def test_the_player_carries_a_collector_only_where_keycards_wait(self):
        player = find(self.objects, "Player")
        self.assertIn("Economy/CoinCollector", [c.get("template") for c in player["children"]])
        plain = find(compile_text(GOOD)["objects"], "Player")
        self.assertNotIn("Economy/CoinCollector", [c.get("template") for c in plain["children"]])

    def test_a_list_of_references_names_each_placed_object(self):
        text = ("legend:\n  L = Interactables/Lever\n  M = Interactables/Lever\n"
                "  H = Capture/Column set LeversHubController.levers=[@L,@M]\n---\nPLMH\n")
        props = find(compile_text(text)["objects"], "Props")["children"]
        hub = next(o for o in props if o["name"] == "Column 1")
        self.assertEqual(hub["overrides"][0]["levers"], ["Props/Lever 1", "Props/Lever 2"])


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
        ("door without a keycard in its stage",
         "goal: stages\nlegend:\n  K = Interactables/KeyCard\n  D = Interactables/KeyCardDoor\n---\n#.D.#\n#K1P#\n",
         "6:3", "door 'D' has no keycard in its stage (stage 1)"),
        ("stage exit without a goal", "---\nP1\n", "2:2", "stage exit '1' in a map without 'goal:'"),
        ("a level whose last stage never ends", "goal: stages\n---\n#P.#\n", "3:1", "the last stage (1) has no end"),
        ("exits that skip a number", "goal: stages\n---\nP1.3\n", "3:4", "stage exit '3' is not reached at the end of stage 3"),
        ("exits out of order", "goal: stages\n---\nP2.1.\n", "3:2", "stage exit '2' is not reached"),
        ("a waypoint placed twice", "---\nPa.a\n", "2:4", "waypoint 'a' is placed twice"),
        ("a patrol to a missing waypoint", "legend:\n  E = Enemies/PatrollingEnemy patrol ab\n---\nPEa\n", "2:1",
         "waypoint 'b' is not in the grid"),
        ("a reference to a character placed twice",
         "legend:\n  T = Interactables/Teleport set SimpleTeleport.B=@X\n---\nPTXX\n", "2:1",
         "'@X' must name a character placed once; 'X' is placed 2 times"),
        ("a goal that counts nothing", "goal: kills\n---\nP1.\n", "1:1", "goal 'kills' counts nothing"),
        ("a malformed goal", "goal: win 3\n---\nP\n", "1:1", "goal 'win 3' is not"),
        ("an unclosed quote", "legend:\n  T = Interactables/Teleport set 'A.b=c\n---\nPT\n", "2:7", "No closing quotation"),
        ("a list of a character never placed",
         "legend:\n  Z = Tutorials/TutorialSegment set TutorialSegment.targets=@C*\n---\nPZ\n", "2:1",
         "'@C*' names 'C', which the grid does not place"),
        ("a bad scale", "legend:\n  S = Destructibles/Crates scale 0\n---\nPS\n", "2:1", "scale 0.0 must be above 0"),
        ("colours from a missing template", "colors: Level/Nothing\n---\nP\n", "1:1", "colors: no template 'Level/Nothing'"),
        ("a malformed set", "legend:\n  T = Interactables/Teleport set B=1\n---\nPT\n", "2:1", "set needs"),
    ]

    def test_each_malformed_map_names_file_line_and_column(self):
        for name, text, position, words in self.CASES:
            with self.subTest(name):
                with self.assertRaises(levelmap.MapError) as caught:
                    compile_text(text)
                message = str(caught.exception)
                self.assertTrue(message.startswith(f"tiny.map:{position}: "), message)
                self.assertIn(words, message)


class ShippedMapsTest(unittest.TestCase):
    MAPS = sorted((pathlib.Path(__file__).resolve().parents[2] / "content" / "maps").glob("*.map"))

    def test_the_camera_behind_the_start_sees_the_whole_character(self):
        # The camera follows from behind and above: a wall in the cell behind the start would hide the
        # character's legs when the level begins.
        self.assertTrue(self.MAPS)
        for path in self.MAPS:
            level = levelmap.parse(str(path), path.read_text())
            row = next(r for r, line in enumerate(level.grid) if "P" in line)
            column = level.grid[row].index("P")
            east, _, north = level.forward
            behind_row, behind_column = row + north, column - east  # rows run north to south
            inside = 0 <= behind_row < len(level.grid) and 0 <= behind_column < len(level.grid[behind_row])
            behind = level.grid[behind_row][behind_column] if inside else " "
            with self.subTest(map=path.name):
                self.assertNotEqual(behind, "#", f"{path.name}: a wall stands right behind the player start")


if __name__ == "__main__":
    unittest.main()
