#pragma once
// The triangulation modes (also spelled PolygonTriangulator2D::Triangulation).

enum class PolygonTriangulation {
  Advanced = 0,  // inset, cleaned, constrained Delaunay with holes, texture coordinates
  Legacy = 1,    // ear clipping of the outline alone
};
