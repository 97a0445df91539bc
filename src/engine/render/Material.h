#pragma once
// A material: a shader (by name) and the values it reads — main texture with its offset and
// scale, colour and emission colour. Materials are shared by reference; `Clone` makes a copy
// that can be changed on its own. Record assets: {"type": "Material", "shader": "flat colour",
// "mainTexture": "art/x.png", "color": "#FF8800"}.
#include <memory>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/render/DrawState.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Material : public Object {
  ENGINE_TYPE(Material, Object)

 public:
  Material() = default;
  explicit Material(const std::string& shaderName) : shader(shaderName) {}
  static std::shared_ptr<Material> Create(const std::string& shaderName, Ref<Texture> mainTexture = nullptr);
  // A copy with the same shader and values.
  std::shared_ptr<Material> Clone() const;
  // The shared default sprite material ("sprite", white, no texture).
  static const std::shared_ptr<Material>& DefaultSprite();

  std::string shader = "sprite";
  Ref<Texture> mainTexture;
  Vec2 mainTextureOffset{0, 0};
  Vec2 mainTextureScale{1, 1};
  Color color = Color::White();
  Color emissionColor = Color::Black();

  void SetShader(const std::string& shaderName) { shader = shaderName; }
  // The shader's rules; an unknown name falls back to the default sprite shader (the
  // lookup reports it once).
  const Shader& shaderRules() const;

  // Makes this material current for immediate-mode drawing (see ImmediateDraw). Only pass
  // 0 exists; other passes log an error and return false.
  bool Use(int pass) const;

  // --- Helpers the renderers draw with.
  // Texture and blend for a draw; `texture` replaces the main texture when given.
  DrawState MakeDrawState(const Texture* texture = nullptr) const;
  // The colour a vertex is drawn with: its own colour (when the shader uses vertex colours)
  // times the shader's tint.
  Color VertexColor(Color vertex) const;
  // Main texture offset and scale applied to a texture coordinate.
  Vec2 TransformUv(Vec2 uv) const {
    return {uv.x * mainTextureScale.x + mainTextureOffset.x, uv.y * mainTextureScale.y + mainTextureOffset.y};
  }

 private:
  mutable std::string cachedName_;
  mutable std::shared_ptr<const Shader> cachedShader_;
};

}  // namespace engine
