/*
 * Registers the component's fields, keeps the class-wide list of enabled destructibles and does
 * the set-up by picture kind. Start readies the manager and then branches: a plain sprite or mesh
 * gets a render texture and a read-back texture and queues its first redraw, while a chunked
 * sprite is replaced by a grid of child objects that each run the same set-up later. The bake
 * kinds go to their own functions. The rest are helpers: the view size and outline of the picture,
 * component copying, and the redraw request, which takes a different route for sprite shapes.
 */
#include "destruction/Fracta.h"

#include <algorithm>
#include <fmt/format.h>

#include "destruction/FractaBuffer.h"
#include "destruction/FractaGeometry.h"
#include "destruction/FractaManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "geometry/Polygon2DList.h"

using namespace engine;

ENGINE_REGISTER(Fracta) {
  r.Field("textureType", &Fracta::textureType);
  r.Field("destructionLayer", &Fracta::destructionLayer);
  r.Field("centerOfMass", &Fracta::centerOfMass);
  r.Field("spriteShapeBounds", &Fracta::spriteShapeBounds);
  r.Field("split", &Fracta::split);
  r.Field("filterMode", &Fracta::filterMode);
  r.Field("gridSize", &Fracta::gridSize);
  r.Field("chunks", &Fracta::chunks);
  r.Field("buffer", &Fracta::buffer);
  r.Field("renderTexture", &Fracta::renderTexture);
  r.Field("spriteRenderer", &Fracta::spriteRenderer);
  r.Field("outputSprite", &Fracta::outputSprite);
  r.Field("outputMaterial", &Fracta::outputMaterial);
  r.Field("outputTexture", &Fracta::outputTexture);
  r.Field("originalSprite", &Fracta::originalSprite);
  r.Field("originalSpriteMaterial", &Fracta::originalSpriteMaterial);
  r.Field("eraseEvents", &Fracta::eraseEvents);
  r.Field("modifiers", &Fracta::modifiers);
  r.Field("modifiersAdded", &Fracta::modifiersAdded);
  r.Field("replaceSprite", &Fracta::replaceSprite);
  r.Field("initialized", &Fracta::initialized);
  r.Field("erasePolygons", &Fracta::erasePolygons);
  r.Field("eraseMeshes", &Fracta::eraseMeshes);
  r.Field("customPolygon", &Fracta::customPolygon);
  r.Field("pixelsPerUnit", &Fracta::pixelsPerUnit);
  r.Field("scaledPixelsPerUnit", &Fracta::scaledPixelsPerUnit);
  r.Field("init", &Fracta::init);
  r.Field("anchorPolygons", &Fracta::anchorPolygons);
  r.Field("anchorColliders", &Fracta::anchorColliders);
  // Requests that other objects make by name (an explosion's hole).
  r.Method("DestroyByCollider", &Fracta::DestroyByCollider);
  // The names follow the order of the enum's values, which run from 0, so SpriteShape (2) is the
  // third name. A new kind has to take the same place in both.
  EnumNames::Register(typeid(Fracta::TextureType), {"Sprite", "Mesh", "SpriteShape", "Tilemap"});
  EnumNames::Register(typeid(Fracta::CenterOfMass), {"Default", "RigidbodyOnly"});
  EnumNames::Register(typeid(Fracta::SpriteShapeBounds), {"Renderer", "Collider"});
  EnumNames::Register(typeid(DestructionLayer),
                      {"Layer1", "Layer2", "Layer3", "Layer4", "Layer5", "Layer6", "Layer7", "Layer8"});
  EnumNames::Register(typeid(FractaChunks::Offset), {"Transform", "SpritePivot"});
  EnumNames::Register(typeid(FilterMode), {"Point", "Bilinear"});
}

namespace {

// Used only as a test against zero, which turns the render texture's flag on; the number itself is
// not passed on.
constexpr int kRenderTextureDepth = 32;


// Created on first use, so it does not depend on the order in which static objects are set up. The
// pointers do not own anything: OnEnable adds an entry and OnDisable takes it out.
std::vector<Fracta*>& Registry() {
  static std::vector<Fracta*> list;
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------
// Registry.

std::vector<Fracta*> Fracta::GetList() { return Registry(); }

// Builds a separate list, so a caller can walk it while objects enable or disable themselves. The
// pointers can still outlive their objects if the list is kept.
std::vector<Fracta*> Fracta::GetListLayer(const std::shared_ptr<FractaLayer>& layer) {
  std::vector<Fracta*> out;
  for (Fracta* f : Registry())
    if (f->MatchLayers(layer)) out.push_back(f);
  return out;
}

// No layer at all, or one of type All, lets the object through. Otherwise the object's own layer
// number picks the state to return.
bool Fracta::MatchLayers(const std::shared_ptr<FractaLayer>& sliceLayer) const {
  if (!sliceLayer || sliceLayer->GetLayerType() == FractaLayerType::All) return true;
  return sliceLayer->GetLayerState(GetLayerID());
}

void Fracta::OnEnable() { Registry().push_back(this); }

void Fracta::OnDisable() { std::erase(Registry(), this); }

// ---------------------------------------------------------------------------
// Start.

void Fracta::Start() {
  // Comes before the branch because the set-ups below rely on the manager: sprites ask it for a
  // buffer and the tilemap bake parents its holder to the manager's instance.
  FractaManager::Initialize();
  switch (textureType) {
    case TextureType::Tilemap: StartTilemap(); break;
    case TextureType::SpriteShape: StartSpriteShape(); break;
    case TextureType::Sprite:
    case TextureType::Mesh: StartSpriteRenderer(); break;
  }
}

// Sets up the sprite and mesh kinds. The sprite on the renderer gives the size and scale, whereas
// originalSprite is the picture that redraws start from; the two differ for a chunk. Without a
// renderer or a textured sprite it logs an error and requests no redraw.
void Fracta::StartSpriteRenderer() {
  spriteRenderer = Ref<SpriteRenderer>(Get<SpriteRenderer>());
  if (!spriteRenderer) {
    Log::Error("{}", kMissingRenderer);
    return;
  }
  if (chunks.enabled) {
    StartChunks();
    return;
  }
  Ref<Sprite> current = spriteRenderer->sprite;
  if (!current || !current->texture) {
    Log::Error("Fracta: \"{}\" has a SpriteRenderer without a sprite; it is not erasable", object().name);
    return;
  }
  pixelsPerUnit = current->pixelsPerUnit;
  // A chunk arrives with originalSprite already set to the whole sprite by StartChunks, and that
  // must not be replaced by its own cut-out.
  if (!originalSprite) originalSprite = current;
  if (!replaceSprite)
    originalSpriteMaterial = Ref<Material>(Material::Create(Material::DefaultSprite()->shader, originalSprite->texture));

  // The size comes from the sprite's rectangle, not its texture: a 100 by 50 chunk of a 400 by 200
  // texture gets 100 by 50 textures.
  const int width = static_cast<int>(current->rect.width);
  const int height = static_cast<int>(current->rect.height);
  renderTexture = Ref<RenderTexture>(std::make_shared<RenderTexture>(width, height, kRenderTextureDepth > 0));
  outputTexture = Ref<Texture>(std::make_shared<Texture>(width, height));

  if (textureType == TextureType::Mesh) {
    outputMaterial = Ref<Material>(Material::Create(Material::DefaultSprite()->shader, originalSprite->texture));
    Destroy(spriteRenderer.get());
    // The mesh kind shows itself through its quad; the destroyed renderer must not show the
    // plain picture for the rest of this frame either.
    spriteRenderer->SetEnabled(false);
    spriteRenderer = nullptr;
  }
  // Stays last: the buffer that serves the request reads renderTexture and originalSprite to aim
  // its camera.
  FractaManager::RequestBufferEvent(*this);
}

// Cuts the texture into columns by rows of child sprites under a new root, gives each its own
// Fracta and destroys this object. Of the object's polygon collider only its presence counts; the
// chunks get new ones.
void Fracta::StartChunks() {
  Ref<Sprite> s = spriteRenderer->sprite;
  if (!s || !s->texture) {
    Log::Error("Fracta: \"{}\" has a SpriteRenderer without a sprite; it is not chunked", object().name);
    return;
  }
  pixelsPerUnit = s->pixelsPerUnit;
  const Ref<Texture> t = s->texture;
  const int W = t->width(), H = t->height();
  const int cols = chunks.chunksColumns, rows = chunks.chunksRows;
  SceneObject* root = CreateObject("");
  const bool hasCollider = Get<PolygonCollider>() != nullptr;
  const bool pivotOffset = chunks.chunkOffset == FractaChunks::Offset::SpritePivot;

  if (cols >= 1 && rows >= 1) {
    const int cw = W / cols, ch = H / rows;
    for (int x = 0; x < cols; ++x) {
      for (int y = 0; y < rows; ++y) {
        SceneObject* child = CreateObject(fmt::format("Chunk ({}, {})", x, y), &root->transform());
        Vec2 pivot{0.5f, 0.5f};
        // Distance from the grid's centre in chunks: 4 columns give -1.5, -0.5, 0.5 and 1.5. With
        // a 400-texel width at 100 pixels per unit, column 0 then sits at x = -1.5 units.
        const float fx = float(x) - float(cols - 1) / 2, fy = float(y) - float(rows - 1) / 2;
        if (!pivotOffset) {
          child->transform().SetLocalPosition(
              {fx * float(W) / float(cols) / pixelsPerUnit, fy * float(H) / float(rows) / pixelsPerUnit, 0});
        } else {
          // In this mode the child stays at the root's origin and the offset goes into the
          // sprite's pivot instead.
          pivot = {0.5f - fx * float(W) / pixelsPerUnit / 6, 0.5f - fy * float(H) / pixelsPerUnit / 6};
        }
        auto* renderer = child->Add<SpriteRenderer>();
        renderer->sprite = Ref<Sprite>(Sprite::Create(t, Rect{float(x * cw), float(y * ch), float(cw), float(ch)},
                                                      pivot, pixelsPerUnit, kFractaSpriteExtrude, SpriteMeshType::FullRect));
        if (hasCollider) {
          auto* collider = child->Add<PolygonCollider>();
          // The size test guards the reads of points 0 and 1 below; a collider of another form
          // skips the check and its chunk is kept.
          if (collider->pathCount() == 1 && collider->GetPath(0).size() >= 2) {
            const float d = 3.0f / float(cols);
            Vec2 p0 = collider->GetPath(0)[0] / d, p1 = collider->GetPath(0)[1] / d;
            if (pivotOffset) {
              const Vec2 shift{float(2 * x + 1 - cols), float(2 * y + 1 - rows)};
              p0 = p0 - shift;
              p1 = p1 - shift;
            }
            // A chunk recognised here is destroyed before it is given a Fracta, so it never
            // becomes a destructible.
            if (IsFallbackStart(p0, p1)) {
              Destroy(child);
              continue;
            }
          }
        }
        Fracta* piece = child->Add<Fracta>();
        // Set before the piece starts, so that its StartSpriteRenderer keeps the whole sprite as
        // the starting picture.
        piece->originalSprite = s;
      }
    }
  }
  // The chunks were laid out under an untransformed root, so placing the root carries them all
  // along. The parent is set first because the local scale is relative to it, and the source is
  // destroyed only after its transform has been read.
  Transform& source = transform();
  root->name = object().name;
  root->transform().SetParent(source.parent(), false);
  root->transform().SetLocalScale(source.localScale());
  root->transform().SetRotation(source.rotation());
  root->transform().SetPosition(source.position());
  Destroy(&object());
}

// ---------------------------------------------------------------------------
// Geometry of the picture.

float Fracta::GetOrtographicSize() const {
  // Half the original texture's height in units, times the x scale: 200 texels at 100 pixels per
  // unit and scale 1.5 give 1.5. Returns 0 without a textured sprite or with a scale that is not
  // positive.
  if (!originalSprite || !originalSprite->texture || !(pixelsPerUnit > 0)) return 0;
  return float(originalSprite->texture->height()) / (pixelsPerUnit * 2) * transform().localScale().x;
}

Polygon2DPtr Fracta::GetBoundPolygon() const {
  // Dividing by the x scale cancels the factor in GetOrtographicSize, so the outline is in
  // unscaled units. A 400 by 200 picture at 100 pixels per unit passes (2, 1), half its size.
  // Until there is an output texture the aspect is taken as 1.
  const float o = GetOrtographicSize();
  const float sx = transform().localScale().x;
  const float aspect = outputTexture && outputTexture->height() > 0
                           ? float(outputTexture->width()) / float(outputTexture->height())
                           : 1.0f;
  return Polygon2D::CreateFromRect(Vec2{o / sx * aspect, o / sx});
}

// ---------------------------------------------------------------------------
// Copies.

bool Fracta::CopyComponent(Component& script, SceneObject& gObject, SceneObject& copyObject) {
  if (&script == &script.object().transform()) return false;
  if (!gObject.AddComponentCopy(script)) return false;
  for (Behaviour* b : gObject.GetAllInChildren<Behaviour>()) {
    for (Behaviour* source : copyObject.GetAllInChildren<Behaviour>()) {
      if (&source->Type() != &b->Type()) continue;
      b->SetEnabled(source->enabled());
      break;
    }
  }
  return true;
}

// Walks its own copy of the component list, which also keeps the components in memory meanwhile.
// The alive test passes over components already destroyed but still on the object, such as the
// renderer a mesh kind has dropped.
void Fracta::CopyComponents(Fracta& slicer, SceneObject& gObject) {
  SceneObject& source = slicer.object();
  const std::vector<std::shared_ptr<Component>> components = source.components();
  for (const auto& c : components) {
    Component* raw = c.get();
    if (!raw->alive() || dynamic_cast<PolygonCollider*>(raw) || dynamic_cast<BoxCollider*>(raw) ||
        dynamic_cast<CircleCollider*>(raw) || dynamic_cast<CapsuleCollider*>(raw) || dynamic_cast<Fracta*>(raw))
      continue;
    CopyComponent(*raw, gObject, source);
  }
}

// A sprite shape has a buffer of its own, so switching on that camera is the whole request, and
// without a buffer nothing happens. The other kinds are queued with the manager.
void Fracta::RequestRedraw() {
  if (textureType == TextureType::SpriteShape) {
    if (buffer && buffer->renderCamera) buffer->renderCamera->SetEnabled(true);
    return;
  }
  FractaManager::RequestBufferEvent(*this);
}
