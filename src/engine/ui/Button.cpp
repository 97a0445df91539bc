/*
 * Turns pointer events into a button state and shows that state on a target graphic. Enter, exit,
 * down and up events change a pointer count and a press flag, state() derives the state from them,
 * and ApplyState writes it out as a tint or sprite and as a scale. ApplyState runs again every
 * late frame, so repeating it for an unchanged state must change nothing. A click does not look at
 * the press flag: it goes straight to Press, which checks IsInteractable itself.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Image.h"

namespace engine {

ENGINE_REGISTER(Button) {
  EnumNames::Register(typeid(ButtonTransition), {"None", "ColorTint", "SpriteSwap"});
  r.Field("interactable", &Button::interactable);
  r.Field("transition", &Button::transition);
  r.Field("targetGraphic", &Button::targetGraphic);
  r.Field("normalColor", &Button::normalColor);
  r.Field("highlightedColor", &Button::highlightedColor);
  r.Field("pressedColor", &Button::pressedColor);
  r.Field("disabledColor", &Button::disabledColor);
  r.Field("highlightedSprite", &Button::highlightedSprite);
  r.Field("pressedSprite", &Button::pressedSprite);
  r.Field("disabledSprite", &Button::disabledSprite);
  r.Field("pressedScale", &Button::pressedScale);
  r.Field("onClick", &Button::onClick);
  r.Method("Press", &Button::Press);
}

// The order of the tests is the priority: Disabled hides a press, and a press hides the highlight.
// A held button whose pointer has slid off reads Normal, and reads Pressed again when the pointer
// returns, because pressed_ stays set until the release.
ButtonState Button::state() const {
  if (!interactable) return ButtonState::Disabled;
  if (pressed_ && pointersInside_ > 0) return ButtonState::Pressed;
  if (pointersInside_ > 0) return ButtonState::Highlighted;
  return ButtonState::Normal;
}

void Button::Press() {
  if (!IsInteractable()) return;
  InvokeAll(onClick, "Button \"" + object().name + "\"");
  clicked.Invoke();
}

bool Button::HandlesUiEvent(UiEventType type) const {
  switch (type) {
    case UiEventType::PointerEnter:
    case UiEventType::PointerExit:
    case UiEventType::PointerDown:
    case UiEventType::PointerUp:
    case UiEventType::PointerClick: return true;
    default: return false;
  }
}

void Button::OnUiEvent(UiEventType type, const PointerEventData& data) {
  switch (type) {
    case UiEventType::PointerEnter: ++pointersInside_; break;
    // OnDisable zeroes the count, so an exit may arrive for an enter that is no longer counted. At
    // -1 the next enter would only reach 0 and show no highlight.
    case UiEventType::PointerExit: pointersInside_ = std::max(0, pointersInside_ - 1); break;
    case UiEventType::PointerDown:
      // The first pointer to press owns the press; a second finger neither takes it over nor ends
      // it by lifting.
      if (IsInteractable() && !pressed_) {
        pressed_ = true;
        pressPointer_ = data.pointerId;
      }
      break;
    case UiEventType::PointerUp:
      if (pressed_ && data.pointerId == pressPointer_) pressed_ = false;
      break;
    case UiEventType::PointerClick: Press(); break;
    default: break;
  }
  ApplyState();
}

void Button::ApplyState() {
  Graphic* g = targetGraphic.get() && targetGraphic ? targetGraphic.get() : nullptr;
  ButtonState s = state();
  if (g && transition == ButtonTransition::ColorTint) {
    g->SetTint(s == ButtonState::Disabled      ? disabledColor
               : s == ButtonState::Pressed     ? pressedColor
               : s == ButtonState::Highlighted ? highlightedColor
                                               : normalColor);
  }
  if (auto* image = dynamic_cast<Image*>(g); image && transition == ButtonTransition::SpriteSwap) {
    image->SetOverrideSprite(s == ButtonState::Disabled      ? disabledSprite
                             : s == ButtonState::Pressed     ? pressedSprite
                             : s == ButtonState::Highlighted ? highlightedSprite
                                                             : Ref<Sprite>());
  }
  // The scale is touched only when the pressed look starts or ends. With a rest scale of 2 and a
  // pressedScale of 0.9 it goes to 1.8 and back to 2; without the scaled_ check the next frame
  // would take 1.8 as the rest scale and shrink again.
  bool scale = s == ButtonState::Pressed && pressedScale != 1;
  if (scale != scaled_ && HasOwner()) {
    if (scale) {
      restScale_ = transform().localScale();
      transform().SetLocalScale(restScale_ * pressedScale);
    } else {
      transform().SetLocalScale(restScale_);
    }
    scaled_ = scale;
  }
}

void Button::OnCreate() {
  if (!targetGraphic.get()) targetGraphic = Ref<Graphic>(Get<Graphic>());
  ApplyState();
}

// Clearing the pointers before ApplyState also brings a shrunken button back to its rest scale.
void Button::OnDisable() {
  pointersInside_ = 0;
  pressed_ = false;
  ApplyState();
}

// Code may switch `interactable` at any time; the look follows once per frame.
void Button::OnLateFrame() { ApplyState(); }

}  // namespace engine
