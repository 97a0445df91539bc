#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace engine {
namespace {

using Piece = std::vector<int>;  // vertex indices, counter-clockwise

uint64_t EdgeKey(int from, int to) { return (uint64_t(uint32_t(from)) << 32) | uint32_t(to); }

// Turn at b on the way a -> b -> c, scaled to the sine of the angle.
double TurnSine(Vec2 a, Vec2 b, Vec2 c) {
  const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
  const double vx = double(c.x) - b.x, vy = double(c.y) - b.y;
  const double lengths = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
  return lengths > 0 ? (ux * vy - uy * vx) / lengths : 0;
}

constexpr double kStraight = 1e-6;  // |sine| below this is a straight corner

class Merger {
 public:
  Merger(const std::vector<Vec2>& vertices, int maxVertices) : vertices_(vertices), maxVertices_(maxVertices) {}

  std::vector<Path> Run(const std::vector<std::array<int, 3>>& triangles) {
    for (const auto& t : triangles) {
      pieces_.push_back({t[0], t[1], t[2]});
      alive_.push_back(true);
    }
    for (int p = 0; p < static_cast<int>(pieces_.size()); ++p) Register(p);

    // Longest shared edges first: removing them tends to leave fewer, fatter pieces.
    struct Diagonal {
      int from, to;
      double length2;
    };
    std::vector<Diagonal> diagonals;
    for (const auto& [key, piece] : owner_) {
      const int from = int(uint32_t(key >> 32)), to = int(uint32_t(key));
      if (from < to && owner_.count(EdgeKey(to, from))) {
        diagonals.push_back({from, to, (vertices_[from] - vertices_[to]).SqrLength()});
      }
    }
    std::sort(diagonals.begin(), diagonals.end(), [](const Diagonal& a, const Diagonal& b) {
      return a.length2 != b.length2 ? a.length2 > b.length2 : (a.from != b.from ? a.from < b.from : a.to < b.to);
    });
    for (const Diagonal& d : diagonals) TryMerge(d.from, d.to);

    std::vector<Path> out;
    for (size_t p = 0; p < pieces_.size(); ++p) {
      if (!alive_[p]) continue;
      Path& path = out.emplace_back();
      for (int v : pieces_[p]) path.push_back(vertices_[v]);
    }
    return out;
  }

 private:
  void Register(int p) {
    const Piece& piece = pieces_[p];
    for (size_t i = 0; i < piece.size(); ++i) owner_[EdgeKey(piece[i], piece[(i + 1) % piece.size()])] = p;
  }
  void Unregister(int p) {
    const Piece& piece = pieces_[p];
    for (size_t i = 0; i < piece.size(); ++i) {
      auto it = owner_.find(EdgeKey(piece[i], piece[(i + 1) % piece.size()]));
      if (it != owner_.end() && it->second == p) owner_.erase(it);
    }
  }

  void TryMerge(int from, int to) {
    const auto forward = owner_.find(EdgeKey(from, to));
    const auto backward = owner_.find(EdgeKey(to, from));
    if (forward == owner_.end() || backward == owner_.end()) return;
    const int p = forward->second, q = backward->second;
    if (p == q || !alive_[p] || !alive_[q]) return;

    // p runs from -> to; q runs to -> from. Union: p from `to` round to `from`, then q from
    // after `from` round to before `to`.
    const Piece& a = pieces_[p];
    const Piece& b = pieces_[q];
    const size_t ia = std::find(a.begin(), a.end(), to) - a.begin();
    const size_t ib = std::find(b.begin(), b.end(), from) - b.begin();
    Piece merged;
    for (size_t k = 0; k < a.size(); ++k) merged.push_back(a[(ia + k) % a.size()]);
    for (size_t k = 1; k + 1 < b.size(); ++k) merged.push_back(b[(ib + k) % b.size()]);

    // A corner used twice would make a pinched piece.
    Piece sorted = merged;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return;

    // Only the two joints can turn the wrong way; straight joints are dropped.
    Piece result;
    const size_t n = merged.size();
    for (size_t k = 0; k < n; ++k) {
      const int v = merged[k];
      if (v != from && v != to) {
        result.push_back(v);
        continue;
      }
      const double turn = TurnSine(vertices_[merged[(k + n - 1) % n]], vertices_[v], vertices_[merged[(k + 1) % n]]);
      if (turn < -kStraight) return;
      if (turn > kStraight) result.push_back(v);
    }
    if (static_cast<int>(result.size()) > maxVertices_ || result.size() < 3) return;

    Unregister(p);
    Unregister(q);
    alive_[q] = false;
    pieces_[p] = std::move(result);
    Register(p);
  }

  const std::vector<Vec2>& vertices_;
  int maxVertices_;
  std::vector<Piece> pieces_;
  std::vector<bool> alive_;
  std::unordered_map<uint64_t, int> owner_;  // directed edge -> piece that has it
};

}  // namespace

ConvexDecomposition DecomposeConvex(const OutlineShape& shape, int maxVertices) {
  ConvexDecomposition result;
  result.triangulation = TriangulatePolygon(shape);
  result.pieces = Merger(result.triangulation.vertices, std::max(maxVertices, 3)).Run(result.triangulation.triangles);
  return result;
}

}  // namespace engine
