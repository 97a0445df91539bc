#include "engine/core/FolderListing.h"

#include <algorithm>
#include <system_error>

namespace engine {

std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& folder, std::string_view extension,
                                              std::string& error) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // Stepped with increment(ec): the range-for form of the iterator throws when a step fails.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == extension) files.push_back(it->path());
  if (ec) error = ec.message();
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace engine
