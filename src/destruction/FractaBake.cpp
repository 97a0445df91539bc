// Fracta: baking a sprite shape or a tilemap into a sprite destructible.
#include <cmath>

#include "destruction/Fracta.h"
#include "destruction/FractaBuffer.h"
#include "destruction/FractaManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/render/Grid.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteShapeController.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"
#include "geometry/Polygon2DList.h"

using namespace engine;

namespace {

constexpr const char* kGround = "Ground";
constexpr const char* kMissingCollider = "Fracta: SpriteShape game object is missing collider";
constexpr const char* kMissingShapeRenderer = "Fracta: SpriteShape game object is missing SpriteShapeRenderer";
// Largest bake side: a texture of the shape's extent at the bake scale, kept to what the
// renderer accepts.
constexpr float kMaxBakeSide = float(Texture::kMaxSize);

SceneObject* CreateVisibleCopy(SceneObject& source) {
  SceneObject* v = CreateObject(source.name, source.transform().parent());
  v->transform().SetPosition(source.transform().position());
  v->transform().SetRotation(source.transform().rotation());
  v->transform().SetLocalScale(source.transform().localScale());
  return v;
}

// Moves every component of `source` to `v` but those `keep` names; the component doing the
// set-up moves too, as its copy.
template <class Keep>
void MoveComponents(SceneObject& source, SceneObject& v, Keep keep) {
  const std::vector<std::shared_ptr<Component>> components = source.components();
  for (const auto& c : components) {
    if (!c->alive() || keep(*c)) continue;
    if (Fracta::CopyComponent(*c, v, source)) Destroy(c.get());
  }
}

void DropCollider(Collider* c) {
  if (!c) return;
  c->SetEnabled(false);  // out of this frame's physics at once
  Destroy(c);
}

// Sizes the copy's textures to the extent `r` at `bakePixelsPerUnit`, aims the dedicated
// buffer's camera at the extent, puts the visible object over it with a sprite renderer,
// and makes the copy's starting picture the (still empty) read-back texture at
// `spritePixelsPerUnit`.
void AimBake(Fracta& copy, SceneObject& v, Rect r, float bakePixelsPerUnit, float spritePixelsPerUnit) {
  const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  copy.pixelsPerUnit = bakePixelsPerUnit;
  const int w = int(std::min(r.width * copy.pixelsPerUnit, kMaxBakeSide));
  const int h = int(std::min(r.height * copy.pixelsPerUnit, kMaxBakeSide));
  copy.renderTexture = Ref<RenderTexture>(std::make_shared<RenderTexture>(w, h, true));
  copy.outputTexture = Ref<Texture>(std::make_shared<Texture>(w, h));
  Camera& camera = *copy.buffer->renderCamera;
  camera.halfHeight = r.height * 0.5f;
  camera.transform().SetLocalPosition(camera.transform().localPosition() + Vec3(centre, -1));
  camera.far = 5;
  camera.targetTexture = copy.renderTexture;
  v.transform().Translate(v.transform().rotation().Rotate(Vec3(centre, -1)));
  copy.spriteRenderer = Ref<SpriteRenderer>(v.Add<SpriteRenderer>());
  copy.buffer->SetDestructible(&copy);
  camera.SetEnabled(true);
  copy.originalSprite = Ref<Sprite>(Sprite::Create(copy.outputTexture, Rect{0, 0, float(w), float(h)}, {0.5f, 0.5f},
                                                   spritePixelsPerUnit, kFractaSpriteExtrude, SpriteMeshType::FullRect));
}

}  // namespace

void Fracta::StartSpriteShape() {
  if (init) return;
  SceneObject& source = object();
  const Vec3 p = transform().position();

  // 1. The extent R, relative to the object's position.
  Rect r{};
  if (spriteShapeBounds == SpriteShapeBounds::Renderer) {
    SpriteShapeRenderer* shape = Get<SpriteShapeRenderer>();
    if (!shape || !shape->HasBounds()) {
      // Without a shape there is nothing to bake: the object stays as it is.
      Log::Warning("{}", kMissingShapeRenderer);
      return;
    }
    const Bounds b = shape->bounds();
    r = Rect{b.center.x - b.extents.x - p.x, b.center.y - b.extents.y - p.y, 2 * b.extents.x, 2 * b.extents.y};
  } else {
    const PolygonList outlines = Polygon2DList::CreateFromObject(source);
    if (outlines.empty()) {
      Log::Error("{}", kMissingCollider);
      return;
    }
    r = outlines.front()->GetBounds();
  }
  if (!(r.width > 0 && r.height > 0)) {
    Log::Warning("{}", kMissingShapeRenderer);
    return;
  }

  // 2, 3. The visible object takes everything but the shape and its colliders.
  SceneObject* v = CreateVisibleCopy(source);
  v->tag = kGround;
  v->layer = Layers::Find(kGround);
  MoveComponents(source, *v, [](Component& c) {
    return dynamic_cast<PolygonCollider*>(&c) || dynamic_cast<EdgeCollider*>(&c) ||
           dynamic_cast<SpriteShapeController*>(&c) || dynamic_cast<SpriteShapeRenderer*>(&c);
  });
  Fracta* copy = v->Get<Fracta>();
  if (!copy) return;
  copy->init = true;

  // 5. Colliders: the visible object gets its own, traced from the bake.
  DropCollider(Get<EdgeCollider>());
  if (auto* polygon = Get<PolygonCollider>()) {
    v->Add<PolygonCollider>();
    DropCollider(polygon);
  }

  // 6. The source becomes the dedicated buffer.
  source.name = "Buffer: " + source.name;
  source.transform().SetRotation(Quat::Identity());
  source.transform().SetLocalScale({1, 1, 1});
  copy->buffer = Ref<FractaBuffer>(FractaManager::CreateCustomBuffer(source));

  // 7 to 11.
  AimBake(*copy, *v, r, scaledPixelsPerUnit, pixelsPerUnit);
  copy->spriteRenderer->sortingLayer = kGround;
  v->Add<SpriteMask>()->sprite = copy->originalSprite;
  BakeNow(*copy);
}

void Fracta::StartTilemap() {
  if (init) return;
  SceneObject& source = object();
  Tilemap* tilemap = Get<Tilemap>();
  if (!tilemap) {
    Log::Error("Fracta: Tilemap game object is missing Tilemap");
    return;
  }
  const CellBounds cells = tilemap->cellBounds();
  const Rect r{float(cells.x * gridSize.x), float(cells.y * gridSize.y), float(cells.width * gridSize.x),
               float(cells.height * gridSize.y)};
  if (!(r.width > 0 && r.height > 0)) {
    Log::Warning("Fracta: \"{}\" has an empty tilemap; nothing is baked", source.name);
    return;
  }

  SceneObject* v = CreateVisibleCopy(source);
  MoveComponents(source, *v, [](Component& c) {
    return dynamic_cast<PolygonCollider*>(&c) || dynamic_cast<EdgeCollider*>(&c) || dynamic_cast<Tilemap*>(&c) ||
           dynamic_cast<TilemapRenderer*>(&c);
  });
  Fracta* copy = v->Get<Fracta>();
  if (!copy) return;
  copy->init = true;
  v->Add<PolygonCollider>();

  SceneObject* holder = CreateObject("Buffer: " + source.name, &FractaManager::instance->transform());
  holder->Add<Grid>()->cellSize = Vec3(float(gridSize.x), float(gridSize.y), 0);
  source.transform().SetParent(&holder->transform());
  source.name = "Tilemap";
  source.transform().SetRotation(Quat::Identity());
  source.transform().SetLocalScale({1, 1, 1});
  source.transform().SetPosition({0, 0, 0});
  copy->buffer = Ref<FractaBuffer>(FractaManager::CreateCustomBuffer(*holder));

  AimBake(*copy, *v, r, scaledPixelsPerUnit, pixelsPerUnit);
  BakeNow(*copy);
}

void Fracta::BakeNow(Fracta& copy) {
  // The bake is rendered at once rather than with the frame's cameras: the visible object's
  // picture and its traced collider are then ready for this frame's physics step and
  // picture, and the tanks never stand on a placeholder outline.
  if (!copy.buffer || !copy.buffer->renderCamera) return;
  Camera& camera = *copy.buffer->renderCamera;
  if (camera.IsLive()) camera.Render();
}
