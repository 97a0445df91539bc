#pragma once
// A button: a click (press and release over it) runs its `onClick` calls, in order, then
// `clicked` for code — only while it is interactable and enabled on an active object. Its
// state (normal, highlighted under the mouse, pressed, disabled) tints its target picture
// by the state's colour, or swaps the picture's sprite for the state's sprite.
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CallBinding.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

enum class ButtonTransition : uint8_t { None, ColorTint, SpriteSwap };
enum class ButtonState : uint8_t { Normal, Highlighted, Pressed, Disabled };

class Button : public Behaviour, public UiEventHandler {
  ENGINE_TYPE(Button, Behaviour)

 public:
  bool interactable = true;
  ButtonTransition transition = ButtonTransition::ColorTint;
  Ref<Graphic> targetGraphic;  // none: the picture on the same object
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Ref<Sprite> highlightedSprite, pressedSprite, disabledSprite;
  // Scale of the button while pressed (1: no change).
  float pressedScale = 1;
  std::vector<CallBinding> onClick;
  Event<> clicked;

  bool IsInteractable() const { return interactable && IsLive(); }
  ButtonState state() const;
  // Clicks the button from code (the same as a click by a pointer).
  void Press();

  bool HandlesUiEvent(UiEventType type) const override;
  void OnUiEvent(UiEventType type, const PointerEventData& data) override;

  void OnCreate() override;
  void OnDisable() override;
  void OnLateFrame() override;

 private:
  void ApplyState();
  int pointersInside_ = 0;
  int pressPointer_ = 0;
  bool pressed_ = false;
  bool scaled_ = false;
  Vec3 restScale_{1, 1, 1};
};

}  // namespace engine
