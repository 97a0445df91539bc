#pragma once
// Writing a whole output file (a report, a screenshot) so that every failure is noticed: the
// open, each write, the flush of the buffered rest and the close are all checked (a full disk or
// /dev/full often only fails at the flush). A regular file left half-written is removed.
#include <string>
#include <string_view>

namespace engine {

// Replaces the file at `path` with `bytes`; false with the reason in `error` when any step failed.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace engine
