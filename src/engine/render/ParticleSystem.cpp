/*
 * Simulates short-lived points and draws each as a coloured square along the x and y axes. OnFrame
 * runs Simulate, which first ages and moves the living particles and then, while playing, adds new
 * ones from the steady rate and the bursts. New particles go through Emit, which holds the
 * maxParticles cap, to SpawnOne. With worldSpace on, particles are stored in world coordinates and
 * stay behind when the object moves; otherwise they are stored in its local frame and follow it.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_REGISTER_STRUCT(ParticleBurst) {
  r.Field("time", &ParticleBurst::time);
  r.Field("count", &ParticleBurst::count);
}

ENGINE_REGISTER(ParticleSystem) {
  r.Field("playOnEnable", &ParticleSystem::playOnEnable);
  r.Field("looping", &ParticleSystem::looping);
  r.Field("duration", &ParticleSystem::duration);
  r.Field("rateOverTime", &ParticleSystem::rateOverTime);
  r.Field("bursts", &ParticleSystem::bursts);
  r.Field("maxParticles", &ParticleSystem::maxParticles);
  r.Field("startLifetime", &ParticleSystem::startLifetime);
  r.Field("startSpeed", &ParticleSystem::startSpeed);
  r.Field("startSize", &ParticleSystem::startSize);
  r.Field("direction", &ParticleSystem::direction);
  r.Field("spread", &ParticleSystem::spread);
  r.Field("emitRadius", &ParticleSystem::emitRadius);
  r.Field("gravity", &ParticleSystem::gravity);
  r.Field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier);
  r.Field("startColor", &ParticleSystem::startColor);
  r.Field("endColor", &ParticleSystem::endColor);
  r.Field("sprite", &ParticleSystem::sprite);
  r.Field("additive", &ParticleSystem::additive);
  r.Field("worldSpace", &ParticleSystem::worldSpace);
  r.Method("Play", &ParticleSystem::Play);
  r.Method("Emit", &ParticleSystem::Emit);
  r.Method("Clear", &ParticleSystem::Clear);
}

namespace {
// The two ends may be given in either order.
float RandomIn(Vec2 range) { return Random::RangeFloat(std::min(range.x, range.y), std::max(range.x, range.y)); }

const std::shared_ptr<Material>& DefaultMaterial(bool additive) {
  static const std::shared_ptr<Material> alpha = Material::Create("alpha-blended particles");
  static const std::shared_ptr<Material> add = Material::Create("additive particles");
  return additive ? add : alpha;
}
}  // namespace

// Built at the first call and shared by all systems from then on.
Ref<Texture> ParticleSystem::CircleTexture() {
  static const std::shared_ptr<Texture> circle = [] {
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture>(kSize, kSize);
    t->name = "ParticleCircle";
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Samples texel centres on a -1..1 square, which keeps the circle symmetric: column 0
        // gives -0.984 and column 63 gives 0.984.
        float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        // Reaches 1 at distance 0.65 and inside, and 0 at distance 1 and beyond; the next line
        // smooths the ramp between.
        float a = math::ClampUnit((1.0f - d) / 0.35f);  // solid centre, soft rim
        t->SetTexel(x, y, {255, 255, 255, uint8_t(std::lround(a * a * (3 - 2 * a) * 255))});
      }
    t->Apply();
    return t;
  }();
  return Ref<Texture>(circle);
}

void ParticleSystem::Play() {
  // Set even when already playing; it keeps OnEnable from starting the system again after it has
  // once been played.
  playedOnce_ = true;
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  // Bursts at time 0 fire at once.
  for (const ParticleBurst& b : bursts)
    if (b.time <= 0) Emit(b.count);
}

// Without `clear` only emission ends: Simulate goes on moving the living particles until they
// expire.
void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  // The cap is tested before each spawn: with maxParticles 100 and 95 alive, Emit(10) adds 5. A
  // negative count or cap adds none.
  for (int i = 0; i < count && int(particles_.size()) < std::max(0, maxParticles); ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  Particle p;
  float rx = 0, ry = 0;
  if (emitRadius > 0) Random::InsideUnitCircle(rx, ry);
  // `spread` is the full angle of the fan, in degrees: direction 90 with spread 30 gives 75 to
  // 105.
  float angle = direction + Random::RangeFloat(-spread * 0.5f, spread * 0.5f);
  float speed = RandomIn(startSpeed);
  // Kept above zero because Render divides age by lifetime.
  p.lifetime = std::max(1e-3f, RandomIn(startLifetime));
  p.size = RandomIn(startSize);
  Vec2 dir{std::cos(angle * kDeg2Rad), std::sin(angle * kDeg2Rad)};
  Vec3 offset{rx * emitRadius, ry * emitRadius, 0};
  if (worldSpace) {
    const Transform& t = transform();
    p.position = t.PointToWorld(offset);
    p.velocity = t.DirectionToWorld({dir.x, dir.y, 0}).xy() * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negated test so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  // Existing particles age and move.
  size_t kept = 0;
  // Survivors are moved to the front in place, keeping their order. `kept` never passes the
  // particle being read, so nothing is overwritten before its turn.
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * dt;
    p.position += Vec3{p.velocity.x * dt, p.velocity.y * dt, 0};
    particles_[kept++] = p;
  }
  particles_.resize(kept);
  // This comes after the ageing step so that particles live out their time once playback has
  // ended.
  if (!playing_) return;

  // Emission over this step, then bursts whose time was passed.
  float cycle = std::max(duration, 1e-3f);
  float before = cycleTime_;
  float after = before + dt;
  // The fraction of a particle left over is carried to the next step. At rate 25 and dt 0.1 the
  // debt is 2.5, so 2 are due and 0.5 stays; the next step reaches 3 and emits 3.
  emitDebt_ += std::max(0.0f, rateOverTime) * dt;
  int due = int(emitDebt_);
  emitDebt_ -= float(due);
  Emit(due);
  // The start is excluded and the end included, so a burst on the border of two steps fires once.
  // Bursts at time 0 fall outside and are fired separately when a cycle starts.
  auto burstsIn = [&](float from, float to) {
    for (const ParticleBurst& b : bursts)
      if (b.time > from && b.time <= to) Emit(b.count);
  };
  if (after < cycle) {
    burstsIn(before, after);
    cycleTime_ = after;
    return;
  }
  // Finishes the old cycle first, so a burst set exactly at its end still fires.
  burstsIn(before, cycle);
  if (!looping) {
    playing_ = false;
    cycleTime_ = cycle;
    return;
  }
  // A new cycle: bursts at its start fire again.
  cycleTime_ = std::fmod(after - cycle, cycle);
  for (const ParticleBurst& b : bursts)
    if (b.time <= 0) Emit(b.count);
  burstsIn(0.0f, cycleTime_);
}

void ParticleSystem::OnEnable() {
  if (playOnEnable && !playedOnce_) Play();
}

void ParticleSystem::OnFrame() { Simulate(Time::frameSeconds()); }

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return {transform().position(), {}};
  Bounds b{particles_[0].position, {}};
  float maxSize = 0;
  for (const Particle& p : particles_) {
    b.Encapsulate(p.position);
    // Takes the larger of start and end size, so the box also covers particles that grow: size 2
    // with multiplier 3 counts as 6.
    maxSize = std::max(maxSize, p.size * std::max(1.0f, endSizeMultiplier));
  }
  b.extents += Vec3{maxSize * 0.5f, maxSize * 0.5f, 0};
  return worldSpace ? b : TransformBounds(b, transform().localToWorldMatrix());
}

void ParticleSystem::Render(RenderContext& context) {
  if (particles_.empty()) return;
  Ref<Texture> tex = sprite.get() && sprite->texture.get() ? sprite->texture : CircleTexture();
  Vec2 uv0{0, 0}, uv1{1, 1};
  if (sprite.get() && sprite->texture.get()) {
    Vec2 pos[4], uv[4];
    sprite->GetQuad(pos, uv);
    // Corners 0 and 2 are taken as opposite ends of the texture rectangle; the other two are put
    // together from their coordinates.
    uv0 = uv[0];
    uv1 = uv[2];
  }
  const Mat4 m = worldSpace ? Mat4::Identity() : transform().localToWorldMatrix();
  vertices_.clear();
  indices_.clear();
  for (const Particle& p : particles_) {
    float f = math::ClampUnit(p.age / p.lifetime);
    float half = p.size * math::LerpUnclamped(1.0f, endSizeMultiplier, f) * 0.5f;
    // Particles shrunk to nothing, or with a negative or NaN size, get no square.
    if (!(half > 0)) continue;
    Color c = Color::Lerp(startColor, endColor, f);
    // Only the centre goes through the matrix, so the object's rotation and scale move the squares
    // but do not turn or resize them.
    Vec3 centre = m.MapPoint(p.position);
    uint32_t base = uint32_t(vertices_.size());
    vertices_.push_back({{centre.x - half, centre.y - half, centre.z}, uv0, c});
    vertices_.push_back({{centre.x + half, centre.y - half, centre.z}, {uv1.x, uv0.y}, c});
    vertices_.push_back({{centre.x + half, centre.y + half, centre.z}, uv1, c});
    vertices_.push_back({{centre.x - half, centre.y + half, centre.z}, {uv0.x, uv1.y}, c});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // An assigned material takes precedence, and `additive` then has no effect.
  const Material& mat = material.get() ? *material : *DefaultMaterial(additive);
  context.Draw(vertices_, indices_, mat, tex.get());
}

}  // namespace engine
