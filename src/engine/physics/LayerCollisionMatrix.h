#pragma once
// Which physics layers collide with which: a symmetric 32 x 32 table, all true at first.
#include <array>
#include <cstdint>

namespace engine {

class LayerCollisionMatrix {
 public:
  static constexpr int kLayerCount = 32;

  LayerCollisionMatrix();
  // Layers outside 0..31 log an error and change nothing.
  void Set(int a, int b, bool collide);
  // Layers outside 0..31 collide with everything.
  bool Collides(int a, int b) const;
  // Bit i set when `layer` collides with layer i.
  uint32_t MaskOf(int layer) const;

 private:
  std::array<uint32_t, kLayerCount> rows_;
};

}  // namespace engine
