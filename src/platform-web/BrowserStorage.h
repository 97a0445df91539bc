#pragma once
// Keeps the game's data folder in the browser's persistent storage. The page mounts the
// folder on IndexedDB and loads it before the game starts (web/page.js). After every frame
// that committed a store write, Save hands the folder to the page, which copies it to
// IndexedDB; the next frame waits until that copy is done (SaveInProgress), so a commit is
// in IndexedDB before the frame after it ends, whenever the tab is reloaded or closed.
#include <cstdint>
#include <filesystem>

class BrowserStorage {
 public:
  explicit BrowserStorage(std::filesystem::path storeFile);
  // True when the store file holds a commit that has not been handed to the page yet. In the
  // browser the store uses a rollback journal, which counts every commit in the file's header.
  bool CommittedSinceSave();
  // Asks the page to keep the store file at once (web storage, written before the frame ends)
  // and to copy the data folder to IndexedDB.
  void Save();
  // True while the page is still copying the last save to IndexedDB.
  static bool SaveInProgress();

 private:
  struct Stamp {
    int64_t size = -1;
    uint32_t changeCounter = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp Read() const;

  std::filesystem::path file_;
  Stamp saved_;
};
