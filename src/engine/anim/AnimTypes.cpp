/*
 * Registers clips, state machines and animators as types, then adds file loaders for the two that
 * live in assets.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationStateMachine.h"
#include "engine/anim/Animator.h"

namespace engine::anim {

void RegisterTypes(TypeRegistry& registry) {
  registry.Register<AnimationClip>();
  registry.Register<AnimationStateMachine>();
  registry.Register<Animator>();
  RegisterAnimationLoaders();
}

}  // namespace engine::anim
