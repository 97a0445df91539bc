/*
 * Keeps a mesh destructible's picture on its own object: the render texture is what the renderer
 * shows, and the output texture receives its pixels after each redraw. Initialize makes the
 * renderer and quad that LaterRedraw relies on, and both leave the output material on the render
 * texture.
 */
#include "destruction/MeshBuffer.h"

#include "destruction/Fracta.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

void MeshBuffer::Initialize() {
  Fracta& d = *destructible;
  SceneObject& o = d.object();
  auto* renderer = o.Get<MeshRenderer>();
  if (!renderer) renderer = o.Add<MeshRenderer>();
  auto* filter = o.Get<MeshFilter>();
  if (!filter) filter = o.Add<MeshFilter>();

  const float sx = d.transform().localScale().x;
  // With a uniform scale, dividing by it gives the quad the camera view's world size. For
  // halfHeight 2, scale 0.5 and a 200 x 100 picture, a is 4 and dd is 8.
  const float a = renderCamera->halfHeight / sx;
  const Texture* out = d.outputTexture.get();
  const float dd = out && out->height() > 0 ? a * float(out->width()) / float(out->height()) : a;
  auto quad = std::make_shared<Mesh>();
  quad->vertices = {{-dd, -a, 0}, {dd, -a, 0}, {dd, a, 0}, {-dd, a, 0}};
  quad->triangles = {2, 1, 0, 0, 3, 2};
  quad->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  quad->RecalculateBounds();
  filter->mesh = Ref<Mesh>(quad);

  DrawSelf();
  ReadBack();
  if (d.outputMaterial) d.outputMaterial->mainTexture = d.renderTexture;
  renderer->material = d.outputMaterial;
  d.initialized = true;
}

void MeshBuffer::LaterRedraw() {
  Fracta& d = *destructible;
  auto* renderer = d.object().Get<MeshRenderer>();
  // During the redraw the output material holds the read-back picture; the render texture returns
  // to it only after ReadBack has copied the result.
  if (d.outputMaterial) d.outputMaterial->mainTexture = d.outputTexture;
  DrawRedraw();
  ReadBack();
  EndRedraw();
  if (d.outputMaterial) d.outputMaterial->mainTexture = d.renderTexture;
  if (renderer) renderer->material = d.outputMaterial;
}

void MeshBuffer::ReadBack() const {
  Fracta& d = *destructible;
  if (!d.renderTexture || !d.outputTexture) return;
  Graphics::SetActiveTarget(d.renderTexture.get());
  Graphics::CopyFromTarget(*d.outputTexture,
                       Rect{0, 0, float(d.outputTexture->width()), float(d.outputTexture->height())}, 0, 0);
  d.outputTexture->Apply();
}
