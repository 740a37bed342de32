/*
 * Runs the capture zone controller on a small rig built by hand, with physics and no scene file.
 * Crates are put inside or outside the trigger; what the controller admits or lets go is read from
 * its list and from the entered and exited events, which the fixture records as names. A frame is
 * also one physics step, so Step(n) means both n trigger checks and n * 0.02 s of animation. The
 * later tests use that time to follow the zone's scale, progress flash and spin.
 */
#include "game/capture/capture_zone_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/capture/capture_listener.h"
#include "game/capture/capture_object_base.h"
#include "game/capture/collider_listener.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "tests/game/capture/capture_test_support.h"
#include "tests/support/engine_fixture.h"

namespace game::capture {
namespace {

using platform::GameObject;
using platform::Vector3;

// One physics step per frame.
constexpr float kFrame = 0.02f;

// The body is kinematic, so a crate stays exactly where a test puts it and enters or leaves the
// zone only when it is moved by hand.
CaptureObjectBase* MakeCrate(const std::string& name, Vector3 position) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetPosition(position);
  go->AddComponent<platform::BoxCollider>();
  go->AddComponent<platform::Rigidbody>()->isKinematic = true;
  return go->AddComponent<CaptureObjectBase>();
}

class CaptureZoneTest : public ::testing::Test {
 protected:
  // `triggerApart`: the trigger sits on a child object, apart from the controller.
  void Build(bool triggerApart = false) {
    root = GameObject::Create("CaptureZone");
    // Kept inactive until all references and listeners are set, so the controller does not start
    // half wired or announce anything unheard.
    root->SetActive(false);
    GameObject* triggerObject = root;
    if (triggerApart) triggerObject = GameObject::Create("Trigger", &root->transform());
    trigger = triggerObject->AddComponent<platform::BoxCollider>();
    trigger->isTrigger = true;
    // Centred on the root, this reaches 2 units out in x and z at scale 1. Crates at 1 or -1 are
    // inside, those at 20 or 30 far outside.
    trigger->size = Vector3(4, 2, 4);
    // The progress material is shown on this renderer, next to the trigger.
    triggerObject->AddComponent<platform::MeshRenderer>();
    GameObject* visualObject = GameObject::Create("Visual", &root->transform());
    vfx = GameObject::Create("Burst", &root->transform())->AddComponent<platform::ParticleSystem>();
    // Otherwise the burst could play by itself, and IsPlaying() would say nothing about the
    // controller.
    vfx->playOnAwake = false;
    zone = root->AddComponent<CaptureZoneController>();
    zone->captureZone.Reset(triggerObject);
    zone->captureZoneCollider.Reset(trigger);
    zone->visual.Reset(&visualObject->transform());
    zone->activationVfx.Reset(vfx);
    zone->progressMaterial = &material;
    zone->OnTargetEnteredInCaptureZone.Add([this](ICapturable& c) { entered.push_back(Name(c)); });
    zone->OnTargetExitFromCaptureZone.Add([this](ICapturable& c) { exited.push_back(Name(c)); });
    root->SetActive(true);
  }
  // The interface does not give a name, so this crosses over to the component that implements it.
  // Being a reference cast, it throws if the capturable is not a component.
  static std::string Name(ICapturable& c) {
    return dynamic_cast<platform::Component&>(c).gameObject().Name();
  }
  float ZoneScale() const { return zone->captureZone->transform().LocalScale().x; }

  tether::testing::EngineFixture fx{kFrame};
  platform::Material material;
  GameObject* root = nullptr;
  platform::BoxCollider* trigger = nullptr;
  platform::ParticleSystem* vfx = nullptr;
  CaptureZoneController* zone = nullptr;
  std::vector<std::string> entered, exited;
};

using Names = std::vector<std::string>;

TEST_F(CaptureZoneTest, AnnouncesEachObjectOnceWhileItStaysInsideEvenWhenCaptured) {
  Build();
  CaptureObjectBase* crate = MakeCrate("Crate", Vector3(0, 0, 1));
  fx.Step();
  EXPECT_EQ(entered, Names{"Crate"}) << "admitted on its first step inside";
  // The crate is met again on each of these steps, and again after its capture, yet the list of
  // entries must not grow.
  fx.Step(10);
  crate->Capture();
  fx.Step(10);
  EXPECT_EQ(entered, Names{"Crate"});
  // Being captured does not take an object off the list; leaving the trigger does.
  ASSERT_EQ(zone->ObjectsInCaptureZone().size(), 1u);

  crate->transform().SetPosition(Vector3(20, 0, 0));
  fx.Step();
  EXPECT_EQ(exited, Names{"Crate"});
  EXPECT_TRUE(zone->ObjectsInCaptureZone().empty());
  crate->transform().SetPosition(Vector3(0, 0, -1));
  fx.Step();
  EXPECT_EQ(entered, (Names{"Crate", "Crate"})) << "a fresh entry announces it again";
}

TEST_F(CaptureZoneTest, KeepsTheOrderOfEntry) {
  Build();
  MakeCrate("Far", Vector3(30, 0, 0));
  fx.Step();
  MakeCrate("Near", Vector3(1, 0, 0));
  fx.Step(3);
  zone->captureZone->transform().SetPosition(Vector3(0, 0, 0));
  // This crate was created first but enters second, so the order below can only come from entry,
  // not from creation.
  GameObject* far = fx.engine().Find("Far");
  far->transform().SetPosition(Vector3(-1, 0, 0));
  fx.Step(3);
  EXPECT_EQ(entered, (Names{"Near", "Far"}));
  ASSERT_EQ(zone->ObjectsInCaptureZone().size(), 2u);
  EXPECT_EQ(Name(*zone->ObjectsInCaptureZone()[0].Get()), "Near");
}

TEST_F(CaptureZoneTest, ARefusedObjectIsAdmittedOnceItBecomesCapturable) {
  Build();
  CaptureObjectBase* crate = MakeCrate("Crate", Vector3(0, 0, 0));
  crate->isCanCapture = false;
  fx.Step(5);
  EXPECT_TRUE(entered.empty());
  crate->isCanCapture = true;
  fx.Step();
  EXPECT_EQ(entered, Names{"Crate"}) << "asked again on every step it stays inside";
}

TEST_F(CaptureZoneTest, FindsCapturablesOnlyOnTheCollidersOwnObject) {
  Build();
  // A body whose collider sits on a child: the capturable on the parent is not found...
  GameObject* enemy = GameObject::Create("Enemy");
  // The body belongs to the parent while the collider sits on the child. A search by way of the
  // body would find the parent's capturable, and this checks that none is made.
  enemy->AddComponent<platform::Rigidbody>()->isKinematic = true;
  auto* enemyCapture = enemy->AddComponent<CaptureObjectBase>();
  GameObject* hitbox = GameObject::Create("Hitbox", &enemy->transform());
  hitbox->AddComponent<platform::BoxCollider>();
  // ...and a plain prop is ignored.
  GameObject* prop = GameObject::Create("Prop");
  prop->AddComponent<platform::BoxCollider>();
  prop->AddComponent<platform::Rigidbody>()->isKinematic = true;
  fx.Step(3);
  EXPECT_TRUE(entered.empty());

  // An adapter next to the collider stands for the parent.
  hitbox->AddComponent<CaptureListener>()->captureObjectBase.Reset(enemyCapture);
  fx.Step();
  // The adapter itself is what the zone lists, so the name is that of the child and not of the
  // enemy.
  EXPECT_EQ(entered, Names{"Hitbox"});
}

TEST_F(CaptureZoneTest, AStopEmptiesTheListSilentlyAndActivationReadmitsWithoutReentry) {
  Build();
  MakeCrate("Crate", Vector3(0, 0, 0));
  fx.Step(2);
  ASSERT_EQ(entered.size(), 1u);

  zone->DeactivateZone();
  EXPECT_TRUE(zone->ObjectsInCaptureZone().empty());
  EXPECT_FALSE(trigger->Enabled());
  // With the trigger off, the crate still lying in place is neither let go nor admitted.
  fx.Step(5);
  EXPECT_TRUE(exited.empty()) << "emptying the list raises no exit events";
  EXPECT_EQ(entered.size(), 1u);

  zone->ActivateZone();
  EXPECT_TRUE(trigger->Enabled()) << "the trigger is on at once, while the zone still grows";
  fx.Step();
  // The crate has not moved, so the second entry comes purely from the emptied list and the
  // trigger being on again.
  EXPECT_EQ(entered, (Names{"Crate", "Crate"})) << "admitted on the next physics step";
}

TEST_F(CaptureZoneTest, GrowsAndShrinksAndReversesAShrinkFromTheCurrentScale) {
  Build();
  EXPECT_EQ(ZoneScale(), 1.0f) << "nothing shrinks the zone before the first stop";
  zone->DeactivateZone();
  fx.Step(10);  // 0.2 of 0.5 seconds
  const float midway = ZoneScale();
  EXPECT_GT(midway, 0.1f);
  EXPECT_LT(midway, 0.9f);

  // Raised from the size it had at the start, so the check for 2 below shows that growth heads for
  // the current maximum.
  zone->captureZoneMaxScale = 2;
  zone->ActivateZone();
  fx.Step();
  EXPECT_GT(ZoneScale(), midway) << "grows on from where the shrink was, no jump back to 0";
  // A limit on what one step may add, so a jump straight to the full size fails as well.
  EXPECT_LT(ZoneScale(), midway + 0.2f);
  fx.Step(30);
  EXPECT_EQ(ZoneScale(), 2.0f);
  EXPECT_TRUE(vfx->IsPlaying()) << "the activation effect plays once fully grown";

  // Stops the burst from the first growth, so that any playing seen below has to be a new start.
  vfx->Stop(true, true);
  zone->DeactivateZone();
  fx.Step(30);
  EXPECT_EQ(ZoneScale(), 0.0f);
  zone->ActivateZone();
  // Only 0.1 s, which interrupts the growth before the effect that comes at its end.
  fx.Step(5);
  zone->DeactivateZone();
  // 0.8 s leaves time for a burst that was not cancelled to begin, and for the shrink to reach 0.
  fx.Step(40);
  EXPECT_FALSE(vfx->IsPlaying()) << "a shrink that interrupts the growth cancels its effect";
  EXPECT_EQ(ZoneScale(), 0.0f);
}

TEST_F(CaptureZoneTest, ShowsProgressOnItsOwnMaterialCopyAndFlashesBackToZero) {
  Build();
  platform::Material* copy = zone->ProgressMaterialInstance();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &material);
  // Here the trigger sits on the root itself, so the root's renderer is the one that must show the
  // copy.
  EXPECT_EQ(root->GetComponent<platform::MeshRenderer>()->SharedMaterial(), copy);

  // Takes effect at once; no step is needed before the value is read.
  zone->UpdateCaptureVisualProgress(0.4f);
  EXPECT_EQ(copy->GetFloat("_Progress"), 0.4f);
  EXPECT_EQ(material.GetFloat("_Progress"), 0.0f) << "the shared material is left alone";

  zone->InstantUpdateCaptureVisualProgress();
  // 0.14 s in, the flash is caught between the 0.4 it started from and full.
  fx.Step(7);
  EXPECT_GT(copy->GetFloat("_Progress"), 0.4f);
  EXPECT_LT(copy->GetFloat("_Progress"), 1.0f);
  zone->InstantUpdateCaptureVisualProgress();  // a new flash replaces the running one
  // The second flash has 0.4 s to finish. The value must then be exactly 0, not the 0.4 shown
  // before the flashes.
  fx.Step(20);
  EXPECT_EQ(copy->GetFloat("_Progress"), 0.0f) << "an instant capture's flash ends at 0";
}

TEST_F(CaptureZoneTest, SpinsTheVisualWhileAliveOnly) {
  Build();
  // The speed is in degrees per second: 50 steps of 0.02 s turn the visual by 10 degrees.
  zone->visualRotateSpeed = 10;
  fx.Step(50);  // one second
  EXPECT_NEAR(zone->visual->LocalEulerAngles().z, 10.0f, 0.05f);
  zone->DisableLogic();
  EXPECT_FALSE(trigger->Enabled()) << "death stops the zone too";
  fx.Step(50);
  EXPECT_NEAR(zone->visual->LocalEulerAngles().z, 10.0f, 0.05f);
  // The spin goes on from the angle where it stopped, so one more second gives 10 + 10 = 20; a
  // restart from 0 would give 10.
  zone->OnPlayerRevived();
  fx.Step(50);
  EXPECT_NEAR(zone->visual->LocalEulerAngles().z, 20.0f, 0.05f);
}

TEST_F(CaptureZoneTest, ATriggerApartFromTheControllerIsHeardThroughARelay) {
  Build(/*triggerApart=*/true);
  // Build() adds no listener, so the controller must have put it there itself. Trigger messages
  // arrive on the child, and the relay passes them to the controller on the root.
  EXPECT_NE(trigger->gameObject().GetComponent<ColliderListener>(), nullptr);
  CaptureObjectBase* crate = MakeCrate("Crate", Vector3(0, 0, 0));
  fx.Step(3);
  EXPECT_EQ(entered, Names{"Crate"});
  // Leaving must come through the relay as well as entering, or the crate would stay on the list.
  crate->transform().SetPosition(Vector3(20, 0, 0));
  fx.Step();
  EXPECT_EQ(exited, Names{"Crate"});
}

}  // namespace
}  // namespace game::capture
