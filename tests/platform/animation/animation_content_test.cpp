// Controllers and clips read from content files, as levels use them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/animation/animation.h"
#include "platform/animation/animation_types.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/scene/content_root.h"
#include "platform/scene/resources.h"
#include "tests/platform/animation/animation_test_util.h"
#include "tests/support/scene_test_context.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Each test works in its own content tree under the system temp directory: it writes JSON assets
// with Write, then loads or spawns them by path, as a level would. The process id in the directory
// name keeps test processes that run at the same time apart.
class AnimationContent : public ::testing::Test, public tether::testing::SceneTestContext {
 protected:
  // The base class receives the type registrars, so "Animator" and "TestEventRecorder" can be
  // named in the spawned JSON. The old content root is saved before Set replaces it, because the
  // destructor has to put it back for later tests.
  AnimationContent()
      : SceneTestContext({RegisterAnimationTypes, tether::testing::RegisterTestAnimationTypes}, 0.02f) {
    previous_ = ContentRoot::Get();
    root_ = fs::temp_directory_path() / ("tether_anim_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "resources");
    ContentRoot::Set(root_);
  }
  // The root is switched back before the directory goes, so it never points at deleted files. The
  // error_code overload keeps a failed removal from throwing out of a destructor.
  ~AnimationContent() override {
    ContentRoot::Set(previous_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The path is the asset path without "resources/" or ".json", the same form the loaders take.
  // Parent directories are made first because ofstream does not create them, and the temporary
  // stream closes at the end of its statement, so the text is on disk before the next load.
  void Write(const std::string& path, const std::string& text) {
    fs::path file = root_ / "resources" / (path + ".json");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  fs::path previous_, root_;
};

TEST_F(AnimationContent, ControllerAndClipsFromContentRunOnASpawnedObject) {
  // The curve turns the child "Leaf" from 0 to 90 degrees in one second. The last two numbers of
  // each key equal that slope, 90 per second, so the motion is an even turn.
  Write("Animations/Door/Open", R"({"type": "AnimationClip", "length": 1,
    "curves": [{"path": "Leaf", "property": "localEulerAngles", "y": [[0, 0, 90, 90], [1, 90, 90, 90]]}],
    "events": [{"time": 1, "function": "Step", "stringParameter": "opened"}]})");
  Write("Animators/Door", R"({"type": "AnimatorController",
    "parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Weight", "type": "Float", "default": 2.5},
                   {"name": "Locked", "type": "Bool", "default": true}],
    "layers": [{"name": "Base", "states": [{"name": "Closed"}, {"name": "Opening", "clip": "Animations/Door/Open"},
                                          {"name": "Opened", "tag": "Done"}],
                "transitions": [{"from": "Closed", "to": "Opening", "conditions": [{"parameter": "Open", "mode": "If"}]},
                                {"from": "Opening", "to": "Opened", "hasExitTime": true, "exitTime": 1,
                                 "duration": 0}]}]})");
  GameObject* door = Spawn(R"({"objects": [{"name": "Door",
      "components": [{"type": "Animator", "controller": "Animators/Door"}, {"type": "TestEventRecorder"}],
      "children": [{"name": "Leaf"}]}]})");
  ASSERT_NE(door, nullptr);
  auto* animator = door->GetComponent<Animator>();
  ASSERT_NE(animator->controller, nullptr);
  EXPECT_EQ(animator->GetFloat("Weight"), 2.5f);
  EXPECT_TRUE(animator->GetBool("Locked"));
  animator->SetTrigger("Open");
  // 0.52 s is 26 frames of 0.02 s, which leaves about 0.5 s of the clip played and the leaf near
  // 45 degrees. One frame turns it 1.8 degrees, so the tolerance of 2 allows for one frame of
  // offset.
  RunFor(0.52f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base.Opening"));
  EXPECT_NEAR(door->transform().Find("Leaf")->LocalEulerAngles().y, 45.0f, 2.0f);
  // The total of 1.12 s passes the exit time of one full clip length, and the transition's zero
  // duration means no fade is left to wait for. The "Step" event sits exactly at the clip's end,
  // so it must be delivered even though the state is left at that moment.
  RunFor(0.6f);
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  // A state answers to its bare name here and to the layer-qualified "Base.Opening" above.
  EXPECT_TRUE(info.IsName("Opened"));
  EXPECT_TRUE(info.IsTag("Done"));
  EXPECT_EQ(door->GetComponent<tether::testing::EventRecorder>()->received,
            std::vector<std::string>{"Step:opened"});
}

TEST_F(AnimationContent, MalformedControllerIsReportedWithFileAndField) {
  Write("Animators/Bad", R"({"type": "AnimatorController",
    "parameters": [{"name": "Open", "type": "Trigger", "default": "yes"}]})");
  // The errors are expected, so echo is off while they are produced. The lines are still recorded,
  // which is what the Contains checks rely on.
  Log::SetEcho(false);
  EXPECT_EQ(Resources::LoadAsset<AnimatorController>("Animators/Bad"), nullptr);
  // The second bad value is an enum name deep inside a layer's transition. A controller with one
  // unreadable field is refused as a whole: the load gives nullptr, not a partly filled asset.
  Write("Animators/BadMode", R"({"type": "AnimatorController",
    "layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
                "conditions": [{"parameter": "X", "mode": "Sometimes"}]}]}]})");
  EXPECT_EQ(Resources::LoadAsset<AnimatorController>("Animators/BadMode"), nullptr);
  Log::SetEcho(true);
  EXPECT_TRUE(Log::Contains("resources/Animators/Bad.json"));
  EXPECT_TRUE(Log::Contains("parameters"));
  EXPECT_TRUE(Log::Contains("resources/Animators/BadMode.json"));
}

TEST_F(AnimationContent, ClipPlayerPlaysByNameOnceOrInALoop) {
  Write("Animations/Lid/Pop", R"({"type": "AnimationClip", "length": 0.5,
    "curves": [{"path": "", "property": "localScale", "x": [[0, 1], [0.5, 2]], "y": [[0, 1], [0.5, 2]],
                "z": [[0, 1], [0.5, 2]]}],
    "events": [{"time": 0, "function": "Ping"}]})");
  // The y curve rises from 0 to 1 in the first half second and falls back in the second, so each
  // loop ends where it began. The event sits at the top.
  Write("Animations/Lid/Wobble", R"({"type": "AnimationClip", "length": 1, "loop": true,
    "curves": [{"path": "", "property": "localPosition", "y": [[0, 0], [0.5, 1], [1, 0]]}],
    "events": [{"time": 0.5, "function": "Step", "stringParameter": "top"}]})");
  GameObject* lid = Spawn(R"({"objects": [{"name": "Lid", "components": [
      {"type": "Animation", "clip": "Animations/Lid/Pop", "clips": ["Animations/Lid/Wobble"],
       "playAutomatically": false},
      {"type": "TestEventRecorder"}]}]})");
  ASSERT_NE(lid, nullptr);
  auto* player = lid->GetComponent<Animation>();
  auto* recorder = lid->GetComponent<tether::testing::EventRecorder>();
  // With playAutomatically off, five frames must leave both the player and the scale of 1
  // untouched; a clip that had started would have raised the scale already.
  Step(5);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(lid->transform().LocalScale().x, 1.0f);

  // Play accepts the last part of the asset path, while IsPlaying also takes the full path. "Pop"
  // comes from the "clip" field and "Wobble" from the "clips" list, so both sources are searched.
  ASSERT_TRUE(player->Play("Pop"));
  EXPECT_TRUE(player->IsPlaying("Animations/Lid/Pop"));
  RunFor(0.8f);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_NEAR(lid->transform().LocalScale().x, 2.0f, 1e-4f) << "stays on the last pose";
  EXPECT_EQ(recorder->received, std::vector<std::string>{"Ping"});

  ASSERT_TRUE(player->Play("Wobble"));
  // 2.26 s into a one-second loop is 0.26 s into the third round, about halfway up the rising
  // side, hence 0.5. The event time was passed at 0.5 s and 1.5 s, and these two plus the earlier
  // "Ping" make three.
  RunFor(2.26f);
  EXPECT_TRUE(player->IsPlaying("Wobble"));
  EXPECT_NEAR(lid->transform().LocalPosition().y, 0.5f, 0.05f);
  EXPECT_EQ(recorder->received.size(), 3u);
  player->Stop();
  Log::SetEcho(false);
  EXPECT_FALSE(player->Play("Missing"));
  Log::SetEcho(true);
  EXPECT_TRUE(Log::Contains("no clip 'Missing'"));
}

TEST_F(AnimationContent, ClipPlayerStartsByItselfAndFreezesWhileDisabled) {
  Write("Animations/Spin", R"({"type": "AnimationClip", "length": 1, "loop": true,
    "curves": [{"path": "", "property": "localEulerAngles", "y": [[0, 0, 360, 360], [1, 360, 360, 360]]}]})");
  GameObject* fan = Spawn(R"({"objects": [{"name": "Fan", "components": [
      {"type": "Animation", "clip": "Animations/Spin"}]}]})");
  ASSERT_NE(fan, nullptr);
  auto* player = fan->GetComponent<Animation>();
  Step(10);  // 0.2 s
  EXPECT_TRUE(player->IsPlaying());
  // 0.2 s of a turn of 360 degrees per second is 72 degrees.
  EXPECT_NEAR(fan->transform().LocalEulerAngles().y, 72.0f, 0.5f);
  player->SetEnabled(false);
  Step(10);
  EXPECT_NEAR(fan->transform().LocalEulerAngles().y, 72.0f, 0.5f);
  // Enabling resumes at 72 degrees, and ten more frames bring it to 144; a restart would show 72
  // again. An Animator behaves differently and goes back to its entry state when enabled.
  player->SetEnabled(true);
  Step(10);
  EXPECT_NEAR(fan->transform().LocalEulerAngles().y, 144.0f, 0.5f) << "carries on where it stopped";
}

}  // namespace
