/*
 * Finds or builds the buffer that redraws a destructible, then hands the object to it through Set.
 * A request looks through the existing buffers first and creates one under the manager's object
 * only when none fits. Creating a buffer also creates the manager if needed, so requests do not
 * depend on start order.
 */
#include "destruction/FractaManager.h"

#include <fmt/format.h>

#include "destruction/Fracta.h"
#include "destruction/FractaBuffer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/DebugLabel.h"

using namespace engine;

Ref<FractaManager> FractaManager::instance;

ENGINE_REGISTER(FractaManager) {
  r.Field("bufferMaxIdle", &FractaManager::bufferMaxIdle);
  r.Field("debug", &FractaManager::debug);
}

namespace {
constexpr float kBufferSpacing = 200;
constexpr float kBufferDepth = -1000;

// Spreads buffers along x so that their contents stay apart: with a count of 2 the next one sits
// at x = 400.
Vec3 NextBufferPosition() { return {kBufferSpacing * float(FractaBuffer::count), 0, kBufferDepth}; }
}  // namespace

void FractaManager::Initialize() {
  if (instance) return;
  SceneObject* o = CreateObject(kObjectName);
  instance = Ref<FractaManager>(o->Add<FractaManager>());
}

// A manager placed in the scene claims the empty instance; a second one removes only its own
// component, not its object.
void FractaManager::OnStart() {
  if (!instance) {
    instance = Ref<FractaManager>(this);
  } else if (instance.get() != this) {
    Log::Error("{}", kMultipleManagers);
    Destroy(this);
  }
}

void FractaManager::OnLateFrame() {
  if (debug) DebugLabel::Draw(Rect{10, 10, 500, 20}, fmt::format("Buffer Updates: {}", DestructionDebug::bufferUpdates));
}

void FractaManager::RequestBufferEvent(Fracta& destructible) {
  if (FractaBuffer* b = GetBuffer(destructible)) b->Set(destructible);
}

FractaBuffer* FractaManager::GetBuffer(Fracta& destructible) {
  // The whole list is searched for the object's own buffer before any free one is taken, or the
  // object could end up holding two.
  for (FractaBuffer* b : FractaBuffer::GetList())
    if (b->destructible.get() == &destructible && b->destructible) return b;
  for (FractaBuffer* b : FractaBuffer::GetList())
    if (b->IsFree()) return b;
  return CreateBuffer();
}

FractaBuffer* FractaManager::CreateBuffer() {
  // Has to come first, since instance is dereferenced below.
  Initialize();
  SceneObject* o = CreateObject(fmt::format("Buffer ({})", FractaBuffer::count + 1), &instance->transform());
  o->transform().SetPosition(NextBufferPosition());
  FractaBuffer* buffer = SetupBuffer(*o);
  buffer->Init(*SetupCamera(*o));
  return buffer;
}

FractaBuffer* FractaManager::CreateCustomBuffer(SceneObject& g) {
  Initialize();
  g.transform().SetParent(&instance->transform());
  g.transform().SetPosition(NextBufferPosition());
  SceneObject* cameraObject = CreateObject("Buffer Camera", &g.transform());
  cameraObject->transform().SetPosition(g.transform().position());
  FractaBuffer* buffer = SetupBuffer(g);
  buffer->Init(*SetupCamera(*cameraObject));
  return buffer;
}

FractaBuffer* FractaManager::SetupBuffer(SceneObject& object) {
  auto* buffer = object.Add<FractaBuffer>();
  if (instance) buffer->idleTime = instance->bufferMaxIdle;
  return buffer;
}

Camera* FractaManager::SetupCamera(SceneObject& object) {
  auto* camera = object.Add<Camera>();
  camera->orthographic = true;
  camera->halfHeight = 1;
  // Targets are 8-bit and single-sample: no high dynamic range or multisampling to turn off.
  camera->clearMode = ClearMode::Colour;
  // The view reaches only half a unit deep, so content must lie just in front of the camera.
  camera->near = 0;
  camera->far = 0.5f;
  camera->SetEnabled(false);
  return camera;
}
