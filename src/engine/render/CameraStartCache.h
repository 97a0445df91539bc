#pragma once
// The start of a screen camera's drawing (its clear and the first renderers, up to the
// first one whose draws differ from the frame before) kept as a picture: a backdrop that
// keeps its place on the screen is copied instead of drawn again. Each renderer's draws are
// told apart by a hash (WorldDraws::Hash). A frame that starts with the same renderers
// drawing the same as the frame before copies the viewport after them; from the next frame
// on that copy replaces the clear and those renderers. The copy is of the very pixels the
// drawing made, so the picture is the same bit for bit.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;

class CameraStartCache {
 public:
  // The cache of one camera (a few cameras are remembered; the others are forgotten).
  static CameraStartCache& For(const Camera& camera);

  // Off: every camera draws all it shows (the picture the copies are held to).
  static void SetEnabled(bool enabled);
  static bool Enabled();
  // Kept starts copied onto the screen so far (for tests and benchmarks).
  static uint64_t Restored();

  // How many of `hashes` (this frame's renderers, in drawing order) open the frame before's list.
  size_t Unchanged(const std::vector<uint64_t>& hashes) const;
  // The key of a start: what it is drawn into (target, viewport, clear) and its renderers.
  static uint64_t Key(const Texture& target, const PixelRect& viewport, Color clear,
                      const std::vector<uint64_t>& hashes, size_t count);
  // Copies the kept start `key` into `target`; false when it is not the one kept.
  bool Restore(uint64_t key, Texture& target, const PixelRect& viewport);
  // After the start `key` was drawn: its pixels are kept (in place of the start kept before).
  void Keep(uint64_t key, const Texture& target, const PixelRect& viewport);
  // This frame's renderers, for the next frame to compare with.
  void EndFrame(const std::vector<uint64_t>& hashes);

 private:
  uint64_t cameraId_ = 0;
  uint64_t lastUsed_ = 0;
  std::vector<uint64_t> lastHashes_;
  uint64_t keptKey_ = 0;
  bool keptOpaque_ = false;
  std::unique_ptr<Texture> kept_;
};

}  // namespace engine
