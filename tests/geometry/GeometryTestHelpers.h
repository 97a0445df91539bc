#pragma once
// Small builders and matchers shared by the geometry kit's tests.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "geometry/Polygon2D.h"

namespace geomtest {

// Restores the kit-wide circle count after a test changes it.
struct CircleCountGuard {
  int saved = Polygon2D::defaultCircleVerticesCount;
  ~CircleCountGuard() { Polygon2D::defaultCircleVerticesCount = saved; }
};


// A scene object outside any scene, released (with its children) when the test ends.
class DetachedObject {
 public:
  explicit DetachedObject(const std::string& name) : object_(engine::SceneObject::New(name)) {}
  ~DetachedObject() { engine::Scene::ReleaseDetachedTree(*object_); }
  DetachedObject(const DetachedObject&) = delete;
  DetachedObject& operator=(const DetachedObject&) = delete;
  engine::SceneObject* operator->() const { return object_.get(); }
  engine::SceneObject& operator*() const { return *object_; }

 private:
  std::shared_ptr<engine::SceneObject> object_;
};

inline PointListPtr Points(std::initializer_list<std::pair<double, double>> xy) {
  auto list = std::make_shared<PointList>();
  for (auto [x, y] : xy) list->push_back(Vector2D::New(x, y));
  return list;
}

inline Polygon2DPtr Poly(std::initializer_list<std::pair<double, double>> xy) { return Polygon2D::New(Points(xy)); }

// An axis-aligned square from (x, y) to (x + side, y + side), counter-clockwise.
inline Polygon2DPtr Square(double x, double y, double side) {
  return Poly({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

inline std::vector<std::pair<double, double>> Coords(const PointList& list) {
  std::vector<std::pair<double, double>> out;
  for (const auto& p : list) out.emplace_back(p->x, p->y);
  return out;
}

inline void ExpectPoints(const PointList& actual, const std::vector<std::pair<double, double>>& expected,
                         double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i]->x, expected[i].first, tolerance) << "point " << i;
    EXPECT_NEAR(actual[i]->y, expected[i].second, tolerance) << "point " << i;
  }
}

// Reads a polygon file: one "x y" per line; a line "HOLE" starts a hole.
inline Polygon2DPtr ReadPolygonFile(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  auto polygon = Polygon2D::New();
  Polygon2DPtr current = polygon;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("HOLE") != std::string::npos) {
      current = Polygon2D::New();
      polygon->AddHole(current);
      continue;
    }
    std::istringstream fields(line);
    double x = 0, y = 0;
    if (fields >> x >> y) current->AddPoint(x, y);
  }
  return polygon;
}

inline std::string FixturePath(const std::string& name) {
  return std::string(CRATERED_SOURCE_DIR) + "/tests/geometry/fixtures/" + name;
}

}  // namespace geomtest
