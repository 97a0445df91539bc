#pragma once
// On-screen joysticks. While a finger holds one, its input is the finger's offset from the
// background's centre divided by the background's half size: length 0..1 (longer offsets
// are cut to 1; offsets shorter than `deadZone` read 0). The handle follows the finger
// within `handleRange` of that radius. Letting go brings the input and handle back to rest.
//
// `axisOptions` keeps one axis only. Snapping (`snapX`, `snapY`) makes an axis read −1, 0
// or 1: 0 at rest and, with both axes on, while the stick points within 22.5° of the other
// axis; otherwise the sign of the input. `Direction()` is (Horizontal, Vertical), cut to
// length 1 when snapping makes it longer.
//
//   FixedJoystick:    the background stays where it is laid out.
//   FloatingJoystick: the element is the touch area; the background appears centred where
//                     the finger goes down and hides again when it lifts. Near the area's
//                     edges it is moved inward so that all of it stays inside the area;
//                     the input is then measured from where the finger went down, so a
//                     press without a drag still reads zero.
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectPlacement.h"

namespace engine {

enum class JoystickAxes : uint8_t { Both, Horizontal, Vertical };

class Joystick : public Behaviour, public UiEventHandler {
  ENGINE_TYPE(Joystick, Behaviour)

 public:
  float handleRange = 1;
  float deadZone = 0;
  JoystickAxes axisOptions = JoystickAxes::Both;
  bool snapX = false;
  bool snapY = false;
  Ref<RectPlacement> background;  // fixed: none means the element itself
  Ref<RectPlacement> handle;      // none: the background's first child

  float Horizontal() const;
  float Vertical() const;
  Vec2 Direction() const;
  // The input before snapping.
  Vec2 rawInput() const { return input_; }
  bool isHeld() const { return held_; }

  bool HandlesUiEvent(UiEventType type) const override;
  void OnUiEvent(UiEventType type, const PointerEventData& data) override;
  bool DragsWithoutThreshold() const override { return true; }

  void OnCreate() override;
  void OnDisable() override;

 protected:
  virtual void OnPress(Vec2 screenPoint);
  virtual void OnLift();
  void FollowPointer(Vec2 screenPoint);
  float Snap(float value, JoystickAxes axis) const;

  Vec2 input_;
  // Where, relative to the background's centre, the input reads zero (the press point of
  // a floating joystick moved inward; zero otherwise).
  Vec2 origin_;
  bool held_ = false;
  int pointerId_ = 0;
};

class FixedJoystick : public Joystick {
  ENGINE_TYPE(FixedJoystick, Joystick)
};

class FloatingJoystick : public Joystick {
  ENGINE_TYPE(FloatingJoystick, Joystick)

 public:
  void OnCreate() override;

 protected:
  void OnPress(Vec2 screenPoint) override;
  void OnLift() override;
};

}  // namespace engine
