#pragma once
// The SQLite file behind a persistent key-value store: opening it safely, loading every entry,
// committing single entries and syncing everything to permanent storage.
//
// Opening is read-only until the file has proven sound: the integrity check, the table check and
// the full read all run before anything writes (the journal mode switch is the first write), so
// a damaged, foreign or locked file is never modified. A sound file is then proven writable by a
// committed write check (a reserved key written and removed in one transaction), so a store that
// opens is one whose writes reach the disk.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/StoreValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct StoreFailure {
  std::string reason;
  bool fileBroken = false;  // the file turned out damaged: stop writing to it
};

class StoreDatabase {
 public:
  struct OpenResult {
    std::unique_ptr<StoreDatabase> database;  // null when the file could not be used
    StoreEntries entries;                     // everything the file holds
    std::string error;                        // why the file could not be used
    // The file is sound and was read in full, but cannot be written (read-only, full disk, a
    // table layout our writes do not fit): `entries` then holds what it has, so a session can
    // go on from the player's real progress without saving.
    bool readButNotWritable = false;
  };

  // Opens the store file at `path`, creating it and its parent directories when missing.
  // `busyTimeout` is how long a briefly locked file is waited for.
  static OpenResult Open(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout);

  ~StoreDatabase();
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  // Commits one entry, replacing whatever the key held. Empty on success.
  std::optional<StoreFailure> Write(std::string_view key, const StoreValue& value);
  // Commits several entries in one transaction: all of them reach the file or none does.
  std::optional<StoreFailure> WriteAll(const std::vector<std::pair<std::string_view, const StoreValue*>>& rows);
  // Moves every committed entry into the main file and syncs it. Empty on success.
  std::optional<StoreFailure> Sync();

  const std::filesystem::path& Path() const { return path_; }

 private:
  StoreDatabase(std::filesystem::path path, sqlite3* db) : path_(std::move(path)), db_(db) {}
  std::optional<StoreFailure> Upsert(std::string_view key, const StoreValue& value);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool walJournal_ = false;
};

}  // namespace engine
