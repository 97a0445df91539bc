/*
 * Serves typed reads from an in-memory map and writes each change through to a database file while
 * one is attached. A write first updates the map, then queues its key names, and the queue is
 * drained oldest first, one transaction per group. The queue holds names rather than values, so a
 * retried commit writes what the map holds by then. Losing the database leaves the map in place
 * and ends the queueing, so reads and writes carry on in memory.
 */
#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/StoreDatabase.h"

namespace engine {

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& path,
                                                   std::chrono::milliseconds busyTimeout) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  // Set before anything can fail, because the fallback messages print this path.
  store->path_ = path;
  StoreDatabase::OpenResult opened = StoreDatabase::Open(path, busyTimeout);
  if (!opened.database) {
    store->FallBackToMemory(opened.error);
    if (opened.readButNotWritable) {
      store->entries_ = std::move(opened.entries);
      Log::Warning("store: the {} keys '{}' holds are used for this session, but nothing will be saved",
                   store->entries_.size(), path.string());
    }
    return store;
  }
  store->database_ = std::move(opened.database);
  store->entries_ = std::move(opened.entries);
  Log::Info("store: opened '{}' ({} keys)", path.string(), store->entries_.size());
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() { return std::unique_ptr<KeyValueStore>(new KeyValueStore()); }

// Defined here because the header only forward-declares StoreDatabase, and deleting it needs the
// complete type.
KeyValueStore::~KeyValueStore() = default;

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t fallback) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return fallback;
  // get_if yields null when the key holds a string, which leads to the fallback.
  const auto* value = std::get_if<std::int32_t>(&it->second);
  return value ? *value : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return std::string(fallback);
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

bool KeyValueStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }

void KeyValueStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// Equality covers the kind as well as the value, so the integer 5 replaces the text "5". When
// nothing changes, `storedKey` is left untouched and must not be read.
bool KeyValueStore::Put(std::string_view key, StoreValue value, const std::string*& storedKey) {
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second == value) return false;
  if (it == entries_.end()) it = entries_.emplace(std::string(key), std::move(value)).first;
  else it->second = std::move(value);
  storedKey = &it->first;
  return true;
}

void KeyValueStore::Set(std::string_view key, StoreValue value) {
  const std::string* stored = nullptr;
  if (Put(key, std::move(value), stored) && database_) {
    // A key written again moves to the back when it is pending on its own: the file
    // receives writes in the order they were made.
    unsaved_.erase(std::remove_if(unsaved_.begin(), unsaved_.end(),
                                  [&](const std::vector<std::string>& g) { return g.size() == 1 && g[0] == *stored; }),
                   unsaved_.end());
    // With {a}, {b} pending, writing a again leaves {b}, {a}. Larger groups are never thinned out,
    // so their keys still commit together.
    unsaved_.push_back({*stored});
  }
  // Runs even when the value did not change, which gives earlier failed commits another try.
  SaveUnsaved();
}

void KeyValueStore::SetTogether(std::vector<Write> writes) {
  std::vector<std::string> group;
  for (auto& [key, value] : writes) {
    const std::string* stored = nullptr;
    // A key listed twice with different new values enters the group twice; both rows then carry
    // the last value, since values are looked up at commit time.
    if (Put(key, std::move(value), stored)) group.push_back(*stored);
  }
  if (database_ && !group.empty()) unsaved_.push_back(std::move(group));
  SaveUnsaved();
}

void KeyValueStore::SaveUnsaved() {
  while (database_ && !unsaved_.empty()) {
    const std::vector<std::string>& group = unsaved_.front();
    std::vector<std::pair<std::string_view, const StoreValue*>> rows;
    // The rows only borrow: keys from the queue's front group, values from the map. Neither may
    // change until WriteAll returns.
    for (const std::string& key : group) rows.emplace_back(key, &entries_.at(key));
    if (auto failure = database_->WriteAll(rows)) {
      lastWriteError_ = failure->reason;
      Log::Error("store: cannot save '{}'{} to '{}': {}", group.front(),
                 group.size() > 1 ? fmt::format(" and {} more", group.size() - 1) : std::string(), path_.string(),
                 failure->reason);
      // This empties the queue and leaves `group` dangling, so the message above has to come first
      // and nothing may use the group afterwards.
      if (failure->fileBroken) FallBackToMemory(failure->reason);
      return;  // kept for the next write or flush, so later writes do not overtake it
    }
    unsaved_.pop_front();
  }
}

std::string KeyValueStore::SaveProblem() const {
  if (!openError_.empty()) return openError_;
  // The last error text is not cleared by a later success, so the queue decides whether it still
  // applies.
  return unsaved_.empty() ? std::string() : lastWriteError_;
}

bool KeyValueStore::Flush() {
  SaveUnsaved();
  // Checked after saving, because a broken file detaches the database during that call.
  if (!database_ || !unsaved_.empty()) return false;
  if (auto failure = database_->Sync()) {
    Log::Error("store: cannot sync '{}': {}", path_.string(), failure->reason);
    if (failure->fileBroken) FallBackToMemory(failure->reason);
    return false;
  }
  return true;
}

void KeyValueStore::FallBackToMemory(const std::string& reason) {
  const bool wasOpen = database_ != nullptr;
  // Must be decided before the queue is cleared below.
  if (wasOpen && !unsaved_.empty()) lostWrites_ = true;
  database_.reset();
  unsaved_.clear();
  openError_ = reason;
  std::error_code ec;
  if (wasOpen) {
    Log::Error("store: '{}' stopped working: {}; it is no longer written", path_.string(), reason);
  } else if (std::filesystem::exists(path_, ec)) {
    Log::Error("store: cannot open '{}': {}; the file is left untouched", path_.string(), reason);
  } else {
    Log::Error("store: cannot open '{}': {}", path_.string(), reason);
  }
  Log::Warning("store: running with an in-memory store; progress will not be saved");
}

}  // namespace engine
