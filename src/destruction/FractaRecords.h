#pragma once
// The plain settings records a destructible object owns: splitting (how its pieces may
// split again) and chunking (cutting its sprite into a grid of destructibles at start).
#include "engine/core/Reflection.h"

// Splitting settings and the generation counter of a piece.
struct FractaSplit {
  bool enabled = false;
  bool splitLimit = false;
  int splitCount = 0;  // the object placed in a scene is generation 0, its pieces 1, ...
  int maxSplits = 10;
  ENGINE_STRUCT(FractaSplit)
};

// Chunking settings: a sprite cut into chunksColumns x chunksRows cells at start.
struct FractaChunks {
  enum class Offset : int32_t { Transform = 0, SpritePivot = 1 };
  bool enabled = false;
  int chunksRows = 2;
  int chunksColumns = 2;
  Offset chunkOffset = Offset::Transform;
  ENGINE_STRUCT(FractaChunks)
};

// Cell size of a tilemap in world units.
struct FractaGridSize {
  int x = 1;
  int y = 1;
  ENGINE_STRUCT(FractaGridSize)
};
