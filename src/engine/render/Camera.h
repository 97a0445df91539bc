#pragma once
// An orthographic camera. It looks along its object's +z axis: a renderer is drawn when its
// object's layer is in `layerMask` and the depth of its bounds' centre in front of the
// camera lies in [near, far]. The view is 2 × halfHeight high and as wide as the
// target's aspect asks; the object's scale does not change it.
//
// Screen points are pixels of the camera's target (bottom-left (0, 0)) with z the distance in
// front of the camera; viewport points are 0..1 over the camera's viewport.
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

namespace engine {

// What a camera does to its target before drawing: fill it with the background colour, reset
// only the depth, or keep the last picture.
enum class ClearMode : uint8_t { Colour, DepthOnly, Keep };

class Camera : public Behaviour {
  ENGINE_TYPE(Camera, Behaviour)

 public:
  bool orthographic = true;  // only orthographic projection exists
  float halfHeight = 5.0f;
  float near = 0.3f;
  float far = 1000.0f;
  int layerMask = -1;  // layer bits; -1: everything
  // Transparent by default, so texels a redraw leaves untouched read back transparent.
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
  ClearMode clearMode = ClearMode::Colour;
  Ref<Texture> targetTexture;  // none: the screen
  float depth = 0;             // cameras render in increasing depth
  Rect rect{0, 0, 1, 1};       // viewport, relative to the target
  // The camera the player looks through: screen-to-world conversions and the rig use it.
  bool primary = false;

  // The texture this camera draws into (its target texture, or the screen; null when neither).
  Texture* activeTarget() const;
  int targetWidth() const;
  int targetHeight() const;
  // The viewport in target pixels.
  PixelRect pixelRect() const;
  int pixelWidth() const { return pixelRect().width; }
  int pixelHeight() const { return pixelRect().height; }
  float aspect() const;

  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;
  // projection × view.
  Mat4 clipFromWorld() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vec3 WorldToScreen(Vec3 world) const;
  Vec3 ScreenToWorld(Vec3 screen) const;
  Vec3 WorldToViewport(Vec3 world) const;
  Vec3 ViewportToWorld(Vec3 viewport) const;
  Vec3 ScreenToViewport(Vec3 screen) const;
  Vec3 ViewportToScreen(Vec3 viewport) const;

  // Renders this camera now into its target (the render module renders every enabled camera
  // each frame; this is for tools and tests).
  void Render();

  // The enabled primary camera, else the first enabled camera; null when none.
  static Camera* Primary();
  // The camera being rendered, or null.
  static Camera* current();
  static void SetCurrent(Camera* camera);  // used while rendering
  // Raised after each camera render, before the camera's own objects' after-render steps.
  static Event<Camera&> onAnyRendered;
};

}  // namespace engine
