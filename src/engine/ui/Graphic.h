#pragma once
// Base of the drawn user-interface elements (pictures, text). It has a colour, takes part
// in pointer hit tests when `receivesPointer` is set, and carries a tint that controls such
// as buttons set to show their state (multiplied with `color` when drawn, never saved).
#include "engine/core/SceneObject.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

class Graphic : public Behaviour {
  ENGINE_TYPE(Graphic, Behaviour)

 public:
  Color color = Color::White();
  bool receivesPointer = true;

  // The colour it is drawn with: `color` times the state tint.
  Color drawColor() const { return color * tint_; }
  Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }

  // The element's placement (added on creation when the object has none).
  RectPlacement* placement() const;

  // Whether a screen point hits this element (inside its rectangle).
  virtual bool HitTest(Vec2 screenPoint) const;
  // Draws the element; the canvas pass calls it in drawing order.
  virtual void Draw(UiDrawContext& context) const;

  void OnCreate() override;

 private:
  Color tint_ = Color::White();
};

}  // namespace engine
