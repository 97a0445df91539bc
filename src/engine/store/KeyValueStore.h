#pragma once
// Persistent key-value store: each key holds a signed 32-bit integer or a string.
//
// Reads come from an in-memory copy of the file, loaded when it opens; every write updates the
// copy (visible at once) and is committed to the file before the call returns, so a process
// killed right after a write loses nothing. A commit that fails (say, the file is briefly locked
// by another program) is logged and retried, in order, at the next write or flush.
// A file that cannot be used safely (damaged, locked, not a store, unreadable) is reported with
// its path and the reason, left untouched, and the store runs in memory instead. A sound file
// that cannot be written (read-only, a full disk, a table our rows do not fit) is refused the
// same way, but what it holds is read into the in-memory store: the session goes on from the
// player's real progress, and SaveProblem() says that nothing is saved.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/StoreValue.h"

namespace engine {

class StoreDatabase;

class KeyValueStore {
 public:
  static constexpr std::chrono::milliseconds kDefaultBusyTimeout{2000};

  // Opens the store file at `path`; a missing file and its missing directories are created.
  // Never fails: on a problem it logs the path and the reason and returns an in-memory store.
  // `busyTimeout` is how long a file locked by another program is waited for.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& path,
                                             std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout);
  // A store that lives in memory only, on purpose (tests, tools); it logs nothing.
  static std::unique_ptr<KeyValueStore> InMemory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // The key's value, or `fallback` when the key is absent or holds the other kind.
  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  bool HasKey(std::string_view key) const;

  // Replaces whatever the key held (of either kind).
  void SetInt(std::string_view key, std::int32_t value);
  void SetString(std::string_view key, std::string_view value);
  // Several writes committed as one: after a kill at any moment the file holds all of them
  // or none (a purchase: the coins spent and the thing bought). Visible at once, like Set.
  using Write = std::pair<std::string, StoreValue>;
  void SetTogether(std::vector<Write> writes);

  // Puts every write so far on permanent storage (proof against power loss, not only against
  // the process dying). False when the store is in memory or a commit or the sync failed.
  bool Flush();

  // True while the values are kept in a file.
  bool IsPersistent() const { return database_ != nullptr; }
  // Why the file is not (or no longer) used; empty while it is, and for InMemory().
  const std::string& OpenError() const { return openError_; }
  // Why writes do not reach the file: the file was refused or stopped working, or the last
  // commit failed and is waiting for a retry. Empty while every write is saved, and for InMemory().
  std::string SaveProblem() const;
  // True when a write made while the file was in use has not reached it (a commit is still
  // failing, or the file stopped working after it): progress of this session is being lost.
  bool LostWrites() const { return lostWrites_ || !unsaved_.empty(); }
  // The file this store was opened on; empty for InMemory().
  const std::filesystem::path& Path() const { return path_; }

 private:
  KeyValueStore() = default;
  void Set(std::string_view key, StoreValue value);
  // Puts a value into the in-memory copy; true when it changed.
  bool Put(std::string_view key, StoreValue value, const std::string*& storedKey);
  // Commits the groups of keys whose last write has not reached the file yet, oldest first;
  // each group is one transaction.
  void SaveUnsaved();
  void FallBackToMemory(const std::string& reason);

  std::filesystem::path path_;
  std::unique_ptr<StoreDatabase> database_;
  StoreEntries entries_;
  // Groups of keys written but not yet committed, each committed as one transaction; a failed
  // commit stays here and is retried first.
  std::deque<std::vector<std::string>> unsaved_;
  std::string openError_;
  std::string lastWriteError_;  // the reason the last commit failed
  bool lostWrites_ = false;     // the file stopped working with writes not yet saved
};

}  // namespace engine
