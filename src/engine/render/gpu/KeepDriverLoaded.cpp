#include "engine/render/gpu/KeepDriverLoaded.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace engine::gl {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {
// Libraries of an OpenGL driver stack by name: the dispatch libraries, Mesa and its LLVM.
bool DriverLibrary(const std::string& path) {
  for (const char* part : {"libEGL", "libGLES", "libGLX", "libGL.so", "libglapi", "_dri.so", "libgallium", "libLLVM",
                           "mesa", "nvidia"})
    if (path.find(part) != std::string::npos) return true;
  return false;
}
}  // namespace

void KeepDriverLoaded() {
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &loaded);
  // Already loaded: this only marks them as never to be unloaded.
  for (const std::string& path : loaded)
    if (DriverLibrary(path)) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepDriverLoaded() {}
#endif

}  // namespace engine::gl
