#pragma once
// The user interface's part of the frame. In the input stage (install it after the input
// module) the current event system lays out the canvases and sends this frame's pointer
// events, before any component's frame step. It also draws the canvases and then the
// debug labels in the render module's overlay passes, after the cameras.
#include "engine/core/Engine.h"

namespace engine {

class UiModule : public EngineModule {
 public:
  UiModule();
  void OnInput() override;
  void OnSceneLoaded(Scene& scene) override;

 private:
  void ConnectToRenderer();
  bool connected_ = false;
  bool checked_ = false;
};

}  // namespace engine
