/*
 * Hands the type registry the library's components and records, one call per type. The list is in
 * name order, not dependency order: Fracta precedes FractaChunks, FractaGridSize and FractaSplit,
 * the types of three of its fields. A newly reflected type needs its own call here.
 */
#include "destruction/DestructionTypes.h"

#include "destruction/DestructionEvent.h"
#include "destruction/DestructionModifier.h"
#include "destruction/Fracta.h"
#include "destruction/FractaAnchors.h"
#include "destruction/FractaBuffer.h"
#include "destruction/FractaCodecs.h"
#include "destruction/FractaController.h"
#include "destruction/FractaManager.h"
#include "destruction/FractaVisuals.h"
#include "destruction/Mesh2D.h"

namespace destruction {

void RegisterTypes(engine::TypeRegistry& registry) {
  registry.Register<DestructionEvent>();
  registry.Register<DestructionModifier>();
  registry.Register<Fracta>();
  registry.Register<FractaAnchors>();
  registry.Register<FractaBuffer>();
  registry.Register<FractaChunks>();
  registry.Register<FractaController>();
  registry.Register<FractaGridSize>();
  registry.Register<FractaManager>();
  registry.Register<FractaSplit>();
  registry.Register<FractaVisuals>();
  registry.Register<Mesh2D>();
}

}  // namespace destruction
