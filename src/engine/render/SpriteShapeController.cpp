/*
 * Builds the fill mesh and the edge strip of a closed spline and caches them for the controller.
 * The spline is sampled, stripped of repeats and turned counter-clockwise before anything else,
 * because the normals and the choice of upward edges rely on that order. Each run of upward edges
 * then becomes its own strip, appended to shared buffers. geometry() compares a key of all inputs
 * with the last built one and rebuilds only on a difference.
 */
#include "engine/render/SpriteShapeController.h"

#include <cmath>

#include "engine/shape/EarClipTriangulator.h"

namespace engine {

ENGINE_REGISTER(SpriteShapeController) {
  r.Field("spline", &SpriteShapeController::spline);
  r.Field("splineDetail", &SpriteShapeController::splineDetail);
  r.Field("fillTexture", &SpriteShapeController::fillTexture);
  r.Field("fillPixelsPerUnit", &SpriteShapeController::fillPixelsPerUnit);
  r.Field("edgeTexture", &SpriteShapeController::edgeTexture);
  r.Field("edgeHeight", &SpriteShapeController::edgeHeight);
  r.Field("edgeOffset", &SpriteShapeController::edgeOffset);
  r.Field("edgeUpAngle", &SpriteShapeController::edgeUpAngle);
}

namespace {

// Removes repeated corners (the last one too when it repeats the first).
void DropRepeats(std::vector<Vec2>& pts) {
  std::vector<Vec2> out;
  // The limit is a squared length, so points within about 1e-6 of the last kept one are dropped.
  // Remaining segments therefore have a usable direction for their normals.
  for (const Vec2& p : pts)
    if (out.empty() || (p - out.back()).SqrLength() > 1e-12f) out.push_back(p);
  while (out.size() > 1 && (out.back() - out.front()).SqrLength() <= 1e-12f) out.pop_back();
  pts = std::move(out);
}

// The strip along one run of upward edges: points o[first..first+count] (indices wrap).
void AddEdgeRun(const std::vector<Vec2>& o, size_t first, size_t count, bool closed, float height, float offset,
                float tileLength, float vInner, float vOuter, SpriteShapeGeometry& g) {
  const size_t m = o.size();
  auto pt = [&](size_t k) { return o[(first + k) % m]; };
  auto segNormal = [&](size_t k) {  // outward normal of segment k of the run
    Vec2 d = (pt(k + 1) - pt(k)).Normalized();
    return Vec2{d.y, -d.x};
  };
  // Earlier runs already fill the buffers, so this run's indices start from here.
  const uint32_t base = uint32_t(g.edgeVertices.size());
  float along = 0;
  // One pair of vertices more than there are segments. A closed run repeats its first point at the
  // end, because u must reach the full length there rather than jump back to 0.
  for (size_t k = 0; k <= count; ++k) {
    bool hasBefore = k > 0 || closed, hasAfter = k < count || closed;
    Vec2 nb = hasBefore ? segNormal(k == 0 ? count - 1 : k - 1) : Vec2{};
    Vec2 na = hasAfter ? segNormal(k == count ? 0 : k) : Vec2{};
    Vec2 n = (hasBefore && hasAfter) ? (nb + na).Normalized() : (hasBefore ? nb : na);
    // At a hairpin the two normals cancel and leave no average direction, so one segment's own
    // normal is used.
    if (n == Vec2{}) n = hasAfter ? na : nb;
    float cosHalf = Vec2::Dot(n, hasAfter ? na : nb);
    // Lengthening the joint by 1/cos of half the turn keeps the strip's thickness constant: a 90
    // degree turn gives 1 / 0.707, about 1.41. From a half turn of 60 degrees on, the factor stays
    // at 2 so that sharp corners do not grow long spikes.
    float mitre = cosHalf > 0.5f ? 1.0f / cosHalf : 2.0f;
    if (k > 0) along += (pt(k) - pt(k - 1)).Length();
    Vec2 p = pt(k);
    float u = along / tileLength;
    g.edgeVertices.push_back(p - n * (height * offset * mitre));
    g.edgeUv.push_back({u, vInner});
    g.edgeVertices.push_back(p + n * (height * (1.0f - offset) * mitre));
    g.edgeUv.push_back({u, vOuter});
  }
  for (uint32_t k = 0; k < count; ++k) {
    // a and b are the inner and outer vertices at one point, c and d those at the next.
    uint32_t a = base + 2 * k, b = a + 1, c = a + 2, d = a + 3;
    g.edgeIndices.insert(g.edgeIndices.end(), {a, c, d, a, d, b});
  }
}

}  // namespace

SpriteShapeGeometry BuildSpriteShapeGeometry(const Spline& spline, int detail, float fillPpu,
                                             const Texture* fillTexture, const Texture* edgeTexture, float edgeHeight,
                                             float edgeOffset, float edgeUpAngle) {
  SpriteShapeGeometry g;
  std::vector<Vec2> outline = spline.SampleOutline(detail);
  DropRepeats(outline);
  // Early returns leave hasBounds false and the buffers empty, which marks a shape with nothing to
  // draw.
  if (outline.size() < 3 || !IsFinitePath(outline)) return g;
  if (SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
  if (std::fabs(SignedArea(outline)) < 1e-9) return g;
  g.outline = outline;

  // Fill: the outline triangulated, the texture tiled at its size in world units.
  OutlineShape shape;
  shape.outer = outline;
  Triangulation tri = TriangulatePolygon(shape);
  float ppu = fillPpu > 0 ? fillPpu : 100.0f;
  float tw = fillTexture && fillTexture->width() > 0 ? float(fillTexture->width()) : 1.0f;
  float th = fillTexture && fillTexture->height() > 0 ? float(fillTexture->height()) : 1.0f;
  g.fillVertices = tri.vertices;
  // Coordinates follow local position, so the tiling does not stretch with the shape: at 100
  // texels per unit, x = 4 on a texture 200 wide gives u = 2, the start of the third tile.
  for (const Vec2& v : tri.vertices) g.fillUv.push_back({v.x * ppu / tw, v.y * ppu / th});
  for (const auto& t : tri.triangles)
    for (int i : t) g.fillIndices.push_back(uint32_t(i));

  // Edge strip along each run of edges that face up.
  if (edgeTexture && edgeTexture->width() > 0 && edgeTexture->height() > 0 && edgeHeight > 0) {
    const size_t m = outline.size();
    // Comparing cosines avoids computing angles: 50 degrees gives about 0.64, so a normal 40
    // degrees off (0.77) passes and one 60 degrees off (0.5) fails.
    const float minUp = std::cos(math::Clamp(edgeUpAngle, 0.0f, 180.0f) * kDeg2Rad);
    std::vector<bool> up(m);
    for (size_t i = 0; i < m; ++i) {
      Vec2 d = (outline[(i + 1) % m] - outline[i]).Normalized();
      up[i] = -d.x >= minUp;  // outward normal (d.y, -d.x) of a counter-clockwise outline
    }
    // World length of one tile with the texture's proportions kept: 128 by 64 texels at height 0.5
    // repeats every 1 unit.
    float tileLength = edgeHeight * float(edgeTexture->width()) / float(edgeTexture->height());
    // Half a texel in from both rims, at the centres of the outer rows, so bilinear filtering does
    // not blend in the opposite rim of a repeating texture.
    float vInner = 0.5f / float(edgeTexture->height()), vOuter = 1.0f - vInner;
    float offset = math::ClampUnit(edgeOffset);
    size_t start = m;
    for (size_t i = 0; i < m; ++i)
      if (!up[i]) {
        start = i;
        break;
      }
    // With no edge to start after, the whole outline is one closed strip, mitred at the seam too.
    if (start == m) {
      AddEdgeRun(outline, 0, m, true, edgeHeight, offset, tileLength, vInner, vOuter, g);
    } else {
      // Walk once round, beginning after an edge that does not face up.
      size_t k = 1;
      // Starting after a non-upward edge keeps a run that crosses index 0 in one piece. With 5
      // edges of which 4, 0 and 1 face up, start is 2 and a single run of 3 begins at edge 4. The
      // step k = m returns to the start edge, which ends any run.
      while (k <= m) {
        size_t i = (start + k) % m;
        if (!up[i]) {
          ++k;
          continue;
        }
        size_t count = 0;
        while (k + count <= m && up[(start + k + count) % m]) ++count;
        AddEdgeRun(outline, i, count, false, edgeHeight, offset, tileLength, vInner, vOuter, g);
        k += count;
      }
    }
  }

  // Bounds of everything drawn.
  g.hasBounds = true;
  g.boundsMin = g.boundsMax = outline[0];
  auto grow = [&](const std::vector<Vec2>& pts) {
    for (const Vec2& p : pts) {
      g.boundsMin = {std::min(g.boundsMin.x, p.x), std::min(g.boundsMin.y, p.y)};
      g.boundsMax = {std::max(g.boundsMax.x, p.x), std::max(g.boundsMax.y, p.y)};
    }
  };
  grow(outline);
  // The strip reaches beyond the outline, so its vertices have to count as well.
  grow(g.edgeVertices);
  return g;
}

// Textures enter only by their size, since the geometry depends on nothing else about them;
// swapping in one of equal size causes no rebuild. Any new input to the builder must be added
// here, or changes to it go unnoticed.
SpriteShapeController::Key SpriteShapeController::CurrentKey() const {
  Key k;
  k.spline = spline;
  k.detail = splineDetail;
  k.fillPpu = fillPixelsPerUnit;
  k.edgeHeight = edgeHeight;
  k.edgeOffset = edgeOffset;
  k.edgeUpAngle = edgeUpAngle;
  if (const Texture* f = fillTexture.get()) {
    k.fillW = f->width();
    k.fillH = f->height();
  }
  if (const Texture* e = edgeTexture.get()) {
    k.hasEdge = true;
    k.edgeW = e->width();
    k.edgeH = e->height();
  }
  return k;
}

const SpriteShapeGeometry& SpriteShapeController::geometry() const {
  Key k = CurrentKey();
  if (!built_ || !(k == builtKey_)) {
    builtKey_ = std::move(k);
    RefreshGeometry();
  }
  return geometry_;
}

// Rebuilds without comparing, and records the key so the next geometry() call does not repeat the
// work. References from geometry() see the new contents.
void SpriteShapeController::RefreshGeometry() const {
  builtKey_ = CurrentKey();
  built_ = true;
  geometry_ = BuildSpriteShapeGeometry(spline, splineDetail, fillPixelsPerUnit, fillTexture.get(), edgeTexture.get(),
                                       edgeHeight, edgeOffset, edgeUpAngle);
}

}  // namespace engine
