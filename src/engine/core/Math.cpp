/*
 * Works out rotations, matrices, box tests and smoothing for the value types. Rotations are built
 * from half angles as unit quaternions, and Rotate does the turning for both ZDegrees and
 * Mat4::TRS. Matrices act on column vectors, so in a product of matrices, as of quaternions, the
 * right-hand factor acts first. No function keeps state between calls; SmoothDamp carries its
 * velocity in a variable of the caller. Normalized and Inverse fall back to the identity where a
 * division would be by almost nothing.
 */
#include "engine/core/Math.h"

namespace engine {

Quat Quat::FromZDegrees(float degrees) {
  // A quaternion holds half the angle: 90 degrees gives (0, 0, 0.707, 0.707), which turns (1, 0,
  // 0) into (0, 1, 0).
  float h = degrees * kDeg2Rad * 0.5f;
  return {0, 0, std::sin(h), std::cos(h)};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 a = axis.Normalized();
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::FromEulerDegrees(Vec3 e) {
  // EulerDegrees undoes exactly this order, so the two must change together.
  return AngleAxis(e.y, {0, 1, 0}) * AngleAxis(e.x, {1, 0, 0}) * AngleAxis(e.z, {0, 0, 1});
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 f = from.Normalized(), t = to.Normalized();
  float d = Vec3::Dot(f, t);
  if (d >= 1.0f - 1e-6f) return Identity();
  if (d <= -1.0f + 1e-6f) {
    // Opposite directions: turn half a circle about any axis perpendicular to `from`.
    Vec3 axis = Vec3::Cross({1, 0, 0}, f);
    if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross({0, 1, 0}, f);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::Cross(f, t);
  // The cross product has length sin(a) and w is 1 + cos(a); their ratio is tan(a/2), so
  // normalizing gives the half angle without trigonometry. From x to y this is (0, 0, 1, 1), a
  // quarter turn.
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Nlerp(Quat a, Quat b, float t) {
  t = math::ClampUnit(t);
  // b and -b are the same rotation; a negative dot product means the long way round, so b is
  // flipped.
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  return r.Normalized();
}

float Quat::AngleDegrees(Quat a, Quat b) {
  // The absolute value treats q and -q as equal, which keeps the result in 0..180, and the cap
  // stops rounding above 1 from making acos return NaN.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Equals q * v * inverse(q) with two cross products in place of two full products. This holds only
// for a unit quaternion.
Vec3 Quat::Rotate(Vec3 v) const {
  Vec3 q{x, y, z};
  Vec3 t = Vec3::Cross(q, v) * 2.0f;
  return v + t * w + Vec3::Cross(q, t);
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-9f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

float Quat::ZDegrees() const {
  Vec3 right = Rotate({1, 0, 0});
  return std::atan2(right.y, right.x) * kRad2Deg;
}

Vec3 Quat::EulerDegrees() const {
  // Inverse of FromEulerDegrees (y * x * z order).
  float sinx = 2.0f * (w * x - y * z);
  // Rounding near a tilt of 90 degrees can push the sine past 1, where asin gives NaN.
  sinx = math::Clamp(sinx, -1.0f, 1.0f);
  float ex = std::asin(sinx);
  float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
  float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  auto wrap = [](float d) { return d < 0 ? d + 360.0f : d; };
  return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 o;
  // The images of the scaled axes are the columns, so a point is scaled first, then rotated, then
  // moved.
  Vec3 cx = r.Rotate({s.x, 0, 0}), cy = r.Rotate({0, s.y, 0}), cz = r.Rotate({0, 0, s.z});
  o.m[0] = cx.x; o.m[1] = cx.y; o.m[2] = cx.z; o.m[3] = 0;
  o.m[4] = cy.x; o.m[5] = cy.y; o.m[6] = cy.z; o.m[7] = 0;
  o.m[8] = cz.x; o.m[9] = cz.y; o.m[10] = cz.z; o.m[11] = 0;
  o.m[12] = t.x; o.m[13] = t.y; o.m[14] = t.z; o.m[15] = 1;
  return o;
}

Mat4 Mat4::Translate(Vec3 t) { return TRS(t, Quat::Identity(), Vec3::One()); }
Mat4 Mat4::Scale(Vec3 s) { return TRS({}, Quat::Identity(), s); }

// Maps the box onto -1..1 on each axis: with l = 0 and r = 800, x = 0 goes to -1 and 800 to 1. The
// two bounds of a pair must differ, or the division is by zero.
Mat4 Mat4::Ortho(float l, float r, float b, float t, float n, float f) {
  Mat4 o;
  o.at(0, 0) = 2.0f / (r - l);
  o.at(1, 1) = 2.0f / (t - b);
  o.at(2, 2) = 2.0f / (f - n);
  o.at(0, 3) = -(r + l) / (r - l);
  o.at(1, 3) = -(t + b) / (t - b);
  o.at(2, 3) = -(f + n) / (f - n);
  return o;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
      r.at(rr, c) = s;
    }
  return r;
}

Vec3 Mat4::MapPoint(Vec3 p) const {
  Vec4 v = Multiply({p.x, p.y, p.z, 1});
  // An affine matrix leaves w at 1 and needs no division; for w = 0 the undivided values are
  // returned.
  if (v.w != 0 && v.w != 1) return {v.x / v.w, v.y / v.w, v.z / v.w};
  return {v.x, v.y, v.z};
}

// Leaves out the fourth column, so a translation does not affect directions.
Vec3 Mat4::MapVector(Vec3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Vec4 Mat4::Multiply(Vec4 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
          at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Mat4 Mat4::Inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Row 0 of the cofactor table times column 0 of the matrix gives the determinant, so no minors
  // are worked out twice.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  if (std::fabs(det) < 1e-20f) return r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

Color Color::FromHex(unsigned v) {
  return {((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
}

// The box only grows, and a default one already holds the origin, so start from a box at the first
// point.
void Bounds::Encapsulate(Vec3 p) {
  Vec3 mn = min(), mx = max();
  mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
  mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
  *this = FromMinMax(mn, mx);
}

bool Bounds::Intersects(const Bounds& o) const {
  Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Bounds::Contains(Vec3 p) const {
  Vec3 a0 = min(), a1 = max();
  return p.x >= a0.x && p.x <= a1.x && p.y >= a0.y && p.y <= a1.y && p.z >= a0.z && p.z <= a1.z;
}

float math::DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // From 10 to 350 the difference 340 becomes -20, the shorter way; exactly 180 stays positive.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float math::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x), the decay of a critically damped spring, and stays in 0..1 for long
  // frames too.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

namespace {
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Hash(int x, int y) {
  // Unsigned arithmetic lets the products wrap with a defined result, also for negative cells, and
  // the same cell gives the same value on each call.
  unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>(h ^ (h >> 16)) / 4294967295.0f;
}
float Grad(int x, int y, float dx, float dy) {
  float a = Hash(x, y) * 2.0f * kPi;
  return std::cos(a) * dx + std::sin(a) * dy;
}
}  // namespace

float math::PerlinNoise(float x, float y) {
  // floor and not a plain cast: -0.5 belongs to cell -1 with fraction 0.5, where a cast would give
  // cell 0.
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  float u = Fade(fx), v = Fade(fy);
  float n00 = Grad(x0, y0, fx, fy), n10 = Grad(x0 + 1, y0, fx - 1, fy);
  float n01 = Grad(x0, y0 + 1, fx, fy - 1), n11 = Grad(x0 + 1, y0 + 1, fx - 1, fy - 1);
  float n = LerpUnclamped(LerpUnclamped(n00, n10, u), LerpUnclamped(n01, n11, u), v);
  // The blend lies within about -0.707..0.707, so this maps it to 0..1. At whole coordinates the
  // offsets are zero and the result is 0.5.
  return ClampUnit(n * 0.7071f + 0.5f);
}

}  // namespace engine
