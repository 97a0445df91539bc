#pragma once
// Runs the in-game advertisement: ticks the panel backend's countdown by real time at the
// end of every frame, and keeps its panel in the current scene while an advertisement
// shows (a scene load in between gets a new panel with the countdown where it was).
#include "engine/core/Engine.h"

namespace engine {

class AdModule : public EngineModule {
 public:
  // The running engine's advertisement module; null when there is none.
  static AdModule* Current();
  // The panel's object while an advertisement shows, else null.
  SceneObject* panel() const { return panel_ ? panel_.get() : nullptr; }

  void OnSceneUnloading(Scene&) override { panel_.Reset(); }
  void OnFrameEnd() override;

 private:
  Ref<SceneObject> panel_;
};

}  // namespace engine
