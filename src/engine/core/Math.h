/*
 * Holds the types as plain structs whose operators return new values, so expressions chain;
 * compound assignment, Mat4::at and Bounds::Encapsulate change an object in place. A default
 * object is usable at once: zero vectors, no rotation, the identity matrix, opaque white.
 * Equality, where defined, compares components exactly, so results of float arithmetic need a
 * tolerance instead. Angles are passed in degrees, and the Lerp functions of the types do not
 * clamp t, while math::Lerp does.
 */
#pragma once
// Small value types for the engine: vectors, quaternions, 4x4 matrices, colours, rectangles.
// Single precision throughout; world y is up, cameras look along +z.
#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  // Below a length of 1e-5 the result is the zero vector, so a caller that needs a direction must
  // handle that case.
  Vec2 Normalized() const { float l = Length(); return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{}; }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  // The z part of the 3D cross product: positive when b lies counter-clockwise from a, so (1, 0)
  // and (0, 1) give 1.
  static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const { float l = Length(); return l > 1e-5f ? *this / l : Vec3{}; }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// Unit quaternion rotation (x, y, z, w).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  // Rotation about the z axis by `degrees` (counter-clockwise seen from the camera).
  static Quat FromZDegrees(float degrees);
  static Quat FromEulerDegrees(Vec3 euler);  // applied z, then x, then y
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Shortest rotation that turns direction `from` onto direction `to`.
  static Quat FromToRotation(Vec3 from, Vec3 to);
  // Normalised linear interpolation along the shorter arc; t is clamped to 0..1.
  static Quat Nlerp(Quat a, Quat b, float t);
  // For unit quaternions this is the cosine of half the angle between them, so both 1 and -1 mean
  // the same rotation.
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float AngleDegrees(Quat a, Quat b);

  Quat operator*(Quat o) const;
  Vec3 Rotate(Vec3 v) const;
  // Negating the vector part inverts a unit quaternion only; normalize any other first.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;
  // Rotation about z in degrees, -180..180 (exact for rotations about z only).
  float ZDegrees() const;
  // Each angle comes back in 0..360, so a tilt set as -30 is read as 330.
  Vec3 EulerDegrees() const;
  bool operator==(const Quat&) const = default;
};

// Column-major 4x4 matrix: m[col * 4 + row].
struct Mat4 {
  // Starts as the identity, which Ortho relies on: it sets six entries and leaves the rest.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 Identity() { return {}; }
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  static Mat4 Translate(Vec3 t);
  static Mat4 Scale(Vec3 s);
  static Mat4 Ortho(float left, float right, float bottom, float top, float near, float far);
  // Row first, although the storage goes by column: at(0, 3) is m[12], the x translation.
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const;
  Vec3 MapPoint(Vec3 p) const;
  Vec3 MapVector(Vec3 v) const;
  Vec4 Multiply(Vec4 v) const;
  Mat4 Inverse() const;  // general inverse; identity if singular
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static Color FromHex(unsigned rgba);  // 0xRRGGBBAA
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Scales alpha with the other channels, and nothing here limits a channel to 0..1.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr bool operator==(const Color&) const = default;
  static Color Lerp(Color a, Color b, float t) { return a + (b + a * -1.0f) * t; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // The far edges are outside, so of two rectangles at 0..10 and 10..20 only the second holds x =
  // 10.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // Strict tests: rectangles that share just an edge do not overlap, unlike Bounds::Intersects,
  // where touching counts.
  constexpr bool Overlaps(const Rect& o) const {
    return o.x < xMax() && o.xMax() > x && o.y < yMax() && o.yMax() > y;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// Axis-aligned box given by centre and extents (half sizes).
struct Bounds {
  Vec3 center;
  // Must not be negative, or min() exceeds max() and Contains finds no point.
  Vec3 extents;
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  // Corners (0, 0, 0) and (4, 2, 2) give centre (2, 1, 1) and extents (2, 1, 1).
  static Bounds FromMinMax(Vec3 mn, Vec3 mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
  void Encapsulate(Vec3 p);
  bool Intersects(const Bounds& o) const;
  bool Contains(Vec3 p) const;
};

namespace math {
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float ClampUnit(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * ClampUnit(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of a division by zero. a may be the larger: for 10, 0 and 2.5 the
// result is 0.75.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : ClampUnit((v - a) / (b - a)); }
// Ends exactly on the target: from 9 to 10 with a step of 3 gives 10, not 12.
inline float MoveTowards(float cur, float target, float maxDelta) {
  return std::fabs(target - cur) <= maxDelta ? target : cur + (target > cur ? maxDelta : -maxDelta);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
// floor makes negative input wrap upwards: -30 with length 360 gives 330. The clamp catches
// rounding at the ends, and length must be above 0.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
float DeltaAngle(float current, float target);
// `velocity` is both input and output: keep one variable per smoothed value and pass it again on
// each call.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float frameSeconds);
float PerlinNoise(float x, float y);  // smooth noise in 0..1
}  // namespace math

}  // namespace engine
