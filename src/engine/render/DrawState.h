#pragma once
// How triangles are coloured and combined with the target.
#include <cstdint>

namespace engine {

class Texture;

enum class BlendMode : uint8_t {
  // Straight-alpha "over": colour = (src·sa + dst·da·(1 − sa)) / a', a' = sa + da·(1 − sa).
  // On an opaque target this is the familiar lerp by source alpha; on a transparent one it
  // copies the source, so pictures drawn into a cleared render texture keep their colours.
  Alpha,
  // colour = dst + src·sa, alpha = da + sa, each saturated at 1.
  Additive,
  // The source replaces the target texel, alpha included.
  Replace,
  // Every covered texel becomes fully transparent black (0, 0, 0, 0).
  Erase,
  // Colour = lerp(dst, src, sa), alpha = da: the source tints what is there and never paints
  // onto fully transparent texels, which stay exactly as they were.
  StampKeepAlpha,
};

struct DrawState {
  // Sampled with its own filter and wrap modes; none means every texel is opaque white, so the
  // vertex colours alone give the colour. The texture must outlive the draw call.
  const Texture* texture = nullptr;
  BlendMode blend = BlendMode::Alpha;
  bool operator==(const DrawState&) const = default;
};

}  // namespace engine
