#pragma once
// Shaders are small data files under assets/shaders/*.json that say how a material colours
// its triangles and combines them with the target:
//   {"name": "sprite", "blend": "Alpha", "texture": true, "vertexColor": true,
//    "tint": "Color"}
// blend: Alpha, Additive, Replace, Erase or StampKeepAlpha (see BlendMode); texture: whether
// the main texture is sampled (otherwise white); vertexColor: whether vertex colours tint;
// tint: None, Color (the material's colour) or Emission (the material's emission colour for
// red, green and blue, its colour's alpha for alpha).
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/DrawState.h"

namespace engine {

enum class ShaderTint : uint8_t { None, Color, Emission };

class Shader : public Object {
 public:
  BlendMode blend = BlendMode::Alpha;
  bool usesTexture = true;
  bool usesVertexColor = true;
  ShaderTint tint = ShaderTint::Color;

  // The shader of that name, read from the asset root's shaders folder on first use; null
  // with a logged error (once per name) when there is none.
  static std::shared_ptr<const Shader> Find(const std::string& name);
  // "sprite"; a built-in equivalent when its file is missing, so never null.
  static std::shared_ptr<const Shader> Default();
  // Forgets the loaded shaders; the next lookup reads the folder again.
  static void Reload();
};

}  // namespace engine
