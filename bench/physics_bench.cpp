// Our physics layer against Bullet driven directly: the same scene of N boxes falling onto a floor, stepped
// 0.02 s at a time, from the same start. Both worlds use the settings our layer uses (solver, sleeping
// thresholds, damping, box updates), so the ratio shows what the layer itself costs: syncing transforms,
// writing poses back, and gathering and dispatching contact callbacks. BM_EngineStep/N/1 puts a contact
// listener on every box; BM_EngineStep/N/0 has none, so no contact record is needed at all.
// Target: BM_EngineStep <= 1.05x BM_RawBullet at 1000 and 3000 boxes.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/allocation_counter.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace {
using namespace platform;

constexpr float kStep = 0.02f;
constexpr int kSteps = 150;  // 3 s: the boxes fall, land and pile up

// Box i of n: a loose grid of unit boxes above the floor, each a little turned so the pile tumbles.
void BoxPose(int i, int n, Vector3& position, Quaternion& rotation) {
  int side = static_cast<int>(std::ceil(std::sqrt(n / 10.0f)));
  side = side < 1 ? 1 : side;
  int x = i % side, z = (i / side) % side, y = i / (side * side);
  position = Vector3((x - side * 0.5f) * 1.6f, 2.0f + y * 1.6f, (z - side * 0.5f) * 1.6f);
  rotation = Quaternion::Euler(static_cast<float>(i * 7 % 30), static_cast<float>(i * 13 % 90), 0);
}

struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(50, 0.5f, 50)};
  btCollisionObject ground;
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit RawScene(int n) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground.setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(&ground);
    for (int i = 0; i < n; ++i) {
      Vector3 p;
      Quaternion q;
      BoxPose(i, n, p, q);
      auto shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
      btVector3 inertia;
      shape->calculateLocalInertia(1, inertia);
      auto body = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(1, nullptr, shape.get(), inertia));
      body->setCenterOfMassTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
      body->setSleepingThresholds(0.08f, 0.1f);
      body->setDamping(0, 1.0f - std::exp(-0.05f));
      world.addRigidBody(body.get());
      shapes.push_back(std::move(shape));
      bodies.push_back(std::move(body));
    }
  }
  ~RawScene() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
  }
};

void BM_RawBullet(benchmark::State& state) {
  RawScene scene(static_cast<int>(state.range(0)));
  scene.world.stepSimulation(kStep, 0, kStep);
  for (auto _ : state) scene.world.stepSimulation(kStep, 0, kStep);
  state.counters["manifolds"] = scene.dispatcher.getNumManifolds();
}

struct ContactCounter final : Component {
  int enters = 0, stays = 0, exits = 0;
  void OnCollisionEnter(const Collision&) override { ++enters; }
  void OnCollisionStay(const Collision& c) override { stays += c.ContactCount() > 0; }
  void OnCollisionExit(const Collision&) override { ++exits; }
};

// Our scene of n boxes above the floor; every box gets a contact listener when `counters` is given.
void MakeBoxScene(int n, std::vector<ContactCounter*>* counters) {
  GameObject* ground = GameObject::Create("Ground");
  ground->transform().SetPosition(Vector3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->size = Vector3(100, 1, 100);
  for (int i = 0; i < n; ++i) {
    Vector3 p;
    Quaternion q;
    BoxPose(i, n, p, q);
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPositionAndRotation(p, q);
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>();
    if (counters) counters->push_back(box->AddComponent<ContactCounter>());
  }
}

void BM_EngineStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool listeners = state.range(1) != 0;
  Engine engine;
  std::vector<ContactCounter*> counters;
  MakeBoxScene(n, listeners ? &counters : nullptr);
  engine.Tick(kStep);
  long before = tether::bench::AllocationCount();
  for (auto _ : state) engine.Tick(kStep);
  state.counters["allocs/step"] = static_cast<double>(tether::bench::AllocationCount() - before) /
                                  static_cast<double>(state.iterations());
  long stays = 0;
  for (auto* c : counters) stays += c->stays;
  state.counters["stays/step"] = static_cast<double>(stays) / (state.iterations() + 1);
}

// Unloading a scene of N boxes lying in a pile on the floor: Bullet alone would scan every pair of the world
// for each object that leaves, so the per-body cost would grow with N; it should stay flat.
void BM_UnloadBodies(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    Engine engine;
    MakeBoxScene(n, nullptr);
    for (int i = 0; i < 50; ++i) engine.Tick(kStep);
    const auto t0 = std::chrono::steady_clock::now();
    engine.UnloadScene();
    const double unload = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(unload);
    seconds += unload;
  }
  state.counters["us_per_body"] = seconds * 1e6 / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_UnloadBodies)
    ->Arg(300)
    ->Arg(3000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RawBullet)->Arg(100)->Arg(1000)->Arg(3000)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineStep)
    ->ArgsProduct({{100, 1000, 3000}, {0, 1}})
    ->Iterations(kSteps)
    ->Unit(benchmark::kMillisecond);

}  // namespace
