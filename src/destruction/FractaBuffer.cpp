/*
 * Serves one object at a time with an off-screen camera. Set aims and enables the camera; its
 * finished render reaches AfterRender through an event shared by all cameras, and the drawer for
 * the object's texture type takes over. A pooled buffer is then reset, a dedicated one destroyed.
 * Init must run first, since it creates the drawers.
 */
#include "destruction/FractaBuffer.h"

#include <algorithm>

#include "destruction/Fracta.h"
#include "destruction/FractaManager.h"
#include "engine/core/Engine.h"

using namespace engine;

ENGINE_REGISTER(FractaBuffer) {
  r.Field("renderCamera", &FractaBuffer::renderCamera);
  r.Field("destructible", &FractaBuffer::destructible);
  r.Field("idleTime", &FractaBuffer::idleTime);
}

namespace {
std::vector<FractaBuffer*>& BufferList() {
  static std::vector<FractaBuffer*> list;
  return list;
}
}  // namespace

// Returns a copy, so a caller's loop survives buffers being added or removed meanwhile.
std::vector<FractaBuffer*> FractaBuffer::GetList() { return BufferList(); }

void FractaBuffer::OnCreate() {
  ++count;
  BufferList().push_back(this);
  timer_ = TimerHelper::Create();
}

void FractaBuffer::OnDestroyed() { std::erase(BufferList(), this); }

void FractaBuffer::OnEnable() {
  // Every camera render is heard, so a buffer whose camera sits on a child object (the
  // dedicated buffers) is told as well as one whose camera is on its own object.
  Camera::onAnyRendered.Add([this](Camera& camera) { AfterRender(camera); }, this);
}

// The handler captures this, so it must go before the buffer does; the owner passed to Add
// identifies it.
void FractaBuffer::OnDisable() { Camera::onAnyRendered.RemoveOwner(this); }

bool FractaBuffer::IsFree() const { return !destructible; }

void FractaBuffer::Init(Camera& camera) {
  renderCamera = Ref<Camera>(&camera);
  spriteBufferObject = std::make_unique<SpriteBuffer>();
  meshBufferObject = std::make_unique<MeshBuffer>();
  spriteShapeBufferObject = std::make_unique<SpriteShapeBuffer>();
  tilemapBufferObject = std::make_unique<TilemapBuffer>();
  for (BufferBase* b : {static_cast<BufferBase*>(spriteBufferObject.get()), static_cast<BufferBase*>(meshBufferObject.get()),
                        static_cast<BufferBase*>(spriteShapeBufferObject.get()),
                        static_cast<BufferBase*>(tilemapBufferObject.get())})
    b->renderCamera = &camera;
}

// The drawers hold plain pointers of their own, so buffer and drawers must change objects together
// here. Called before Init, it reaches no drawer.
void FractaBuffer::SetDestructible(Fracta* d) {
  destructible = Ref<Fracta>(d);
  for (BufferBase* b : {static_cast<BufferBase*>(spriteBufferObject.get()), static_cast<BufferBase*>(meshBufferObject.get()),
                        static_cast<BufferBase*>(spriteShapeBufferObject.get()),
                        static_cast<BufferBase*>(tilemapBufferObject.get())})
    if (b) b->destructible = d;
}

void FractaBuffer::Set(Fracta& d) {
  SetDestructible(&d);
  if (!renderCamera) return;
  renderCamera->SetEnabled(true);
  // The render texture holds the object's last redraw: a later redraw builds on it.
  const bool later = d.initialized && BufferBase::incrementalRedraw &&
                     (d.textureType == Fracta::TextureType::Sprite || d.textureType == Fracta::TextureType::Mesh);
  renderCamera->clearMode = later ? ClearMode::Keep : ClearMode::Colour;
  renderCamera->targetTexture = d.renderTexture;
  const Sprite* original = d.originalSprite.get();
  // Half the picture's world height: 256 texels at 100 per unit and scale 2 give 256 / 200 * 2 =
  // 2.56.
  if (original && original->texture.get() && original->pixelsPerUnit > 0)
    renderCamera->halfHeight = float(original->texture->height()) / (2 * original->pixelsPerUnit) *
                                     d.transform().localScale().x;
}

void FractaBuffer::OnFrame() {
  if (IsFree() && timer_.Get() > idleTime) Destroy(&object());
}

void FractaBuffer::AfterRender(Camera& camera) {
  if (renderCamera.get() != &camera || !renderCamera) return;
  FractaManager::DestructionDebug::bufferUpdates += 1;
  // The kind is read before drawing because RenderEntry ends in a collider rebuild, which can
  // destroy an emptied object.
  Ref<Fracta> served = destructible;
  const bool handOver = served && (served->textureType == Fracta::TextureType::SpriteShape ||
                                   served->textureType == Fracta::TextureType::Tilemap);
  if (served) {
    switch (served->textureType) {
      case Fracta::TextureType::Sprite: spriteBufferObject->RenderEntry(); break;
      case Fracta::TextureType::Mesh: meshBufferObject->RenderEntry(); break;
      case Fracta::TextureType::SpriteShape: spriteShapeBufferObject->RenderEntry(); break;
      case Fracta::TextureType::Tilemap: tilemapBufferObject->RenderEntry(); break;
    }
  }
  if (handOver) {
    // The bake is shown; the visible object goes on as a sprite destructible that keeps the
    // split settings.
    SceneObject& visible = served->object();
    // Copied before the old component is destroyed; the fresh one starts with the default texture
    // type, Sprite.
    const FractaSplit split = served->split;
    Destroy(served.get());
    Destroy(&object());
    Fracta* fresh = visible.Add<Fracta>();
    fresh->split = split;
  }
  renderCamera->SetEnabled(false);
  if (handOver) return;
  SetDestructible(nullptr);
  // Idle time counts from the last redraw, not from creation; otherwise a buffer older than
  // idleTime would be destroyed on its next free frame instead of being reused.
  timer_.Reset();
  renderCamera->targetTexture = nullptr;
  renderCamera->halfHeight = 1;
  renderCamera->clearMode = ClearMode::Colour;
}
