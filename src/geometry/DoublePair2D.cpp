/*
 * Builds predecessor, vertex, successor triples from a point list read as closed. GetList takes
 * the neighbours at the position FirstOccurrences reports, which identifies points by object and
 * not by coordinates.
 */
#include "geometry/DoublePair2D.h"

#include <algorithm>

namespace plexal {

std::vector<size_t> FirstOccurrences(const PointList& list) {
  const size_t n = list.size();
  std::vector<size_t> first(n);
  if (n <= 64) {
    for (size_t i = 0; i < n; ++i) {
      // The scan needs no bound, since it stops at j == i at the latest.
      size_t j = 0;
      while (list[j] != list[i]) ++j;
      first[i] = j;
    }
    return first;
  }
  // Longer lists: sort positions by object, then each run of one object takes its first.
  std::vector<std::pair<const Vector2D*, size_t>> byObject(n);
  for (size_t i = 0; i < n; ++i) byObject[i] = {list[i].get(), i};
  std::sort(byObject.begin(), byObject.end());
  for (size_t k = 0; k < n; ++k) {
    const bool runStart = k == 0 || byObject[k].first != byObject[k - 1].first;
    // Pairs sort by address and then by position, so a run starts with its smallest position and
    // later entries copy it along.
    first[byObject[k].second] = runStart ? byObject[k].second : first[byObject[k - 1].second];
  }
  return first;
}

}  // namespace plexal

std::vector<DoublePair2D> DoublePair2D::GetList(const PointList& list, bool /*connect*/) {
  std::vector<DoublePair2D> result;
  const size_t n = list.size();
  if (n == 0) return result;
  result.reserve(n);
  for (size_t at : plexal::FirstOccurrences(list)) {
    const size_t prev = at == 0 ? n - 1 : at - 1;
    const size_t next = at + 1 == n ? 0 : at + 1;
    result.emplace_back(list[prev], list[at], list[next]);
  }
  return result;
}
