// Keycards and their door: appearing, the drop, collection, the flight to the icon and the door's lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/capture/collider_listener.h"
#include "game/interactables/finish_door_controller.h"
#include "game/interactables/key_card_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "tests/game/interactables/interactables_test_support.h"
#include "tests/support/trace_recorder.h"
#include "toolkit/windows/windows_manager.h"

namespace game::interactables {
namespace {

using platform::Vector3;
using namespace testing;
using game::player::testing::PlayerScene;

// The player at the origin; a stage playground with the door 10 ahead and the given cards (JSON objects).
struct DoorScene {
  // The cards text starts with a comma, as it follows the door in the playground's list of
  // children. The window template must exist and the playground must be set before Init, because
  // the door then finds its cards and opens its window. Without the window flag no template is
  // added.
  explicit DoorScene(const std::string& cards, bool window = true)
      : scene(WithObjects(R"(, {"name": "Playground", "children": [)" +
                          At("Interactables/KeyCardDoor", "Door", {0, 0, 10}) + cards + "]}")) {
    if (window) AddKeyCardWindow();
    door = scene.ctx.Find("Playground/Door")->GetComponent<FinishDoorController>();
    door->SetPlayground(&scene.ctx.Find("Playground")->transform());
    door->Init();
    door->Activate();
    scene.ctx.RunFor(0.3f);  // the window's show, then its Init
  }
  KeyCardController* Card(const std::string& name) {
    return scene.ctx.Find("Playground/" + name)->GetComponent<KeyCardController>();
  }
  // Null when the door has no window, so a test can check for one before using it.
  FakeKeyCardWindow* Window() {
    auto* w = door->KeyCardWindow();
    return w ? dynamic_cast<FakeKeyCardWindow*>(w) : nullptr;
  }
  // The player walks into the area in front of the door and waits there.
  void VisitDoor() {
    // The spot is 1.8 in front of the door. Going back to the origin afterwards makes the next
    // visit a fresh entry; a player who stayed would not enter again.
    scene.Player().transform().SetPosition(Vector3(0, 0, 8.2f));
    scene.ctx.RunFor(0.2f);
    scene.Player().transform().SetPosition(Vector3(0, 0, 0));
    scene.ctx.RunFor(0.1f);
  }
  int DoorOpened() const { return static_cast<int>(trace.Events("DoorOpened").size()); }

  // Built before the trace, so recording starts once the scene is loaded but before the
  // constructor's body sets up the door.
  PlayerScene scene;
  tether::testing::TraceRecorder trace;
  FinishDoorController* door = nullptr;
};

// Starts with a comma, as DoorScene expects, and places the cards to either side of the player's
// way.
std::string TwoCards() {
  return "," + At("Interactables/KeyCard", "Card A", {3, 0, 2}) + "," +
         At("Interactables/KeyCard", "Card B", {-3, 0, 2});
}

// Collects two cards one after the other and tries the door in between. A card counts when it
// reaches the icon, not when it is picked up.
TEST(KeyCardDoor, OpensOnlyAfterTheLastCardHasFlownToTheIcon) {
  DoorScene s(TwoCards());
  FakeKeyCardWindow* window = s.Window();
  ASSERT_NE(window, nullptr);
  // The door reports its cards in one call with the total, not in one call for each card.
  EXPECT_EQ(window->added, std::vector<int>{2});
  EXPECT_EQ(window->arrows, 2);
  int opened = 0;
  s.door->onDoorOpen.AddListener([&] { ++opened; });

  KeyCardController* a = s.Card("Card A");
  // The second call falls in the same frame, so the card has to mark itself collected at once.
  a->Collect();
  a->Collect();  // ignored
  EXPECT_EQ(s.trace.Events("KeyCardCollected").size(), 1u);
  // Still in the show at 0.4 s; by 1.9 s in all the card has flown to the icon.
  s.scene.ctx.RunFor(0.4f);
  EXPECT_TRUE(window->used.empty()) << "collected, still in its show";
  s.scene.ctx.RunFor(1.5f);
  EXPECT_TRUE(a->IsCollectAnimationComplete());
  EXPECT_FALSE(a->gameObject().ActiveSelf()) << "an arrived card is put away";
  // The event fires at each arrival, and its value says whether all the cards are in. With one of
  // two that is false.
  EXPECT_EQ(window->used, std::vector<bool>{false});
  EXPECT_EQ(window->icons, std::vector<int>{1});
  s.VisitDoor();
  EXPECT_EQ(s.DoorOpened(), 0) << "one card is still missing";

  KeyCardController* b = s.Card("Card B");
  b->Collect();
  // The last card is picked up but has not arrived, so the list must still hold just the first
  // false.
  s.scene.ctx.RunFor(0.6f);
  EXPECT_EQ(window->used, std::vector<bool>{false}) << "true only once the last card has arrived";
  s.scene.ctx.RunFor(1.5f);
  EXPECT_EQ(window->used, (std::vector<bool>{false, true}));
  EXPECT_EQ(window->icons, (std::vector<int>{1, 2}));

  // Two visits, one opening: the trace and the door's event are both counted.
  s.VisitDoor();
  s.VisitDoor();
  EXPECT_EQ(s.DoorOpened(), 1);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(s.door->doorOpenTrigger->gameObject().ActiveSelf());
  EXPECT_EQ(s.door->doorIndicator->SharedMaterial(), s.door->doorIndicatorOpenMaterial);
  EXPECT_LT(s.scene.ctx.Find("Playground/Door/LeafL")->transform().LocalPosition().x, -2.5f)
      << "the leaves slid open";
}

// With no cards there is no arrival to wait for, so the door must count as unlocked from the
// start.
TEST(KeyCardDoor, WithoutCardsOpensAtTheFirstVisit) {
  DoorScene s("");
  s.VisitDoor();
  EXPECT_EQ(s.DoorOpened(), 1);
}

// Describes how a card comes to have no icon to fly to: no window was ever there, or it closed on
// the way.
struct LostTargetCase {
  const char* name;
  bool window;
  float deathAfter;  // seconds after the collection; negative: no death
};

class KeyCardLostTarget : public ::testing::TestWithParam<LostTargetCase> {};

// A card whose target is gone must still finish, or the door would stay locked for the rest of the
// level.
TEST_P(KeyCardLostTarget, CountsAsArrivedAndTheDoorOpensAfterTheRevive) {
  const LostTargetCase& c = GetParam();
  DoorScene s("," + At("Interactables/KeyCard", "Card", {3, 0, 2}), c.window);
  KeyCardController* card = s.Card("Card");
  bool all = false;
  // There is a single card, so its arrival is also the last one and must report true.
  s.door->keyCardsUsed.AddListener([&](bool value) { all = value; });
  card->Collect();
  // The first test shows a card still in its show after 0.4 s, so 0.2 falls in the show, while 0.6
  // is meant to fall in the flight. With -1 the step is skipped.
  if (c.deathAfter >= 0) {
    s.scene.ctx.RunFor(c.deathAfter);
    s.scene.Player().KillPlayer(true);  // the game over closes every window, the icon goes with it
  }
  s.scene.ctx.RunFor(2.0f);
  EXPECT_TRUE(card->IsCollectAnimationComplete());
  EXPECT_TRUE(all);
  // Only the cases with a death need this, so that a living player makes the visit.
  if (c.deathAfter >= 0) s.scene.Player().RevivePlayer();
  s.VisitDoor();
  EXPECT_EQ(s.DoorOpened(), 1);
}

// The names end the test names, so a failure tells at which moment the target was lost.
INSTANTIATE_TEST_SUITE_P(Cases, KeyCardLostTarget,
                         ::testing::Values(LostTargetCase{"NoWindowOpen", false, -1},
                                           LostTargetCase{"DeathDuringTheShow", true, 0.2f},
                                           LostTargetCase{"DeathDuringTheFlight", true, 0.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A card hidden in a carrier that moves at 6 units a second along x.
struct CarriedCard {
  static game::player::testing::SceneOptions Options(const std::string& objects, bool floor) {
    game::player::testing::SceneOptions o = WithObjects(objects);
    o.floor = floor;
    return o;
  }
  // The card starts inactive and not collectable. cardFields is added after that field and so must
  // begin with a comma, or be empty.
  explicit CarriedCard(const std::string& cardFields, bool floor = true)
      : scene(Options(R"(, {"name": "Carrier", "position": [0, 3, 10], "children": [)" +
                          At("Interactables/KeyCard", "Card", {0, 0, 0},
                             R"(, "active": false, "overrides": [{"type": "KeyCardController",
                                 "isCanBeCollected": false)" +
                                 cardFields + "}]") +
                          "]}",
                      floor)) {
    // The true argument includes inactive objects; without it the hidden card would not be found.
    card = scene.ctx.Find("Carrier")->GetComponentInChildren<KeyCardController>(true);
  }
  // Moves the carrier 0.1 on each frame. At 60 frames a second that is 6 units a second, the speed
  // the card should take over.
  void Carry(float seconds) {
    scene.ctx.RunFor(seconds, [this] {
      platform::Transform& carrier = scene.ctx.Find("Carrier")->transform();
      carrier.SetPosition(carrier.Position() + Vector3(0.1f, 0, 0));
    });
  }
  platform::Rigidbody& Body() { return *card->keyCardRb; }

  PlayerScene scene;
  KeyCardController* card = nullptr;
};

// Follows a card from its carrier to the ground: it rides along, is let go with the carrier's
// speed, falls and then hovers.
TEST(KeyCard, LeavesItsCarrierWithTheCarriersSpeedThenSettlesAboveTheGround) {
  CarriedCard c("");
  c.card->AppearObject(true);
  c.card->AppearObject(true);  // ignored
  EXPECT_TRUE(c.card->gameObject().ActiveSelf());
  EXPECT_FALSE(c.card->IsCanBeCollected());
  // The card still has its parent after 0.1 s and has lost it after 0.2 s, so the carrier must
  // keep moving through both calls for the speed to be measured.
  c.Carry(0.1f);
  EXPECT_NE(c.card->transform().Parent(), nullptr) << "rides with its carrier for a moment";
  c.Carry(0.1f);
  ASSERT_EQ(c.card->transform().Parent(), nullptr);
  // The samples are taken on frames, 1/60 s apart, not one 50 Hz physics step apart.
  EXPECT_NEAR(c.Body().Velocity().x, 6, 0.3f);
  EXPECT_TRUE(c.card->IsDropping());

  c.scene.ctx.RunFor(1.2f);  // falls to the floor; the drop starts 0.6 s after appearing
  EXPECT_FALSE(c.card->IsDropping());
  EXPECT_TRUE(c.Body().isKinematic);
  EXPECT_TRUE(c.card->IsCanBeCollected()) << "ground below: collectable at once";
  EXPECT_NEAR(c.card->DropPosition().y, 1, 0.05f) << "one unit above the floor it saw while falling";
  c.scene.ctx.RunFor(1.5f);
  EXPECT_NEAR(c.card->transform().Position().y, 1, 0.55f) << "hovers around its drop point";
}

// The floor is left out, so the fall finds nothing to settle on and the card jumps to the player
// instead.
TEST(KeyCard, WithNoGroundBelowItJumpsAboveThePlayerAndIsCollectablePartWay) {
  CarriedCard c("", /*floor=*/false);
  // Read before the card appears, since the drop point is taken from where the player stood at
  // that moment.
  const Vector3 hover = c.scene.Position() + Vector3(0, 1, 0);
  c.card->AppearObject(true);
  // This is 0.2 s into the jump, or 33 %, too early to collect. Another 0.25 s makes 0.45 s, or 75
  // %, past the 60 % mark. The last 0.3 s takes it beyond the end of the jump.
  c.scene.ctx.RunFor(0.6f + 0.2f);  // the drop began at 0.6 s; the jump lasts 0.6 s, collectable after 60 %
  EXPECT_FALSE(c.card->IsCanBeCollected());
  EXPECT_TRUE(c.Body().isKinematic) << "no longer falling";
  c.scene.ctx.RunFor(0.25f);
  EXPECT_TRUE(c.card->IsCanBeCollected());
  c.scene.ctx.RunFor(0.3f);
  EXPECT_TRUE(Vector3::Approximately(c.card->DropPosition(), hover))
      << "one unit above where the player stood when it appeared";
  EXPECT_LT(Vector3::Distance(c.card->transform().Position(), hover), 0.6f);
}

// Bad values must be named in the log and replaced, and the card must still work afterwards.
TEST(KeyCard, OddLevelDataIsReportedAndReplaced) {
  CarriedCard c(R"(, "collectSpeed": 0, "jumpPercentCanBeCollected": 3, "autoCollectAfterAppear": true)");
  c.card->AppearObject(true);
  // All lines are joined, because the order of the messages does not matter here.
  std::string log;
  for (const auto& line : platform::Log::Lines()) log += line.text + "\n";
  EXPECT_NE(log.find("KeyCardController on 'Card': field collectSpeed is 0"), std::string::npos) << log;
  EXPECT_NE(log.find("field jumpPercentCanBeCollected is 3"), std::string::npos) << log;
  EXPECT_EQ(c.card->collectSpeed, 30);
  // The card collects itself as it appears, so finishing within a second shows that a speed of 0
  // did not leave it stuck.
  c.scene.ctx.RunFor(1.0f);
  EXPECT_TRUE(c.card->IsCollectAnimationComplete());
}

// Collecting at once must cancel the drop that would otherwise begin 0.6 s after appearing.
TEST(KeyCard, CollectedAsItAppearsItNeverDropsAndStaysKinematic) {
  CarriedCard c(R"(, "autoCollectAfterAppear": true)");
  AddKeyCardWindow();
  // This scene has no door to open the window, so the test creates it and calls Init itself.
  // Without Init there would be no icon anchor to fly to.
  toolkit::windows::WindowsManager::Create<toolkit::windows::WindowController>(IKeyCardWindow::kWindowName)
      ->gameObject()
      .GetComponent<FakeKeyCardWindow>()
      ->Init();
  int collected = 0;
  c.card->OnCollect().Add([&] { ++collected; });
  c.card->AppearObject(true);
  EXPECT_TRUE(c.card->IsCollected());
  EXPECT_EQ(collected, 1);
  // The carrier stands at y = 3. The lowest height and the kinematic flag are checked on every
  // frame, because a short fall could be over before a single check at the end.
  float lowest = c.card->transform().Position().y;
  c.scene.ctx.RunFor(0.5f, [&] {
    lowest = std::min(lowest, c.card->transform().Position().y);
    EXPECT_TRUE(c.Body().isKinematic);
  });
  EXPECT_GT(lowest, 2.9f) << "the show jumps in place; nothing falls";
  EXPECT_FALSE(c.card->IsDropping());
  c.scene.ctx.RunFor(1.5f);
  EXPECT_TRUE(c.card->IsCollectAnimationComplete());
  EXPECT_EQ(c.card->keyCardRenderer->gameObject().Layer(), KeyCardController::kCollectedLayer);
}

}  // namespace
}  // namespace game::interactables
