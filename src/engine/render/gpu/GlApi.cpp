/*
 * Fills the table of OpenGL functions by expanding one loading step for each name in the shared
 * list.
 */
#include "engine/render/gpu/GlApi.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine::gl {

bool Load(Api& api) {
#ifdef __EMSCRIPTEN__
  // The browser's WebGL functions are linked in directly.
#define CRATERED_GL_LOAD(name) api.name = &gl##name;
#else
// ActiveTexture is looked up as "glActiveTexture". The first missing name returns from Load
// itself, so the entries after it are left unfilled.
#define CRATERED_GL_LOAD(name)                                                                   \
  api.name = reinterpret_cast<decltype(api.name)>(SDL_GL_GetProcAddress("gl" #name));            \
  if (!api.name) {                                                                               \
    Log::Error("GPU drawing: the OpenGL context has no gl{}", #name);                          \
    return false;                                                                                \
  }
#endif
  CRATERED_GL_FUNCTIONS(CRATERED_GL_LOAD)
#undef CRATERED_GL_LOAD
  return true;
}

}  // namespace engine::gl
