/*
 * Triangulates an outline with holes through the GEOS C API and accepts the answer only when its
 * area checks out. TriangulateConstrained closes each TriRing into a GEOS ring, builds one polygon
 * from them, tests its validity, triangulates it and copies the corners back. The GEOS calls share
 * a per-thread context whose error handler stores the last message, which several failure results
 * quote. Raw rings are freed by hand until the polygon takes them over; from then on smart
 * pointers free the geometry.
 */
#include "geometry/ConstrainedTriangulation.h"

#include <geos_c.h>

#include <cmath>
#include <cstdarg>
#include <memory>

namespace plexal {
namespace {

// One GEOS context per thread, with its last error message.
struct GeosContext {
  GEOSContextHandle_t handle = nullptr;
  std::string lastError;

  GeosContext() {
    handle = GEOS_init_r();
    GEOSContext_setErrorMessageHandler_r(handle, &GeosContext::OnError, this);
    GEOSContext_setNoticeMessageHandler_r(handle, &GeosContext::OnNotice, this);
  }
  ~GeosContext() { GEOS_finish_r(handle); }
  // GEOS keeps the object's address as handler data, and the destructor finishes the handle, so a
  // copy would leave messages going to the first object and finish the handle twice.
  GeosContext(const GeosContext&) = delete;
  GeosContext& operator=(const GeosContext&) = delete;

  static void OnError(const char* message, void* self) {
    static_cast<GeosContext*>(self)->lastError = message ? message : "unknown error";
  }
  static void OnNotice(const char*, void*) {}
};

GeosContext& Context() {
  thread_local GeosContext context;
  return context;
}

struct GeometryDeleter {
  GEOSContextHandle_t handle;
  void operator()(GEOSGeometry* g) const {
    if (g) GEOSGeom_destroy_r(handle, g);
  }
};
using GeometryPtr = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

// A closed ring of `ring`'s points; null (with the context's error) when GEOS refuses it.
GEOSGeometry* MakeRing(GEOSContextHandle_t h, const TriRing& ring) {
  // The ring must not be empty, because i % n below divides by its size; the caller admits only
  // three points or more. With n = 3 the loop writes points 0, 1, 2, 0, which gives GEOS the
  // explicitly repeated closing point it demands.
  const unsigned n = static_cast<unsigned>(ring.size());
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, n + 1, 2);
  if (!seq) return nullptr;
  for (unsigned i = 0; i <= n; ++i) {
    const TriPoint& p = ring[i % n];
    GEOSCoordSeq_setXY_r(h, seq, i, p.x, p.y);
  }
  return GEOSGeom_createLinearRing_r(h, seq);  // takes the sequence, also on failure
}

// Area of a ring; `magnitude` grows by the size of the terms summed, which bounds the
// rounding error of the sum.
double RingArea(const TriRing& ring, double& magnitude) {
  // Shoelace sum over the edges from j to i, where j starts at the last point so that the closing
  // edge is included. The absolute value at the end makes the result independent of the ring's
  // winding.
  double sum = 0;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double a = ring[j].x * ring[i].y, b = ring[i].x * ring[j].y;
    sum += a - b;
    magnitude += 0.5 * (std::fabs(a) + std::fabs(b));
  }
  return std::fabs(sum) * 0.5;
}

double SignedArea(const TriTriangle& t) {
  return 0.5 * ((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y));
}

TriangulationResult Fail(std::string why) {
  TriangulationResult r;
  r.error = std::move(why);
  return r;
}

}  // namespace

TriangulationResult TriangulateConstrained(const TriRing& outline, const std::vector<TriRing>& holes) {
  if (outline.size() < 3) return Fail("outline has fewer than three points");
  for (const TriPoint& p : outline)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return Fail("outline has a point that is not finite");

  GeosContext& context = Context();
  GEOSContextHandle_t h = context.handle;
  // Cleared so that a message quoted below comes from this call and not from an earlier one on the
  // same thread.
  context.lastError.clear();

  GEOSGeometry* shell = MakeRing(h, outline);
  if (!shell) return Fail("outline refused: " + context.lastError);

  std::vector<GEOSGeometry*> rings;
  double magnitude = 0;
  const double outlineArea = RingArea(outline, magnitude);
  double holesArea = 0;
  for (const TriRing& hole : holes) {
    if (hole.size() < 3) continue;
    bool finite = true;
    for (const TriPoint& p : hole) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    GEOSGeometry* ring = finite ? MakeRing(h, hole) : nullptr;
    if (!ring) {
      // No polygon owns the rings yet, so the ones collected so far and the shell must be
      // destroyed here before returning.
      for (GEOSGeometry* g : rings) GEOSGeom_destroy_r(h, g);
      GEOSGeom_destroy_r(h, shell);
      return Fail("hole refused: " + (finite ? context.lastError : std::string("a point is not finite")));
    }
    rings.push_back(ring);
    holesArea += RingArea(hole, magnitude);
  }

  // The polygon takes ownership of the shell and of each hole ring; only the pointer array stays
  // with the vector. Neither may be destroyed separately after this call.
  GeometryPtr polygon(GEOSGeom_createPolygon_r(h, shell, rings.data(), static_cast<unsigned>(rings.size())),
                      GeometryDeleter{h});
  if (!polygon) return Fail("polygon refused: " + context.lastError);

  // GEOS answers 1 for valid, 0 for invalid and 2 for an exception, so comparing with 1 refuses
  // the last two alike.
  if (GEOSisValid_r(h, polygon.get()) != 1) {
    std::string reason = "invalid polygon";
    if (char* text = GEOSisValidReason_r(h, polygon.get())) {
      reason += std::string(" (") + text + ")";
      GEOSFree_r(h, text);
    }
    return Fail(reason);
  }

  GeometryPtr result(GEOSConstrainedDelaunayTriangulation_r(h, polygon.get()), GeometryDeleter{h});
  if (!result) return Fail("triangulation failed: " + context.lastError);

  TriangulationResult out;
  const int count = GEOSGetNumGeometries_r(h, result.get());
  out.triangles.reserve(count > 0 ? count : 0);
  double trianglesArea = 0;
  for (int i = 0; i < count; ++i) {
    // The triangle, its ring and its sequence are borrowed from the result collection, so they are
    // not freed here and must not outlive it.
    const GEOSGeometry* tri = GEOSGetGeometryN_r(h, result.get(), i);
    const GEOSGeometry* ring = tri ? GEOSGetExteriorRing_r(h, tri) : nullptr;
    const GEOSCoordSequence* seq = ring ? GEOSGeom_getCoordSeq_r(h, ring) : nullptr;
    unsigned size = 0;
    if (!seq || !GEOSCoordSeq_getSize_r(h, seq, &size) || size < 3) return Fail("triangulation gave a broken triangle");
    TriTriangle t;
    for (unsigned k = 0; k < 3; ++k) GEOSCoordSeq_getXY_r(h, seq, k, &t[k].x, &t[k].y);
    // Swapping two corners reverses the winding: (0,0), (0,1), (1,0) has signed area -0.5 and
    // becomes +0.5. The sum below therefore adds only non-negative areas.
    if (SignedArea(t) < 0) std::swap(t[1], t[2]);
    trianglesArea += SignedArea(t);
    out.triangles.push_back(t);
  }

  // A valid polygon's triangles cover exactly its area; anything else is a wrong answer.
  const double expected = outlineArea - holesArea;
  // The unit square at the origin has magnitude 1 and tolerance 1e-9. Moved to (1000, 1000) its
  // area is still 1, but the summed products reach about 4e6 and the tolerance about 0.004.
  const double tolerance = 1e-9 * magnitude;
  if (out.triangles.empty() || std::fabs(trianglesArea - expected) > tolerance)
    return Fail("triangulation does not cover the polygon");
  out.ok = true;
  return out;
}

}  // namespace plexal
