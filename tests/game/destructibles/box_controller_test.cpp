/*
 * Checks how a box breaks, from a hard hit, an explosion or a direct call, and how it later
 * disappears. Most tests build a rig in code, run one step so the box can find its helpers,
 * trigger the break and look at the result at once. Removal comes later: the scaler shrinks the
 * debris, its completion ends the box's life, and the box then destroys itself. Tests that run
 * that far must hold a reference to the root, because the rig's raw pointers dangle afterwards.
 */
#include "game/destructibles/box_controller.h"

#include <gtest/gtest.h>

#include "game/destructibles/box_explosion_receiver.h"
#include "game/destructibles/destructibles_types.h"
#include "game/destructibles/explosion_dispatch.h"
#include "game/destructibles/material_scaler.h"
#include "game/destructibles/noise_creator.h"
#include "game/effects/effect_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/i_player_character.h"
#include "game/flow/i_stage_puzzle_object.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "tests/game/destructibles/destructibles_test_support.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"

namespace {

using game::destructibles::BoxController;
using game::destructibles::BoxExplosionReceiver;
using game::destructibles::ExplosionData;
using game::destructibles::ExplosionDispatch;
using game::destructibles::MaterialScaler;
using platform::Vector3;
using namespace tether::testing::destructibles;

// A box built in code: intact model, two debris bodies (no gravity), a noise creator, a scaler, and a
// receiver on a child trigger.
struct BoxRig {
  // The default threshold of 30 is the number the impulses in these tests are measured against: 10
  // is a weak hit and 100 a hard one.
  explicit BoxRig(float minImpulse = 30) {
    root = platform::GameObject::Create("Box");
    root->SetActive(false);  // wire everything before it goes live
    body = root->AddComponent<platform::Rigidbody>();
    // Without gravity and without a floor the box stays where it is put, and debris moves only if
    // something pushes it.
    body->useGravity = false;
    collider = root->AddComponent<platform::BoxCollider>();
    scaler = root->AddComponent<MaterialScaler>();
    box = root->AddComponent<BoxController>();
    box->minImpulseToExplode = minImpulse;
    box->mainCollider.Reset(collider);
    box->mainPhysicPart.Reset(body);
    box->materialScaler.Reset(scaler);

    intact = platform::GameObject::Create("Model", &root->transform());
    box->staticPartContainer.Reset(intact);
    debris = platform::GameObject::Create("Debris", &root->transform());
    // Broken() needs the debris to start hidden; otherwise it would report half of a break before
    // anything happened.
    debris->SetActive(false);
    box->physicPartContainer.Reset(debris);
    // The order matters to the tests: physicParts[0] is the piece at x -0.25, the one nearer to
    // the explosion used below.
    for (float x : {-0.25f, 0.25f}) {
      platform::GameObject* piece = platform::GameObject::Create("Piece", &debris->transform());
      piece->transform().SetLocalPosition({x, 0, 0});
      AddSphere(*piece, 0.1f, /*trigger=*/false);
      auto* rb = piece->AddComponent<platform::Rigidbody>();
      rb->useGravity = false;
      box->physicParts.emplace_back(rb);
      piece->AddComponent<platform::MeshRenderer>();
      // The scaler is given the debris renderers and not the intact model. Clearing this list is
      // how a test builds a box that never goes away.
      scaler->rendererToScale.emplace_back(piece->GetComponent<platform::MeshRenderer>());
    }

    platform::GameObject* noise = platform::GameObject::Create("Noise", &root->transform());
    noiseCreator = noise->AddComponent<game::destructibles::NoiseCreator>();
    noiseCreator->OnNoiseCreated().Add([this](Vector3) { ++noises; });
    box->noiseCreator.Reset(noise);

    platform::GameObject* receiverObject =
        platform::GameObject::Create("ExplosionReceiver", &root->transform());
    // The dispatcher searches by layer mask, so the receiver has to be on this layer to be found
    // by an explosion.
    receiverObject->SetLayer(kReceiverLayer);
    AddSphere(*receiverObject, 0.6f);
    receiver = receiverObject->AddComponent<BoxExplosionReceiver>();
    receiver->box.Reset(box);

    // The handlers capture this, so a rig must not be copied or moved once it is built.
    box->onDestruct.AddListener([this] { ++designerDestructs; });
    box->OnDestruct().Add([this] { ++destructs; });
    box->OnLiveEnd().Add([this] { ++liveEnds; });
    root->SetActive(true);
  }

  // Asks for both halves of the swap, so a box that hid its model without showing the debris does
  // not count as broken.
  bool Broken() const { return !intact->ActiveSelf() && debris->ActiveSelf(); }

  platform::GameObject* root;
  platform::GameObject* intact;
  platform::GameObject* debris;
  platform::Rigidbody* body;
  platform::BoxCollider* collider;
  MaterialScaler* scaler;
  BoxController* box;
  BoxExplosionReceiver* receiver;
  game::destructibles::NoiseCreator* noiseCreator;
  int noises = 0, designerDestructs = 0, destructs = 0, liveEnds = 0;
};

class BoxControllerTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so the engine fixture already exists when the
  // types are registered.
  BoxControllerTest() { game::destructibles::RegisterTypes(); }
  tether::testing::EngineFixture fixture;
};

// The least a component needs to pass as the player: it implements the interface and otherwise
// does nothing.
class StandInPlayer : public platform::Component, public game::flow::IPlayerCharacter {
 public:
  platform::Event<> revived;
  platform::Event<>& OnPlayerRevivedEvent() override { return revived; }
};

TEST_F(BoxControllerTest, AHardHitNearThePlayerAsksForSlowMotion) {
  tether::testing::ScopedMemoryPrefs prefs;
  platform::GameObject::Create("Player")->AddComponent<StandInPlayer>();
  platform::GameObject* effectsObject = platform::GameObject::Create("Effects");
  auto* effects = effectsObject->AddComponent<game::effects::EffectManager>();
  effects->slowMoValue = 0.5f;
  effects->slowMoDuration = 1;
  auto* gm = platform::GameObject::Create("GameManager")->AddComponent<game::flow::GameManager>();
  gm->effectManager.Reset(effects);
  struct Case {
    float z, impulse;
    bool slows;
  };
  // The player stands at the origin, so z is the distance to it. The first case is hard but too
  // far, the second near but below the threshold of 30, the third both near and hard. The slowing
  // case has to stay last, because slow motion would still be running in a case after it.
  for (const Case& c : {Case{10, 100, false}, Case{3, 10, false}, Case{3, 100, true}}) {
    SCOPED_TRACE(std::to_string(c.z) + " away, impulse " + std::to_string(c.impulse));
    BoxRig rig(30);
    rig.root->transform().SetPosition({0, 0, c.z});
    fixture.Step();
    rig.box->OnCollisionEnter(MakeCollision(c.impulse));
    fixture.Step(2);
    EXPECT_EQ(effects->IsSlowMoActivated(), c.slows);
    EXPECT_FLOAT_EQ(platform::Time::TimeScale(), c.slows ? 0.5f : 1.0f);
  }
}

// Records the argument of each call, so one vector shows both how often the object was made to
// appear and whether it was told to detach.
class HiddenCard : public platform::Component, public game::flow::IStagePuzzleObject {
 public:
  std::vector<bool> appeared;
  bool AutoCollectAfterAppear() const override { return false; }
  void AppearObject(bool isNeedToDetach) override { appeared.push_back(isNeedToDetach); }
};

TEST_F(BoxControllerTest, ABreakMakesEveryHiddenPuzzleObjectInsideAppearDetached) {
  BoxRig rig;
  platform::GameObject* holder = platform::GameObject::Create("Holder", &rig.root->transform());
  // The card itself is active but hidden through its parent, so a search that skips inactive
  // objects would miss it.
  holder->SetActive(false);
  auto* hidden = platform::GameObject::Create("Card", &holder->transform())->AddComponent<HiddenCard>();
  auto* visible = platform::GameObject::Create("Card 2", &rig.root->transform())->AddComponent<HiddenCard>();
  fixture.Step();
  EXPECT_TRUE(hidden->appeared.empty());
  rig.box->OnCollisionEnter(MakeCollision(100));
  // Comparing with a single true checks two things: exactly one call, and a request to detach,
  // without which the card would be lost with the box.
  EXPECT_EQ(hidden->appeared, std::vector<bool>{true});
  EXPECT_EQ(visible->appeared, std::vector<bool>{true});
}

struct ImpulseCase {
  float impulse;
  bool breaks;
};
class BoxImpulseTest : public BoxControllerTest, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(BoxImpulseTest, BreaksOnAnImpulseAtOrAboveItsThreshold) {
  BoxRig rig(30);
  fixture.Step();  // Start: finds the noise creator and the scaler
  rig.box->OnCollisionEnter(MakeCollision(GetParam().impulse));
  EXPECT_EQ(rig.Broken(), GetParam().breaks);
  EXPECT_EQ(rig.destructs, GetParam().breaks ? 1 : 0);
  EXPECT_EQ(rig.collider->Enabled(), !GetParam().breaks);
  EXPECT_EQ(rig.body->isKinematic, GetParam().breaks);
}

INSTANTIATE_TEST_SUITE_P(Threshold, BoxImpulseTest,
                         ::testing::Values(ImpulseCase{29.99f, false}, ImpulseCase{30, true},
                                           ImpulseCase{120, true}),
                         [](const ::testing::TestParamInfo<ImpulseCase>& info) {
                           // Test names cannot contain a dot, so the impulse is multiplied by 100
                           // and cut to an integer: 30 becomes Impulse3000.
                           return "Impulse" + std::to_string(static_cast<int>(info.param.impulse * 100));
                         });

// Unlike a barrel, a box has no once-only guard, so a second call repeats the noise and both
// events.
TEST_F(BoxControllerTest, EveryBreakRepeatsItsNoiseAndItsEventsDesignerListFirst) {
  BoxRig rig;
  fixture.Step();
  std::vector<std::string> order;
  rig.box->onDestruct.AddListener([&] { order.push_back("onDestruct"); });
  rig.box->OnDestruct().Add([&] { order.push_back("OnDestruct"); });
  rig.box->DestroyObject();
  rig.box->DestroyObject();
  EXPECT_EQ(rig.noises, 2);
  EXPECT_EQ(rig.designerDestructs, 2);
  EXPECT_EQ(rig.destructs, 2);
  EXPECT_EQ(order, (std::vector<std::string>{"onDestruct", "OnDestruct", "onDestruct", "OnDestruct"}));
}

TEST_F(BoxControllerTest, BrokenByAHitItsDebrisIsNotPushed) {
  BoxRig rig;
  fixture.Step();
  rig.box->OnCollisionEnter(MakeCollision(100));
  fixture.Step(3);
  // Exact zero is a fair demand here because gravity is off for the pieces; the slightest push
  // would show.
  for (auto& part : rig.box->physicParts) EXPECT_EQ(part->Velocity(), Vector3::Zero());
}

TEST_F(BoxControllerTest, ExplosionBreaksItAndPushesTheDebrisWithTheRawForce) {
  // The receiver's multiplier does not apply to boxes: both rigs see the same push.
  float speeds[2] = {};
  const float multipliers[2] = {1, 10};
  for (int i = 0; i < 2; ++i) {
    // Each pass gets its own engine fixture and box, and the dispatcher's count of 1 confirms that
    // a single receiver was reached.
    tether::testing::EngineFixture local;
    BoxRig rig;
    rig.receiver->explosionMultiplier = multipliers[i];
    local.Step();
    ExplosionData data;
    // The blast is 2 units to the left of the box and its radius is 4, so the piece at x -0.25 is
    // 1.75 away, well inside, and is driven towards positive x.
    data.WorldExplosionPoint = {-2, 0, 0};
    data.ExplosionForce = 20;
    data.ExplosionRadius = 4;
    EXPECT_EQ(ExplosionDispatch::Run(data, kReceiverMask, "Barrel"), 1);
    EXPECT_TRUE(rig.Broken());
    local.Step(3);
    speeds[i] = rig.box->physicParts[0]->Velocity().x;
  }
  EXPECT_GT(speeds[0], 0);
  EXPECT_FLOAT_EQ(speeds[0], speeds[1]);
}

TEST_F(BoxControllerTest, DebrisShrinksAwayThenTheBoxEndsItsLifeAndIsRemoved) {
  BoxRig rig;
  // These values put the end near one second: half a second of waiting, then a scale falling from
  // 1 by 2 a second. The checks come at 0.5, 0.8 and 1.1 seconds; at 0.8 the scale should be about
  // 1 - 0.3 * 2 = 0.4.
  rig.scaler->scaleDelay = 0.5f;
  rig.scaler->scaleSpeed = 2;
  platform::Ref<platform::GameObject> root(rig.root);
  // The piece is a child of the box and is destroyed with it, so its material may be read only
  // before the last run.
  auto* firstPiece = rig.box->physicParts[0]->GetComponent<platform::MeshRenderer>();
  fixture.Step();
  rig.box->DestroyObject();
  fixture.RunFor(0.5f);
  EXPECT_EQ(rig.liveEnds, 0);
  EXPECT_GT(firstPiece->Material().GetFloat("_Scale"), 0.5f);
  fixture.RunFor(0.3f);
  EXPECT_LT(firstPiece->Material().GetFloat("_Scale"), 0.5f);
  fixture.RunFor(0.3f);
  EXPECT_EQ(rig.liveEnds, 1);
  EXPECT_FALSE(root) << "the box removes itself at the end of its life";
}

// ClearTrash goes straight to the shrinking. The life ends and the box is removed, yet it was
// never broken and raises no destruct event.
TEST_F(BoxControllerTest, ClearTrashShrinksTheDebrisOfAnIntactBoxAway) {
  BoxRig rig;
  platform::Ref<platform::GameObject> root(rig.root);
  fixture.Step();
  rig.box->ClearTrash();
  EXPECT_FALSE(rig.Broken());
  fixture.RunFor(2.2f);
  EXPECT_EQ(rig.liveEnds, 1);
  EXPECT_EQ(rig.destructs, 0);
  EXPECT_FALSE(root);
}

// The end of life hangs on the scaler finishing, and with no renderers it never reports that. Four
// seconds is well past the 2.2 in which the same rig with its renderers is gone.
TEST_F(BoxControllerTest, WithoutRenderersToScaleItBreaksButIsNeverRemoved) {
  BoxRig rig;
  rig.scaler->rendererToScale.clear();
  platform::Ref<platform::GameObject> root(rig.root);
  fixture.Step();
  rig.box->DestroyObject();
  fixture.RunFor(4);
  EXPECT_TRUE(rig.Broken());
  EXPECT_EQ(rig.liveEnds, 0);
  EXPECT_TRUE(root);
}

}  // namespace
