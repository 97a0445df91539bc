/*
 * Turns one finger's pointer events into a stick input. A press claims the stick for its pointer
 * id, drags from that id go through FollowPointer, which sets `input_` and moves the handle, and
 * the matching release or a disable goes through OnLift, which resets both. Readers get `input_`
 * through Horizontal, Vertical and Direction, which apply snapping on each call. The floating kind
 * wraps press and lift to place, show and hide its background.
 */
#include "engine/ui/Joystick.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(Joystick) {
  EnumNames::Register(typeid(JoystickAxes), {"Both", "Horizontal", "Vertical"});
  r.Field("handleRange", &Joystick::handleRange);
  r.Field("deadZone", &Joystick::deadZone);
  r.Field("axisOptions", &Joystick::axisOptions);
  r.Field("snapX", &Joystick::snapX);
  r.Field("snapY", &Joystick::snapY);
  r.Field("background", &Joystick::background);
  r.Field("handle", &Joystick::handle);
}
ENGINE_REGISTER(FixedJoystick) {}
ENGINE_REGISTER(FloatingJoystick) {}

namespace {
RectPlacement* FirstChildPlacement(const RectPlacement* parent) {
  if (!parent) return nullptr;
  for (Transform* child : parent->transform().children())
    if (auto* p = child->object().Get<RectPlacement>()) return p;
  return nullptr;
}
}  // namespace

// Works on one component of `input_`; a nonzero value also means the length divided by below is
// nonzero. With both axes on, input (0.3, 0.9) lies about 18.4° from up, so the horizontal axis
// reads 0 and the vertical one 1.
float Joystick::Snap(float value, JoystickAxes axis) const {
  if (value == 0) return 0;
  if (axisOptions == JoystickAxes::Both) {
    // Angle between the stick and the up direction, 0..180 degrees.
    float angle = std::acos(math::Clamp(input_.y / input_.Length(), -1.0f, 1.0f)) * kRad2Deg;
    if (axis == JoystickAxes::Horizontal && (angle < 22.5f || angle > 157.5f)) return 0;
    if (axis == JoystickAxes::Vertical && angle > 67.5f && angle < 112.5f) return 0;
  }
  return value > 0 ? 1.0f : -1.0f;
}

float Joystick::Horizontal() const { return snapX ? Snap(input_.x, JoystickAxes::Horizontal) : input_.x; }
float Joystick::Vertical() const { return snapY ? Snap(input_.y, JoystickAxes::Vertical) : input_.y; }

Vec2 Joystick::Direction() const {
  Vec2 d{Horizontal(), Vertical()};
  float length = d.Length();
  // Two snapped axes give (1, 1), of length about 1.41, which is cut to about (0.71, 0.71).
  return length > 1 ? d / length : d;
}

bool Joystick::HandlesUiEvent(UiEventType type) const {
  return type == UiEventType::PointerDown || type == UiEventType::BeginDrag || type == UiEventType::Drag ||
         type == UiEventType::PointerUp;
}

void Joystick::OnUiEvent(UiEventType type, const PointerEventData& data) {
  switch (type) {
    case UiEventType::PointerDown:
      if (held_) return;  // another finger has it
      held_ = true;
      // The id is kept so that moves and releases of other fingers are ignored until this one
      // lifts.
      pointerId_ = data.pointerId;
      OnPress(data.position);
      break;
    case UiEventType::BeginDrag:
    case UiEventType::Drag:
      if (held_ && data.pointerId == pointerId_) FollowPointer(data.position);
      break;
    case UiEventType::PointerUp:
      if (held_ && data.pointerId == pointerId_) OnLift();
      break;
    default: break;
  }
}

void Joystick::FollowPointer(Vec2 screenPoint) {
  RectPlacement* bg = background.get();
  if (!bg || !background) return;
  Rect r = bg->rect();
  Vec2 radius{r.width * 0.5f, r.height * 0.5f};
  if (radius.x == 0 || radius.y == 0) return;
  Vec2 offset = ScreenToLocal(*bg, screenPoint) - r.center();
  // Each axis is scaled by its own half size: on a 200 by 100 background, an offset of (50, 25)
  // gives (0.5, 0.5).
  Vec2 in{offset.x / radius.x, offset.y / radius.y};
  if (axisOptions == JoystickAxes::Horizontal) in.y = 0;
  if (axisOptions == JoystickAxes::Vertical) in.x = 0;
  float length = in.Length();
  // The unused axis is already zeroed here, so it cannot help the input past the dead zone. Input
  // beyond the zone is not rescaled: with `deadZone` 0.2, a length of 0.3 stays 0.3.
  if (!std::isfinite(length) || length <= deadZone || length == 0) in = {};
  else if (length > 1) in = in / length;
  input_ = in;
  if (RectPlacement* h = handle.get(); h && handle)
    h->SetOffset({in.x * radius.x * handleRange, in.y * radius.y * handleRange});
}

void Joystick::OnPress(Vec2 screenPoint) { FollowPointer(screenPoint); }

void Joystick::OnLift() {
  held_ = false;
  input_ = {};
  if (RectPlacement* h = handle.get(); h && handle) h->SetOffset({});
}

void Joystick::OnCreate() {
  // The background must be settled before the handle, which is looked up among its children.
  if (!background.get()) background = Ref<RectPlacement>(Get<RectPlacement>());
  if (!background.get()) background = Ref<RectPlacement>(object().Add<RectPlacement>());
  if (!handle.get()) handle = Ref<RectPlacement>(FirstChildPlacement(background.get()));
}

void Joystick::OnDisable() {
  // Lifts here because a disabled joystick may get no PointerUp; the virtual call also hides a
  // floating background.
  if (held_) OnLift();
}

void FloatingJoystick::OnCreate() {
  // Must run before the base version, which would otherwise take the element itself as the
  // background.
  if (!background.get()) background = Ref<RectPlacement>(FirstChildPlacement(Get<RectPlacement>()));
  Joystick::OnCreate();
  if (background.get() && background.get()->HasOwner() && &background->object() != &object())
    background->object().SetActive(false);
}

void FloatingJoystick::OnPress(Vec2 screenPoint) {
  RectPlacement* bg = background.get();
  if (bg && background && &bg->object() != &object()) {
    // Placed before the base press measures the finger: with a centred pivot the press then reads
    // zero.
    bg->SetOffset(ScreenToOffset(*bg, screenPoint));
    bg->object().SetActive(true);
  }
  Joystick::OnPress(screenPoint);
}

void FloatingJoystick::OnLift() {
  Joystick::OnLift();
  if (RectPlacement* bg = background.get(); bg && background && &bg->object() != &object())
    bg->object().SetActive(false);
}

}  // namespace engine
