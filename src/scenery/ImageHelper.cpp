/*
 * Works on plain pixel arrays, with texture versions wrapped around them. The array functions read
 * a span and return a new vector, so their input is never changed; of the texture functions only
 * the ResizeCanvas overload alters its argument. Sizes that do not fit the pixels are logged and
 * give a fallback result instead of a read past the end.
 */
#include "scenery/ImageHelper.h"

#include <cmath>

#include "engine/core/Log.h"

using namespace engine;

namespace ImageHelper {

std::vector<Rgba8> ResizeCanvas(std::span<const Rgba8> pixels, int oldWidth, int oldHeight, int width,
                                  int height) {
  if (width <= 0 || height <= 0) return {};
  std::vector<Rgba8> out(size_t(width) * size_t(height), Rgba8{0, 0, 0, 0});
  if (oldWidth <= 0 || oldHeight <= 0 || pixels.size() < size_t(oldWidth) * size_t(oldHeight)) {
    Log::Error("ImageHelper: {} pixels do not make a {}x{} picture; the canvas stays empty", pixels.size(),
               oldWidth, oldHeight);
    return out;
  }
  // Growing from 4 to 7 rows gives a shift of 1, so one empty row comes before the picture and two
  // after. Shrinking from 7 to 4 gives -1, which keeps source rows 1 to 4.
  const int rowShift = (height - oldHeight) / 2;  // C++ division truncates toward zero
  const int columnShift = (width - oldWidth) / 2;
  for (int i = 0; i < height; ++i) {
    const int a = i - rowShift;
    if (a < 0) continue;
    if (a >= oldHeight) break;
    for (int j = 0; j < width; ++j) {
      const int b = j - columnShift;
      if (b < 0) continue;
      if (b >= oldWidth) break;
      out[size_t(i) * width + j] = pixels[size_t(a) * oldWidth + b];
    }
  }
  return out;
}

std::vector<Rgba8> ResizeCanvas(Texture& texture, int width, int height) {
  std::vector<Rgba8> pixels =
      ResizeCanvas(texture.GetTexels(), texture.width(), texture.height(), width, height);
  // An empty result means a width or height of zero or less; the texture then keeps its size and
  // pixels.
  if (pixels.empty()) return pixels;
  texture.Resize(width, height);
  texture.SetTexels(pixels);
  texture.Apply();
  return pixels;
}

std::shared_ptr<Texture> CopyTexture(const Texture& copyTexture) {
  auto copy = std::make_shared<Texture>(copyTexture.width(), copyTexture.height());
  for (int x = 0; x < copyTexture.width(); ++x)
    for (int y = 0; y < copyTexture.height(); ++y) copy->SetTexel(x, y, copyTexture.GetTexel(x, y));
  copy->Apply();
  return copy;
}

std::vector<Rgba8> rotateSquare(std::span<const Rgba8> arr, double phi, const Texture& originTexture) {
  const int w = originTexture.width();
  const int h = originTexture.height();
  // Starting from the origin's own pixels gives the caller an unturned picture when `arr` is too
  // short.
  std::vector<Rgba8> out = originTexture.GetTexels();
  if (arr.size() < size_t(w) * size_t(h)) {
    Log::Error("ImageHelper: {} pixels do not fill a {}x{} picture; nothing is rotated", arr.size(), w, h);
    return out;
  }
  const int hw = w / 2;
  const int hh = h / 2;
  const double s = double(std::sin(float(phi)));
  const double c = double(std::cos(float(phi)));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgba8& dst = out[size_t(y) * w + x];
      dst = Rgba8{0, 0, 0, 0};
      const double dx = x - hw;
      const double dy = y - hh;
      // Each target pixel looks up its source by the reverse turn, so no target is skipped and
      // left as a hole. In a 5x5 picture at 45 degrees, pixel (4, 2) has dx 2 and dy 0, giving sx
      // 3.41 and sy 0.59, so it takes source (3, 0).
      const auto sy = static_cast<long long>(c * dy - s * dx + hh);
      const auto sx = static_cast<long long>(s * dy + c * dx + hw);
      if (sx >= 0 && sx < w && sy >= 0 && sy < h) dst = arr[size_t(sy) * w + size_t(sx)];
    }
  }
  return out;
}

std::shared_ptr<Texture> RotateImage(const Texture& originTexture, int angle) {
  auto rotated = std::make_shared<Texture>(originTexture.width(), originTexture.height());
  std::vector<Rgba8> pixels =
      rotateSquare(originTexture.GetTexels(), double(float(angle) * 0.017453292f), originTexture);
  for (int y = 0; y < originTexture.height(); ++y)
    for (int x = 0; x < originTexture.width(); ++x)
      rotated->SetTexel(x, y, pixels[size_t(y) * originTexture.width() + x]);
  rotated->Apply();
  return rotated;
}

}  // namespace ImageHelper
