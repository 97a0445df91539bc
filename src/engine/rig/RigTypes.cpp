/*
 * Registers the rig's component types with the registry it is given, along with the structs nested
 * in them. Each nested struct gets a call of its own, placed right after that of its component.
 */
#include "engine/rig/RigTypes.h"

#include "engine/rig/CameraNoise.h"
#include "engine/rig/CameraRig.h"
#include "engine/rig/StateDrivenCamera.h"
#include "engine/rig/TargetGroup.h"
#include "engine/rig/VirtualCamera.h"

namespace engine::rig {

void RegisterTypes(TypeRegistry& registry) {
  registry.Register<CameraNoise>();
  registry.Register<CameraRig>();
  registry.Register<CameraRig::Blend>();
  registry.Register<CameraRig::CustomBlend>();
  registry.Register<StateDrivenCamera>();
  registry.Register<StateDrivenCamera::Instruction>();
  registry.Register<TargetGroup>();
  registry.Register<TargetGroup::Target>();
  registry.Register<VirtualCamera>();
  registry.Register<VirtualCamera::Lens>();
}

}  // namespace engine::rig
