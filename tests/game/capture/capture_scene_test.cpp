// The capture rig on the player template in a loaded scene: from the finger to the throw, death and
// revival, snatching with the player's own approach, and the shipped capturable templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/capture/beam_snatch_object_base.h"
#include "game/capture/capture_manager.h"
#include "game/capture/capture_object_base.h"
#include "game/capture/capture_rope.h"
#include "game/capture/capture_types.h"
#include "game/capture/capture_zone_controller.h"
#include "game/capture/snatch_column.h"
#include "game/capture/static_object_base.h"
#include "game/flow/flow_types.h"
#include "game/flow/game_manager.h"
#include "game/input/joystick_window.h"
#include "game/player/player_controller.h"
#include "platform/input/input.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/line_renderer.h"
#include "tests/game/capture/capture_test_support.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"

namespace game::capture {
namespace {

using platform::GameObject;
using platform::TouchPhase;
using platform::Vector2;
using platform::Vector3;
using testing::TraceRecorder;

using PrefsGuard = tether::testing::ScopedMemoryPrefs;

// The player with the capture rig, on a floor; `extra` adds objects to the scene.
std::string Scene(const std::string& extra) {
  // `extra` is pasted right after the Player object inside the array, so it must be empty or begin
  // with a comma, as the raw strings in the tests do. The overrides tie the rig together in both
  // directions: the player gets its zone and manager, and the zone gets its player.
  return R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"name": "Floor", "position": [0, -0.5, 0], "scale": [60, 1, 60], "components": [{"type": "BoxCollider"}]},
    {"template": "Player", "name": "Player",
     "overrides": [{"type": "PlayerController", "captureZone": "Player/CaptureRig/CaptureZone",
                    "captureManager": "Player/CaptureRig"}],
     "children": [{"template": "Capture/CaptureRig",
                   "overrides": [{"path": "CaptureZone", "type": "CaptureZoneController",
                                  "playerController": "Player"}]}]})" +
         extra + "\n]}";
}

class CaptureSceneTest : public ::testing::Test {
 protected:
  // Steps once before the pointers are fetched, so every test begins with a scene that has already
  // run a frame.
  void Load(const std::string& extra = "") {
    ASSERT_TRUE(ctx.LoadScene(Scene(extra)));
    ctx.Step();
    player = ctx.Find("Player")->GetComponent<game::player::PlayerController>();
    manager = ctx.Find("Player/CaptureRig")->GetComponent<CaptureManager>();
    zone = ctx.Find("Player/CaptureRig/CaptureZone")->GetComponent<CaptureZoneController>();
    ASSERT_TRUE(player && manager && zone);
  }
  // This only queues the event, so callers step afterwards to have it handled.
  static void Touch(TouchPhase phase, Vector2 p) {
    platform::Input::System().Enqueue(platform::TouchEvent(0, phase, p));
  }
  // Null stands for a missing object as well as for a missing component, so tests check the result
  // before using it.
  template <class T>
  T* Get(const std::string& path) {
    GameObject* go = ctx.Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }

  // Members are built in this order and destroyed in reverse. The quiet log and the in-memory
  // prefs are therefore in place before the scene context exists and last until after it is gone.
  testing::QuietLog quiet;
  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&game::flow::RegisterTypes, &game::capture::RegisterTypes}, 0.02f};
  game::player::PlayerController* player = nullptr;
  CaptureManager* manager = nullptr;
  CaptureZoneController* zone = nullptr;
};

// Reports the contacts of its body.
class ContactRecorder : public platform::Component {
 public:
  // Names are kept in the order of contact, so the front one is what the body struck first.
  void OnCollisionEnter(const platform::Collision& c) override {
    if (c.gameObject) touched.push_back(c.gameObject->Name());
  }
  std::vector<std::string> touched;
};

TEST_F(CaptureSceneTest, FromTheFingerToTwoCratesMeetingAtTheContractionPoint) {
  Load(R"(,
    {"template": "Capture/ThrowableCrate", "name": "CrateA", "position": [-0.6, 0.35, 2.2]},
    {"template": "Capture/ThrowableCrate", "name": "CrateB", "position": [0.6, 0.35, 1.6]})");
  // Created after loading, so it collects what happens from here on.
  TraceRecorder trace;
  auto* a = Get<CaptureObjectBase>("CrateA");
  auto* b = Get<CaptureObjectBase>("CrateB");
  ASSERT_TRUE(a && b);
  ctx.Step(10);
  EXPECT_FALSE(a->IsCaptureStarted()) << "the zone is retracted until the player moves";

  // A finger that rests where it landed starts the movement without walking.
  Touch(TouchPhase::Began, {500, 500});
  ctx.Step();
  // Up to 1.2 s of holding still: 60 steps of 0.02 s, with the finger reported at the same spot,
  // one unit from where it landed on each axis.
  for (int i = 0; i < 60; ++i) {
    Touch(TouchPhase::Moved, {501, 501});
    ctx.Step();
  }
  EXPECT_TRUE(player->isJoystickMovementStarted);
  ASSERT_TRUE(a->IsCaptured());
  ASSERT_TRUE(b->IsCaptured());
  ASSERT_EQ(manager->CapturedObjectCount(), 2);
  std::vector<std::string> captured;
  for (auto* r : trace.Named("OnTargetCaptured"))
    captured.push_back(*TraceRecorder::Field<std::string>(*r, "object"));
  ASSERT_EQ(captured.size(), 2u);
  // Two records with different names: neither crate was announced twice in place of the other.
  EXPECT_NE(captured[0], captured[1]);

  // Added once the crate is already held, so contacts from before the capture cannot come first in
  // the list.
  auto* contacts = a->gameObject().AddComponent<ContactRecorder>();
  // Worked out by hand and before the release, because the throw must keep aiming at this point.
  // The same value is compared below with the crates' flight and with the target in the launch
  // records.
  const Vector3 target = player->transform().Position() +
                         player->ForwardDirection() * manager->maxPointDistance +
                         manager->contractionPointOffset;
  EXPECT_EQ(manager->CenterPoint(), target);
  Touch(TouchPhase::Ended, {501, 501});
  ctx.Step();
  EXPECT_EQ(manager->CapturedObjectCount(), 0);
  EXPECT_TRUE(a->IsPushed());
  EXPECT_TRUE(player->isJoystickDisabled) << "joystick movement is blocked after a throw";
  EXPECT_TRUE(player->IsOverridedLookAhead()) << "the look-ahead turns to the contraction point";
  EXPECT_TRUE(zone->ObjectsInCaptureZone().empty());

  // The crates collide and bounce away, so their final positions say little. The nearest approach
  // over the whole flight is kept for each one, starting from a value that any real distance
  // beats.
  float closest[2] = {1e9f, 1e9f};
  // 0.8 s covers both the flight and the half second for which the joystick is blocked, which the
  // check further down relies on.
  ctx.RunFor(0.8f, [&] {
    closest[0] = std::min(closest[0], (a->transform().Position() - target).Magnitude());
    closest[1] = std::min(closest[1], (b->transform().Position() - target).Magnitude());
  });
  EXPECT_LT(closest[0], 0.5f);
  EXPECT_LT(closest[1], 0.5f);
  EXPECT_FALSE(contacts->touched.empty());
  // The expectation above does not stop the test, so the list is checked again before front() is
  // read.
  if (!contacts->touched.empty()) {
    EXPECT_EQ(contacts->touched.front(), "CrateB") << "they strike each other first";
  }
  EXPECT_FALSE(player->isJoystickDisabled) << "unblocked half a second after the throw";
  if (game::input::JoystickWindow* window = player->GetJoystickWindow()) {
    EXPECT_FALSE(window->IsDisabled);
  }

  // One launch for each crate, and both aim at the single shared point, which is what makes them
  // meet.
  ASSERT_EQ(trace.Named("Launch").size(), 2u);
  for (auto* r : trace.Named("Launch")) EXPECT_EQ(*TraceRecorder::Field<Vector3>(*r, "target"), target);
}

// The rope from the hand: slack while the crate is pulled in, nearly taut once it is held, gone when thrown.
TEST_F(CaptureSceneTest, ARopeRunsFromTheHandToEachCapturedCrateUntilTheThrow) {
  Load(R"(,
    {"template": "Capture/ThrowableCrate", "name": "CrateA", "position": [-0.6, 0.35, 2.2]},
    {"template": "Capture/ThrowableCrate", "name": "CrateB", "position": [0.6, 0.35, 1.6]})");
  auto* rope = Get<CaptureRope>("Player/CaptureRig");
  ASSERT_NE(rope, nullptr);
  const platform::Transform* hand = ctx.Find("Player/Body/Model/ArmR/Hand")
                                        ? &ctx.Find("Player/Body/Model/ArmR/Hand")->transform()
                                        : nullptr;
  ASSERT_NE(hand, nullptr);
  // Fetched anew on each call, so renderers that appear after a later capture are included.
  auto lines = [&] { return rope->gameObject().GetComponentsInChildren<platform::LineRenderer>(); };
  // How far the middle point hangs below the straight line between the ends. With ends at heights
  // 1.0 and 0.4 the line's middle is at 0.7; a middle point at 0.5 gives a sag of 0.2, and a taut
  // rope gives about 0.
  auto sagOf = [](const platform::LineRenderer& l) {
    const auto& p = l.Positions();
    const Vector3 mid = (p.front() + p.back()) * 0.5f;
    return mid.y - p[p.size() / 2].y;
  };
  ctx.Step(5);
  EXPECT_EQ(rope->VisibleRopes(), 0);

  Touch(TouchPhase::Began, {500, 500});
  ctx.Step();
  // -1 means that no sample has been taken yet.
  float firstSag = -1, lastSag = -1;
  for (int i = 0; i < 60 && manager->CapturedObjectCount() < 2; ++i) {
    Touch(TouchPhase::Moved, {501, 501});
    ctx.Step();
    const ICapturable* current = manager->CurrentCapturableObject();
    // Samples count only while the first crate is being pulled in. Once one crate is held, its
    // rope would be mixed up with that of the second, and the sag could no longer be compared from
    // frame to frame.
    if (!current || !current->IsCaptureStarted() || current->IsCaptured() ||
        manager->CapturedObjectCount() > 0)
      continue;
    ASSERT_EQ(rope->VisibleRopes(), 1);
    const platform::LineRenderer& line = *lines().front();
    EXPECT_LT((line.Positions().front() - hand->Position()).Magnitude(), 1e-3f);
    const float sag = sagOf(line);
    if (firstSag < 0) firstSag = sag;
    // The first sample is compared with itself and passes. Later ones may exceed the one before by
    // no more than the rounding margin of 0.0001.
    EXPECT_LE(sag, lastSag < 0 ? sag : lastSag + 1e-4f) << "the rope tightens as the capture fills";
    lastSag = sag;
  }
  ASSERT_EQ(manager->CapturedObjectCount(), 2);
  // The loop would also accept a sag that never changes, so this asks for real tightening. It
  // fails too if no sample was taken, as both would still be -1.
  EXPECT_GT(firstSag, lastSag);
  // Gives the rope a frame with both crates held before the ropes are counted.
  ctx.Step();
  ASSERT_EQ(rope->VisibleRopes(), 2);
  for (const platform::LineRenderer* line : lines()) {
    // A renderer without points draws no rope at the moment, and front() and back() need at least
    // one point.
    if (line->Positions().empty()) continue;
    EXPECT_LT(sagOf(*line), firstSag) << "held crates hang on a tighter rope than a fresh capture";
    const Vector3 end = line->Positions().back();
    // Which renderer serves which crate is not fixed here, so the end is measured against both and
    // the nearer one counts.
    const float toA = (end - Get<CaptureObjectBase>("CrateA")->transform().Position()).Magnitude();
    const float toB = (end - Get<CaptureObjectBase>("CrateB")->transform().Position()).Magnitude();
    EXPECT_LT(std::min(toA, toB), 1e-3f) << "each rope ends at its crate";
  }

  Touch(TouchPhase::Ended, {501, 501});
  ctx.Step(2);
  EXPECT_EQ(rope->VisibleRopes(), 0);
  // Hiding is not enough: the points must be cleared as well, so that no renderer keeps an old
  // rope.
  for (const platform::LineRenderer* line : lines()) EXPECT_TRUE(line->Positions().empty());
}

TEST_F(CaptureSceneTest, DeathThrowsWhatIsHeldAndARevivalKeepsTheZoneWorking) {
  Load(R"(,
    {"template": "Capture/ThrowableCrate", "name": "Crate", "position": [0, 0.35, 1.8]})");
  TraceRecorder trace;
  // Raises the player's event directly, which starts the zone without going through touch input.
  player->OnMoveStart.Invoke();
  ctx.Step(30);
  auto* crate = Get<CaptureObjectBase>("Crate");
  ASSERT_TRUE(crate->IsCaptured());

  // The crate counts as pushed within this call, but its launch is recorded only during the steps
  // that follow.
  player->KillPlayer(true);
  EXPECT_TRUE(crate->IsPushed());
  ctx.Step(10);  // the swing, then the launch
  EXPECT_EQ(trace.Named("Launch").size(), 1u) << "whatever is held is thrown at the moment of death";
  EXPECT_FALSE(zone->IsActive());
  // Sampled after death has taken effect. The angles are then compared exactly, so even one frame
  // of spin in the next ten steps would fail.
  const Vector3 spin = zone->visual->LocalEulerAngles();
  ctx.Step(10);
  EXPECT_EQ(zone->visual->LocalEulerAngles(), spin) << "the visual stops spinning while dead";

  player->RevivePlayer();
  EXPECT_TRUE(zone->IsActive());
  // The manager now listens twice to the player's stop; a stop is still handled once in effect.
  player->OnMoveStart.Invoke();
  // Placed where the first crate stood, in front of the player; the first one has been thrown by
  // now.
  auto* second = ctx.Spawn(R"({"objects": [{"template": "Capture/ThrowableCrate", "name": "Second",
                                             "position": [0, 0.35, 1.8]}]})")
                     ->GetComponent<CaptureObjectBase>();
  ctx.Step(30);
  ASSERT_TRUE(second->IsCaptured());
  player->StopPlayer();
  ctx.Step(10);
  // One launch from the death and one from this stop. Had the doubled listener thrown the crate
  // twice, there would be three.
  EXPECT_EQ(trace.Named("Launch").size(), 2u);
}

TEST_F(CaptureSceneTest, AColumnIsPulledOnlyWhenThePlayerStandsCloseInFrontOfIt) {
  // 0.5 ahead of the player's capsule: the snatch ray hits it about 0.1 units out, inside snatchDistance 6.
  Load(R"(,
    {"template": "Capture/Column", "name": "Column", "position": [0, 0, 3]})");
  auto* column = Get<SnatchColumn>("Column");
  ASSERT_TRUE(column);
  // Moved by hand instead of walking the player up to it, so the distance is exact.
  column->transform().SetPosition(Vector3(0, 0, 0.9f));
  player->OnMoveStart.Invoke();
  ctx.Step(5);
  EXPECT_TRUE(column->isSnatchStarted);
  EXPECT_TRUE(column->IsCaptureStarted());

  // Standing off: the capture neither starts nor progresses.
  player->StopPlayer();
  // Far enough that the pull does not start, yet near enough for the approach to slow the player,
  // as the speed check below shows.
  column->transform().SetPosition(Vector3(0, 0, 2.3f));
  ctx.Step();
  player->OnMoveStart.Invoke();
  ctx.Step(5);
  EXPECT_FALSE(column->isSnatchStarted);
  EXPECT_FALSE(column->IsCaptureStarted());
  EXPECT_EQ(column->CaptureProgress(), 0.0f);
  EXPECT_LT(player->moveSpeed, player->startSnatchMoveSpeed) << "but it slows while it creeps up";

  column->transform().SetPosition(Vector3(0, 0, 0.9f));
  // The movement was not stopped after the failed attempt, so closing the distance is all it takes
  // for the pull to start. 60 steps give it 1.2 s to finish.
  ctx.Step(60);
  EXPECT_TRUE(column->IsSnatched());
  EXPECT_FALSE(column->IsCanCapture());
  // An exact comparison: the speed was below this value during the approach and must come back in
  // full, not nearly.
  EXPECT_EQ(player->moveSpeed, player->startSnatchMoveSpeed) << "the capture restores the speed";
  EXPECT_EQ(manager->CapturedObjectCount(), 0) << "a column is not held";
}

TEST_F(CaptureSceneTest, TheBeamTemplateBreaksInStagesAndFallsApart) {
  Load(R"(,
    {"template": "Capture/Beam", "name": "Beam", "position": [0, 0, 0.8]})");
  auto* beam = Get<BeamSnatchObjectBase>("Beam");
  ASSERT_TRUE(beam);
  player->OnMoveStart.Invoke();
  // Notes the piece index only when it changes, so the list is the sequence of stages. A skipped
  // stage or a step back would show up as a different list.
  std::vector<int> stages;
  // At most 1.8 s. The snatched state is tested before the next step, so the index after the final
  // step is still noted.
  for (int i = 0; i < 90 && !beam->IsSnatched(); ++i) {
    ctx.Step();
    if (stages.empty() || stages.back() != beam->CurrentPieceIndex())
      stages.push_back(beam->CurrentPieceIndex());
  }
  EXPECT_EQ(stages, (std::vector<int>{0, 1, 2}));
  ASSERT_TRUE(beam->IsSnatched());
  // Holds whether the staged model was destroyed or merely switched off.
  EXPECT_FALSE(ctx.Find("Beam/Stages") && ctx.Find("Beam/Stages")->ActiveSelf());
  EXPECT_NE(ctx.Find("Beam/Pieces"), nullptr);
  // Gives the loose pieces some steps to start moving before their speeds are read.
  ctx.Step(10);
  for (int i = 0; i < 4; ++i) {
    auto* piece = Get<platform::Rigidbody>("Beam/Pieces/Piece" + std::to_string(i));
    ASSERT_TRUE(piece);
    EXPECT_GT(piece->Velocity().Magnitude(), 0.0f);
  }
}

TEST_F(CaptureSceneTest, TheStaticCrateIsCapturedInPlace) {
  Load(R"(,
    {"template": "Capture/Crate", "name": "Crate", "position": [0, 0, 1.8]})");
  auto* crate = Get<StaticObjectBase>("Crate");
  ASSERT_TRUE(crate);
  // Kept from before the capture and compared exactly at the end, so neither the pull nor the
  // player's stop may shift the crate.
  const Vector3 where = crate->transform().Position();
  player->OnMoveStart.Invoke();
  ctx.Step(40);
  EXPECT_TRUE(crate->IsCaptured());
  // Captured but not held: the manager has nothing to throw when the player stops.
  EXPECT_EQ(manager->CapturedObjectCount(), 0);
  player->StopPlayer();
  ctx.Step(10);
  EXPECT_EQ(crate->transform().Position(), where);
}

}  // namespace
}  // namespace game::capture
