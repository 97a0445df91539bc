/*
 * Maps points between world, viewport and screen space for an orthographic camera, and starts its
 * rendering. The conversions all rest on the pixel viewport: its shape gives the aspect, which
 * with halfHeight gives the visible width. World and screen points are converted by way of
 * viewport space, with z carried through as the distance in front of the camera. Drawing itself is
 * left to CameraRendering.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/CameraRendering.h"
#include "engine/render/Screen.h"

namespace engine {

ENGINE_REGISTER(Camera) {
  EnumNames::Register(typeid(ClearMode), {"Colour", "DepthOnly", "Keep"});
  r.Field("orthographic", &Camera::orthographic);
  r.Field("halfHeight", &Camera::halfHeight);
  r.Field("near", &Camera::near);
  r.Field("far", &Camera::far);
  r.Field("layerMask", &Camera::layerMask);
  r.Field("backgroundColor", &Camera::backgroundColor);
  r.Field("clearMode", &Camera::clearMode);
  r.Field("targetTexture", &Camera::targetTexture);
  r.Field("depth", &Camera::depth);
  r.Field("rect", &Camera::rect);
  r.Field("primary", &Camera::primary);
  r.Method("Render", &Camera::Render);
}

Event<Camera&> Camera::onAnyRendered;

namespace {
// CameraRendering::Render sets this for its after-render steps and then puts the earlier value
// back, so a render started inside such a step leaves the outer camera current.
Camera* g_currentCamera = nullptr;
}

Texture* Camera::activeTarget() const { return targetTexture.get() ? targetTexture.get() : Screen::target(); }

int Camera::targetWidth() const { return targetTexture.get() ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture.get() ? targetTexture->height() : Screen::height(); }

PixelRect Camera::pixelRect() const {
  const float w = float(targetWidth()), h = float(targetHeight());
  // Edges are rounded, not sizes, so viewports that share an edge neither overlap nor leave a gap:
  // halves of a 101 pixel target become 0 to 51 and 51 to 101.
  int x0 = int(std::lround(math::ClampUnit(rect.x) * w)), y0 = int(std::lround(math::ClampUnit(rect.y) * h));
  int x1 = int(std::lround(math::ClampUnit(rect.xMax()) * w)), y1 = int(std::lround(math::ClampUnit(rect.yMax()) * h));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

float Camera::aspect() const {
  PixelRect r = pixelRect();
  return r.width > 0 && r.height > 0 ? float(r.width) / float(r.height) : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // ViewportToWorld applies the same position and rotation by hand, so adding scale here alone
  // would break the round trip.
  return Mat4::TRS(t.position(), t.rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::projectionMatrix() const {
  float halfH = halfHeight, halfW = halfHeight * aspect();
  // A zero height, or a far plane equal to near, would give the projection an extent of zero to
  // divide by.
  if (halfH == 0) halfH = halfW = 1e-6f;
  float n = near, f = far;
  if (f <= n) f = n + 1e-4f;
  return Mat4::Ortho(-halfW, halfW, -halfH, halfH, n, f);
}

Vec3 Camera::WorldToViewport(Vec3 world) const {
  Vec3 local = worldToCameraMatrix().MapPoint(world);
  float halfH = halfHeight, halfW = halfHeight * aspect();
  // With halfHeight 5 and aspect 2, local (5, -5) gives 5 / 20 + 0.5 = 0.75 and -5 / 10 + 0.5 = 0.
  // Points outside the view are not clamped.
  return {halfW != 0 ? local.x / (2 * halfW) + 0.5f : 0.5f, halfH != 0 ? local.y / (2 * halfH) + 0.5f : 0.5f, local.z};
}

Vec3 Camera::ViewportToWorld(Vec3 v) const {
  float halfH = halfHeight, halfW = halfHeight * aspect();
  Vec3 local{(v.x - 0.5f) * 2 * halfW, (v.y - 0.5f) * 2 * halfH, v.z};
  const Transform& t = transform();
  return t.position() + t.rotation().Rotate(local);
}

Vec3 Camera::ViewportToScreen(Vec3 v) const {
  PixelRect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewport(Vec3 s) const {
  PixelRect r = pixelRect();
  // For a viewport starting at x = 400 and 400 wide, screen x 500 gives 0.25; an empty viewport
  // gives 0.
  return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::WorldToScreen(Vec3 world) const { return ViewportToScreen(WorldToViewport(world)); }
Vec3 Camera::ScreenToWorld(Vec3 screen) const { return ViewportToWorld(ScreenToViewport(screen)); }

void Camera::Render() {
  Texture* target = activeTarget();
  if (!target) {
    Log::Warning("Camera \"{}\": no target texture and no screen; nothing rendered", HasOwner() ? object().name : name);
    return;
  }
  Scene* scene = HasOwner() ? object().scene() : nullptr;
  // A camera without a scene of its own draws the running engine's. With no engine either, scene
  // stays null and no renderers are drawn, but the target is still cleared as clearMode asks.
  if (!scene && Engine::Exists()) scene = &Engine::Current().scene();
  CameraRendering::Render(*this, scene, *target);
}

Camera* Camera::Primary() {
  if (!Engine::Exists()) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : Engine::Current().scene().FindAll<Camera>()) {
    if (!c->enabled()) continue;
    if (c->primary) return c;
    if (!first) first = c;
  }
  return first;
}

Camera* Camera::current() { return g_currentCamera; }
void Camera::SetCurrent(Camera* camera) { g_currentCamera = camera; }

}  // namespace engine
