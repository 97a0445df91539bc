/*
 * Registers the mesh reference as a field of the component.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

ENGINE_REGISTER(MeshFilter) { r.Field("mesh", &MeshFilter::mesh); }

}  // namespace engine
