#include "engine/core/FileWrite.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  int failure = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) failure = errno;
  if (std::fflush(f) != 0 && failure == 0) failure = errno;
  if (std::fclose(f) != 0 && failure == 0) failure = errno;
  if (failure == 0) return true;
  error = std::strerror(failure);
  // What was written is incomplete: a regular file is removed rather than left to mislead.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(path.c_str());
  return false;
}

}  // namespace engine
