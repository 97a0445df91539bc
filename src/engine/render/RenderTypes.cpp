/*
 * Hands render types to the registry, one explicit call apiece, then sets up the picture loaders.
 * A further type needs its header among the includes and a line of its own in the function.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/Grid.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/LocalMeshRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Spline.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteImport.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeController.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"

namespace engine::render {

void RegisterTypes(TypeRegistry& registry) {
  registry.Register<Camera>();
  registry.Register<Grid>();
  registry.Register<LineRenderer>();
  registry.Register<LocalMeshRenderer>();
  registry.Register<Material>();
  registry.Register<Mesh>();
  registry.Register<MeshFilter>();
  registry.Register<MeshRenderer>();
  // ParticleBurst, SplinePoint and TileEntry have no header of their own name above; they arrive
  // through the other headers, so an include may serve more than one line.
  registry.Register<ParticleBurst>();
  registry.Register<ParticleSystem>();
  registry.Register<Renderer>();
  registry.Register<Spline>();
  registry.Register<SplinePoint>();
  registry.Register<Sprite>();
  registry.Register<SpriteMask>();
  registry.Register<SpriteRenderer>();
  registry.Register<SpriteShapeController>();
  registry.Register<SpriteShapeRenderer>();
  registry.Register<TileEntry>();
  registry.Register<Tilemap>();
  registry.Register<TilemapRenderer>();
  // Takes no registry, so a second call of this function with another registry would run the
  // loader step again.
  SpriteImport::RegisterLoaders();
}

}  // namespace engine::render
