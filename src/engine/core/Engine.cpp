/*
 * Runs the game loop and scene changes, and offers free functions that create, copy and destroy
 * objects in the current scene. Frame performs a pending load, runs starts and catches up on fixed
 * steps. Input, frame steps, scheduled work, late steps and rendering follow in that order, and
 * queued destruction comes after rendering. Spawn clones a tree outside any scene, places it and
 * lets the current scene adopt it.
 */
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/SceneCatalog.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)), scene_(std::make_unique<Scene>()) {
  if (g_engine) Log::Error("a second engine was created; the newest one is current");
  g_engine = this;
  Time::Reset();
  Scheduler::Current().Clear();
  Random::Seed(options_.seed);
}

Engine::~Engine() {
  // The order matters: modules hear of the unloading while the objects still exist, and they
  // outlive those objects, so steps that run during destruction can still reach them.
  for (auto& m : modules_) m.module->OnSceneUnloading(*scene_);
  scene_->DestroyAllNow();
  Scheduler::Current().Clear();
  modules_.clear();
  scene_.reset();
  // If a newer engine has become current, its pointer is left alone.
  if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::Current() {
  ENGINE_ASSERT(g_engine != nullptr, "the running engine asked for while none runs");
  return *g_engine;
}
bool Engine::Exists() { return g_engine != nullptr; }

// Only records the request; the next Frame carries it out, so code running inside a scene step
// does not lose its scene midway. A later request replaces an earlier one.
void Engine::LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }

bool Engine::LoadScene(const std::string& nameOrIndex) {
  const SceneCatalog* catalog = SceneCatalog::Current();
  int index = catalog ? catalog->IndexOf(nameOrIndex) : -1;
  if (index < 0) {
    Log::Error("no scene \"{}\" in the build list", nameOrIndex);
    return false;
  }
  LoadScene(index);
  return true;
}

// Swaps the scene at once, unlike LoadScene, so the old scene's objects are gone when this
// returns.
void Engine::SetScene(std::unique_ptr<Scene> scene) {
  for (auto& m : modules_) m.module->OnSceneUnloading(*scene_);
  scene_->DestroyAllNow();
  Scheduler::Current().Purge();
  scene_ = std::move(scene);
  for (auto& m : modules_) m.module->OnSceneLoaded(*scene_);
}

void Engine::PerformLoad(int buildIndex) {
  const SceneCatalog* catalog = SceneCatalog::Current();
  std::string name = catalog ? catalog->NameOf(buildIndex) : std::string();
  // An unknown index leaves the current scene running. A missing catalog also ends here with an
  // empty name, which is why catalog can be used without a check further down.
  if (name.empty()) {
    Log::Error("no scene with build index {}", buildIndex);
    return;
  }
  for (auto& m : modules_) m.module->OnSceneUnloading(*scene_);
  scene_->DestroyAllNow();
  Scheduler::Current().Purge();
  scene_ = std::make_unique<Scene>(name, buildIndex);
  // Modules get the new scene before the catalog loads its objects into it.
  for (auto& m : modules_) m.module->OnSceneLoaded(*scene_);
  catalog->LoadInto(*scene_, buildIndex);
}

void Engine::Frame(float deltaSeconds) {
  if (pendingLoad_) {
    int index = *pendingLoad_;
    // Cleared before the load, so that a LoadScene call made while the new scene loads stays
    // pending for the next frame.
    pendingLoad_.reset();
    PerformLoad(index);
  }
  Time::BeginFrame(deltaSeconds);
  scene_->RunStarts();

  // Fixed steps catch game time up; at most a few per frame so a slow frame cannot
  // spiral.
  fixedAccumulator_ += Time::frameSeconds();
  int steps = 0;
  // The small tolerance keeps rounding from putting off a step that is due. With a step of 0.02 s
  // and 0.05 s accumulated, two steps run and 0.01 s is carried into the next frame.
  while (fixedAccumulator_ >= Time::fixedStepSeconds() - 1e-6 && steps < 8) {
    fixedAccumulator_ -= Time::fixedStepSeconds();
    ++steps;
    Time::BeginFixedStep();
    Time::AdvanceFixedTime();
    scene_->RunFixedSteps();
    for (auto& m : modules_) m.module->OnPhysicsStep(Time::fixedStepSeconds());
    Time::EndFixedStep();
  }
  // Drops the time still owed once the limit is reached. With 1 s accumulated and a step of 0.02
  // s, 0.16 s is simulated and 0.84 s is discarded.
  if (steps == 8) fixedAccumulator_ = 0;

  for (auto& m : modules_) m.module->OnInput();
  scene_->RunFrameSteps();
  Scheduler::Current().Run(Time::gameSeconds(), Time::realSecondsSinceStart());
  scene_->RunLateFrameSteps();
  for (auto& m : modules_) m.module->OnRender(*scene_);
  scene_->ProcessDestroyQueue();
  for (auto& m : modules_) m.module->OnFrameEnd();
  ++frames_;
}

SceneObject* CreateObject(const std::string& name, Transform* parent) {
  return Engine::Current().scene().CreateObject(name, parent);
}

void Destroy(Object* target, float delay) {
  if (!target) return;
  // Current() asserts when no engine exists, so a late call during shutdown has to end here.
  if (!Engine::Exists()) return;
  Engine::Current().scene().Destroy(target, delay);
}

// Works in two passes. The first copies objects and components and records each original with its
// copy in map; the second redirects references through that map. A single pass would not do,
// because a field may refer to an object that is copied later.
std::shared_ptr<SceneObject> CloneTree(const SceneObject& source) {
  std::unordered_map<const Object*, std::shared_ptr<Object>> map;
  std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
  // Copy the objects and their components, keeping the hierarchy.
  std::function<std::shared_ptr<SceneObject>(const SceneObject&, Transform*)> copy =
      [&](const SceneObject& src, Transform* parent) {
        auto dst = SceneObject::New(src.name);
        dst->tag = src.tag;
        dst->layer = src.layer;
        dst->SetActive(src.activeSelf());
        map[&src] = dst;
        CopyFields(src.transform(), dst->transform());
        map[&src.transform()] = dst->transform().shared_from_this();
        if (parent) dst->transform().SetParent(parent, false);
        for (const auto& c : src.components()) {
          // The new object already has a transform, whose fields were copied above, so it must not
          // get a second one.
          if (c.get() == &src.transform()) continue;
          if (!c->Type().create) {
            Log::Error("cannot copy component {} of \"{}\"", c->Type().name, src.name);
            continue;
          }
          auto nc = std::static_pointer_cast<Component>(c->Type().create());
          // References copied here still point into the source tree until the second pass
          // redirects them.
          CopyFields(*c, *nc);
          map[c.get()] = nc;
          dst->Attach(nc);  // outside a scene: no lifecycle steps yet
        }
        pairs.push_back({&src, dst.get()});
        for (Transform* child : src.transform().children()) copy(child->object(), &dst->transform());
        return dst;
      };
  auto root = copy(source, nullptr);
  RemapFn remap = [&](const std::shared_ptr<Object>& o) {
    auto it = map.find(o.get());
    // Anything outside the copied tree, such as a shared asset, is not in the map and stays shared
    // with the source.
    return it == map.end() ? o : it->second;
  };
  for (auto& [src, dst] : pairs)
    for (const auto& c : dst->components()) RemapReferences(*c, remap);
  return root;
}

SceneObject* Spawn(const SceneObject& source, Vec3 position, Quat rotation, Transform* parent) {
  auto root = CloneTree(source);
  root->SetActive(source.activeSelf());
  if (parent) root->transform().SetParent(parent, false);
  root->transform().SetPosition(position);
  root->transform().SetRotation(rotation);
  // Adopting comes last, so that lifecycle steps started by it find the copy already in its final
  // place.
  Engine::Current().scene().Adopt(root);
  return root.get();
}

SceneObject* Spawn(const SceneObject& source, Transform* parent) {
  // No placement is given here, so the copy keeps the transform fields taken from the source.
  auto root = CloneTree(source);
  if (parent) root->transform().SetParent(parent, false);
  Engine::Current().scene().Adopt(root);
  return root.get();
}

}  // namespace engine
