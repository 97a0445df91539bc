#pragma once
// Small shared tests of the destruction package.
#include "engine/core/Math.h"

// Vectors equal within the engine's tolerance (squared distance below 1e-10).
inline bool SameVector(engine::Vec2 a, engine::Vec2 b) { return (a - b).SqrLength() < 1e-10f; }

// Whether the first two corners of a traced outline are those of the fallback pentagon, that
// is the picture had nothing opaque.
inline bool IsFallbackStart(engine::Vec2 p0, engine::Vec2 p1) {
  return SameVector(p0, {0, 1}) && SameVector(p1, {-0.9510565f, 0.309017f});
}
