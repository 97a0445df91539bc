/*
 * Loads scenes from JSON files in a temporary asset folder and checks what the engine builds from
 * them: objects, component fields, references by id, template copies and the messages for bad
 * input. The fixture registers the component type, writes a list of two scenes and points the
 * asset root at the folder, and a test may rewrite those files before asking for a load. LoadScene
 * only requests the change and the next Frame carries it out, so the tests run a frame before they
 * look at the new scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"

using namespace engine;

namespace {
// A singleton that takes the class-wide slot when created; the slot outlives its scene.
class Keeper : public Behaviour {
  ENGINE_TYPE(Keeper, Behaviour)
 public:
  static Ref<Keeper> instance;
  int score = 0;
  Ref<Keeper> buddy;
  std::vector<Ref<SceneObject>> targets;
  // Each new keeper overwrites the handle, so when a second scene loads its keeper takes over
  // without anyone clearing the slot first.
  void OnCreate() override { instance = Ref<Keeper>(this); }
};
Ref<Keeper> Keeper::instance;
ENGINE_REGISTER(Keeper) {
  r.Field("score", &Keeper::score);
  r.Field("buddy", &Keeper::buddy);
  r.Field("targets", &Keeper::targets);
}

class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Global().Register<Keeper>();  // the scene files name it
    // The process id keeps test runs going on at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("cratered_scenes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "scenes");
    oldRoot_ = Assets::Root();
    Write("build.json", R"({"scenes": ["scenes/First.json", "scenes/Second.json"]})");
    // The keeper refers to itself (id 2) and to the child "Gun" (id 3), which appears later in the
    // text, so a reference has to work before its target has been read.
    Write("scenes/First.json", R"({"objects": [
      {"name": "Boss", "id": 1, "tag": "Enemy", "layer": "Ground", "position": [1, 2],
       "components": [{"type": "Keeper", "id": 2, "score": 7, "buddy": {"ref": 2}, "targets": [{"ref": 3}]}],
       "children": [{"name": "Gun", "id": 3, "rotation": 45}]}]})");
    Write("scenes/Second.json", R"({"objects": [{"name": "Next", "components": [{"type": "Keeper", "score": 9}]}]})");
    Assets::SetRoot(dir_.string());
  }
  void TearDown() override {
    Assets::Clear();
    Assets::SetRoot(oldRoot_);
    std::filesystem::remove_all(dir_);
    // The static handle would otherwise carry this test's keeper into the next test.
    Keeper::instance = nullptr;
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next line runs. An existing file is replaced, but the folder must already exist because a
  // stream does not create it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  std::filesystem::path dir_;
  std::string oldRoot_;
};
}  // namespace

TEST_F(SceneFiles, LoadsObjectsFieldsAndReferences) {
  Engine e;
  ASSERT_TRUE(e.LoadScene("First"));
  e.Frame();
  SceneObject* boss = e.scene().Find("Boss");
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->tag, "Enemy");
  EXPECT_EQ(boss->layer, Layers::Find("Ground"));
  // The file gives two numbers, [1, 2], and z stays 0.
  EXPECT_EQ(boss->transform().position(), (Vec3{1, 2, 0}));
  auto* k = boss->Get<Keeper>();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->score, 7);
  EXPECT_EQ(k->buddy.get(), k);
  ASSERT_EQ(k->targets.size(), 1u);
  EXPECT_EQ(k->targets[0]->name, "Gun");
  EXPECT_NEAR(k->targets[0]->transform().rotation().ZDegrees(), 45, 1e-3);
  EXPECT_EQ(e.scene().name(), "First");
}

TEST_F(SceneFiles, ClassWideSlotSurvivesASceneLoadUntilANewInstanceTakesIt) {
  Engine e;
  // The number is a position in the list in build.json: 0 is First and 1 is Second.
  e.LoadScene(0);
  e.Frame();
  Ref<Keeper> old = Keeper::instance;
  ASSERT_TRUE(static_cast<bool>(old));
  e.LoadScene(1);
  EXPECT_EQ(e.scene().name(), "First");  // the load happens at the start of the next frame
  // 8 is neither the 7 in First nor the 9 in Second, so the later reads can tell the old instance
  // from a freshly loaded one.
  Keeper::instance->score = 8;
  // Scene two's keeper takes the slot; look at the old one through a copy of the handle.
  e.Frame();
  EXPECT_EQ(e.scene().name(), "Second");
  EXPECT_FALSE(static_cast<bool>(old));  // destroyed with its scene...
  EXPECT_EQ(old->score, 8);              // ...but its plain data stays readable
  EXPECT_TRUE(old->targets.empty());     // and it no longer holds the old scene's objects
  EXPECT_EQ(Keeper::instance->score, 9);
}

TEST_F(SceneFiles, BrokenFilesReportFileObjectAndFieldAndLoadTheRest) {
  Write("scenes/First.json", R"({"objects": [
      {"name": "Good", "components": [{"type": "Keeper", "score": 3}]},
      {"name": "Bad", "components": [{"type": "NoSuchComponent"},
                                     {"type": "Keeper", "score": "many", "nonsense": 1, "buddy": {"ref": 99}}]},
      {"name": "Worse", "components": [{"type": "Keeper", "buddy": {"ref": "two"}, "targets": 4}]}]})");
  Engine e;
  LogCapture log;
  e.LoadScene(0);
  e.Frame();
  EXPECT_TRUE(log.Contains("scenes/First.json: object \"Bad\": field \"type\": unknown component type \"NoSuchComponent\""));
  EXPECT_TRUE(log.Contains("object \"Bad\": field \"score\": expected a number"));
  EXPECT_TRUE(log.Contains("field \"nonsense\": unknown field of Keeper"));
  EXPECT_TRUE(log.Contains("field \"buddy\": dangling reference to id 99"));
  EXPECT_TRUE(log.Contains("object \"Worse\": field \"buddy\": expected a reference"));
  EXPECT_TRUE(log.Contains("object \"Worse\": field \"targets\": expected a list"));
  ASSERT_NE(e.scene().Find("Good"), nullptr);
  EXPECT_EQ(e.scene().Find("Good")->Get<Keeper>()->score, 3);
  ASSERT_NE(e.scene().Find("Bad"), nullptr);
  // The rejected "many" leaves the default 0, and the unknown component listed before this keeper
  // does not stop it from being added.
  EXPECT_EQ(e.scene().Find("Bad")->Get<Keeper>()->score, 0);

  for (const char* text : {"{ not json", "[1, 2]", R"({"objects": 5})"}) {
    // A fresh capture for each text, so a message from an earlier round cannot satisfy this one's
    // check.
    LogCapture bad;
    auto roots = SceneLoader::Parse(text, "broken.json");
    EXPECT_TRUE(roots.empty());
    EXPECT_TRUE(bad.Contains("broken.json")) << text;
  }
}

TEST_F(SceneFiles, TemplatesAreCopiedWithOverrides) {
  std::filesystem::create_directories(dir_ / "templates");
  Write("templates/Crate.json", R"({"objects": [{"name": "Crate", "tag": "Ground",
      "components": [{"type": "Keeper", "score": 1}], "children": [{"name": "Lid"}]}]})");
  Write("scenes/First.json", R"({"objects": [
      {"template": "templates/Crate.json", "position": [5, 0], "components": [{"type": "Keeper", "score": 4}]},
      {"name": "Missing", "template": "templates/Nope.json"}]})");
  Engine e;
  LogCapture log;
  e.LoadScene(0);
  e.Frame();
  SceneObject* crate = e.scene().Find("Crate");
  ASSERT_NE(crate, nullptr);
  // The scene's Keeper entry changes the template's keeper instead of adding a second one: its
  // score goes from 1 to 4 and the count stays 1.
  EXPECT_EQ(crate->GetAll<Keeper>().size(), 1u);
  EXPECT_EQ(crate->Get<Keeper>()->score, 4);
  EXPECT_EQ(crate->tag, "Ground");
  EXPECT_NE(crate->transform().Find("Lid"), nullptr);
  EXPECT_TRUE(log.Contains("Nope.json"));
  // An object whose template cannot be loaded is still created under its own name.
  EXPECT_NE(e.scene().Find("Missing"), nullptr);
}
