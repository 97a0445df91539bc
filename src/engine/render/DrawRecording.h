#pragma once
// The drawing of one target kept as commands instead of pixels, for a backend that draws it
// elsewhere (the GPU). While a recording is open on a texture, every rasteriser aimed at that
// texture adds its clears and triangles here; the texture's own pixels stay untouched. The
// commands keep the order of the calls, so played back they give the rasteriser's picture.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Rgba8.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawState.h"
#include "engine/render/PixelRect.h"

namespace engine {

// Turns the pictures a recording samples into the backend's handles, as the recording is
// made, so pictures that exist only while they are drawn are captured in time. A picture
// drawn again after a change shows the change in both draws of that frame.
class RecordedTextures {
 public:
  virtual ~RecordedTextures() = default;
  virtual uint32_t Use(const Texture& texture) = 0;
};

// Pixels a masked draw keeps: where `coverage` (one texel per pixel of `area`, red 255 inside
// the masks) says inside, or where it says outside.
struct RecordedMask {
  uint32_t coverage = 0;  // backend handle of the coverage picture
  PixelRect area;
  bool keepInside = true;
};

class DrawRecording {
 public:
  enum class Kind : uint8_t { Clear, MakeOpaque, Triangles };
  struct Command {
    Kind kind = Kind::Triangles;
    PixelRect clip;      // target pixels the command may change
    Rgba8 color;       // Clear
    BlendMode blend = BlendMode::Alpha;
    uint32_t texture = 0;  // backend handle; 0: opaque white
    bool repeat = false, bilinear = true;
    int mask = -1;       // index into masks(), -1: unmasked
    uint32_t firstVertex = 0, vertexCount = 0;
  };

  DrawRecording(const Texture& target, RecordedTextures& textures) : target_(&target), textures_(&textures) {}

  // The recording drawing into `target`, or null: what the rasteriser asks before drawing.
  static DrawRecording* For(const Texture* target);
  // Opens `recording` for its target (one at a time); Stop closes it.
  static void Start(DrawRecording& recording);
  static void Stop();

  void AddClear(const PixelRect& clip, Rgba8 color);
  void AddMakeOpaque(const PixelRect& clip);
  void AddTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const DrawState& state,
                   const PixelRect& clip);
  // Triangles added from now until ClearMask keep only the pixels `coverage` allows.
  void SetMask(std::shared_ptr<Texture> coverage, const PixelRect& area, bool keepInside);
  void ClearMask() { mask_ = -1; }

  const Texture& target() const { return *target_; }
  const std::vector<Command>& commands() const { return commands_; }
  const std::vector<RasterVertex>& vertices() const { return vertices_; }
  const std::vector<RecordedMask>& masks() const { return masks_; }
  void Clear();

 private:
  void AddShownParts(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const DrawState& state,
                     int splits);
  const Texture* target_;
  RecordedTextures* textures_;
  std::vector<Command> commands_;
  std::vector<RasterVertex> vertices_;
  std::vector<RecordedMask> masks_;
  std::vector<std::shared_ptr<Texture>> maskPictures_;  // kept until the recording is cleared
  int mask_ = -1;
  // The last texture handed to the backend, so runs of triangles ask once.
  const Texture* lastTexture_ = nullptr;
  uint64_t lastTextureId_ = 0;
  uint64_t lastTextureChanges_ = 0;
  uint32_t lastHandle_ = 0;
};

}  // namespace engine
