/*
 * Sets up a stamp and creates a separate material for its texture.
 */
#include "destruction/DestructionModifier.h"

using namespace engine;

DestructionModifier::DestructionModifier(Ref<Texture> tex, Vec2 pos, Vec2 siz, float rot)
    : position(pos), material(Material::Create(kShader, std::move(tex))), size(siz), rotation(rot) {}
