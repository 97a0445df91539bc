#include "engine/physics/SelfIntersection.h"

#include "engine/shape/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/physics/PathCleaner.h"

namespace engine {
namespace {

struct Edge {
  Vec2 a, b;
  float minX, maxX, minY, maxY;
  int index;  // edge index within the edge list's path (edge i runs from corner i to i + 1)
};

double Orientation(Vec2 o, Vec2 a, Vec2 b) {
  return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

bool CrossProperly(const Edge& e, const Edge& f) {
  const double d1 = Orientation(e.a, e.b, f.a), d2 = Orientation(e.a, e.b, f.b);
  const double d3 = Orientation(f.a, f.b, e.a), d4 = Orientation(f.a, f.b, e.b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

void AddEdges(const Path& ring, std::vector<Edge>& edges) {
  for (size_t i = 0; i < ring.size(); ++i) {
    const Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
    edges.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), int(i)});
  }
}

bool CloserThan(const Edge& e, const Edge& f, double clearance2) {
  return SquaredSegmentDistance(e.a, f.a, f.b) < clearance2 ||
         SquaredSegmentDistance(e.b, f.a, f.b) < clearance2 ||
         SquaredSegmentDistance(f.a, e.a, e.b) < clearance2 ||
         SquaredSegmentDistance(f.b, e.a, e.b) < clearance2;
}

// The first pair of edges found by a sweep along x that cross properly or, with a clearance
// and the edges of one ring of `ringSize` edges, come closer than the clearance without
// being neighbours.
bool FindCrossing(std::vector<Edge>& edges, const Edge*& first, const Edge*& second, float clearance = 0,
                  int ringSize = 0) {
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.minX < r.minX; });
  const double clearance2 = double(clearance) * clearance;
  std::vector<const Edge*> active;
  for (const Edge& e : edges) {
    size_t kept = 0;
    for (const Edge* f : active) {
      if (f->maxX + clearance < e.minX) continue;  // ends before this one starts: never needed again
      active[kept++] = f;
      if (f->maxY + clearance < e.minY || f->minY - clearance > e.maxY) continue;
      bool hit = CrossProperly(e, *f);
      if (!hit && clearance > 0) {
        const int gap = std::abs(e.index - f->index);
        hit = gap != 1 && gap != ringSize - 1 && CloserThan(e, *f, clearance2);
      }
      if (hit) {
        first = f;
        second = &e;
        return true;
      }
    }
    active.resize(kept);
    active.push_back(&e);
  }
  return false;
}

Vec2 CrossingPoint(const Edge& e, const Edge& f) {
  const double d1 = Orientation(f.a, f.b, e.a), d2 = Orientation(f.a, f.b, e.b);
  const double t = d1 / (d1 - d2);
  return {float(e.a.x + t * (double(e.b.x) - e.a.x)), float(e.a.y + t * (double(e.b.y) - e.a.y))};
}

}  // namespace

bool HasCrossingEdges(const OutlineShape& shape) {
  std::vector<Edge> edges;
  AddEdges(shape.outer, edges);
  for (const Path& hole : shape.holes) AddEdges(hole, edges);
  const Edge *first, *second;
  return FindCrossing(edges, first, second);
}

bool PathCrossesItself(const Path& path, float clearance) {
  if (path.size() < 3) return false;
  std::vector<Edge> edges;
  AddEdges(path, edges);
  const Edge *first, *second;
  return FindCrossing(edges, first, second, clearance, static_cast<int>(path.size()));
}

std::vector<Path> SplitAtSelfCrossings(const Path& path, float minDistance, int* crossings) {
  std::vector<Path> loops;
  std::vector<Path> pending = {path};
  std::vector<Edge> edges;
  // Each split removes a crossing; the cap only guards against rounding that keeps making new ones.
  int splitsLeft = 4 * static_cast<int>(path.size()) + 16;
  while (!pending.empty()) {
    Path loop = CleanClosedPath(pending.back(), minDistance);
    pending.pop_back();
    if (loop.size() < 3) continue;
    edges.clear();
    AddEdges(loop, edges);
    const Edge *e, *f;
    if (!FindCrossing(edges, e, f)) {
      // Only a loop that does not cross itself has a meaningful area (a figure eight has none).
      if (std::fabs(SignedArea(loop)) > double(minDistance) * minDistance) loops.push_back(std::move(loop));
      continue;
    }
    if (crossings) ++*crossings;
    if (--splitsLeft < 0) continue;  // give up on this loop rather than return it crossing
    const Vec2 x = CrossingPoint(*e, *f);
    const size_t n = loop.size();
    const size_t i = std::min(e->index, f->index), j = std::max(e->index, f->index);
    Path inner = {x}, outer = {x};
    for (size_t k = i + 1; k <= j; ++k) inner.push_back(loop[k]);
    for (size_t k = j + 1; k < n + i + 1; ++k) outer.push_back(loop[k % n]);
    pending.push_back(std::move(inner));
    pending.push_back(std::move(outer));
  }
  return loops;
}

}  // namespace engine
