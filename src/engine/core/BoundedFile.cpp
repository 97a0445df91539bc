/*
 * Reads whole regular files into memory under a byte limit. ReadAssetFile takes the limit from the
 * file's kind and logs any failure, while ReadBoundedFile opens, inspects and reads. It works on
 * one descriptor throughout, so the file inspected is the file read even if the path is replaced
 * meanwhile.
 */
#include "engine/core/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::size_t kKiB = 1024, kMiB = 1024 * kKiB;

// Closes the descriptor when the read ends, however it ends.
struct OpenFile {
  int fd = -1;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

std::string SizeText(std::size_t bytes) {
  // Whole mebibytes print as MiB, and anything else as KiB rounded down: 65536 gives "64 KiB".
  return bytes % kMiB == 0 ? fmt::format("{} MiB", bytes / kMiB) : fmt::format("{} KiB", bytes / kKiB);
}

const char* FileTypeName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

std::size_t SizeLimitOf(FileKind kind) {
  switch (kind) {
    case FileKind::Scene: return 8 * kMiB;
    case FileKind::Template: return 2 * kMiB;
    case FileKind::Record: return 256 * kKiB;
    case FileKind::BuildList: return 64 * kKiB;
    case FileKind::Settings: return 1 * kMiB;
    case FileKind::Animation: return 2 * kMiB;
    case FileKind::Shader: return 64 * kKiB;
    case FileKind::Picture: return 16 * kMiB;
    case FileKind::Sound: return 32 * kMiB;
    case FileKind::Font: return 32 * kMiB;
  }
  // Reached only by a value outside the enum; a limit of 0 then refuses everything but an empty
  // file. A new kind needs a case here and in NameOfKind.
  return 0;
}

const char* NameOfKind(FileKind kind) {
  switch (kind) {
    case FileKind::Scene: return "scene";
    case FileKind::Template: return "template";
    case FileKind::Record: return "record";
    case FileKind::BuildList: return "build list";
    case FileKind::Settings: return "settings file";
    case FileKind::Animation: return "animation file";
    case FileKind::Shader: return "shader file";
    case FileKind::Picture: return "picture";
    case FileKind::Sound: return "sound";
    case FileKind::Font: return "font";
  }
  return "file";
}

bool ReadBoundedFile(const std::string& path, std::size_t limit, std::string& out, std::string& error) {
  OpenFile file;
  // Non-blocking, so opening a FIFO with no writer returns at once instead of waiting.
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file.fd < 0) {
    error = errno == ENOENT ? std::string("no such file") : fmt::format("cannot open it ({})", std::strerror(errno));
    return false;
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) {
    error = fmt::format("cannot inspect it ({})", std::strerror(errno));
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = fmt::format("it is {}, not a regular file", FileTypeName(info.st_mode));
    return false;
  }
  // The size found here is only a first check, since the file can still change; the read loop
  // enforces the limit again.
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit) {
    error = fmt::format("it holds {} bytes, more than the {} allowed", static_cast<long long>(info.st_size),
                        SizeText(limit));
    return false;
  }
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  // One byte past the limit is asked for, so a file that grew while it was read is noticed.
  char probe = 0;
  for (;;) {
    // While the buffer has room, the read fills it; once it is full, a single byte goes to the
    // probe, which tells the end of the file from further growth. An empty file starts with the
    // probe.
    char* at = got < bytes.size() ? bytes.data() + got : &probe;
    const std::size_t want = got < bytes.size() ? bytes.size() - got : 1;
    const ssize_t n = ::read(file.fd, at, want);
    if (n < 0) {
      // A signal interrupted the read before any data arrived, so it is simply repeated.
      if (errno == EINTR) continue;
      error = fmt::format("cannot read it ({})", std::strerror(errno));
      return false;
    }
    if (n == 0) break;
    if (got >= bytes.size()) {
      // Longer than it was when it was opened: keep reading up to the limit.
      if (bytes.size() >= limit) {
        error = fmt::format("it grew past the {} allowed while it was read", SizeText(limit));
        return false;
      }
      // The probed byte belongs to the file and must be kept. For a file first seen with 100
      // bytes, the buffer becomes 101 and then 101 * 2 + 4096 = 4298 bytes, or the limit if that
      // is smaller.
      bytes.push_back(probe);
      bytes.resize(std::min(limit, bytes.size() * 2 + 4096));
      got += 1;
      continue;
    }
    got += static_cast<std::size_t>(n);
  }
  // Cuts off the unused tail left by the growth step, or by a file that shrank after it was
  // inspected.
  bytes.resize(got);
  // The caller's string is assigned only after the whole read succeeded, which keeps it untouched
  // on every failure path.
  out = std::move(bytes);
  return true;
}

bool ReadAssetFile(const std::string& path, FileKind kind, std::string& out) {
  std::string error;
  if (ReadBoundedFile(path, SizeLimitOf(kind), out, error)) return true;
  Log::Error("cannot read the {} {}: {}", NameOfKind(kind), path, error);
  return false;
}

}  // namespace engine
