#pragma once
// Keeps a file of the game's data folder in the browser's persistent storage. The page
// mounts the data folder on IndexedDB and loads it before the game starts (web/page.js);
// SaveIfChanged hands the folder back to IndexedDB at the end of every frame in which the
// file changed, so a store write that completed survives a reload or a closed tab.
#include <cstdint>
#include <filesystem>

class BrowserStorage {
 public:
  explicit BrowserStorage(std::filesystem::path file);
  // Saves the folder when the file's size or time of change differ from the last save.
  void SaveIfChanged();

 private:
  std::filesystem::path file_;
  int64_t savedSize_ = -1;
  int64_t savedChangeNs_ = -1;
};
