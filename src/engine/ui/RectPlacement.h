#pragma once
// Where a user-interface element sits inside its parent's rectangle: anchors (fractions of
// the parent rectangle, lower-left and upper-right), a pivot (fraction of its own rectangle),
// the pivot's offset from the anchors (`offset`) and the size added to the
// anchors' span (`extraSize`). Units are canvas units; under a screen-space canvas the
// world is in screen pixels, so the object's world position is its pivot on the screen.
//
// The placement drives the x and y of the object's local position (the transform's
// rotation and scale still apply). Moving the transform directly moves the element too:
// the next layout pass takes the new position into `offset`. Layout passes run
// each frame before the UI events and before drawing; the setters below apply at once.
// The parent placement and canvas are looked up again only when the hierarchy or the
// components involved change, so a pass over a HUD where nothing moves costs little.
#include "engine/core/SceneObject.h"

namespace engine {

class Canvas;

class RectPlacement : public Component {
  ENGINE_TYPE(RectPlacement, Component)

 public:
  Vec2 anchorLow{0.5f, 0.5f};
  Vec2 anchorHigh{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offset{0, 0};
  Vec2 extraSize{100, 100};

  // The rectangle in the element's own space: the pivot is the origin.
  Rect rect() const;
  Vec2 size() const;
  // The parent's placement (the direct parent's), or null.
  RectPlacement* parentPlacement() const;
  // The parent's rectangle in the parent's own space; a zero rectangle without a parent placement.
  Rect parentRect() const;
  // The point of the parent's space that `offset` is measured from.
  Vec2 anchorReference() const;
  // The canvas this element is drawn on (the root canvas above it), or null.
  Canvas* canvas() const;

  // World corners: bottom-left, top-left, top-right, bottom-right.
  void WorldCorners(Vec3 (&corners)[4]) const;
  // The box around the world corners (screen pixels under a screen-space canvas).
  Rect screenRect() const;
  // Whether a screen point lies inside the element's (possibly rotated) rectangle.
  bool ContainsScreenPoint(Vec2 screenPoint) const;

  void SetAnchors(Vec2 min, Vec2 max);
  // Anchors from a rectangle given in percent of the parent: the lower-left anchor is
  // (x, y) / 100 and the upper-right one (x + width, y + height) / 100.
  void SetAnchorsFromPercent(const Rect& percent);
  void SetOffset(Vec2 position);
  void SetExtraSize(Vec2 delta);
  void SetPivot(Vec2 p);
  // Makes the rectangle this big without moving the anchors (sets `extraSize`).
  void SetSize(Vec2 size);

  // Writes the placement into the transform's local x and y (after taking in a move made
  // on the transform itself). Layout passes call it; so do the setters.
  void ApplyToTransform();
  // The same inside a layout pass, which knows the parent's rectangle already (and that this
  // element is not a root canvas); returns this element's rectangle for its children.
  Rect ApplyToTransformIn(const Rect& parentRect);

  void OnCreate() override;
  // Layout passes leave inactive elements alone; one that becomes active is placed at once.
  void OnEnable() override;

 private:
  // The root canvas on this object, if any, found again when its components change.
  Canvas* RootCanvasHere() const;
  Vec2 SizeIn(const Rect& parentRect) const {
    return {parentRect.width * (anchorHigh.x - anchorLow.x) + extraSize.x,
            parentRect.height * (anchorHigh.y - anchorLow.y) + extraSize.y};
  }
  Vec2 AnchorReferenceIn(const Rect& parentRect) const;
  void Place(Vec2 reference);

  bool written_ = false;
  Vec2 lastWritten_;
  // Lookups kept until the hierarchy or the components they came from change.
  mutable const Transform* parentSeen_ = nullptr;
  mutable uint64_t parentStamp_ = 0;
  mutable RectPlacement* parentPlacement_ = nullptr;
  mutable uint64_t ownStamp_ = 0;
  mutable bool ownLooked_ = false;
  mutable Canvas* ownCanvas_ = nullptr;
};

// Screen points and canvas positions.
// The point of `element`'s own space (pivot at the origin) under a screen point.
Vec2 ScreenToLocal(const RectPlacement& element, Vec2 screenPoint);
// The `offset` that puts `element`'s pivot on a screen point (a damage number
// at a tank, a floating joystick under the finger).
Vec2 ScreenToOffset(const RectPlacement& element, Vec2 screenPoint);
// The screen point of a point in `element`'s own space.
Vec2 LocalToScreen(const RectPlacement& element, Vec2 localPoint);

}  // namespace engine
