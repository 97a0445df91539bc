/*
 * Keeps a 32-bit mask per layer, where bit b of row a tells whether a and b collide. Set writes
 * both rows, so Collides needs to read just one.
 */
#include "engine/physics/LayerCollisionMatrix.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
bool ValidLayer(int layer) { return layer >= 0 && layer < LayerCollisionMatrix::kLayerCount; }
}  // namespace

LayerCollisionMatrix::LayerCollisionMatrix() { rows_.fill(~0u); }

void LayerCollisionMatrix::Set(int a, int b, bool collide) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Log::Error("Physics: layer collision {} / {}: layers run from 0 to {}", a, b, kLayerCount - 1);
    return;
  }
  if (collide) {
    // For layers 1 and 3 this sets bit 3 of row 1 and bit 1 of row 3.
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  } else {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  }
}

bool LayerCollisionMatrix::Collides(int a, int b) const {
  if (!ValidLayer(a) || !ValidLayer(b)) return true;
  return (rows_[a] >> b) & 1u;
}

uint32_t LayerCollisionMatrix::MaskOf(int layer) const { return ValidLayer(layer) ? rows_[layer] : ~0u; }

}  // namespace engine
