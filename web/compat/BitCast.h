#pragma once
// Included first in every C++ file of the browser build: the C++ library of Debian's
// emscripten predates std::bit_cast, so it is supplied here from the compiler's builtin,
// with the standard's constraints. Newer libraries that have it are left alone.
#include <version>
#if !defined(__cpp_lib_bit_cast)
#include <bit>
#include <cstdint>
#include <type_traits>
namespace std {
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
