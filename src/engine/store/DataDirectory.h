#pragma once
// Where the game keeps its saved data.
#include <filesystem>
#include <string>

namespace engine {

// $XDG_DATA_HOME/NAME, or ~/.local/share/NAME when XDG_DATA_HOME is unset, empty or not
// absolute (relative values are invalid by the XDG base directory rules). NAME is the
// folder name the program sets (SetDataFolderName), "game" until it does.
std::filesystem::path DefaultDataDirectory();
// A plain folder name (no separators); anything else is refused with an error.
void SetDataFolderName(const std::string& name);

// The key-value store file inside a data directory: DIR/store.db.
std::filesystem::path StoreFileIn(const std::filesystem::path& dataDirectory);

}  // namespace engine
