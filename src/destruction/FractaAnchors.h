#pragma once
// Holds a destructible object by colliders: at start the anchors' outlines are handed to
// the object's Fracta, and when the object no longer touches all of them the anchor event
// reports it; with AttachRigidbody the object then gets a physics body and falls.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class FractaEvent;

class FractaAnchors : public engine::Behaviour {
  ENGINE_TYPE(FractaAnchors, engine::Behaviour)

 public:
  enum class AnchorType : int32_t { AttachRigidbody = 0, Nothing = 1 };

  std::vector<engine::Ref<engine::Collider>> anchorColliders{engine::Ref<engine::Collider>()};
  AnchorType anchorType = AnchorType::AttachRigidbody;

  void OnStart() override;
  void OnAnchorEvent(FractaEvent& e);
};
