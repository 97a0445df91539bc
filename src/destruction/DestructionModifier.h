#pragma once
// A texture stamp in an object's local frame: centre, half-extents and turn (degrees), drawn
// with its own material of the shader "Shardline/ModifierShader", which blends the stamp's
// colour onto the picture and keeps the picture's alpha.
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"

struct DestructionModifier {
  static constexpr const char* kShader = "Shardline/ModifierShader";

  engine::Vec2 position{};
  engine::Ref<engine::Material> material;
  engine::Vec2 size{};
  float rotation = 0;

  DestructionModifier() = default;
  DestructionModifier(engine::Ref<engine::Texture> tex, engine::Vec2 pos, engine::Vec2 siz, float rot);
  ENGINE_STRUCT(DestructionModifier)
};
