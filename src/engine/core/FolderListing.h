#pragma once
// The files of one folder, listed without throwing: a folder that cannot be read (missing,
// not a folder, a link loop, a path too long) gives an error text instead of an exception.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The regular entries of `folder` whose names end in `extension` (".json"), in name order.
// On a failure `error` says why and the entries listed so far are returned.
std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& folder, std::string_view extension,
                                              std::string& error);

}  // namespace engine
