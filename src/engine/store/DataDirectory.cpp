/*
 * Builds the path for saved data from the environment, then the account record, then the working
 * directory. The folder name is shared through AppFolder and read on each DefaultDataDirectory
 * call, so SetDataFolderName affects only paths asked for afterwards.
 */
#include "engine/store/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string& AppFolder() {
  static std::string folder = "game";
  return folder;
}

// An environment variable's value when it is an absolute path, else empty.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

// $HOME, or the home directory of the user's account when HOME is not usable.
std::filesystem::path HomeDirectory() {
  if (auto home = AbsoluteFromEnvironment("HOME"); !home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no limit, hence the fixed size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the account has no entry, and then leaves found null. The
  // strings in entry point into buffer, so the path must be built before buffer goes away.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
  const std::string& folder = AppFolder();
  if (auto dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME"); !dataHome.empty()) return dataHome / folder;
  if (auto home = HomeDirectory(); !home.empty()) return home / ".local" / "share" / folder;
  Log::Warning("store: no home directory found; saved data goes to '{}' in the working directory", folder);
  return folder;
}

void SetDataFolderName(const std::string& name) {
  // "." and ".." contain no separator but would lead to the parent directory itself or the one
  // above it.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    Log::Error("store: data folder name \"{}\" is not a plain folder name; keeping \"{}\"", name, AppFolder());
    return;
  }
  AppFolder() = name;
}

std::filesystem::path StoreFileIn(const std::filesystem::path& dataDirectory) { return dataDirectory / "store.db"; }

}  // namespace engine
