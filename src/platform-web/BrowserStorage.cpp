/*
 * Notices commits by comparing the store file's size and SQLite change counter with the last stamp
 * seen, without asking the store itself. The constructor takes the first stamp, and saving is a
 * separate call that passes the file's path to the page.
 */
#include "platform-web/BrowserStorage.h"

#include <emscripten.h>

#include <cstdio>
#include <utility>

namespace {
// Where an SQLite database keeps its file change counter (4 bytes, big-endian).
constexpr long kChangeCounterOffset = 24;
}  // namespace

BrowserStorage::BrowserStorage(std::filesystem::path storeFile) : file_(std::move(storeFile)) { saved_ = Read(); }

BrowserStorage::Stamp BrowserStorage::Read() const {
  Stamp stamp;
  if (file_.empty()) return stamp;
  std::FILE* f = std::fopen(file_.c_str(), "rb");
  // A missing file keeps size -1, so its later creation counts as a change.
  if (!f) return stamp;
  unsigned char counter[4] = {};
  if (std::fseek(f, 0, SEEK_END) == 0) stamp.size = std::ftell(f);
  if (std::fseek(f, kChangeCounterOffset, SEEK_SET) == 0 && std::fread(counter, 1, 4, f) == 4) {
    // Bytes 0, 0, 1, 2 give 258.
    stamp.changeCounter = uint32_t(counter[0]) << 24 | uint32_t(counter[1]) << 16 | uint32_t(counter[2]) << 8 | counter[3];
  }
  std::fclose(f);
  return stamp;
}

bool BrowserStorage::CommittedSinceSave() {
  const Stamp now = Read();
  if (now == saved_) return false;
  // The stamp moves on here, not in Save, so a true answer is given once per change and the caller
  // must act on it.
  saved_ = now;
  return true;
}

void BrowserStorage::Save() {
  EM_ASM(
      {
        if (Module.crateredSaveFiles) Module.crateredSaveFiles(UTF8ToString($0));
      },
      file_.c_str());
}

bool BrowserStorage::SaveInProgress() {
  return EM_ASM_INT({ return Module.crateredSaveBusy() ? 1 : 0; }) != 0;
}
