#pragma once
// Included first in every C++ file of the browser build: the C++ library of Debian's
// emscripten parses only integers with std::from_chars, so the double overload is supplied
// here on top of strtod (the page runs in the "C" locale). Like the standard's, it takes no
// leading spaces or plus sign. Newer libraries that have it are left alone.
#include <version>
#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n') {
    return {first, errc::invalid_argument};
  }
  const string text(first, last);  // strtod reads to a terminating NUL
  char* end = nullptr;
  errno = 0;
  const double parsed = strtod(text.c_str(), &end);
  const char* stop = first + (end - text.c_str());
  if (stop == first) return {first, errc::invalid_argument};
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc{}};
}
}  // namespace std
#endif
