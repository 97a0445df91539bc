#pragma once
// Counts of what the destruction package has done since start, for run reports and the
// debug label: erase meshes made from requests, and pieces made by splits.
struct FractaStats {
  static inline int holesCut = 0;
  static inline int piecesSplit = 0;
  static void Reset() {
    holesCut = 0;
    piecesSplit = 0;
  }
};
