#pragma once
// A simple particle emitter and its drawing: particles leave the object (within
// `emitRadius`) in a cone around `direction`, fly with gravity, change size and colour over
// their life and are drawn as squares of a sprite (or a soft circle), alpha-blended or
// additive. Emission: a steady rate, timed bursts, or `Emit(n)`. All randomness comes from
// the engine's generator, so runs repeat exactly under one seed.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

struct ParticleBurst {
  ENGINE_STRUCT(ParticleBurst)
  float time = 0;  // seconds after the start of each cycle
  int count = 10;
};

class ParticleSystem : public Renderer {
  ENGINE_TYPE(ParticleSystem, Renderer)

 public:
  // Emission.
  bool playOnEnable = true;
  bool looping = true;
  float duration = 5.0f;       // length of one cycle in seconds
  float rateOverTime = 10.0f;  // particles per second while playing
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;
  // Start values; each range is [min, max], both ends included.
  Vec2 startLifetime{1, 1};
  Vec2 startSpeed{1, 3};
  Vec2 startSize{0.2f, 0.2f};
  float direction = 90.0f;  // degrees in the object's frame (90: up)
  float spread = 360.0f;    // full opening angle of the cone, degrees
  float emitRadius = 0.0f;
  // Over the life of a particle.
  Vec2 gravity{0, 0};            // world units per second squared
  float endSizeMultiplier = 1.0f;  // size at the end of life, relative to the start size
  Color startColor = Color::White();
  Color endColor = Color::White();
  // Look.
  Ref<Sprite> sprite;  // none: a soft white circle
  bool additive = false;
  bool worldSpace = true;  // particles stay where they were emitted; otherwise they move with the object

  void Play();
  // Stops emitting; live particles finish their lives. `clear` also removes them.
  void Stop(bool clear = false);
  void Clear();
  void Emit(int count);
  // Advances the emitter and its particles (the frame step calls this with the frame time).
  void Simulate(float deltaSeconds);

  bool isPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }

  struct Particle {
    Vec3 position;  // world, or local when not worldSpace
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  void OnEnable() override;
  void OnFrame() override;
  bool HasBounds() const override { return !particles_.empty(); }
  Bounds bounds() const override;
  void Render(RenderContext& context) override;

  // The soft circle drawn when there is no sprite.
  static Ref<Texture> CircleTexture();

 private:
  void SpawnOne();
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool playedOnce_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  std::vector<WorldVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine
