#pragma once
// Stand-alone pixel operations on textures: canvas resize without scaling (the old image
// stays centred), a pixel-for-pixel copy, and rotation about the centre with
// nearest-lower sampling. Pixels are RGBA8 stored row by row: pixel (x, y) sits at
// y * width + x. Pixels with no source stay fully transparent.
#include <memory>
#include <span>
#include <vector>

#include "engine/render/Rgba8.h"
#include "engine/render/Texture.h"

namespace ImageHelper {

// A width x height canvas holding `pixels` (oldWidth x oldHeight) centred; the offsets are
// halves of the size differences, truncated toward zero.
std::vector<engine::Rgba8> ResizeCanvas(std::span<const engine::Rgba8> pixels, int oldWidth, int oldHeight,
                                          int width, int height);
// Resizes the texture's canvas in place, uploads it and returns its new pixels.
std::vector<engine::Rgba8> ResizeCanvas(engine::Texture& texture, int width, int height);
// A new texture with the same size and pixels.
std::shared_ptr<engine::Texture> CopyTexture(const engine::Texture& copyTexture);
// `arr` (laid out like `originTexture`) turned by `phi` radians about the centre.
std::vector<engine::Rgba8> rotateSquare(std::span<const engine::Rgba8> arr, double phi,
                                          const engine::Texture& originTexture);
// A new texture: the origin turned by `angle` whole degrees.
std::shared_ptr<engine::Texture> RotateImage(const engine::Texture& originTexture, int angle);

}  // namespace ImageHelper
