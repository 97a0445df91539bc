#pragma once
// An erase buffer: an off-screen camera pointed at one destructible object's render texture
// for one frame. When the camera has rendered, the drawer for the object's picture kind
// redraws the picture (starting picture, stamps, every erase mesh), reads it back, shows it
// and rebuilds the object's collider; then the camera is switched off and a pooled buffer is
// free again. A free buffer idle longer than `idleTime` is destroyed. Dedicated buffers of
// sprite shapes and tilemaps bake once and hand their object over to a sprite destructible.
#include <memory>
#include <vector>

#include "destruction/MeshBuffer.h"
#include "destruction/SpriteBuffer.h"
#include "destruction/SpriteShapeBuffer.h"
#include "destruction/TilemapBuffer.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "geometry/TimerHelper.h"

class Fracta;

class FractaBuffer : public engine::Behaviour {
  ENGINE_TYPE(FractaBuffer, engine::Behaviour)

 public:
  static inline int count = 0;  // buffers ever created; never decreases

  engine::Ref<engine::Camera> renderCamera;
  engine::Ref<Fracta> destructible;
  float idleTime = 1;
  std::unique_ptr<SpriteBuffer> spriteBufferObject;
  std::unique_ptr<MeshBuffer> meshBufferObject;
  std::unique_ptr<SpriteShapeBuffer> spriteShapeBufferObject;
  std::unique_ptr<TilemapBuffer> tilemapBufferObject;

  static std::vector<FractaBuffer*> GetList();

  void Init(engine::Camera& camera);
  void SetDestructible(Fracta* d);
  void Set(Fracta& destructibleObject);
  // Free: serving nobody, or an object already destroyed.
  bool IsFree() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void AfterRender(engine::Camera& camera);
  TimerHelper timer_ = TimerHelper::Create();
};
