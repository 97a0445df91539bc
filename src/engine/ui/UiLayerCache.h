#pragma once
// Draws the user-interface elements over the screen, keeping what did not change as
// pictures of its own. Each element's triangles are recorded first and told apart by a hash
// of everything that decides its pixels (corners, texture coordinates, tints, the texture's
// identity, state of its pixels and sampling modes). A run of consecutive elements that each
// drew exactly the same as in the frame before is a layer: the second frame such a run
// shows up, it is drawn once into a transparent picture of the target's size, and from then
// on that picture is blended over the target instead of drawing the elements again. Any
// change of an element (content, place, size, colour, text, its picture) or of the target's
// size gives another run and so another layer; layers not used for a while are dropped.
//
// A layer blended over the target gives what drawing its elements directly gives, up to the
// rounding of the straight-alpha blend (a unit or two of a channel where translucent
// elements overlap).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

namespace engine {

class Graphic;

class UiLayerCache {
 public:
  // Draws `graphics` in order over `target`.
  void Draw(const std::vector<Graphic*>& graphics, Texture& target);

  // Off: every element is drawn directly (the picture the layers are held to).
  static void SetEnabled(bool enabled);
  static bool Enabled();

  // Layers held now, layers drawn (made) so far and blends of a kept layer over the target
  // so far: for tests and benchmarks.
  size_t LayerCount() const { return layers_.size(); }
  uint64_t LayersMade() const { return layersMade_; }
  uint64_t LayersBlended() const { return layersBlended_; }

 private:
  struct Layer {
    uint64_t key = 0;
    std::unique_ptr<Texture> picture;
    PixelRect area;  // the pixels its elements may cover
    uint64_t lastUsed = 0;
  };
  void DrawRun(size_t begin, size_t end, Texture& target);
  Layer* MakeLayer(uint64_t key, size_t begin, size_t end, const Texture& target);
  void Forget();

  std::vector<DrawList> recorded_;   // one list of triangles an element
  std::vector<uint64_t> hashes_;     // of each element's list, this frame
  std::vector<uint64_t> lastHashes_;  // sorted, of the frame before
  std::vector<uint64_t> seenRuns_, lastSeenRuns_;  // runs without a layer, this frame and the one before
  std::vector<Layer> layers_;
  uint64_t frame_ = 0;
  uint64_t layersMade_ = 0;
  uint64_t layersBlended_ = 0;
};

}  // namespace engine
