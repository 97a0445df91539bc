/*
 * Resolves a material's shader name to its rules and derives a draw's texture, blend and vertex
 * colours from them. MakeDrawState and VertexColor both go through shaderRules; Use hands the
 * material to ImmediateDraw, which calls the same helpers on its copy at End.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/ImmediateDraw.h"

namespace engine {

ENGINE_REGISTER(Material) {
  r.Field("shader", &Material::shader);
  r.Field("mainTexture", &Material::mainTexture);
  r.Field("mainTextureOffset", &Material::mainTextureOffset);
  r.Field("mainTextureScale", &Material::mainTextureScale);
  r.Field("color", &Material::color);
  r.Field("emissionColor", &Material::emissionColor);
}

std::shared_ptr<Material> Material::Create(const std::string& shaderName, Ref<Texture> texture) {
  auto m = std::make_shared<Material>(shaderName);
  m->name = shaderName;
  m->mainTexture = std::move(texture);
  return m;
}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>();
  CopyFields(*this, *m);
  m->name = name;
  return m;
}

const std::shared_ptr<Material>& Material::DefaultSprite() {
  static const std::shared_ptr<Material> m = Create("sprite");
  return m;
}

const Shader& Material::shaderRules() const {
  // The shader name is a public field that can be assigned directly, so the cache compares names
  // instead of relying on SetShader.
  if (!cachedShader_ || cachedName_ != shader) {
    cachedName_ = shader;
    cachedShader_ = Shader::Find(shader);
    // The fallback is cached too, so an unknown name is not looked up again for each vertex.
    if (!cachedShader_) cachedShader_ = Shader::Default();
  }
  return *cachedShader_;
}

bool Material::Use(int pass) const {
  if (pass != 0) {
    Log::Error("Material \"{}\": pass {} does not exist (only pass 0)", name, pass);
    return false;
  }
  ImmediateDraw::SetMaterial(*this);
  return true;
}

DrawState Material::MakeDrawState(const Texture* texture) const {
  const Shader& s = shaderRules();
  DrawState state;
  state.blend = s.blend;
  // A shader that uses no texture ignores even one passed in by the caller.
  if (s.usesTexture) state.texture = texture ? texture : mainTexture.get();
  return state;
}

Color Material::VertexColor(Color vertex) const {
  const Shader& s = shaderRules();
  Color c = s.usesVertexColor ? vertex : Color::White();
  switch (s.tint) {
    case ShaderTint::None: return c;
    case ShaderTint::Color: return c * color;
    // Opacity still comes from the main colour, so fading `color.a` also fades an emissive
    // material.
    case ShaderTint::Emission: return c * Color{emissionColor.r, emissionColor.g, emissionColor.b, color.a};
  }
  return c;
}

}  // namespace engine
