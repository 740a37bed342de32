/*
 * Checks how snatchable columns and beams are captured, with the player's reach and position
 * supplied by a test subclass in place of a real player. TryCapture asks whether the player is in
 * reach and then adds progress for the frame, while Capture completes the snatch at once. Columns
 * are then pulled as one body, whereas beams step through visible stages as progress grows and
 * finally swap the intact model for loose pieces. The beam tests call TryCapture from a per-frame
 * callback, so progress follows the engine's frame time.
 */
#include "game/capture/snatch_object_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/capture/beam_snatch_object_base.h"
#include "game/capture/i_capture_vfx.h"
#include "game/capture/snatch_column.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "tests/game/capture/capture_test_support.h"
#include "tests/support/engine_fixture.h"

namespace game::capture {
namespace {

using platform::GameObject;
using platform::Vector3;
using testing::FrameDriver;

// A power of two is exact in a float, so 64 such steps add up to exactly 1. That lets the tests
// compare progress with == and name the very frame on which a stage changes.
constexpr float kFrame = 1.0f / 64.0f;

// The player's reach, decided by the test instead of a player controller.
template <class Base>
class Reachable : public Base {
 public:
  bool inReach = true;
  Vector3 player;
  // Counts the questions about reach, so a test can tell a call refused before that check from one
  // refused by it.
  int approaches = 0;

 protected:
  bool TryApproachPlayer() override {
    ++approaches;
    return inReach;
  }
  Vector3 PlayerPosition() const override { return player; }
};

using TestColumn = Reachable<SnatchColumn>;
using TestBeam = Reachable<BeamSnatchObjectBase>;

struct Snatchable {
  GameObject* go;
  TestColumn* column;
  platform::Rigidbody* body;
};

// Builds a body that is kinematic and weightless, so any velocity it gains later comes from the
// snatch. With a resistance of 1 and a capture speed of 1, each frame adds its own length to the
// progress, here 1/64.
Snatchable MakeColumn() {
  GameObject* go = GameObject::Create("Column");
  auto* body = go->AddComponent<platform::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  go->AddComponent<platform::BoxCollider>();
  auto* column = go->AddComponent<TestColumn>();
  column->isSnatchAble = true;
  column->captureResistance = 1;
  column->pushableRigidbody.Reset(body);
  return {go, column, body};
}

TEST(SnatchObjectBase, CaptureNeitherStartsNorProgressesOutOfReach) {
  tether::testing::EngineFixture fx(kFrame);
  Snatchable s = MakeColumn();
  s.column->inReach = false;
  fx.Step();
  s.column->TryCapture(1);
  // The attempt did get as far as asking for reach, so it is the refusal that leaves the progress
  // at zero.
  EXPECT_EQ(s.column->approaches, 1);
  EXPECT_FALSE(s.column->isSnatchStarted);
  EXPECT_FALSE(s.column->IsCaptureStarted());
  EXPECT_EQ(s.column->CaptureProgress(), 0.0f);

  s.column->inReach = true;
  s.column->TryCapture(1);
  EXPECT_TRUE(s.column->isSnatchStarted);
  EXPECT_TRUE(s.column->IsCaptureStarted());
  EXPECT_FLOAT_EQ(s.column->CaptureProgress(), kFrame);
}

TEST(SnatchObjectBase, TryCaptureIsIgnoredUnlessSnatchableAndNotYetSnatched) {
  tether::testing::EngineFixture fx(kFrame);
  Snatchable s = MakeColumn();
  s.column->isSnatchAble = false;
  fx.Step();
  s.column->TryCapture(1);
  // No question about reach was asked, so the isSnatchAble flag is tested first.
  EXPECT_EQ(s.column->approaches, 0);
  EXPECT_FALSE(s.column->IsCaptureStarted());

  s.column->isSnatchAble = true;
  s.column->Capture();
  ASSERT_TRUE(s.column->IsSnatched());
  // The reset clears the capture state but not the snatch, so the snatch alone has to turn the
  // next attempt away.
  s.column->ResetCaptureProgress();
  s.column->TryCapture(1);
  EXPECT_EQ(s.column->approaches, 0) << "a snatched object is never captured again";
  EXPECT_FALSE(s.column->IsCaptureStarted());
}

TEST(SnatchObjectBase, CaptureSnatchesTheBodyTowardThePlayer) {
  tether::testing::EngineFixture fx(kFrame);
  Snatchable s = MakeColumn();
  s.go->transform().SetPosition(Vector3(0, 0, 4));
  s.column->player = Vector3(0, 0, 0);
  s.column->snatchForce = 10;
  fx.Step();
  int captured = 0;
  s.column->OnCaptured().Add([&] { ++captured; });
  // Set by hand because Capture is called without a TryCapture before it; the test can then see
  // Capture clear the flag.
  s.column->isSnatchStarted = true;
  s.column->Capture();

  EXPECT_EQ(captured, 1);
  EXPECT_TRUE(s.column->IsCaptured());
  EXPECT_TRUE(s.column->IsSnatched());
  EXPECT_FALSE(s.column->IsCanCapture());
  EXPECT_FALSE(s.column->isSnatchStarted);
  EXPECT_FALSE(s.body->isKinematic);
  // The pull shows up as velocity once physics has run. The column is at z = 4 and the player at
  // the origin, so the direction is straight along -z and x should stay at zero.
  fx.Step(2);
  EXPECT_LT(s.body->Velocity().z, 0.0f) << "pulled toward the player";
  EXPECT_NEAR(s.body->Velocity().x, 0.0f, 1e-4f);
}

// ---- beams

class MeshRecorder : public platform::Component, public ICaptureVfx {
 public:
  // Records each mesh by address, in order and with repeats, so a stage announced twice would show
  // up. The pointers are only compared, never followed.
  void SetMesh(std::shared_ptr<platform::Mesh> mesh) override { meshes.push_back(mesh.get()); }
  std::vector<const platform::Mesh*> meshes;
};

struct Beam {
  GameObject* go;
  TestBeam* beam;
  platform::Rigidbody* body;
  platform::BoxCollider* collider;
  GameObject* stages;
  GameObject* pieces;
  std::vector<platform::Rigidbody*> pieceBodies;
  std::vector<platform::MeshFilter*> stageMeshes;
  MeshRecorder* vfx;
};

// Builds the beam as a parent with three children: a container of stages, an initially inactive
// container of physics pieces, and the recorder. Stages and their mesh filters are added in the
// same order, so one index means the same stage in both lists.
Beam MakeBeam(int stageCount, int pieceCount = 2) {
  Beam b{};
  b.go = GameObject::Create("Beam");
  b.body = b.go->AddComponent<platform::Rigidbody>();
  b.body->isKinematic = true;
  b.collider = b.go->AddComponent<platform::BoxCollider>();
  b.stages = GameObject::Create("Stages", &b.go->transform());
  for (int i = 0; i < stageCount; ++i) {
    GameObject* stage = GameObject::Create("Stage" + std::to_string(i), &b.stages->transform());
    auto* holder = stage->AddComponent<platform::MeshFilter>();
    holder->SetSharedMesh(std::make_shared<platform::Mesh>());
    b.stageMeshes.push_back(holder);
  }
  b.pieces = GameObject::Create("Pieces", &b.go->transform());
  for (int i = 0; i < pieceCount; ++i) {
    GameObject* piece = GameObject::Create("Piece" + std::to_string(i), &b.pieces->transform());
    // Pieces sit 2 units apart, at x = -1, 1, 3 and so on, and are 0.5 wide. They do not overlap,
    // so contact between neighbours does not push them when they are switched on.
    piece->transform().SetLocalPosition(Vector3(static_cast<float>(i) * 2.0f - 1.0f, 0, 0));
    piece->AddComponent<platform::BoxCollider>()->size = Vector3(0.5f, 0.5f, 0.5f);
    auto* pieceBody = piece->AddComponent<platform::Rigidbody>();
    pieceBody->useGravity = false;
    b.pieceBodies.push_back(pieceBody);
  }
  b.pieces->SetActive(false);
  b.vfx = GameObject::Create("Glow", &b.go->transform())->AddComponent<MeshRecorder>();

  b.beam = b.go->AddComponent<TestBeam>();
  b.beam->isSnatchAble = true;
  b.beam->captureResistance = 1;
  b.beam->snatchForce = 50;
  b.beam->pushableRigidbody.Reset(b.body);
  b.beam->mainCollider.Reset(b.collider);
  b.beam->staticPartContainer.Reset(b.stages);
  b.beam->physicPartContainer.Reset(b.pieces);
  for (auto* p : b.pieceBodies) b.beam->physicParts.emplace_back(p);
  for (auto* m : b.stageMeshes) b.beam->beamPartsMeshes.emplace_back(m);
  b.beam->captureVfx.Reset(b.vfx);
  return b;
}

// Returns the index of the single active stage, -1 if none is active, or -2 if several are, so a
// mistake in switching cannot pass for a valid stage.
int ActiveStage(const Beam& b) {
  int active = -1;
  for (int i = 0; i < b.stages->transform().ChildCount(); ++i)
    if (b.stages->transform().GetChild(i)->gameObject().ActiveSelf()) {
      if (active != -1) return -2;  // more than one shown
      active = i;
    }
  return active;
}

struct StageCase {
  int stages;
  // Progress (in 1/64 steps of speed 1, resistance 1) at which each stage first shows.
  std::vector<int> firstFrameOfStage;
};

class BeamStagesTest : public ::testing::TestWithParam<StageCase> {};

TEST_P(BeamStagesTest, ShowsOneStageAtATimeAsTheProgressPassesItsShare) {
  const StageCase c = GetParam();
  tether::testing::EngineFixture fx(kFrame);
  Beam b = MakeBeam(c.stages);
  std::vector<int> stageByFrame;
  // The stage is recorded right after the attempt in the same update, so entry 0 belongs to the
  // first frame's progress of 1/64.
  b.go->AddComponent<FrameDriver>()->onUpdate = [&] {
    b.beam->TryCapture(1);
    stageByFrame.push_back(ActiveStage(b));
  };
  fx.Step(64);
  ASSERT_EQ(stageByFrame.size(), 64u);
  for (int frame = 1; frame <= 64; ++frame) {
    // The last stage whose starting frame has been reached wins. With {1, 32, 64}, frame 40 passes
    // 1 and 32 but not 64, so stage 1 is expected.
    int expected = 0;
    for (int s = 0; s < c.stages; ++s)
      if (frame >= c.firstFrameOfStage[s]) expected = s;
    EXPECT_EQ(stageByFrame[frame - 1], expected) << "frame " << frame;
  }
  // The glow follows each stage once, in order.
  std::vector<const platform::Mesh*> expectedMeshes;
  for (auto* m : b.stageMeshes) expectedMeshes.push_back(m->SharedMesh());
  EXPECT_EQ(b.vfx->meshes, expectedMeshes);
  EXPECT_EQ(b.beam->CurrentPieceIndex(), c.stages - 1);
}

// Stage s begins at progress s / (stages - 1), which on 64 frames is frame 64 * s / (stages - 1).
// For five stages that gives 16, 32, 48 and 64, and stage 0 shows from the first frame.
INSTANTIATE_TEST_SUITE_P(Stages, BeamStagesTest,
                         ::testing::Values(StageCase{3, {1, 32, 64}},  // 0, then 0.5, then 1.0
                                           StageCase{5, {1, 16, 32, 48, 64}}));

TEST(BeamSnatchObjectBase, ResetKeepsTheProgressAndTheStageShown) {
  tether::testing::EngineFixture fx(kFrame);
  Beam b = MakeBeam(3);
  auto* driver = b.go->AddComponent<FrameDriver>();
  driver->onUpdate = [&] { b.beam->TryCapture(1); };
  // Forty frames bring the progress to 40/64 = 0.625, past the 0.5 where stage 1 starts and short
  // of the 1.0 that would show stage 2.
  fx.Step(40);
  driver->onUpdate = nullptr;
  ASSERT_EQ(ActiveStage(b), 1);
  const float progress = b.beam->CaptureProgress();
  int resets = 0;
  b.beam->OnCaptureReset().Add([&] { ++resets; });
  b.beam->ResetCaptureProgress();
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(b.beam->IsCaptureStarted());
  EXPECT_FALSE(b.beam->IsCaptured());
  // Exact equality is intended: the reset must leave the value alone, so a later attempt can carry
  // on from it.
  EXPECT_EQ(b.beam->CaptureProgress(), progress);
  EXPECT_EQ(ActiveStage(b), 1);
}

TEST(BeamSnatchObjectBase, WithoutStagesTheProgressStillFills) {
  tether::testing::EngineFixture fx(kFrame);
  Beam b = MakeBeam(0);
  b.beam->beamPartsMeshes.clear();
  b.go->AddComponent<FrameDriver>()->onUpdate = [&] { b.beam->TryCapture(1); };
  fx.Step(64);
  EXPECT_EQ(b.beam->CaptureProgress(), 1.0f);
  // With no stage to move through, the index stays at its start while the progress runs to the
  // end.
  EXPECT_EQ(b.beam->CurrentPieceIndex(), 0);
  EXPECT_TRUE(b.vfx->meshes.empty());
}

TEST(BeamSnatchObjectBase, CaptureTearsItLooseAndScattersThePiecesForward) {
  tether::testing::EngineFixture fx(kFrame);
  Beam b = MakeBeam(3, 6);
  // A quarter turn about y separates the beam's own forward from the world's +z, so the pieces
  // must follow the beam's rotation to pass.
  b.go->transform().SetEulerAngles(Vector3(0, 90, 0));  // forward is +x
  fx.Step();
  int destructs = 0;
  b.beam->OnDestruct().Add([&] { ++destructs; });
  b.beam->Capture();

  EXPECT_TRUE(b.beam->IsCaptured());
  EXPECT_TRUE(b.beam->IsSnatched());
  EXPECT_FALSE(b.beam->IsCanCapture());
  EXPECT_FALSE(b.collider->Enabled());
  EXPECT_TRUE(b.body->isKinematic) << "the intact body stays put; the pieces fly";
  EXPECT_FALSE(b.stages->ActiveSelf());
  EXPECT_TRUE(b.pieces->ActiveSelf());
  EXPECT_EQ(destructs, 0) << "the beam never raises OnDestruct";
  fx.Step(3);
  // Six pieces at different offsets are checked, and each must move forward whatever sideways
  // scatter it gets.
  for (auto* piece : b.pieceBodies) EXPECT_GT(piece->Velocity().x, 0.0f) << piece->gameObject().Name();
}

TEST(BeamSnatchObjectBase, IsADestructibleWithItsParts) {
  tether::testing::EngineFixture fx;
  Beam b = MakeBeam(2);
  // Goes through the interface, so these calls check what code that knows just IDestructible would
  // receive.
  game::destructibles::IDestructible& d = *b.beam;
  EXPECT_EQ(d.StaticPartContainer(), b.stages);
  EXPECT_EQ(d.PhysicPartContainer(), b.pieces);
  EXPECT_EQ(d.MainCollider(), b.collider);
  EXPECT_EQ(d.MainPhysicPart(), b.body);
  EXPECT_EQ(d.PhysicParts().size(), 2u);
  EXPECT_EQ(d.GetMaterialScaler(), nullptr);
  d.ClearTrash();  // not supported: changes nothing
  EXPECT_FALSE(b.pieces->ActiveSelf());
}

}  // namespace
}  // namespace game::capture
