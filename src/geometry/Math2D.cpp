#include "geometry/Math2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Extent {
  double minX = 1e10, minY = 1e10, maxX = -1e10, maxY = -1e10;
  void Add(const Vector2D& p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  engine::Rect ToRect() const {
    return {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(std::fabs(minX - maxX)),
            static_cast<float>(std::fabs(minY - maxY))};
  }
};

// Solves both segments' parameters; false when parallel or not meeting within both.
bool SegmentParameters(const Vector2D& a1, const Vector2D& a2, const Vector2D& b1, const Vector2D& b2, double& ua) {
  const double dax = a2.x - a1.x, day = a2.y - a1.y;
  const double dbx = b2.x - b1.x, dby = b2.y - b1.y;
  const double rx = a1.x - b1.x, ry = a1.y - b1.y;
  const double den = dby * dax - dbx * day;
  if (std::fabs(den) < 0.0001) return false;
  const double ub = (dax * ry - day * rx) / den;
  if (!(ub >= 0 && ub <= 1)) return false;
  ua = (dbx * ry - dby * rx) / den;
  return ua >= 0 && ua <= 1;
}

}  // namespace

namespace {

// GetQuad without branches: bit 0 set when x is not left of the axis, bit 1 when y is not
// below it.
inline int QuadOf(const Vector2D& axis, const Vector2D& vert) {
  static constexpr int kQuad[4] = {1, 2, 4, 3};
  return kQuad[int(!(vert.x < axis.x)) | (int(!(vert.y < axis.y)) << 1)];
}

}  // namespace

namespace {

// Quarter turns about `point` of the edges from `before` to corner `begin`, then on to corner
// end - 1: the quadrant rule's sum over those edges.
int WindingSteps(const Vector2D& point, const PointList& points, const Vector2D& before, size_t begin, size_t end) {
  int w = 0;
  const Vector2D* a = &before;
  int quadA = QuadOf(point, *a);
  for (size_t i = begin; i < end; ++i) {
    const Vector2D* b = points[i].get();
    const int quadB = QuadOf(point, *b);
    const int d = quadA - quadB;
    if (d == 2 || d == -2) {
      // Which side of the point the edge passes on decides the direction of the half turn.
      const double xi = b->x - (b->y - point.y) * (a->x - b->x) / (a->y - b->y);
      w += !(xi < point.x) ? d : -d;
    } else {
      // A step across the 4-1 boundary is one quarter turn the other way.
      w += d == 3 ? -1 : d == -3 ? 1 : d;
    }
    a = b;
    quadA = quadB;
  }
  return w;
}

}  // namespace

int Math2D::GetQuad(const Vector2D& axis, const Vector2D& vert) { return QuadOf(axis, vert); }

bool Math2D::PointInPoly(const Vector2D& point, const Polygon2D& poly) {
  const PointList& points = *poly.pointsList;
  const size_t n = points.size();
  if (n < 3) return false;
  const int w = WindingSteps(point, points, *points[n - 1], 0, n);
  return w == 4 || w == -4;
}

Vector2DPtr Math2D::GetPointLineIntersectLine(const Pair2D& lineA, const Pair2D& lineB) {
  Vector2D hit;
  if (!SegmentIntersection(*lineA.A, *lineA.B, *lineB.A, *lineB.B, hit)) return nullptr;
  return std::make_shared<Vector2D>(hit);
}

bool Math2D::SegmentIntersection(const Vector2D& a1, const Vector2D& a2, const Vector2D& b1, const Vector2D& b2,
                                 Vector2D& out) {
  double ua = 0;
  if (!SegmentParameters(a1, a2, b1, b2, ua)) return false;
  out = Vector2D(a1.x + ua * (a2.x - a1.x), a1.y + ua * (a2.y - a1.y));
  return true;
}

bool Math2D::LineIntersectLine(const Pair2D& lineA, const Pair2D& lineB) {
  return SegmentsIntersect(*lineA.A, *lineA.B, *lineB.A, *lineB.B);
}

bool Math2D::SegmentsIntersect(const Vector2D& a1, const Vector2D& a2, const Vector2D& b1, const Vector2D& b2) {
  double ua = 0;
  return SegmentParameters(a1, a2, b1, b2, ua);
}

bool Math2D::PolyIntersectPoly(const Polygon2D& polyA, const Polygon2D& polyB) {
  // Closed edges in Pair2D::GetList order: (last, first), (p0, p1), ...
  const PointList& a = *polyA.pointsList;
  const PointList& b = *polyB.pointsList;
  const size_t na = a.size(), nb = b.size();
  if (na == 0 || nb == 0) return false;

  // Edge pairs whose boxes are apart by more than any rounding could bridge cannot meet;
  // they are skipped before the exact test.
  struct Box {
    double minX, minY, maxX, maxY;
  };
  double extent = 1;
  const auto boxOf = [&extent](const Vector2D& p, const Vector2D& q) {
    extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    return Box{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
  };
  // The outlines' own boxes first: apart by more than the margin, no pair of edges can meet
  // (the answer the edge pairs would give, without their boxes).
  const auto wholeBox = [&](const PointList& points) {
    Box box{1e300, 1e300, -1e300, -1e300};
    for (const auto& p : points) {
      const Box one = boxOf(*p, *p);
      box = {std::min(box.minX, one.minX), std::min(box.minY, one.minY), std::max(box.maxX, one.maxX),
             std::max(box.maxY, one.maxY)};
    }
    return box;
  };
  const Box wholeA = wholeBox(a), wholeB = wholeBox(b);
  const double margin = extent * 1e-9;
  if (wholeA.maxX + margin < wholeB.minX || wholeB.maxX + margin < wholeA.minX || wholeA.maxY + margin < wholeB.minY ||
      wholeB.maxY + margin < wholeA.minY)
    return false;
  std::vector<Box> boxesB(nb);
  for (size_t j = 0; j < nb; ++j) boxesB[j] = boxOf(*b[j == 0 ? nb - 1 : j - 1], *b[j]);
  const auto apart = [margin](const Box& p, const Box& q) {
    return p.maxX + margin < q.minX || q.maxX + margin < p.minX || p.maxY + margin < q.minY || q.maxY + margin < p.minY;
  };

  // A's edges in runs, each with the box around its edges' boxes: an edge of B apart from
  // the run's box is apart from every edge in it.
  constexpr size_t kRun = 16;
  Box boxesA[kRun];
  for (size_t i0 = 0; i0 < na; i0 += kRun) {
    const size_t count = std::min(kRun, na - i0);
    Box run{1e300, 1e300, -1e300, -1e300};
    for (size_t k = 0; k < count; ++k) {
      const size_t i = i0 + k;
      boxesA[k] = boxOf(*a[i == 0 ? na - 1 : i - 1], *a[i]);
      run = {std::min(run.minX, boxesA[k].minX), std::min(run.minY, boxesA[k].minY), std::max(run.maxX, boxesA[k].maxX),
             std::max(run.maxY, boxesA[k].maxY)};
    }
    for (size_t j = 0; j < nb; ++j) {
      const Box& boxB = boxesB[j];
      if (apart(run, boxB)) continue;
      for (size_t k = 0; k < count; ++k) {
        if (apart(boxesA[k], boxB)) continue;
        const size_t i = i0 + k;
        if (SegmentsIntersect(*a[i == 0 ? na - 1 : i - 1], *a[i], *b[j == 0 ? nb - 1 : j - 1], *b[j])) return true;
      }
    }
  }
  return false;
}

namespace {
struct PointBox {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  explicit PointBox(const PointList& points) {
    for (const auto& p : points) {
      minX = std::min(minX, p->x);
      minY = std::min(minY, p->y);
      maxX = std::max(maxX, p->x);
      maxY = std::max(maxY, p->y);
    }
  }
  // Some point of `inner` lies strictly outside this box: it is outside the outline too.
  bool Escapes(const PointBox& inner) const {
    return inner.minX < minX || inner.minY < minY || inner.maxX > maxX || inner.maxY > maxY;
  }
  // Apart by more than rounding could bridge: no edges meet and neither outline holds the other.
  bool ApartFrom(const PointBox& o) const {
    const double slack = 1e-9 * std::max({1.0, std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)});
    return o.minX > maxX + slack || o.maxX < minX - slack || o.minY > maxY + slack || o.maxY < minY - slack;
  }
};
}  // namespace

namespace {

// The winding test of PointInPoly for many points about one long outline. Its edges are
// taken in runs, each with the box of the run's corners (the corner before its first edge
// included). Where a run lies wholly below, above, right or left of the point, every corner
// of it is in one of two neighbouring quadrants, so no step of it is diagonal and its steps
// add up to the difference between its first and last corner's quadrant (left of the point,
// with the upper-left quadrant counted as 0, as the step across the left side counts it):
// the same whole number the edges give one by one.
class WindingRuns {
 public:
  static constexpr size_t kRun = 16;

  explicit WindingRuns(const PointList& points) : points_(points) {
    const size_t n = points.size();
    for (size_t i0 = 0; i0 < n; i0 += kRun) {
      Run r{i0, std::min(n, i0 + kRun), 1e300, 1e300, -1e300, -1e300};
      const auto add = [&](const Vector2D& v) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) usable_ = false;
        r.minX = std::min(r.minX, v.x);
        r.minY = std::min(r.minY, v.y);
        r.maxX = std::max(r.maxX, v.x);
        r.maxY = std::max(r.maxY, v.y);
      };
      add(*points[(i0 + n - 1) % n]);
      for (size_t i = i0; i < r.end; ++i) add(*points[i]);
      runs_.push_back(r);
    }
  }
  // False when some corner is not a finite number (PointInPoly then answers alone).
  bool usable() const { return usable_; }

  bool Inside(const Vector2D& point) const {
    const size_t n = points_.size();
    int w = 0;
    for (const Run& r : runs_) {
      const Vector2D& first = *points_[(r.begin + n - 1) % n];
      const Vector2D& last = *points_[r.end - 1];
      if (r.maxY < point.y || r.minY >= point.y || r.minX >= point.x) {
        w += QuadOf(point, first) - QuadOf(point, last);
        continue;
      }
      if (r.maxX < point.x) {
        const auto left = [&](const Vector2D& v) { return QuadOf(point, v) == 4 ? 0 : 1; };
        w += left(first) - left(last);
        continue;
      }
      w += WindingSteps(point, points_, first, r.begin, r.end);
    }
    return w == 4 || w == -4;
  }

 private:
  struct Run {
    size_t begin, end;  // edges (corner i - 1, corner i) for i in [begin, end)
    double minX, minY, maxX, maxY;
  };
  const PointList& points_;
  std::vector<Run> runs_;
  bool usable_ = true;
};

// Outlines shorter than this are tested edge by edge.
constexpr size_t kWindingRunsFrom = 64;

}  // namespace

bool Math2D::PolyInPoly(const Polygon2D& polyA, const Polygon2D& polyB) {
  // An empty outline is inside nothing (rather than vacuously inside everything).
  if (polyB.pointsList->empty()) return false;
  // A point outside A's box is outside A: the quick answer for most outline pairs.
  if (PointBox(*polyA.pointsList).Escapes(PointBox(*polyB.pointsList))) return false;
  const PointList& a = *polyA.pointsList;
  if (a.size() >= kWindingRunsFrom && polyB.pointsList->size() > 1) {
    const WindingRuns runs(a);
    if (runs.usable()) {
      for (const auto& p : *polyB.pointsList)
        if (!runs.Inside(*p)) return false;
      return !PolyIntersectPoly(polyA, polyB);
    }
  }
  for (const auto& p : *polyB.pointsList)
    if (!PointInPoly(*p, polyA)) return false;
  return !PolyIntersectPoly(polyA, polyB);
}

bool Math2D::PolyCollidePoly(const Polygon2D& polyA, const Polygon2D& polyB) {
  if (polyA.pointsList->empty() || polyB.pointsList->empty()) return false;
  if (PointBox(*polyA.pointsList).ApartFrom(PointBox(*polyB.pointsList))) return false;
  return PolyIntersectPoly(polyA, polyB) || PolyInPoly(polyA, polyB) || PolyInPoly(polyB, polyA);
}

engine::Rect Math2D::GetBounds(const PointList& pointsList) {
  Extent e;
  for (const auto& p : pointsList) e.Add(*p);
  return e.ToRect();
}

engine::Rect Math2D::GetBounds(const Pair2D& pair) {
  Extent e;
  e.Add(*pair.A);
  e.Add(*pair.B);
  return e.ToRect();
}
