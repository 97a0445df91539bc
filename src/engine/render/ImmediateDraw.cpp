/*
 * Keeps a stack of render targets and turns Begin, Vertex and End calls into indexed triangles
 * drawn straight into the top one. TargetScope pushes a frame with its own rasteriser, viewport
 * and matrices, and the matrix calls change that frame alone. The material copy, current colour,
 * texture coordinate and open primitive are shared by all frames. Vertices pile up untransformed
 * until End, so the matrices and material in force at End apply to the whole primitive. The shared
 * state has no lock, so calls must come from one thread.
 */
#include "engine/render/ImmediateDraw.h"

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Rasterizer.h"

namespace engine::ImmediateDraw {
namespace {

// The target is borrowed and must outlive the frame, while the rasteriser bound to it is owned
// here and goes away with the frame.
struct Frame {
  Texture* target = nullptr;
  std::unique_ptr<Rasterizer> raster;
  PixelRect viewport;
  Mat4 projection, modelView;
  std::vector<std::pair<Mat4, Mat4>> saved;  // projection, model-view
};

struct State {
  std::vector<Frame> frames;
  std::shared_ptr<Material> pass = std::make_shared<Material>();
  bool inPrimitive = false;
  Primitive primitive = Triangles;
  Vec2 uv;
  Color color = Color::White();
  std::vector<WorldVertex> vertices;
  std::vector<WorldVertex> scratch;
  std::vector<uint32_t> indices;
  // Starts at -1 so that a warning in frame 0 still gets through.
  int warnedFrame = -1;
};

State& S() {
  static State s;
  return s;
}

// The pointer leads into the vector, so it must not be kept across a push or pop of frames.
Frame* Top() { return S().frames.empty() ? nullptr : &S().frames.back(); }

// One warning per frame for calls made with nothing to draw into.
Frame* TopOrWarn(const char* call) {
  Frame* f = Top();
  if (!f) {
    int frame = Engine::Exists() ? Engine::Current().framesRun() : 0;
    if (S().warnedFrame != frame) {
      S().warnedFrame = frame;
      Log::Warning("ImmediateDraw::{}: no camera is rendering; immediate drawing is ignored", call);
    }
  }
  return f;
}

}  // namespace

bool IsActive() { return Top() != nullptr; }
Texture* CurrentTarget() { return Top() ? Top()->target : nullptr; }

void PushMatrix() {
  if (Frame* f = TopOrWarn("PushMatrix")) f->saved.push_back({f->projection, f->modelView});
}

void PopMatrix() {
  Frame* f = TopOrWarn("PopMatrix");
  if (!f) return;
  if (f->saved.empty()) {
    Log::Error("ImmediateDraw::PopMatrix without a matching PushMatrix");
    return;
  }
  f->projection = f->saved.back().first;
  f->modelView = f->saved.back().second;
  f->saved.pop_back();
}

void MultiplyMatrix(const Mat4& m) {
  // Multiplying on the right makes the newest matrix act on the vertices first, before those
  // already set.
  if (Frame* f = TopOrWarn("MultiplyMatrix")) f->modelView = f->modelView * m;
}

void ResetModelView() {
  if (Frame* f = TopOrWarn("ResetModelView")) f->modelView = Mat4::Identity();
}

void UseUnitProjection() {
  if (Frame* f = TopOrWarn("UseUnitProjection")) {
    f->projection = Mat4::Ortho(0, 1, 0, 1, -1, 100);
    f->modelView = Mat4::Identity();
  }
}

void UsePixelProjection() {
  if (Frame* f = TopOrWarn("UsePixelProjection")) {
    f->projection = Mat4::Ortho(0, float(f->viewport.width), 0, float(f->viewport.height), -1, 100);
    f->modelView = Mat4::Identity();
  }
}

void SetProjection(const Mat4& p) {
  if (Frame* f = TopOrWarn("SetProjection")) f->projection = p;
}

Mat4 modelView() { return Top() ? Top()->modelView : Mat4::Identity(); }
Mat4 projection() { return Top() ? Top()->projection : Mat4::Identity(); }

void SetMaterial(const Material& material) {
  State& s = S();
  // The current copy may be passed back in; there is nothing to copy then.
  if (&material == s.pass.get()) return;
  CopyFields(material, *s.pass);
  s.pass->name = material.name;
}

void Begin(Primitive primitive) {
  State& s = S();
  if (s.inPrimitive) Log::Error("ImmediateDraw::Begin inside Begin/End; the open primitive is dropped");
  s.inPrimitive = true;
  s.primitive = primitive;
  s.vertices.clear();
}

void TexCoord(float u, float v) { S().uv = {u, v}; }
void SetColor(Color color) { S().color = color; }

void Vertex(float x, float y, float z) {
  State& s = S();
  if (!s.inPrimitive) {
    Log::Error("ImmediateDraw::Vertex outside Begin/End");
    return;
  }
  s.vertices.push_back({{x, y, z}, s.uv, s.color});
}

void End() {
  State& s = S();
  if (!s.inPrimitive) {
    Log::Error("ImmediateDraw::End without Begin");
    return;
  }
  // Closed before the target is checked, so the next Begin works normally even when this primitive
  // is ignored.
  s.inPrimitive = false;
  Frame* f = TopOrWarn("End");
  if (!f || s.vertices.empty()) return;
  s.indices.clear();
  const uint32_t n = uint32_t(s.vertices.size());
  if (s.primitive == Quads) {
    // Each quad is split along its 0-2 diagonal into 0,1,2 and 0,2,3. Leftover vertices are
    // ignored: with 6 vertices only i = 0 passes the test, and the last two draw nothing.
    for (uint32_t i = 0; i + 3 < n; i += 4) s.indices.insert(s.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
  } else {
    for (uint32_t i = 0; i + 2 < n; i += 3) s.indices.insert(s.indices.end(), {i, i + 1, i + 2});
  }
  const Material& m = *s.pass;
  // The material is applied to a second list, which keeps its storage between primitives and
  // leaves the recorded vertices as they were given.
  s.scratch.assign(s.vertices.begin(), s.vertices.end());
  for (WorldVertex& v : s.scratch) {
    v.color = m.VertexColor(v.color);
    v.uv = m.TransformUv(v.uv);
  }
  f->raster->DrawWorldIndexed(f->projection * f->modelView, f->viewport, s.scratch, s.indices, m.MakeDrawState());
}

TargetScope::TargetScope(Texture& target, const Mat4& projection, const Mat4& view, const PixelRect& viewport) {
  Frame f;
  f.target = &target;
  f.raster = std::make_unique<Rasterizer>(target);
  f.viewport = viewport;
  f.projection = projection;
  f.modelView = view;
  S().frames.push_back(std::move(f));
}

TargetScope::~TargetScope() {
  State& s = S();
  if (!s.frames.empty()) s.frames.pop_back();
  // An open primitive ends with any scope, including an inner one, so vertices never carry over
  // into another target.
  s.inPrimitive = false;
  // Nothing is kept alive between renders by the last pass's texture.
  if (s.frames.empty()) s.pass->mainTexture.Reset();
}

}  // namespace engine::ImmediateDraw
