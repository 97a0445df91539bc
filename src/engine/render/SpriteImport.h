#pragma once
// Pictures under assets/ as textures and sprites. `Assets::Load<Texture>("art/tank.svg")` and
// `Assets::Load<Sprite>("art/tank.svg")` go through here (a path without an extension tries
// .png, then .svg). Each picture may have import settings in a sibling file named after it
// plus ".json" ("art/tank.svg.json"):
//   {"pixelsPerUnit": 100, "pivot": [0.5, 0.5], "filter": "Bilinear", "wrap": "Clamp",
//    "svgUnitsPerUnit": 100}
// An SVG is drawn so that `svgUnitsPerUnit` of its own units make one world unit, at
// `pixelsPerUnit` texels per world unit; its world size therefore does not depend on the
// resolution asked for. A missing or broken picture logs an error and shows the placeholder
// (magenta and black squares).
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

struct PictureImportSettings {
  float pixelsPerUnit = 100.0f;
  Vec2 pivot{0.5f, 0.5f};
  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Clamp;
  float svgUnitsPerUnit = 100.0f;
};

namespace SpriteImport {

// The picture file an asset path names ("art/rock" finds "art/rock.png" or "art/rock.svg").
std::string ResolvePicturePath(const std::string& assetPath);
// The picture's import settings: its sibling settings file, or the defaults.
PictureImportSettings ReadSettings(const std::string& assetPath);
// Loads the picture with these settings (not cached).
std::shared_ptr<Texture> LoadTexture(const std::string& assetPath, const PictureImportSettings& settings);
// A sprite of the whole picture (not cached); `pixelsPerUnit` replaces the file's setting, and
// an SVG is rasterised at that resolution.
std::shared_ptr<Sprite> LoadSprite(const std::string& assetPath, std::optional<float> pixelsPerUnit = {});

// Teaches Assets to load textures and sprites (done once at start-up; calling again is harmless).
void RegisterLoaders();

}  // namespace SpriteImport
}  // namespace engine
