#pragma once
// The scene's one destruction manager: it owns the pool of erase buffers under its object,
// hands a buffer to every object that needs a redraw (the object's own buffer when it has
// one this frame, else a free one, else a new one) and can show a label counting every
// buffer render. The first destructible that starts creates it when the scene has none.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "geometry/TimerHelper.h"

class Fracta;
class FractaBuffer;

class FractaManager : public engine::Behaviour {
  ENGINE_TYPE(FractaManager, engine::Behaviour)

 public:
  static constexpr const char* kObjectName = "Fracta Manager";
  static constexpr const char* kMultipleManagers = "Fracta: Multiple Managers Detected!";

  float bufferMaxIdle = 1;
  bool debug = false;
  static engine::Ref<FractaManager> instance;

  // Counters shown by the debug label.
  struct DestructionDebug {
    static inline int bufferUpdates = 0;  // buffer renders since start
    static inline TimerHelper timer = TimerHelper::Create();
  };

  static void Initialize();
  static void RequestBufferEvent(Fracta& destructible);
  static FractaBuffer* GetBuffer(Fracta& destructible);
  static FractaBuffer* CreateBuffer();
  // Turns `object` into a dedicated buffer under the manager, with its camera on a new
  // child "Buffer Camera".
  static FractaBuffer* CreateCustomBuffer(engine::SceneObject& object);
  static FractaBuffer* SetupBuffer(engine::SceneObject& object);
  static engine::Camera* SetupCamera(engine::SceneObject& object);

  void OnStart() override;
  // The debug label, asked for every frame while `debug` is set.
  void OnLateFrame() override;
};
