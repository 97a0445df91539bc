/*
 * Detects changes to one file by comparing its size and modification time with the last recorded
 * pair, and asks the page to save when either differs.
 */
#include "platform-web/BrowserStorage.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <utility>

// An existing file counts as already saved; a missing one leaves -1, so its first appearance
// triggers a save.
BrowserStorage::BrowserStorage(std::filesystem::path file) : file_(std::move(file)) {
  struct stat st {};
  if (stat(file_.c_str(), &st) == 0) {
    savedSize_ = st.st_size;
    savedChangeNs_ = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
}

void BrowserStorage::SaveIfChanged() {
  struct stat st {};
  if (file_.empty() || stat(file_.c_str(), &st) != 0) return;
  int64_t changeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  if (st.st_size == savedSize_ && changeNs == savedChangeNs_) return;
  savedSize_ = st.st_size;
  savedChangeNs_ = changeNs;
  // The page queues the copy (one at a time, the latest state last).
  EM_ASM({
    if (Module.crateredSaveFiles) Module.crateredSaveFiles();
  });
}
