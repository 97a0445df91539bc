#pragma once
// Where the game keeps its saved data.
#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/cratered, or ~/.local/share/cratered when XDG_DATA_HOME is unset, empty or
// not absolute (relative values are invalid by the XDG base directory rules).
std::filesystem::path DefaultDataDirectory();

// The key-value store file inside a data directory: DIR/store.db.
std::filesystem::path StoreFileIn(const std::filesystem::path& dataDirectory);

}  // namespace engine
