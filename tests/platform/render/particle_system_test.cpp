/*
 * Drives particle systems in ticks of 0.1 s and counts the particles alive after a known time.
 * With a lifetime of 1 s and a rate of 10 per second unless a test changes them, the expected
 * counts follow from simple sums. The tests cover play and stop, also through a hierarchy, bursts
 * and cycles, repeatable motion from a seed, and extreme settings.
 */
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/render_types.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

class ParticleSystemTest : public ::testing::Test, public tether::testing::EngineFixture {
 protected:
  ParticleSystemTest() : EngineFixture(0.1f) { RegisterRenderTypes(); }
  // Configured before it goes live, as content would be.
  ParticleSystem* Make(const char* name, Transform* parent = nullptr, bool playOnAwake = true) {
    GameObject* go = GameObject::Create(name, parent);
    // Components of an inactive object do not awake yet, so playOnAwake is set before
    // SetActive(true) lets the system read it.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->startLifetime = 1;
    ps->emission.rateOverTime = 10;
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateWhilePlayingAndEmissionIsOn) {
  ParticleSystem* ps = Make("Sparks");
  EXPECT_TRUE(ps->IsPlaying());
  Step(5);  // 0.5 s at 10 per second
  EXPECT_EQ(ps->ParticleCount(), 5);
  ps->emission.enabled = false;
  Step(5);
  EXPECT_EQ(ps->ParticleCount(), 5);  // nothing new; the first ones live for 1 s
  // Now at 1.6 s. The last particle was born at about 0.5 s, so all five have passed their 1 s.
  Step(6);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsPlaying());  // playing without emitting
  ps->emission.enabled = true;
  Step(10);
  EXPECT_EQ(ps->ParticleCount(), 10);  // steady state: rate x lifetime
}

TEST_F(ParticleSystemTest, StopLetsParticlesDieOrClearsThem) {
  ParticleSystem* ps = Make("Smoke");
  Step(5);
  ps->Stop();
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsPlaying());  // until the last particle is gone
  // At 0.8 s no particle is 1 s old yet; the eight ticks after that reach 1.6 s and outlast them
  // all.
  Step(3);
  EXPECT_EQ(ps->ParticleCount(), 5);
  Step(8);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());

  ps->Play();
  Step(5);
  // The second argument removes the living particles at once, so the system stops playing without
  // a further tick.
  ps->Stop(true, true);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildrenUnlessToldOtherwise) {
  ParticleSystem* root = Make("Explosion", nullptr, false);
  ParticleSystem* child = Make("Debris", &root->transform(), false);
  ParticleSystem* grandchild = Make("Dust", &child->transform(), false);
  EXPECT_FALSE(root->IsPlaying());
  root->Play();
  EXPECT_TRUE(child->IsPlaying());
  EXPECT_TRUE(grandchild->IsPlaying());
  // False keeps the call to this system alone; the child goes on emitting.
  root->Stop(false);
  EXPECT_FALSE(root->IsEmitting());
  EXPECT_TRUE(child->IsEmitting());
  root->Stop(true, true);
  EXPECT_FALSE(grandchild->IsPlaying());
  child->Play(false);
  EXPECT_TRUE(child->IsPlaying());
  EXPECT_FALSE(grandchild->IsPlaying());
}

TEST_F(ParticleSystemTest, BurstsAndOneShotCycles) {
  ParticleSystem* ps = Make("Coins", nullptr, false);
  ps->looping = false;
  ps->duration = 0.5f;
  // With no steady rate, the counts below come from bursts alone.
  ps->emission.rateOverTime = 0;
  ps->emission.burstCount = 8;
  ps->Play();
  Step(1);
  EXPECT_EQ(ps->ParticleCount(), 8);
  // At 0.6 s the 0.5 s cycle has ended but the burst still lives; six more ticks reach 1.2 s and
  // outlast it.
  Step(5);
  EXPECT_FALSE(ps->IsEmitting());  // the cycle is over
  EXPECT_EQ(ps->ParticleCount(), 8);
  Step(6);
  EXPECT_FALSE(ps->IsPlaying());
  ps->looping = true;
  ps->Play();
  Step(6);  // two cycles started: two bursts, the first still alive
  EXPECT_EQ(ps->ParticleCount(), 16);
}

TEST_F(ParticleSystemTest, ParticlesMoveAndTheSimulationIsReproducible) {
  // Runs one fountain alone for 0.6 s, returns its particle positions and destroys it before the
  // next run. The seed is set after the system goes live but before the first tick.
  auto run = [&](unsigned seed) {
    ParticleSystem* ps = Make("Fountain");
    ps->seed = seed;
    ps->gravityModifier = 1;
    ps->startSpeed = 4;
    Step(6);
    std::vector<Vector3> out;
    for (auto& p : ps->Particles()) out.push_back(p.position);
    DestroyImmediate(&ps->gameObject());
    return out;
  };
  auto a = run(7), b = run(7), c = run(8);
  // 0.6 s at 10 per second.
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // The oldest has flown for 0.5 s along the cone around +z, and fallen.
  EXPECT_GT(a.front().z, 1.0f);
  EXPECT_LT(a.front().y, 0.0f);
}

TEST_F(ParticleSystemTest, OddSettingsAreSafe) {
  ParticleSystem* ps = Make("Odd");
  ps->maxParticles = 3;
  // One tick at this rate asks for a hundred million particles; maxParticles has to cap the work
  // as well as the count.
  ps->emission.rateOverTime = 1e9f;
  Step(2);
  EXPECT_EQ(ps->ParticleCount(), 3);
  ps->startLifetime = 0;
  ps->emission.rateOverTime = std::numeric_limits<float>::quiet_NaN();
  ps->duration = 0;
  // Two seconds, so the three particles born earlier with a 1 s lifetime are gone too. A NaN rate
  // must add none, and a cycle of zero length must not keep an update from ending.
  Step(20);
  EXPECT_EQ(ps->ParticleCount(), 0);
  // A negative count emits nothing.
  ps->Emit(-5);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

}  // namespace
}  // namespace platform
