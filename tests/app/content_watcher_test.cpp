// Live reload under a running engine: a scene, template or level map edited on disk is seen; a broken file
// leaves the last good scene running with the error logged and on screen.
#include "app/content_watcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/scene/content_root.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "tests/support/scoped_memory_prefs.h"

namespace {
namespace fs = std::filesystem;
using tether::app::ContentLineOf;
using tether::app::ContentWatcher;

class ContentWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tether::app::RegisterAllTypes();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id keep tests that run side by side in separate processes
    // out of one another's files.
    root_ = fs::path(::testing::TempDir()) /
            ("tether_watch_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "content" / "scenes");
    // The content root is shared by the whole process, so the old one is kept here for TearDown to
    // put back.
    previous_ = platform::ContentRoot::Get();
    platform::ContentRoot::Set(root_ / "content");
    Write("build.json", R"({"scenes": ["scenes/Test.json"]})");
    // Later checks search the log for a message; a line left by an earlier test would satisfy them
    // wrongly.
    platform::Log::Clear();
  }
  void TearDown() override {
    platform::ContentRoot::Set(previous_);
    // With an error code, a removal that fails does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Writes a content file; every write looks a second newer, whatever the clock's grain.
  void Write(const std::string& path, const std::string& text) {
    const fs::path file = root_ / "content" / path;
    fs::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement. The text is therefore on disk before
    // the time stamp is set below; a flush after that would replace the stamp with the current
    // time.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(++writes_));
  }
  // Loads scene 0 of the build list and runs one frame. The scene file must exist by now, and the
  // tests make their watcher after this, so that the loaded state is its starting point.
  void Start(platform::Engine& engine) {
    auto& scenes = platform::SceneManager::Get();
    ASSERT_TRUE(scenes.LoadBuildList());
    ASSERT_TRUE(scenes.LoadSceneNow(0));
    engine.Tick(1.0f / 60);
  }
  // A missing object gives -999, a position no test uses, so the comparison fails with a readable
  // value instead of following a null pointer.
  static float X(platform::Engine& engine, const char* path) {
    platform::GameObject* go = engine.Find(path);
    return go ? go->transform().Position().x : -999.0f;
  }

  fs::path root_;
  fs::path previous_;
  int writes_ = 0;
  tether::testing::ScopedMemoryPrefs prefs_;
};

// One engine and one watcher go through four saves: good, broken JSON, unknown field, good again.
// Each save asks for a different x (2, 3, 4, 5), so the crate's position tells which version is
// running.
TEST_F(ContentWatcherTest, AnEditedSceneIsReloadedAndABrokenOneKeepsTheLastGoodSceneRunning) {
  Write("scenes/Test.json", R"({"objects": [{"name": "Crate", "position": [1, 0, 0]}]})");
  platform::Engine engine;
  Start(engine);
  ContentWatcher watcher(engine);
  EXPECT_FALSE(watcher.CheckNow()) << "nothing changed yet";

  Write("scenes/Test.json", R"({"objects": [{"name": "Crate", "position": [2, 0, 0]}]})");
  EXPECT_TRUE(watcher.CheckNow());
  engine.Tick(1.0f / 60);
  EXPECT_EQ(X(engine, "Crate"), 2.0f);
  EXPECT_EQ(watcher.Reloads(), 1);
  EXPECT_TRUE(watcher.Error().empty());

  // Broken JSON: the file and its line are named, the old scene keeps running.
  Write("scenes/Test.json", "{\"objects\": [\n  {\"name\": \"Crate\", \"position\": [3, 0\n");
  // False also means that nothing changed, so the checks on Error() below are what show that the
  // edit was seen and refused.
  EXPECT_FALSE(watcher.CheckNow());
  engine.Tick(1.0f / 60);
  EXPECT_EQ(X(engine, "Crate"), 2.0f);
  EXPECT_NE(watcher.Error().find("scenes/Test.json"), std::string::npos) << watcher.Error();
  EXPECT_NE(watcher.Error().find("line 3"), std::string::npos) << watcher.Error();
  EXPECT_TRUE(platform::Log::Contains("Scene not reloaded", platform::LogLevel::Error));
  ASSERT_NE(watcher.ErrorLabel(), nullptr);
  EXPECT_NE(watcher.ErrorLabel()->text.find("scenes/Test.json"), std::string::npos);
  EXPECT_TRUE(watcher.ErrorLabel()->gameObject().ActiveInHierarchy());

  // A field that does not exist: file, line, object and field.
  Write("scenes/Test.json",
        "{\"objects\": [\n  {\"name\": \"Crate\", \"position\": [4, 0, 0],\n   \"components\": [{\"type\": "
        "\"Rigidbody\",\n     \"mas\": 1}]}\n]}\n");
  EXPECT_FALSE(watcher.CheckNow());
  engine.Tick(1.0f / 60);
  EXPECT_EQ(X(engine, "Crate"), 2.0f);
  const std::string& e = watcher.Error();
  EXPECT_NE(e.find("scenes/Test.json:4:"), std::string::npos) << e;
  EXPECT_NE(e.find("Crate"), std::string::npos) << e;
  EXPECT_NE(e.find("mas"), std::string::npos) << e;

  // The next good save clears the error and reloads.
  Write("scenes/Test.json", R"({"objects": [{"name": "Crate", "position": [5, 0, 0]}]})");
  EXPECT_TRUE(watcher.CheckNow());
  engine.Tick(1.0f / 60);
  EXPECT_EQ(X(engine, "Crate"), 5.0f);
  EXPECT_TRUE(watcher.Error().empty());
  // The label is expected to outlive the error: it is switched off, not removed, so it can still
  // be asked for here.
  EXPECT_FALSE(watcher.ErrorLabel()->gameObject().ActiveInHierarchy());
}

// The scene file stays the same throughout and merely names the template, so a reload here can
// come from the template's change alone.
TEST_F(ContentWatcherTest, ATemplateChangeReloadsTheSceneAndABrokenTemplateKeepsTheOldCopies) {
  Write("resources/Props/Marker.json", R"({"objects": [{"name": "Marker", "children": [
    {"name": "Tip", "position": [1, 0, 0]}]}]})");
  Write("scenes/Test.json", R"({"objects": [{"template": "Props/Marker", "name": "M"}]})");
  platform::Engine engine;
  Start(engine);
  ContentWatcher watcher(engine);
  watcher.CheckNow();
  ASSERT_EQ(X(engine, "M/Tip"), 1.0f);

  Write("resources/Props/Marker.json", R"({"objects": [{"name": "Marker", "children": [
    {"name": "Tip", "position": [7, 0, 0]}]}]})");
  EXPECT_TRUE(watcher.CheckNow());
  engine.Tick(1.0f / 60);
  EXPECT_EQ(X(engine, "M/Tip"), 7.0f);

  Write("resources/Props/Marker.json",
        R"({"objects": [{"name": "Marker", "components": [{"type": "NoSuchThing"}]}]})");
  EXPECT_FALSE(watcher.CheckNow());
  // Three frames instead of one, so that a swap put off to a later frame would be caught as well.
  for (int i = 0; i < 3; ++i) engine.Tick(1.0f / 60);
  EXPECT_EQ(X(engine, "M/Tip"), 7.0f);
  EXPECT_NE(watcher.Error().find("resources/Props/Marker.json"), std::string::npos) << watcher.Error();
  EXPECT_NE(watcher.Error().find("NoSuchThing"), std::string::npos) << watcher.Error();
  // The running game does not read the refused template as a content failure of its own.
  EXPECT_EQ(engine.FindService<platform::ResourceCache>()->failed.count("Props/Marker"), 0u);
  // A copy made now still comes from the last good template.
  platform::GameObject* tpl = platform::Resources::Load("Props/Marker");
  ASSERT_NE(tpl, nullptr);
  // The refused file has no children and the last good one has Tip, so a count of 1 shows which
  // version was loaded.
  EXPECT_EQ(tpl->transform().ChildCount(), 1);
}

TEST_F(ContentWatcherTest, AReloadKeepsTheCamerasWhereTheyWereUntilTheFirstTouch) {
  const std::string scene = R"({"objects": [
    {"name": "Target", "position": [0, 0, 0]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -10], "components": [{"type": "Camera"}]},
    {"name": "Follow", "components": [{"type": "VirtualCamera", "follow": "Target", "cameraDistance": 10, "damping": 0.25}]},
    {"name": "Crate", "position": [X, 0, 0]}]})";
  // Puts a number in place of the letter X in the crate's position: with("2") gives [2, 0, 0]. The
  // search includes the zeros so that it finds that spot and no other X.
  auto with = [&](const char* x) {
    std::string s = scene;
    s.replace(s.find("X, 0, 0"), 1, x);
    return s;
  };
  Write("scenes/Test.json", with("1"));
  platform::Engine engine;
  Start(engine);
  ContentWatcher watcher(engine);
  watcher.CheckNow();
  // Where the person was looking: the target walked away and the cameras with it.
  engine.Find("Target")->transform().SetPosition({20, 0, 0});
  // One second of frames gives the damped camera time to come after the target, which jumped from
  // x 0 to 20.
  for (int i = 0; i < 60; ++i) engine.Tick(1.0f / 60);
  engine.Find("Main Camera")->transform().SetPosition({3, 4, 5});
  const platform::Vector3 main = engine.Find("Main Camera")->transform().Position();
  const platform::Vector3 follow = engine.Find("Follow")->transform().Position();
  // The reload puts Target back at x 0. If the camera were still near 0, the checks below could
  // not tell a held camera from one that had returned.
  ASSERT_GT(follow.x, 15.0f);

  Write("scenes/Test.json", with("2"));
  ASSERT_TRUE(watcher.CheckNow());
  engine.Tick(1.0f / 60);
  EXPECT_EQ(X(engine, "Crate"), 2.0f);
  for (int i = 0; i < 30; ++i) {
    watcher.Poll(0);
    engine.Tick(1.0f / 60);
  }
  EXPECT_TRUE(watcher.HoldsCameras());
  // Exact equality is meant: over 30 frames, even a slow damped drift towards the reloaded target
  // would show.
  EXPECT_EQ(engine.Find("Follow")->transform().Position().x, follow.x);
  EXPECT_EQ(engine.Find("Main Camera")->transform().Position(), main);

  // A touch gives the view back to the follow target (the reloaded one, at the start), gliding.
  platform::InputEvent touch;
  touch.kind = platform::InputEventKind::Touch;
  touch.phase = platform::TouchPhase::Began;
  touch.position = {100, 100};
  // The order matters: the first Tick takes the queued touch into the input state, Poll then sees
  // it and lets go of the cameras, and the second Tick is the first to move them.
  engine.Service<platform::InputSystem>().Enqueue(touch);
  engine.Tick(1.0f / 60);
  watcher.Poll(0);
  EXPECT_FALSE(watcher.HoldsCameras());
  engine.Tick(1.0f / 60);
  const float gliding = engine.Find("Follow")->transform().Position().x;
  EXPECT_LT(gliding, follow.x);
  EXPECT_GT(gliding, 0.0f) << "glides, does not jump";
}

TEST_F(ContentWatcherTest, AnEditedLevelMapIsCompiledAndABrokenOneIsReportedWithItsLine) {
  if (std::system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 for tools/levelmap.py";
  const fs::path repo = fs::current_path();  // tests run in the source tree
  // The compiled scene needs the project's own templates, so they are linked in. TearDown's
  // remove_all deletes the link itself and does not follow it into the source tree.
  fs::create_symlink(repo / "content" / "resources", root_ / "content" / "resources");
  const std::string head = "name: Test\ncell: 2\n---\n";
  Write("maps/Test.map", head + "#####\n#.P.#\n#####\n");
  tether::app::ContentWatcherSettings settings;
  settings.levelmapTool = repo / "tools" / "levelmap.py";
  // Compiled by hand once, because Start needs a scene file before there is a watcher to make one.
  ASSERT_EQ(std::system(("python3 " + settings.levelmapTool.string() + " " +
                         (root_ / "content/maps/Test.map").string() + " -o " +
                         (root_ / "content/scenes/Test.json").string())
                            .c_str()),
            0);
  platform::Engine engine;
  Start(engine);
  ContentWatcher watcher(engine, settings);
  watcher.CheckNow();
  // -1 stands for a missing Props object, which keeps it apart from a Props with no children.
  auto barrels = [&] {
    platform::GameObject* props = engine.Find("Props");
    return props ? props->transform().ChildCount() : -1;
  };
  ASSERT_EQ(barrels(), 0);

  Write("maps/Test.map", head + "#####\n#BPB#\n#####\n");
  EXPECT_TRUE(watcher.CheckNow()) << watcher.Error();
  engine.Tick(1.0f / 60);
  EXPECT_EQ(barrels(), 2);

  Write("maps/Test.map", head + "#####\n#BPQ#\n#####\n");
  EXPECT_FALSE(watcher.CheckNow());
  engine.Tick(1.0f / 60);
  // The refused row #BPQ# holds a single B, so a count of 1 would mean that the broken map had
  // been taken after all.
  EXPECT_EQ(barrels(), 2);
  EXPECT_NE(watcher.Error().find("maps/Test.map:5:"), std::string::npos) << watcher.Error();
  EXPECT_TRUE(platform::Log::Contains("Level map not compiled", platform::LogLevel::Error));
}

TEST(ContentLineOf, FindsTheFieldOfTheNamedObject) {
  const std::string text =
      "{\"objects\": [\n"
      "  {\"name\": \"A\", \"speed\": 1},\n"
      "  {\"name\": \"B\",\n"
      "   \"children\": [{\"name\": \"C\",\n"
      "     \"speed\": 2}]}\n"
      "]}\n";
  EXPECT_EQ(ContentLineOf(text, "A", "speed"), 2);
  EXPECT_EQ(ContentLineOf(text, "B/C", "speed"), 5);
  EXPECT_EQ(ContentLineOf(text, "B", ""), 3);
  EXPECT_EQ(ContentLineOf(text, "Nobody", "speed"), 0);
}

}  // namespace
