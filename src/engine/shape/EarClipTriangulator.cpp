#include "engine/shape/EarClipTriangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

struct Node {
  double x, y;
  int id;  // index into Triangulation::vertices; bridge copies share their original's id
  int prev, next;
};

class EarClipper {
 public:
  explicit EarClipper(Triangulation& out) : out_(out) {}

  void Run(const OutlineShape& shape) {
    out_.vertices = shape.outer;
    for (const Path& hole : shape.holes) out_.vertices.insert(out_.vertices.end(), hole.begin(), hole.end());
    if (shape.outer.size() < 3) return;

    PathBounds bounds = BoundsOf(out_.vertices);
    const double extent = std::max<double>(bounds.max.x - bounds.min.x, bounds.max.y - bounds.min.y);
    epsilon_ = 1e-12 * extent * extent;

    int ring = AddRing(shape.outer, 0);
    int firstId = static_cast<int>(shape.outer.size());
    // Holes by their rightmost corner, rightmost first: a bridge running right from a hole
    // can then only meet the outer ring or holes already joined to it.
    struct PendingHole {
      int rightmost;
      double x;
    };
    std::vector<PendingHole> holes;
    for (const Path& hole : shape.holes) {
      if (hole.size() >= 3) {
        const int start = AddRing(hole, firstId);
        int best = start;
        for (int n = nodes_[start].next; n != start; n = nodes_[n].next)
          if (nodes_[n].x > nodes_[best].x || (nodes_[n].x == nodes_[best].x && nodes_[n].y < nodes_[best].y)) best = n;
        holes.push_back({best, nodes_[best].x});
      }
      firstId += static_cast<int>(hole.size());
    }
    std::stable_sort(holes.begin(), holes.end(), [](const PendingHole& a, const PendingHole& b) { return a.x > b.x; });
    for (const PendingHole& hole : holes) {
      const int target = FindBridgeTarget(hole.rightmost, ring);
      if (target < 0) {
        ++out_.holesSkipped;
        continue;
      }
      Bridge(target, hole.rightmost);
    }
    ClipEars(ring);
  }

 private:
  int AddRing(const Path& path, int firstId) {
    const int start = static_cast<int>(nodes_.size());
    const int n = static_cast<int>(path.size());
    for (int i = 0; i < n; ++i)
      nodes_.push_back({path[i].x, path[i].y, firstId + i, start + (i + n - 1) % n, start + (i + 1) % n});
    return start;
  }

  static double Cross(const Node& o, const Node& a, const Node& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  }
  static bool SamePlace(const Node& a, const Node& b) { return a.x == b.x && a.y == b.y; }

  // Inside or on the boundary of triangle a, b, c, whatever its winding.
  static bool InTriangle(const Node& a, const Node& b, const Node& c, const Node& p) {
    const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
  }

  // Whether the direction from node a towards point b starts inside the polygon at a.
  bool LocallyInside(int a, const Node& b) const {
    const Node& n = nodes_[a];
    const Node& prev = nodes_[n.prev];
    const Node& next = nodes_[n.next];
    if (Cross(prev, n, next) >= 0) return Cross(n, next, b) >= 0 && Cross(n, b, prev) >= 0;
    return !(Cross(n, prev, b) > 0 && Cross(n, b, next) > 0);
  }

  // A corner of the ring that hole corner m can see along a ray to +x (or near it), or -1.
  int FindBridgeTarget(int m, int ring) const {
    const Node& h = nodes_[m];
    double nearestX = std::numeric_limits<double>::infinity();
    int candidate = -1;
    int p = ring;
    do {
      const Node& a = nodes_[p];
      const Node& b = nodes_[a.next];
      if (a.y != b.y && (a.y <= h.y) == (h.y <= b.y)) {
        const double x = a.x + (h.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x >= h.x && x < nearestX) {
          nearestX = x;
          if (a.y == h.y) candidate = p;
          else if (b.y == h.y) candidate = a.next;
          else candidate = a.x > b.x ? p : a.next;
        }
      } else if (a.y == h.y && a.x >= h.x && a.x < nearestX) {
        nearestX = a.x;
        candidate = p;
      }
      p = a.next;
    } while (p != ring);
    if (candidate < 0) return -1;

    // Corners inside the triangle (hole corner, ray hit, candidate) may hide the candidate:
    // take the one at the smallest angle from the ray instead.
    const Node hit{nearestX, h.y, -1, -1, -1};
    const Node c = nodes_[candidate];
    int best = candidate;
    double bestTan = c.x > h.x ? std::fabs(c.y - h.y) / (c.x - h.x) : std::numeric_limits<double>::infinity();
    double bestDist = (c.x - h.x) * (c.x - h.x) + (c.y - h.y) * (c.y - h.y);
    if (!LocallyInside(candidate, h)) bestTan = std::numeric_limits<double>::infinity();
    p = ring;
    do {
      const Node& r = nodes_[p];
      if (p != candidate && r.x >= h.x && !SamePlace(r, h) && InTriangle(h, hit, c, r) && LocallyInside(p, h)) {
        const double tan = r.x > h.x ? std::fabs(r.y - h.y) / (r.x - h.x) : std::numeric_limits<double>::infinity();
        const double dist = (r.x - h.x) * (r.x - h.x) + (r.y - h.y) * (r.y - h.y);
        if (tan < bestTan || (tan == bestTan && dist < bestDist)) {
          best = p;
          bestTan = tan;
          bestDist = dist;
        }
      }
      p = r.next;
    } while (p != ring);
    // A corner repeated by an earlier bridge: use the copy whose corner the bridge enters.
    if (!LocallyInside(best, h)) {
      p = ring;
      do {
        if (p != best && SamePlace(nodes_[p], nodes_[best]) && LocallyInside(p, h)) return p;
        p = nodes_[p].next;
      } while (p != ring);
    }
    return best;
  }

  // Joins the hole ring through m into the outer ring at p: p, m, ..., m', p', p.next.
  void Bridge(int p, int m) {
    const int pNext = nodes_[p].next;
    const int mPrev = nodes_[m].prev;
    const int p2 = static_cast<int>(nodes_.size());
    nodes_.push_back(nodes_[p]);
    const int m2 = static_cast<int>(nodes_.size());
    nodes_.push_back(nodes_[m]);
    nodes_[p].next = m;
    nodes_[m].prev = p;
    nodes_[mPrev].next = m2;
    nodes_[m2].prev = mPrev;
    nodes_[m2].next = p2;
    nodes_[p2].prev = m2;
    nodes_[p2].next = pNext;
    nodes_[pNext].prev = p2;
  }

  void Unlink(int n) {
    nodes_[nodes_[n].prev].next = nodes_[n].next;
    nodes_[nodes_[n].next].prev = nodes_[n].prev;
  }

  bool IsEar(int ear) const {
    const Node& a = nodes_[nodes_[ear].prev];
    const Node& b = nodes_[ear];
    const Node& c = nodes_[b.next];
    if (Cross(a, b, c) <= epsilon_) return false;
    for (int p = c.next; p != b.prev; p = nodes_[p].next) {
      const Node& q = nodes_[p];
      if (SamePlace(q, a) || SamePlace(q, b) || SamePlace(q, c)) continue;
      if (InTriangle(a, b, c, q)) return false;
    }
    return true;
  }

  void Emit(int ear) {
    const Node& b = nodes_[ear];
    out_.triangles.push_back({nodes_[b.prev].id, b.id, nodes_[b.next].id});
  }

  // Drops repeated corners and corners on a straight line (no area lost); true if any went.
  bool DropFlatCorners(int& start, int& count) {
    bool dropped = false;
    int n = start;
    for (int steps = count; steps > 0 && count > 2; --steps) {
      const int next = nodes_[n].next;
      const Node& a = nodes_[nodes_[n].prev];
      if (SamePlace(nodes_[n], nodes_[next]) || std::fabs(Cross(a, nodes_[n], nodes_[next])) <= epsilon_) {
        Unlink(n);
        --count;
        dropped = true;
        if (n == start) start = next;
      }
      n = next;
    }
    return dropped;
  }

  void ClipEars(int start) {
    int count = 1;
    for (int n = nodes_[start].next; n != start; n = nodes_[n].next) ++count;

    int ear = start, stop = start;
    while (count > 3) {
      if (IsEar(ear)) {
        Emit(ear);
        const int next = nodes_[ear].next;
        Unlink(ear);
        --count;
        ear = stop = next;
        continue;
      }
      ear = nodes_[ear].next;
      if (ear != stop) continue;

      // A whole round without an ear: first drop what adds no area, then force a clip.
      if (DropFlatCorners(ear, count)) {
        stop = ear;
        continue;
      }
      int best = -1;
      double bestArea = epsilon_;
      int n = ear;
      for (int steps = 0; steps < count; ++steps, n = nodes_[n].next) {
        const double area = Cross(nodes_[nodes_[n].prev], nodes_[n], nodes_[nodes_[n].next]);
        if (area > bestArea) {
          bestArea = area;
          best = n;
        }
      }
      if (best < 0) {
        out_.incomplete = true;
        return;
      }
      ++out_.forcedClips;
      Emit(best);
      ear = stop = nodes_[best].next;
      Unlink(best);
      --count;
    }
    if (count == 3 && Cross(nodes_[nodes_[ear].prev], nodes_[ear], nodes_[nodes_[ear].next]) > epsilon_) Emit(ear);
  }

  Triangulation& out_;
  std::vector<Node> nodes_;
  double epsilon_ = 0;
};

}  // namespace

Triangulation TriangulatePolygon(const OutlineShape& shape) {
  Triangulation result;
  EarClipper(result).Run(shape);
  return result;
}

}  // namespace engine
