/*
 * Turns asset paths into textures and sprites for the asset system. The loaders registered at the
 * end take a path, resolve a missing extension to a real picture, read the sibling settings, and
 * build a sprite over the shared cached texture; a .json path is read as a sprite record instead.
 * LoadTexture and LoadSprite do the same work directly and bypass that cache. Bad settings are
 * logged and replaced one by one, so a faulty key does not cost the others.
 */
#include "engine/render/SpriteImport.h"

#include <cmath>
#include <filesystem>

#include "engine/core/BoundedFile.h"
#include "engine/core/JsonData.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/render/ImageIO.h"

namespace engine::SpriteImport {
namespace {

// `ext` must be lower case and include its dot; the path's own extension is lowered first, so
// "Tank.SVG" matches ".svg". The cast matters because std::tolower is undefined for negative char
// values.
bool HasExtension(const std::string& path, const char* ext) {
  std::string e = std::filesystem::path(path).extension().string();
  for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
  return e == ext;
}

bool IsSvg(const std::string& path) { return HasExtension(path, ".svg"); }

// A missing key gives the fallback silently, while a present but unusable one is logged. Zero,
// negative, NaN and infinite values are all refused, because these numbers later serve as divisors
// and scales.
float PositiveOr(const nlohmann::json& j, const char* key, float fallback, const std::string& file) {
  if (!j.contains(key)) return fallback;
  if (float v; JsonNumber(j[key], v) && v > 0 && std::isfinite(v)) return v;
  Log::Error("Import settings {}: \"{}\" must be a positive number; using {}", file, key, fallback);
  return fallback;
}

// A sprite record ({"type": "Sprite", ...}) read like any record asset.
std::shared_ptr<Object> LoadSpriteRecord(const std::string& path) {
  std::string text;
  if (!ReadAssetFile(Assets::FullPath(path), FileKind::Record, text)) return nullptr;
  // With exceptions turned off, bad syntax yields a discarded value, so that test must come before
  // the fields are touched.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || j.value("type", std::string()) != "Sprite") {
    Log::Error("{}: a sprite record needs {{\"type\": \"Sprite\", ...}}", path);
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = Assets::NameOf(path);
  LoadContext ctx;
  ctx.file = path;
  ctx.objectName = sprite->name;
  ReadFields(*sprite, j, ctx, {"type"});
  // This has to precede the call to Create, whose fallback rectangle reads the texture's width and
  // height. A record without a positive rectangle width gets the whole texture.
  if (!sprite->texture.get()) {
    Log::Error("{}: the sprite has no texture", path);
    return nullptr;
  }
  // Through Create so that a bad rectangle or scale is reported and repaired.
  auto made = Sprite::Create(sprite->texture, sprite->rect.width > 0 ? sprite->rect
                                                                      : Rect{0, 0, float(sprite->texture->width()),
                                                                             float(sprite->texture->height())},
                             sprite->pivot, sprite->pixelsPerUnit, sprite->extrude);
  // Create makes a new object, so the name set on the temporary sprite has to be carried over.
  if (made) made->name = sprite->name;
  return made;
}

}  // namespace

// .png wins when both files exist. A path with any extension comes back untouched, even if no such
// file exists, and so does a name that matches nothing; callers compare the result with their
// input to see whether it was resolved.
std::string ResolvePicturePath(const std::string& assetPath) {
  if (!std::filesystem::path(assetPath).extension().empty()) return assetPath;
  for (const char* ext : {".png", ".svg"}) {
    std::error_code ec;
    if (std::filesystem::exists(Assets::FullPath(assetPath + ext), ec)) return assetPath + ext;
  }
  return assetPath;
}

// The settings name is built on the resolved picture, so "art/rock" reads "art/rock.png.json" when
// the .png exists. No settings file is a normal case and gives the defaults without a message.
PictureImportSettings ReadSettings(const std::string& assetPath) {
  PictureImportSettings s;
  std::string settingsPath = Assets::FullPath(ResolvePicturePath(assetPath) + ".json");
  std::error_code ec;
  if (!std::filesystem::exists(settingsPath, ec)) return s;
  std::string text;
  if (!ReadAssetFile(settingsPath, FileKind::Settings, text)) return s;
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("Import settings {}: not a JSON object; using the defaults", settingsPath);
    return s;
  }
  s.pixelsPerUnit = PositiveOr(j, "pixelsPerUnit", s.pixelsPerUnit, settingsPath);
  s.svgUnitsPerUnit = PositiveOr(j, "svgUnitsPerUnit", s.svgUnitsPerUnit, settingsPath);
  if (j.contains("pivot")) {
    const auto& p = j["pivot"];
    Vec2 pivot;
    if (p.is_array() && p.size() == 2 && JsonNumber(p[0], pivot.x) && JsonNumber(p[1], pivot.y))
      s.pivot = pivot;
    else
      Log::Error("Import settings {}: \"pivot\" must be [x, y]", settingsPath);
  }
  if (j.contains("filter")) {
    // The type is tested first because get<std::string> throws on any other kind of value.
    std::string f = j["filter"].is_string() ? j["filter"].get<std::string>() : "";
    if (f == "Point") s.filter = FilterMode::Point;
    else if (f == "Bilinear") s.filter = FilterMode::Bilinear;
    else Log::Error("Import settings {}: \"filter\" must be \"Point\" or \"Bilinear\"", settingsPath);
  }
  if (j.contains("wrap")) {
    std::string w = j["wrap"].is_string() ? j["wrap"].get<std::string>() : "";
    if (w == "Clamp") s.wrap = WrapMode::Clamp;
    else if (w == "Repeat") s.wrap = WrapMode::Repeat;
    else Log::Error("Import settings {}: \"wrap\" must be \"Clamp\" or \"Repeat\"", settingsPath);
  }
  return s;
}

std::shared_ptr<Texture> LoadTexture(const std::string& assetPath, const PictureImportSettings& settings) {
  std::string path = ResolvePicturePath(assetPath);
  ImageLoadOptions options;
  // Texels per SVG unit: 200 texels and 100 SVG units per world unit give a scale of 2, so a
  // drawing 300 units wide becomes 600 texels and still measures 3 world units.
  if (IsSvg(path)) options.svgScale = settings.pixelsPerUnit / settings.svgUnitsPerUnit;
  // The qualified name selects the image loader in engine rather than the function being defined
  // here.
  auto tex = ::engine::LoadTexture(Assets::FullPath(path), options);
  tex->filterMode = settings.filter;
  tex->wrapMode = settings.wrap;
  tex->Apply();
  return tex;
}

std::shared_ptr<Sprite> LoadSprite(const std::string& assetPath, std::optional<float> pixelsPerUnit) {
  PictureImportSettings settings = ReadSettings(assetPath);
  // The override must be in place before LoadTexture, which derives the SVG scale from it. An
  // override of 0 or less is ignored in favour of the file's setting.
  if (pixelsPerUnit) settings.pixelsPerUnit = *pixelsPerUnit > 0 ? *pixelsPerUnit : settings.pixelsPerUnit;
  auto tex = LoadTexture(assetPath, settings);
  auto sprite = Sprite::Create(Ref<Texture>(tex), {0, 0, float(tex->width()), float(tex->height())}, settings.pivot,
                               settings.pixelsPerUnit, 1, SpriteMeshType::FullRect);
  if (sprite) sprite->name = Assets::NameOf(assetPath);
  return sprite;
}

void RegisterLoaders() {
  // A path without extension shares the cached asset of the file it names.
  Assets::RegisterLoader(typeid(Texture), [](const std::string& path) -> std::shared_ptr<Object> {
    // This forwards at most once: the resolved path has an extension, so the second pass gets it
    // back unchanged and loads it.
    if (std::string file = ResolvePicturePath(path); file != path) return Assets::Load<Texture>(file).shared();
    return LoadTexture(path, ReadSettings(path));
  });
  Assets::RegisterLoader(typeid(Sprite), [](const std::string& path) -> std::shared_ptr<Object> {
    // Records are recognised first; otherwise the path, having an extension, would be taken for a
    // picture.
    if (HasExtension(path, ".json")) return LoadSpriteRecord(path);
    if (std::string file = ResolvePicturePath(path); file != path) return Assets::Load<Sprite>(file).shared();
    PictureImportSettings settings = ReadSettings(path);
    // The texture is the shared cached asset, so a sprite and a texture of one picture agree.
    Ref<Texture> tex = Assets::Load<Texture>(path);
    if (!tex.get()) return nullptr;
    auto sprite = Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}, settings.pivot,
                                 settings.pixelsPerUnit, 1, SpriteMeshType::FullRect);
    if (sprite) sprite->name = Assets::NameOf(path);
    return sprite;
  });
}

}  // namespace engine::SpriteImport
