/*
 * Connects the window's SDL events to the input queue and applies that queue once per OnInput.
 */
#include "engine/input/InputModule.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputTranslator.h"
#include "engine/render/RenderModule.h"

namespace engine {

InputModule::InputModule() { Input::Reset(); }

InputModule::~InputModule() = default;

void InputModule::ConnectToWindow() {
  // Tried every frame until an engine with a render module exists; connected_ then keeps the
  // handler from being added again, which would queue each event twice.
  if (connected_ || !Engine::Exists()) return;
  RenderModule* render = Engine::Current().GetModule<RenderModule>();
  if (!render) return;
  connected_ = true;
  translator_ = std::make_shared<SdlInputTranslator>([render](Vec2 p) { return render->WindowToScreen(p); });
  // The handler holds the translator weakly: it stays harmless if this module goes first.
  std::weak_ptr<SdlInputTranslator> weak = translator_;
  render->onSdlEvent.Add([weak](const SDL_Event& e) {
    if (auto t = weak.lock()) t->Translate(e);
  }, this);
}

void InputModule::OnInput() {
  ConnectToWindow();
  Input::Update(Time::realFrameSeconds());
}

}  // namespace engine
