#pragma once
// Checks of invariants that only a programming error can break: a component used before it
// is attached, a type registered twice, an index past a texture's end. Bad data and files
// are never asserted: they are logged and given a safe default. The check is compiled in
// builds without NDEBUG (Debug); a failure prints the condition and its place, then aborts,
// so a debugger stops where the invariant broke.
#include <cstdio>
#include <cstdlib>

#ifdef NDEBUG
#define ENGINE_ASSERT(condition, what) ((void)0)
#else
#define ENGINE_ASSERT(condition, what)                                                                \
  ((condition) ? (void)0                                                                              \
               : (std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", __FILE__, __LINE__, what, \
                               #condition),                                                           \
                  std::abort()))
#endif
