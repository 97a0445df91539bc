#pragma once
// The input stage of the frame: applies the queued raw events (window events forwarded by
// the render module, injected ones) so that Input reads this frame's state. Install it
// after the render module, which pumps the window's events in its own input stage.
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

class SdlInputTranslator;

class InputModule : public EngineModule {
 public:
  InputModule();  // starts from a clean input state
  ~InputModule() override;

  void OnInput() override;

 private:
  void ConnectToWindow();
  bool connected_ = false;
  std::shared_ptr<SdlInputTranslator> translator_;
};

}  // namespace engine
