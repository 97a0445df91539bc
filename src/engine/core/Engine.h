#pragma once
// The frame loop. One engine runs at a time; modules (physics, input, rendering,
// audio, ...) plug into the stages of a frame:
//   1 pending scene load; 2 start steps; 3 fixed steps (components, then modules'
//   physics stage); 4 input; 5 frame steps; 6 due delayed calls and sequences;
//   7 late frame steps; 8 render; 9 deferred destruction.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

struct EngineOptions {
  bool headless = true;
  int width = 1280;
  int height = 720;
  uint64_t seed = 1;
  float frameTime = 1.0f / 60.0f;  // headless frame length
  std::string dataDir;             // store location; empty: the default directory
  std::string title;               // window title; empty: the window's default
  // The screen is drawn by the GPU backend where an OpenGL context can be made (in a run
  // without a window, on an offscreen context); otherwise by the software rasteriser.
  bool gpuDrawing = false;
};

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnSceneUnloading(Scene&) {}
  virtual void OnSceneLoaded(Scene&) {}
  virtual void OnPhysicsStep(float) {}  // after the components' fixed steps
  virtual void OnInput() {}
  virtual void OnRender(Scene&) {}
  virtual void OnFrameEnd() {}
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool Exists();

  const EngineOptions& options() const { return options_; }
  Scene& scene() { return *scene_; }

  template <class M>
  M* AddModule(std::unique_ptr<M> module) {
    M* raw = module.get();
    modules_.push_back({typeid(M), std::move(module)});
    return raw;
  }
  template <class M>
  M* GetModule() const {
    for (const auto& m : modules_)
      if (m.type == typeid(M)) return static_cast<M*>(m.module.get());
    return nullptr;
  }

  // Replaces the current scene at the start of the next frame.
  void LoadScene(int buildIndex);
  bool LoadScene(const std::string& nameOrIndex);
  // Replaces the scene at once (tools and tests).
  void SetScene(std::unique_ptr<Scene> scene);
  bool HasPendingLoad() const { return pendingLoad_.has_value(); }
  // True when the last scene load found no usable scene file (missing, unreadable, not a
  // scene); the scene is then empty.
  bool LastLoadFailed() const { return lastLoadFailed_; }

  // Runs one frame that lasts `deltaSeconds` (headless: the fixed frame time).
  void Frame(float deltaSeconds);
  void Frame() { Frame(options_.frameTime); }
  void RequestQuit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }
  int framesRun() const { return frames_; }

 private:
  void PerformLoad(int buildIndex);
  struct ModuleEntry {
    std::type_index type;
    std::unique_ptr<EngineModule> module;
  };
  EngineOptions options_;
  std::unique_ptr<Scene> scene_;
  std::vector<ModuleEntry> modules_;
  std::optional<int> pendingLoad_;
  bool lastLoadFailed_ = false;
  double fixedAccumulator_ = 0;
  bool quit_ = false;
  int frames_ = 0;
};

// Shorthands for the running engine's scene.
SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
void Destroy(Object* target, float delay = 0);
inline void Destroy(const Ref<Object>& target, float delay = 0) { Destroy(target.get(), delay); }
// Deep copy of `source` (a template or a scene object) into the scene: references
// between objects of the copied tree point at the copies, others are kept. Creation
// and enabling steps run before it returns.
SceneObject* Spawn(const SceneObject& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
SceneObject* Spawn(const SceneObject& source, Transform* parent = nullptr);
template <class T>
T* Spawn(const T& sourceComponent, Vec3 position, Quat rotation, Transform* parent = nullptr) {
  SceneObject* copy = Spawn(sourceComponent.object(), position, rotation, parent);
  return copy ? copy->Get<T>() : nullptr;
}
// The deep copy alone, outside any scene.
std::shared_ptr<SceneObject> CloneTree(const SceneObject& source);

}  // namespace engine
