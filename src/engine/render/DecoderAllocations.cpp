#include "engine/render/DecoderAllocations.h"

#include <SDL.h>

#include <mutex>

namespace engine {

namespace {
thread_local DecoderAllocations* t_watch = nullptr;
SDL_malloc_func g_malloc;
SDL_calloc_func g_calloc;
SDL_realloc_func g_realloc;
SDL_free_func g_free;
}  // namespace

struct DecoderAllocationHooks {
  static DecoderAllocations* Watch() { return t_watch && t_watch->watching_ ? t_watch : nullptr; }

  static void* SDLCALL Malloc(size_t size) {
    DecoderAllocations* w = Watch();
    if (w && size > w->budget_) {
      w->refused_ = true;
      return nullptr;
    }
    void* p = g_malloc(size);
    if (w && p) w->live_.insert(p);
    return p;
  }
  static void* SDLCALL Calloc(size_t count, size_t size) {
    DecoderAllocations* w = Watch();
    if (w && size != 0 && count > w->budget_ / size) {
      w->refused_ = true;
      return nullptr;
    }
    void* p = g_calloc(count, size);
    if (w && p) w->live_.insert(p);
    return p;
  }
  static void* SDLCALL Realloc(void* old, size_t size) {
    DecoderAllocations* w = Watch();
    if (w && size > w->budget_) {
      w->refused_ = true;
      return nullptr;  // the old block stays valid, as after any failed realloc
    }
    void* p = g_realloc(old, size);
    if (w && p) {
      // Only blocks born inside the watch are followed through their moves.
      const bool ours = !old || w->live_.erase(old) > 0;
      if (ours) w->live_.insert(p);
    }
    return p;
  }
  static void SDLCALL Free(void* p) {
    if (DecoderAllocations* w = Watch(); w && p) w->live_.erase(p);
    g_free(p);
  }

  // Installed once; they hand everything to SDL's own functions, so blocks allocated before
  // and after may be freed by either.
  static void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
      SDL_GetMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
      SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free);
    });
  }
};

DecoderAllocations::DecoderAllocations(std::size_t budgetBytes) : budget_(budgetBytes) {
  DecoderAllocationHooks::Install();
  // The thread's error message buffer is made now, so no block SDL keeps for the thread
  // is born inside the watch.
  SDL_ClearError();
  outer_ = t_watch;
  t_watch = this;
}

DecoderAllocations::~DecoderAllocations() { t_watch = outer_; }

void DecoderAllocations::FreeLeftovers() {
  watching_ = false;
  // Through SDL, so its count of live allocations stays right.
  for (void* p : live_) SDL_free(p);
  live_.clear();
}

}  // namespace engine
