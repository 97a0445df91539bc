/*
 * Exercises the parts of the showcase that work across several objects: the selection that
 * switches, frames and rebuilds sub-scenes, the satellites, the meteor and the gravity attached on
 * an event. Sub-scenes are built as the selection expects them, from a detached template plus a
 * copy placed in the scene, with entry 0 standing for the overview. The selection and the
 * destruction classes keep static instance pointers, so the fixture clears these around each test.
 * Expected camera and fade values follow from closing 5 percent of the remaining distance per
 * frame.
 */
#include "SceneryFixture.h"

#include "destruction/Fracta.h"
#include "engine/core/Log.h"
#include "destruction/FractaController.h"
#include "destruction/FractaManager.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "scenery/Cloud.h"
#include "scenery/DemoSatelites.h"
#include "scenery/DemoSelection.h"
#include "scenery/EventAttachGravity.h"
#include "scenery/Gravity2D.h"
#include "scenery/Meteor.h"

using namespace engine;

namespace {

// Adds content templates and their clean-up to the scenery fixture. Templates live outside the
// scene, so this class keeps them in a list until TearDown.
class ShowcaseTest : public SceneryTest {
 protected:
  void SetUp() override {
    SceneryTest::SetUp();
    // Static pointers outlive a test, so one left by an earlier engine would refer to a destroyed
    // object.
    FractaManager::instance = nullptr;
    DemoSelection::instance = nullptr;
    FractaController::instance = nullptr;
  }
  void TearDown() override {
    // Templates are released while the engine still exists. The instance pointers are cleared
    // after it is gone, so nothing run during its shutdown can leave them set.
    for (auto& t : templates_) Scene::ReleaseDetachedTree(*t);
    templates_.clear();
    SceneryTest::TearDown();
    DemoSelection::instance = nullptr;
    FractaManager::instance = nullptr;
    FractaController::instance = nullptr;
  }
  static Ref<Sprite> Solid(int w, int h) {
    auto tex = std::make_shared<Texture>(w, h, Rgba8{120, 120, 120, 255});
    tex->filterMode = FilterMode::Point;
    // Ten pixels make one unit: a 60 by 20 picture is 6 by 2 units.
    return Ref<Sprite>(Sprite::Create(Ref<Texture>(tex), Rect{0, 0, float(w), float(h)}, {0.5f, 0.5f}, 10));
  }
  // A content template: a root with "Pivot" above it and an inactive "Controller".
  Ref<SceneObject> Template(const std::string& name) {
    auto root = SceneObject::New(name);
    auto pivot = SceneObject::New("Pivot");
    pivot->transform().SetParent(&root->transform());
    pivot->transform().SetLocalPosition({0, 1, 0});
    auto controller = SceneObject::New("Controller");
    controller->transform().SetParent(&root->transform());
    controller->Add<FractaController>();
    controller->SetActive(false);
    // The list is what TearDown walks to release the tree, so every template has to be entered
    // here.
    templates_.push_back(root);
    return Ref<SceneObject>(root);
  }
  DemoScene Placed(const std::string& name, Vec3 at) {
    DemoScene s;
    s.prefab = Template(name);
    // The entry's center, tracked and controller point into this copy, while the prefab stays
    // untouched as the source for a later rebuild.
    SceneObject* copy = Spawn(*s.prefab, at, Quat::Identity());
    s.center = Ref<Transform>(&copy->transform());
    s.tracked = Ref<Transform>(copy->transform().Find("Pivot"));
    s.controller = Ref<SceneObject>(&copy->transform().Find("Controller")->object());
    // The interface and information objects start active, so a later inactive state shows that the
    // selection switched them off.
    s.UI = Ref<SceneObject>(Make(name + " UI"));
    s.information = Ref<SceneObject>(Make(name + " Info"));
    s.cameraSize = 4;
    return s;
  }
  std::vector<std::shared_ptr<SceneObject>> templates_;
};

TEST_F(ShowcaseTest, SelectionShowsOneSubSceneAndRebuildsTheOneItLeaves) {
  MakeCamera();
  auto* selection = Make("Showcase")->Add<DemoSelection>();
  selection->UI = Ref<SceneObject>(Make("Overview UI"));
  selection->scenes.push_back(DemoScene{});
  selection->scenes[0].center = Ref<Transform>(&Make("Overview")->transform());
  selection->scenes.push_back(Placed("One", {20, 0, 0}));
  selection->scenes.push_back(Placed("Two", {40, 0, 0}));
  Frame();
  EXPECT_EQ(Physics::gravity(), (Vec2{0, 0}));

  selection->SetScene(2);
  // This refers to the list entry, not to the content, so after a rebuild it shows the new copy.
  // Adding to `scenes` from here on could leave it dangling.
  const DemoScene& two = selection->scenes[2];
  EXPECT_TRUE(two.controller->activeSelf());
  EXPECT_TRUE(two.UI->activeSelf());
  EXPECT_TRUE(two.information->activeSelf());
  EXPECT_FALSE(selection->scenes[1].controller->activeSelf());
  EXPECT_FALSE(selection->UI->activeSelf());
  Ref<SceneObject> before(&two.center->object());

  // The camera eases toward the sub-scene.
  RunFor(3);
  // 180 frames at 5 percent leave 0.95^180, about 0.0001, of the way: some 0.004 of 40 units.
  Vec3 cam = Camera::Primary()->transform().position();
  EXPECT_NEAR(cam.x, 40, 0.1);
  EXPECT_NEAR(Camera::Primary()->halfHeight, 4, 0.05);

  // Leaving for the overview rebuilds the sub-scene from its template.
  selection->SetScene(0);
  Frame();
  EXPECT_FALSE(before);
  ASSERT_TRUE(two.center);
  EXPECT_NE(&two.center->object(), before.get());
  EXPECT_NEAR(two.center->position().x, 40, 1e-4);
  EXPECT_TRUE(two.tracked && two.tracked->object().name == "Pivot");
  ASSERT_TRUE(two.controller);
  EXPECT_FALSE(two.controller->activeSelf());
  EXPECT_TRUE(selection->UI->activeSelf());
  EXPECT_FALSE(two.information->activeSelf());

  // Going from the overview into a sub-scene rebuilds nothing.
  Ref<SceneObject> rebuilt(&two.center->object());
  selection->SetScene(2);
  Frame();
  EXPECT_TRUE(rebuilt);

  // Information panels open only for sub-scenes that exist.
  selection->DisableInfo();
  // Entry 0 is the overview and 3 is one past the last entry; both calls have to pass without
  // opening a panel.
  selection->OpenInfo(0);
  selection->OpenInfo(3);
  EXPECT_FALSE(selection->scenes[1].information->activeSelf());
  EXPECT_FALSE(two.information->activeSelf());
  selection->OpenInfo(1);
  EXPECT_TRUE(selection->scenes[1].information->activeSelf());
}

TEST_F(ShowcaseTest, TheCameraTurnsTowardTheSubSceneAndBackgroundsFadeByFivePercentAFrame) {
  Camera* camera = MakeCamera();
  auto* selection = Make("Showcase")->Add<DemoSelection>();
  selection->scenes.push_back(DemoScene{});
  selection->scenes.push_back(Placed("Right", {20, 0, 0}));
  selection->scenes.push_back(Placed("Up", {40, 0, 0}));
  selection->scenes[1].tracked->SetLocalPosition({1, 0, 0});  // the camera's up turns to +x
  for (int i = 0; i < 3; ++i) {
    selection->scenes[size_t(i)].background = Ref<SpriteRenderer>(Make("Background")->Add<SpriteRenderer>());
  }
  Frame();
  selection->SetScene(1);
  // The fade runs on backgroundAlpha and is then written to the sprite's colour, so the starting
  // points are set here, after the switch.
  selection->scenes[1].backgroundAlpha = 0;
  selection->scenes[2].backgroundAlpha = 1;
  // An odd value on the overview's background shows that its alpha is set to 1 outright rather
  // than faded.
  selection->scenes[0].background->color.a = 0.3f;
  Frame();
  // 5 percent of the way by normalised interpolation: 4.11 degrees of the 90, not 4.5.
  float z = camera->transform().angles().z;
  EXPECT_NEAR(z > 180 ? z - 360 : z, -4.11f, 0.01f);
  const auto alpha = [&](int i) { return selection->scenes[size_t(i)].background->color.a; };
  EXPECT_NEAR(alpha(1), 0.05f, 1e-5f) << "the current sub-scene fades in";
  EXPECT_NEAR(alpha(2), 0.95f, 1e-5f) << "the others fade out";
  EXPECT_EQ(alpha(0), 1) << "the overview's background always shows";
  Frame();
  // The second step takes 5 percent of what is left: 0.05 + 0.95 * 0.05 = 0.0975, and 0.95 * 0.95
  // = 0.9025 on the way out.
  EXPECT_NEAR(alpha(1), 0.0975f, 1e-5f);
  EXPECT_NEAR(alpha(2), 0.9025f, 1e-5f);
  RunFor(3);
  z = camera->transform().angles().z;
  EXPECT_NEAR(z > 180 ? z - 360 : z, -90, 0.1f);
  EXPECT_NEAR(alpha(1), 1, 1e-3f);
  EXPECT_NEAR(alpha(2), 0, 1e-3f);
}

// The view arrives and then stands still: a sub-scene near the overview and the farthest one
// of the showcase are reached within the 160 frames a visitor waits, the camera then sits
// exactly on its aim, and it does not creep on while the visitor cuts (100 more frames).
TEST_F(ShowcaseTest, TheViewArrivesAndThenStandsStill) {
  for (float x : {40.0f, 360.0f}) {
    SCOPED_TRACE(x);
    Camera* camera = MakeCamera({0, 0, -10}, 6);
    auto* selection = Make("Showcase")->Add<DemoSelection>();
    selection->scenes.push_back(DemoScene{});
    selection->scenes[0].center = Ref<Transform>(&Make("Overview")->transform());
    selection->scenes.push_back(Placed("Far", {x, 0, 0}));
    selection->scenes[1].cameraSize = 6;
    Frame();
    selection->SetScene(1);
    Frame();
    EXPECT_NEAR(camera->transform().position().x, 0.05f * x, 1e-3f) << "the first frame still eases 5 %";
    for (int i = 0; i < 160; ++i) Frame();
    const Vec3 arrived = camera->transform().position();
    // The comparison is exact on purpose. Easing alone would still be about 0.09 short of 360, or
    // 0.01 short of 40, after 161 frames, so the selection has to close the last gap itself.
    EXPECT_EQ(arrived.x, x);
    EXPECT_EQ(arrived.y, 0);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(camera->transform().position().x, arrived.x) << "no drift after arriving";
    // The old selection and camera go before the next distance is tried, so that the new pair
    // alone drives and shows the view.
    Destroy(&selection->object());
    Destroy(&camera->object());
    DemoSelection::instance = nullptr;
    Frame();
  }
}

TEST_F(ShowcaseTest, ResettingLeavesTheInformationPanelsAndRebuildsUnderTheSameParent) {
  MakeCamera();
  auto* selection = Make("Showcase")->Add<DemoSelection>();
  selection->scenes.push_back(DemoScene{});
  selection->scenes[0].center = Ref<Transform>(&Make("Overview")->transform());
  selection->scenes.push_back(Placed("One", {20, 0, 0}));
  selection->scenes.push_back(Placed("Two", {40, 0, 0}));
  SceneObject* stage = Make("Stage");
  // The parent is changed after placing, so the rebuild has to take it from the old content and
  // not from the template.
  selection->scenes[2].center->SetParent(&stage->transform());
  Frame();
  selection->DisableInfo();
  selection->OpenInfo(1);
  // Resetting also makes sub-scene 2 the current one, which is why the later switch to the
  // overview rebuilds it.
  selection->ResetScene(2);
  EXPECT_TRUE(selection->scenes[1].information->activeSelf()) << "information panels are left as they are";
  EXPECT_FALSE(selection->scenes[2].information->activeSelf());
  EXPECT_TRUE(selection->scenes[2].UI->activeSelf());
  {
    LogCapture log;
    selection->SetScene(0);  // from sub-scene 2: rebuilt from its template
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  }
  EXPECT_EQ(selection->scenes[2].center->parent(), &stage->transform()) << "under the parent the old content had";
  LogCapture log;
  // The overview entry has no prefab, so leaving it for itself must not attempt a rebuild.
  selection->SetScene(0);  // already on the overview: nothing to rebuild
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(ShowcaseTest, LayerButtonsReachTheCurrentController) {
  MakeCamera();
  auto* selection = Make("Showcase")->Add<DemoSelection>();
  selection->scenes.push_back(DemoScene{});
  selection->scenes.push_back(Placed("One", {20, 0, 0}));
  Frame();
  selection->SetScene(1);
  auto* controller = selection->scenes[1].controller->Get<FractaController>();
  // Layer buttons count from 1 and the controller's states from 0: button 2 sets state 1. Button 0
  // stands for all layers.
  selection->SetLayer(2);
  EXPECT_EQ(controller->destructionLayer->GetLayerType(), FractaLayerType::Selected);
  EXPECT_TRUE(controller->destructionLayer->GetLayerState(1));
  EXPECT_FALSE(controller->destructionLayer->GetLayerState(2));
  selection->SetTool(3);
  EXPECT_EQ(controller->destructionType, FractaController::DestructionType::Modifier);
  selection->SetLayer(0);
  EXPECT_EQ(controller->destructionLayer->GetLayerType(), FractaLayerType::All);
}

TEST_F(ShowcaseTest, SatellitesCircleOnLayersTwoAndThree) {
  auto* demo = Make("Orbit", {5, 0, 0})->Add<DemoSatelites>();
  demo->sprites = {Solid(10, 10), Solid(10, 10), Solid(10, 10)};
  demo->sateliteDistance = 3;
  demo->sateliteSpeed = 2;
  Frame();
  ASSERT_TRUE(demo->sateliteParent);
  EXPECT_EQ(demo->sateliteParent->name, "Satelites");
  auto children = demo->sateliteParent->transform().children();
  ASSERT_EQ(children.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SceneObject& s = children[i]->object();
    EXPECT_EQ(s.name, "Satelite " + std::to_string(i + 1));
    auto* f = s.Get<Fracta>();
    ASSERT_TRUE(f);
    // The first satellite alone is on layer 2; the others share layer 3.
    EXPECT_EQ(f->destructionLayer, i == 0 ? DestructionLayer::Layer2 : DestructionLayer::Layer3);
    auto* c = s.Get<Cloud>();
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->distance, 3);
    EXPECT_FLOAT_EQ(c->zOffset, -5);
    EXPECT_FLOAT_EQ(c->speed, 2);
    // Three sprites give steps of 360 / 3 = 120 degrees; one frame at speed 2 adds only 0.03.
    EXPECT_NEAR(c->rotation, 120.0f * float(i), 0.1f) << "spread evenly round the circle";
  }
  Vec3 first = children[0]->position();
  EXPECT_NEAR(first.x, 5 + 3, 0.05);
  EXPECT_NEAR(first.z, -5, 1e-4);
}

TEST_F(ShowcaseTest, AMeteorCutsAndStampsEveryObjectWhereItLands) {
  Physics::SetGravity({0, -10});
  auto scorch = std::make_shared<Texture>(8, 8, Rgba8{0, 0, 0, 255});
  // Two destructible slabs side by side; the meteor touches only the left one.
  auto slab = [&](const std::string& name, float x) {
    SceneObject* o = Make(name, {x, -2, 0});
    o->Add<SpriteRenderer>()->sprite = Solid(60, 20);
    o->Add<PolygonCollider>();
    return o->Add<Fracta>();
  };
  // The left slab spans x -5 to 1 and the right one 2 to 8, both with their top at y -1. Neither
  // has a body, so they stay put while the meteor drops at x -1.
  Fracta* left = slab("Left", -2);
  Fracta* right = slab("Right", 5);
  SceneObject* rock = Make("Meteor", {-1, 2, 0});
  rock->Add<BoxCollider>()->size = {1, 1};
  rock->Add<Body2D>();
  rock->Add<Meteor>()->modifierTexture = Ref<Texture>(scorch);
  Ref<SceneObject> meteor(rock);
  // The fall of 2.5 units takes about 0.7 s, or 42 frames; 120 is only a limit for a meteor that
  // never lands.
  for (int i = 0; i < 120 && meteor; ++i) Frame();
  ASSERT_FALSE(meteor) << "the meteor is gone after its first contact";
  Frame();
  // The stamp (half-extents 5) reaches both slabs; the hole (five times the unit box)
  // takes the left slab's middle, under the impact, and leaves its left end.
  ASSERT_EQ(left->modifiers.size(), 1u);
  // Around x -1 the stamp covers -6 to 4 and so reaches the right slab from 2 on. The hole covers
  // only -3.5 to 1.5 and stops short of it.
  EXPECT_EQ(right->modifiers.size(), 1u);
  EXPECT_EQ(left->modifiers[0].rotation, 0) << "the stamp is not turned";
  EXPECT_NEAR(left->modifiers[0].size.x, 5, 1e-4);
  EXPECT_NEAR(left->modifiers[0].size.y, 5, 1e-4);
  // World x -1 minus the slab's x of -2 gives 1 in its own frame.
  EXPECT_NEAR(left->modifiers[0].position.x, 1, 0.05f) << "centred where the meteor landed, in the slab's frame";
  auto* outline = left->Get<PolygonCollider>();
  ASSERT_TRUE(outline);
  EXPECT_FALSE(outline->OverlapPoint({-1, -2}));
  // The slab's left end, from -5 to -3.5, lies outside the hole.
  EXPECT_TRUE(outline->OverlapPoint({-4.7f, -2}));
  EXPECT_TRUE(right->Get<PolygonCollider>()->OverlapPoint({5, -2}));
}

TEST_F(ShowcaseTest, LooseObjectsArePulledToTheirParentOnce) {
  SceneObject* parent = Make("Well", {0, -10, 0});
  SceneObject* o = CreateObject("Plank", &parent->transform());
  o->Add<SpriteRenderer>()->sprite = Solid(20, 4);
  o->Add<PolygonCollider>();
  auto* f = o->Add<Fracta>();
  o->Add<Body2D>();
  o->Add<EventAttachGravity>();
  Frame();
  FractaEvent e;
  e.reportList.push_back(Ref<SceneObject>(o));
  // The event is raised by hand, so no cut is needed to test the reaction.
  f->anchorEvent().Invoke(e);
  Frame();
  EXPECT_TRUE(o->Get<Gravity2D>());
  EXPECT_FALSE(o->Get<EventAttachGravity>());
  // By now the component has removed itself; a second event must neither reach it nor add another
  // Gravity2D.
  f->anchorEvent().Invoke(e);
  Frame();
  EXPECT_EQ(o->GetAll<Gravity2D>().size(), 1u);
}

}  // namespace
