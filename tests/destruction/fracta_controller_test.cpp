/*
 * Drives the controller with injected pointer input in a small running engine and checks which
 * erase and stamp requests its gestures leave on the objects. A gesture starts as world points,
 * which the camera turns into screen positions; the injected events reach the controller one frame
 * at a time, and the finished request lands in the target's eraseEvents or modifiers. Expected
 * outlines are built with the same geometry classes the tools use, then compared point by point.
 * The stroke under way and the controller and manager instances are static, so they are reset
 * around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "destruction/Fracta.h"
#include "destruction/FractaController.h"
#include "destruction/FractaManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputModule.h"
#include "engine/input/Touch.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "geometry/ComplexCut.h"
#include "geometry/LinearCut.h"

using namespace engine;

namespace {

// Keeps the one-frame meshes queued during the frame steps (the preview), read after them.
class PreviewProbe : public Behaviour {
  ENGINE_TYPE(PreviewProbe, Behaviour)
 public:
  std::vector<QueuedMesh> seen;
  // Overwritten in every late step, so it holds the meshes of the latest frame only. The copy is
  // needed because the queue itself serves a single frame.
  void OnLateFrame() override { seen = Graphics::QueuedForThisFrame(); }
};
ENGINE_REGISTER(PreviewProbe) {}

// Requests stay queued on the objects: no renderer runs, so no buffer redraws them.
class FractaControllerTest : public ::testing::Test {
 protected:
  // Statics outlive a test, so the stroke, the instances and the input state are cleared before
  // the new engine and controller exist. The modules are added before the first object is created.
  void SetUp() override {
    Input::Reset();
    FractaManager::instance = nullptr;
    FractaController::instance = nullptr;
    FractaController::linearPair = Pair2D::Zero();
    FractaController::complexSlicerPointsList = std::make_shared<PointList>();
    savedCircleCount_ = Polygon2D::defaultCircleVerticesCount;
    EngineOptions options;
    options.width = 320;
    options.height = 180;
    engine_ = std::make_unique<Engine>(options);
    engine_->AddModule(std::make_unique<InputModule>());
    engine_->AddModule(std::make_unique<PhysicsWorld>());
    SceneObject* cam = CreateObject("Camera");
    cam->transform().SetPosition({0, 0, -10});
    camera_ = cam->Add<Camera>();
    camera_->primary = true;
    // The view is 10 units high, so 180 pixels give 18 pixels per unit, and x runs to about 8.9 on
    // both sides. The gestures below stay within that.
    camera_->halfHeight = 5;
    controller_ = CreateObject("Controller")->Add<FractaController>();
    // The straight cut test counts preview meshes and would find none with the visuals off.
    controller_->visuals.drawVisuals = true;
    probe_ = CreateObject("Probe")->Add<PreviewProbe>();
  }
  void TearDown() override {
    // The engine goes first and takes the scene with it; the statics are cleared once no component
    // is left to use them. camera_, controller_ and probe_ dangle from here on.
    engine_.reset();
    Input::Reset();
    Graphics::ClearQueuedMeshes();
    Polygon2D::defaultCircleVerticesCount = savedCircleCount_;
    FractaController::instance = nullptr;
    FractaManager::instance = nullptr;
  }
  // A 4 x 4 opaque square with a traced outline, centred at `x`.
  Fracta* Square(const std::string& name, float x, DestructionLayer layer = DestructionLayer::Layer1) {
    // 40 texels at 10 per unit make 4 units, so the square covers x - 2 to x + 2 and y = -2 to 2.
    auto tex = std::make_shared<Texture>(40, 40, Rgba8{200, 100, 50, 255});
    tex->filterMode = FilterMode::Point;
    SceneObject* o = CreateObject(name);
    o->transform().SetPosition({x, 0, 0});
    o->Add<SpriteRenderer>()->sprite = Sprite::Create(Ref<Texture>(tex), Rect{0, 0, 40, 40}, {0.5f, 0.5f}, 10);
    o->Add<PolygonCollider>();
    auto* f = o->Add<Fracta>();
    f->destructionLayer = layer;
    return f;
  }
  Vec2 Screen(Vec2 world) const {
    Vec3 s = camera_->WorldToScreen({world.x, world.y, 0});
    return {s.x, s.y};
  }
  void Frame() { engine_->Frame(); }
  // Each event gets a frame of its own, so the controller sees the press, the moves and the
  // release as separate steps.
  void Press(Vec2 w) { InputInjector::Press(kMousePointerId, Screen(w)); Frame(); }
  void MoveTo(Vec2 w) { InputInjector::Move(kMousePointerId, Screen(w)); Frame(); }
  // The second frame runs with the button already up, so the next gesture starts from an idle
  // pointer.
  void Release() { InputInjector::Release(kMousePointerId); Frame(); Frame(); }
  void Drag(Vec2 from, Vec2 to, int steps) {
    Press(from);
    // Splits the way into equal moves and ends on `to`: with 6 steps from -1.8 to 1.8 the pointer
    // advances 0.6 a frame. The press adds a frame at `from` before them.
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (float(i) / float(steps)));
    Release();
  }
  // Compares in order, so both outlines must start at the same corner and run the same way round.
  // A failed ASSERT returns from this helper only; the calling test goes on.
  static void ExpectOutline(const Polygon2DPtr& got, const PointListPtr& want) {
    ASSERT_TRUE(got);
    ASSERT_EQ(got->pointsList->size(), want->size());
    for (size_t i = 0; i < want->size(); ++i) {
      EXPECT_NEAR((*got->pointsList)[i]->x, (*want)[i]->x, 1e-3) << i;
      EXPECT_NEAR((*got->pointsList)[i]->y, (*want)[i]->y, 1e-3) << i;
    }
  }
  // Preview meshes queued in the last frame.
  std::vector<QueuedMesh> Previews() const { return probe_->seen; }

  std::unique_ptr<Engine> engine_;
  Camera* camera_ = nullptr;
  FractaController* controller_ = nullptr;
  PreviewProbe* probe_ = nullptr;
  // The default vertex count of circles is a global that is put back in TearDown, so a change made
  // during one test does not reach the next.
  int savedCircleCount_ = 25;
};

TEST_F(FractaControllerTest, AStraightCutSendsTheCutBetweenPressAndRelease) {
  Fracta* target = Square("Target", 0);
  controller_->destructionType = FractaController::DestructionType::LinearCut;
  // The drag starts and ends outside the square, which spans -2 to 2, so the cut crosses it
  // completely.
  Press({-3, 0.5f});
  MoveTo({0, 0.5f});
  MoveTo({3, 0.5f});
  // While dragging the preview shows border and line, 4 edges of 18 vertices, before z = 0.
  auto previews = Previews();
  // Read before the release, while the probe still holds the frame of the last move.
  ASSERT_EQ(previews.size(), 2u);
  for (const QueuedMesh& m : previews) {
    EXPECT_EQ(m.mesh->vertices.size(), 72u);
    for (const Vec3& v : m.mesh->vertices) EXPECT_LT(v.z, 0);
  }
  EXPECT_TRUE(target->eraseEvents.empty()) << "nothing is cut before the release";
  Release();
  ASSERT_EQ(target->eraseEvents.size(), 1u);
  // 0.25 is the controller's cut size when nothing has changed it; the test leaves it alone.
  ExpectOutline(target->eraseEvents[0].polygon,
                LinearCut::Create(std::make_shared<Pair2D>(Vec2{-3, 0.5f}, Vec2{3, 0.5f}), 0.25f).GetPointsList());
  EXPECT_TRUE(target->modifiers.empty());
}

TEST_F(FractaControllerTest, AStraightCutWithoutMovingCutsASmallSquareAroundTheClick) {
  Fracta* target = Square("Target", 0);
  controller_->destructionType = FractaController::DestructionType::LinearCut;
  Press({1, 0.5f});
  Release();
  ASSERT_EQ(target->eraseEvents.size(), 1u);
  const PointList& square = *target->eraseEvents[0].polygon->pointsList;
  ASSERT_EQ(square.size(), 4u);
  // The corners lie 0.25, the cut size, from the click, which puts them 0.25 / 1.414 = 0.177 away
  // on each axis. Only distances are compared, so the order of the corners does not matter.
  const double halfSide = 0.25 / std::sqrt(2.0);
  for (const auto& p : square) {
    EXPECT_NEAR(std::abs(p->x - 1), halfSide, 1e-4) << p->x << ", " << p->y;
    EXPECT_NEAR(std::abs(p->y - 0.5), halfSide, 1e-4) << p->x << ", " << p->y;
  }
}

TEST_F(FractaControllerTest, AStraightCutAfterTheCutBrushStillRunsFromPressToRelease) {
  Fracta* target = Square("Target", 0);
  // The brush's last step leaves both stroke ends on the same point.
  controller_->destructionType = FractaController::DestructionType::ComplexBrush;
  // Moves of 0.6 bring a cut at x = -0.6, 0.6 and 1.8. The last move is itself a cut, so the
  // stroke is left with both ends at 1.8.
  Drag({-1.8f, -1}, {1.8f, -1}, 6);
  ASSERT_EQ(FractaController::linearPair->A, FractaController::linearPair->B);
  size_t before = target->eraseEvents.size();
  controller_->destructionType = FractaController::DestructionType::LinearCut;
  Drag({-3, 0.5f}, {3, 0.5f}, 3);
  // The brush has queued erases of its own, so only the growth is counted. A start left over from
  // the brush would make the cut begin at (1.8, -1) instead of the press.
  ASSERT_EQ(target->eraseEvents.size(), before + 1);
  ExpectOutline(target->eraseEvents.back().polygon,
                LinearCut::Create(std::make_shared<Pair2D>(Vec2{-3, 0.5f}, Vec2{3, 0.5f}), 0.25f).GetPointsList());
}

TEST_F(FractaControllerTest, AFreeHandCutGrowsInEqualStepsAndIsSentOnRelease) {
  Fracta* target = Square("Target", 0);
  controller_->destructionType = FractaController::DestructionType::ComplexCut;
  Press({-3, 0});
  MoveTo({3, 0});  // a jump of 6 units in one frame: 5 more points, 1 apart, none past the pointer
  ASSERT_EQ(FractaController::complexSlicerPointsList->size(), 6u);
  // The points are -3, -2, -1, 0, 1 and 2. The last full step, which would reach the pointer at 3,
  // is not added.
  EXPECT_NEAR(FractaController::complexSlicerPointsList->back()->x, 2, 1e-4);
  Release();
  ASSERT_EQ(target->eraseEvents.size(), 1u);
  auto stroke = std::make_shared<PointList>();
  for (int i = 0; i < 6; ++i) stroke->push_back(Vector2D::New(-3 + i, 0));
  ExpectOutline(target->eraseEvents[0].polygon, ComplexCut::Create(stroke, 0.25f).GetPointsList());
  EXPECT_TRUE(FractaController::complexSlicerPointsList->empty());
}

TEST_F(FractaControllerTest, PolygonToolsAndStampsSendTheirShapes) {
  Fracta* target = Square("Target", 0);
  auto stamp = std::make_shared<Texture>(4, 4, Rgba8{0, 0, 0, 255});
  controller_->modifierTextures = {Ref<Texture>(stamp)};
  controller_->polygonSize = 1;
  // With a random turn the pentagon could not be compared with the unturned one built below.
  controller_->randomRotation = false;

  // Punch: one click erases a pentagon at the pointer and places a stamp there.
  controller_->destructionType = FractaController::DestructionType::Polygon;
  Press({1, 0.5f});
  Release();
  // The press and the two release frames together give one erase: this tool acts once per click,
  // not per frame.
  ASSERT_EQ(target->eraseEvents.size(), 1u);
  auto pentagon = Polygon2D::Create(Polygon2D::PolygonType::Pentagon, 1);
  pentagon->ToOffset(Vector2D(1, 0.5));
  ExpectOutline(target->eraseEvents[0].polygon, pentagon->pointsList);
  ASSERT_EQ(target->modifiers.size(), 1u);
  EXPECT_NEAR(target->modifiers[0].position.x, 1, 1e-4);

  // Stamp alone.
  controller_->destructionType = FractaController::DestructionType::Modifier;
  Press({-1, 0});
  Release();
  // Still the one erase from the punch, so the stamp tool adds only a modifier.
  EXPECT_EQ(target->eraseEvents.size(), 1u);
  ASSERT_EQ(target->modifiers.size(), 2u);
  EXPECT_NEAR(target->modifiers[1].position.x, -1, 1e-4);
  EXPECT_NEAR(target->modifiers[1].size.x, 1, 1e-4);

  // Polygon brush: one erase per frame while the button is held.
  controller_->destructionType = FractaController::DestructionType::PolygonBrush;
  Press({0, 0});
  MoveTo({0.2f, 0});
  MoveTo({0.4f, 0});
  Release();
  // One erase each for the press and the two moves; the release frames add none. The moves are
  // only 0.2 apart, so frames count here and not distance.
  EXPECT_EQ(target->eraseEvents.size(), 1u + 3u);

  // Cut brush: a short straight cut each time the pointer has moved more than one step.
  controller_->destructionType = FractaController::DestructionType::ComplexBrush;
  size_t before = target->eraseEvents.size();
  Drag({-1.8f, -1}, {1.8f, -1}, 6);  // 0.6 a frame: a cut every second frame
  // 0.6 is too short for a cut and 1.2 is enough, so the moves 2, 4 and 6 cut. Counting from
  // `before` leaves out the erases of the earlier tools.
  EXPECT_EQ(target->eraseEvents.size() - before, 3u);
}

TEST_F(FractaControllerTest, EachStampPicksTheNextTurnAndTextureAtRandom) {
  Fracta* target = Square("Target", 0);
  std::vector<Ref<Texture>> textures;
  for (int i = 0; i < 3; ++i) textures.push_back(Ref<Texture>(std::make_shared<Texture>(2, 2)));
  controller_->modifierTextures = textures;
  // randomRotation keeps its default here, which also gives a new turn after each stamp.
  controller_->randomModifierID = true;
  controller_->destructionType = FractaController::DestructionType::Modifier;
  std::set<int> ids;
  std::set<float> turns;
  std::vector<float> picked;
  for (int i = 0; i < 30; ++i) {
    Press({0, 0});
    Release();
    // Read after the stamp was placed, so this is the turn already picked for the next one.
    const float turn = controller_->modifierRotation;
    EXPECT_GE(turn, 0);
    EXPECT_LE(turn, 359);
    EXPECT_EQ(turn, std::round(turn)) << "whole degrees";
    turns.insert(turn);
    picked.push_back(turn);
    ids.insert(controller_->modifierID);
  }
  ASSERT_EQ(target->modifiers.size(), 30u);
  // 30 draws from 360 whole degrees seldom repeat, about 29 distinct values on average, so the
  // bound leaves wide room for chance while a turn that stays fixed still fails.
  EXPECT_GT(turns.size(), 20u) << "a new turn after each stamp";
  EXPECT_EQ(ids, (std::set<int>{0, 1})) << "from the first to the last but one texture";
  // Starts at 1 because the first stamp used the turn set before any was picked.
  for (size_t i = 1; i < 30; ++i) EXPECT_EQ(target->modifiers[i].rotation, picked[i - 1]) << "the next stamp uses it";
}

TEST_F(FractaControllerTest, LayerSelectionDecidesWhichObjectsAGestureReaches) {
  Fracta* first = Square("First", -3, DestructionLayer::Layer1);
  Fracta* third = Square("Third", 3, DestructionLayer::Layer3);
  controller_->destructionType = FractaController::DestructionType::LinearCut;
  controller_->SetLayerType(3);
  // The squares cover -5 to -1 and 1 to 5, so the line crosses both, and only the selected layer
  // can keep the first one out.
  Drag({-5, 0}, {5, 0}, 4);
  EXPECT_TRUE(first->eraseEvents.empty());
  EXPECT_EQ(third->eraseEvents.size(), 1u);
  // With 0 the same kind of drag reaches Layer1 and Layer3 alike.
  controller_->SetLayerType(0);
  Drag({-5, 1}, {5, 1}, 4);
  EXPECT_EQ(first->eraseEvents.size(), 1u);
  EXPECT_EQ(third->eraseEvents.size(), 2u);
}

TEST_F(FractaControllerTest, ScrollingSizesTheToolButNeverTo005OrBelow) {
  controller_->destructionType = FractaController::DestructionType::LinearCut;
  controller_->modifierSize = {1, 0.2f};
  InputInjector::Scroll(-1);  // -0.1 on the wheel axis
  Frame();
  // 0.25 - 0.1 = 0.15. A scroll that would bring a size to 0.05 or less is dropped as a whole and
  // leaves the old value; it does not clamp to the limit.
  EXPECT_NEAR(controller_->cutSize, 0.15f, 1e-5);
  EXPECT_NEAR(controller_->modifierSize.x, 0.8f, 1e-5) << "stamps size by twice the scroll, whatever the tool";
  EXPECT_NEAR(controller_->modifierSize.y, 0.2f, 1e-5) << "each side on its own: 0.2 - 0.2 would not exceed 0.05";
  controller_->modifierSize = {1, 1};
  InputInjector::Scroll(-1);
  Frame();
  EXPECT_NEAR(controller_->modifierSize.y, 0.8f, 1e-5);
  for (int i = 0; i < 5; ++i) {
    InputInjector::Scroll(-1);
    Frame();
  }
  // The next notch takes 0.15 - 0.1 right onto the limit of 0.05, where float rounding decides
  // whether it counts. The checks therefore allow both outcomes and fix only the bounds.
  EXPECT_GT(controller_->cutSize, FractaController::kMinSize);
  EXPECT_LE(controller_->cutSize, 0.15f + 1e-5f);
  controller_->destructionType = FractaController::DestructionType::Polygon;
  InputInjector::Scroll(2);
  Frame();
  // Two notches up add 0.2 to a size of 5; with this tool selected the wheel sizes the polygon.
  EXPECT_NEAR(controller_->polygonSize, 5.2f, 1e-5);
}

TEST_F(FractaControllerTest, BadGesturesChangeNothing) {
  Fracta* target = Square("Target", 0);
  LogCapture log;
  // A free-hand press and release without moving: the one-point stroke is sent, has no
  // outline and is ignored without a word; the stroke is cleared for the next gesture.
  controller_->destructionType = FractaController::DestructionType::ComplexCut;
  Press({0, 0});
  Release();
  EXPECT_TRUE(target->eraseEvents.empty());
  // Must come before the polygon case below, which does write to the log.
  EXPECT_EQ(log.Entries().size(), 0u);
  EXPECT_FALSE(controller_->mouseDown);
  EXPECT_TRUE(FractaController::complexSlicerPointsList->empty());
  // A brush far from every object.
  controller_->destructionType = FractaController::DestructionType::PolygonBrush;
  controller_->polygonSize = 0.5f;
  // Inside the view, whose top is at 5, but well above the square, which ends at y = 2.
  Press({0, 4.5f});
  Release();
  EXPECT_TRUE(target->eraseEvents.empty());
  // A polygon tool without a polygon says so.
  controller_->destructionType = FractaController::DestructionType::Polygon;
  controller_->polygonSize = 0;
  Press({0, 0});
  Release();
  EXPECT_TRUE(target->eraseEvents.empty());
  EXPECT_TRUE(log.Contains("no polygon"));
  // Stamps without textures place nothing.
  controller_->destructionType = FractaController::DestructionType::Modifier;
  // modifierTextures was never filled in this test, so there is nothing to pick from.
  Press({0, 0});
  Release();
  EXPECT_TRUE(target->modifiers.empty());
}

}  // namespace
