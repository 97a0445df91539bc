/*
 * Runs each destruction test in a small engine of its own, in which every frame moves time on by
 * the same fixed step. SetUp clears the package's class-wide state before it builds the engine,
 * and TearDown removes the engine before it puts the system clock back. The helpers make objects
 * for Fracta to cut, the world polygons to cut them with, and texel reads to check the outcome.
 */
#include "DestructionFixture.h"

#include "destruction/BufferBase.h"
#include "destruction/FractaBuffer.h"
#include "destruction/FractaManager.h"
#include "destruction/FractaStats.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/ui/DebugLabel.h"

using namespace engine;

void DestructionTest::SetUp() {
  FractaManager::instance = nullptr;
  FractaBuffer::count = 0;
  FractaManager::DestructionDebug::bufferUpdates = 0;
  FractaStats::Reset();
  BufferBase::incrementalRedraw = true;
  EngineOptions options;
  options.frameTime = kFrame;
  options.width = 64;
  options.height = 64;
  engine_ = std::make_unique<Engine>(options);
  auto clock = std::make_unique<ManualClock>(SystemWallTicks());
  // The clock is moved into Time on the next line, so the plain pointer is taken first; Frame
  // advances time through it.
  clock_ = clock.get();
  Time::SetClock(std::move(clock));
  engine_->AddModule(std::make_unique<PhysicsWorld>());
  engine_->AddModule(std::make_unique<RenderModule>());
}

void DestructionTest::Frame() {
  clock_->Advance(kFrame);
  engine_->Frame(kFrame);
}

void DestructionTest::TearDown() {
  engine_.reset();
  DebugLabel::Clear();
  BufferBase::incrementalRedraw = true;
  Time::SetClock(std::make_unique<SystemClock>());
  FractaManager::instance = nullptr;
}

void DestructionTest::RunFor(float seconds) {
  // Rounds to the nearest whole frame: 0.24 s at 0.02 s a frame gives 12 frames even if the
  // division lands just under 12.
  for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) Frame();
}

Ref<Sprite> DestructionTest::SolidSprite(int w, int h, Rgba8 c, float ppu) {
  auto t = std::make_shared<Texture>(w, h, c);
  t->filterMode = FilterMode::Point;
  return Ref<Sprite>(Sprite::Create(Ref<Texture>(t), Rect{0, 0, float(w), float(h)}, {0.5f, 0.5f}, ppu, 1,
                                    SpriteMeshType::FullRect));
}

SceneObject* DestructionTest::MakeDestructible(const std::string& name, Ref<Sprite> sprite, bool collider,
                                               Fracta::TextureType kind) {
  SceneObject* o = CreateObject(name);
  o->Add<SpriteRenderer>()->sprite = sprite;
  if (collider) o->Add<PolygonCollider>();
  auto* f = o->Add<Fracta>();
  f->textureType = kind;
  return o;
}

Polygon2DPtr DestructionTest::LocalRectToWorld(const SceneObject& object, Rect local) {
  auto p = Polygon2D::New();
  const Vec2 corners[4] = {{local.x, local.y},
                           {local.x + local.width, local.y},
                           {local.x + local.width, local.y + local.height},
                           {local.x, local.y + local.height}};
  // Corners are converted one by one, so a turned object gives a turned quadrilateral, not its
  // bounding box.
  for (Vec2 c : corners) p->AddPoint(object.transform().PointToWorld(Vec3(c, 0)).xy());
  return p;
}

Polygon2DPtr DestructionTest::WorldRect(Rect world) {
  auto p = Polygon2D::New();
  p->AddPoint(world.x, world.y);
  p->AddPoint(world.x + world.width, world.y);
  p->AddPoint(world.x + world.width, world.y + world.height);
  p->AddPoint(world.x, world.y + world.height);
  return p;
}

Rgba8 DestructionTest::Shown(const Fracta& f, int x, int y) {
  // Goes through the renderer on each call because a redraw gives it a new sprite; a texture kept
  // from before would show the old picture.
  return f.spriteRenderer->sprite->texture->GetTexel(x, y);
}
