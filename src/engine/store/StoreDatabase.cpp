#include "engine/store/StoreDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// `value` has no declared type, so SQLite keeps every value exactly as it was bound: an integer
// stays an integer and a text that looks like a number stays a text.
constexpr const char* kCreateTable =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO entries (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// The reason an SQLite call failed, in words for the log. Call right after the failure.
std::string Describe(sqlite3* db, int rc) {
  const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return fmt::format("the file is locked by another program ({})", detail);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return fmt::format("the file is damaged or is not a store ({})", detail);
    case SQLITE_READONLY:
    case SQLITE_PERM: return fmt::format("the file cannot be written ({})", detail);
    case SQLITE_CANTOPEN: return fmt::format("the file cannot be opened ({})", detail);
    case SQLITE_FULL: return fmt::format("the disk is full ({})", detail);
    case SQLITE_IOERR: return fmt::format("reading or writing the file failed ({})", detail);
    default: return detail;
  }
}

bool IsBrokenFile(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// Owns a prepared statement for the length of one query.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  ~Statement() { sqlite3_finalize(handle); }
};

// Runs `sql` and hands each result row to `onRow`. Returns the SQLite result code.
int Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow = {}) {
  Statement statement;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement.handle, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(statement.handle)) == SQLITE_ROW) {
    if (onRow) onRow(statement.handle);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// The first problem the integrity check reports, on one line; empty when the file is sound.
int FirstIntegrityProblem(sqlite3* db, std::string& problem) {
  return Query(db, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
    std::string line = ColumnText(row, 0);
    if (line == "ok" || !problem.empty()) return;
    std::replace(line.begin(), line.end(), '\n', ' ');
    problem = line;
  });
}

// Adds one stored row to `entries`. Values the store never writes (reals, blobs, integers out
// of 32-bit range) come from another writer: they are reported, and reals and blobs are skipped.
void LoadRow(sqlite3_stmt* row, const std::filesystem::path& path, StoreEntries& entries) {
  std::string key = ColumnText(row, 0);
  switch (sqlite3_column_type(row, 1)) {
    case SQLITE_INTEGER: {
      const std::int64_t stored = sqlite3_column_int64(row, 1);
      const std::int64_t clamped = std::clamp<std::int64_t>(stored, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max());
      if (clamped != stored) {
        Log::Warning("store: '{}' in '{}' holds {}, outside the 32-bit range; it reads as {}", key, path.string(),
                     stored, clamped);
      }
      entries.insert_or_assign(std::move(key), static_cast<std::int32_t>(clamped));
      break;
    }
    case SQLITE_TEXT: {
      std::string value = ColumnText(row, 1);
      entries.insert_or_assign(std::move(key), std::move(value));
      break;
    }
    default:
      Log::Warning("store: '{}' in '{}' holds neither an integer nor a text; it reads as absent", key,
                   path.string());
      break;
  }
}

// What is wrong with the layout of the 'entries' table for our writes (a missing column, a
// column we never fill that may not be empty...); empty when it fits.
std::string LayoutProblem(sqlite3* db) {
  bool hasKey = false, hasValue = false;
  std::string problem;
  const int rc = Query(db, "PRAGMA table_info(entries)", [&](sqlite3_stmt* row) {
    const std::string name = ColumnText(row, 1);
    const bool notNull = sqlite3_column_int(row, 3) != 0;
    const bool hasDefault = sqlite3_column_type(row, 4) != SQLITE_NULL;
    if (name == "key") hasKey = true;
    else if (name == "value") hasValue = true;
    else if (notNull && !hasDefault && problem.empty())
      problem = fmt::format("column '{}' must be filled, and the game does not fill it", name);
  });
  if (rc != SQLITE_OK) return sqlite3_errmsg(db);
  if (!hasKey || !hasValue) return "it lacks the 'key' or the 'value' column";
  return problem;
}

// A key the game never uses, written and removed again to prove that writes reach the file.
constexpr const char* kWriteCheck =
    "INSERT INTO entries (key, value) VALUES ('\x1f' || 'write check', 0) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// Commits a write and its removal in one transaction: a file on a full or read-only disk, or
// one whose table refuses our rows (a trigger, a check), fails here rather than at the first
// real write. Empty when the write went through; else the reason.
std::string WriteCheck(sqlite3* db) {
  int rc = Query(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = Query(db, kWriteCheck);
  if (rc == SQLITE_OK) rc = Query(db, "DELETE FROM entries WHERE key = '\x1f' || 'write check'");
  if (rc == SQLITE_OK) rc = Query(db, "COMMIT");
  if (rc == SQLITE_OK) return {};
  std::string reason = Describe(db, rc);
  Query(db, "ROLLBACK");
  return "a test write failed: " + reason;
}

}  // namespace

StoreDatabase::OpenResult StoreDatabase::Open(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout) {
  OpenResult result;
  auto failed = [&result](std::string reason) {
    result.database.reset();
    result.entries.clear();
    result.error = std::move(reason);
    return std::move(result);
  };

  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  const bool exists = status.type() != std::filesystem::file_type::not_found;
  if (exists && ec) return failed(fmt::format("the file cannot be inspected ({})", ec.message()));
  if (exists && !std::filesystem::is_regular_file(status)) return failed("it is not a regular file");
  if (!exists && path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return failed(fmt::format("cannot create the directory '{}' ({})", path.parent_path().string(), ec.message()));
  }

  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  // From here on the handle is owned (and closed) by `database`, even when sqlite3_open_v2 failed.
  std::unique_ptr<StoreDatabase> database(new StoreDatabase(path, db));
  if (rc != SQLITE_OK) return failed(Describe(db, rc));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, static_cast<int>(std::clamp<std::int64_t>(busyTimeout.count(), 0, 1'000'000)));
  // Read-only checks first: nothing below writes until the file has passed all of them.
  std::string problem;
  if ((rc = FirstIntegrityProblem(db, problem)) != SQLITE_OK) return failed(Describe(db, rc));
  if (!problem.empty()) return failed(fmt::format("the file is damaged (integrity check: {})", problem));

  int objects = 0;
  bool hasTable = false;
  rc = Query(db, "SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* row) {
    ++objects;
    hasTable = hasTable || (ColumnText(row, 0) == "table" && ColumnText(row, 1) == "entries");
  });
  if (rc != SQLITE_OK) return failed(Describe(db, rc));
  // A zero-length file (what an interrupted first start leaves behind) reads as an empty database
  // and is set up like a missing one; a database with other tables belongs to another program.
  if (!hasTable && objects > 0) return failed("the file is a database of another program (it has no 'entries' table)");

  if (hasTable) {
    rc = Query(db, "SELECT key, value FROM entries", [&](sqlite3_stmt* row) { LoadRow(row, path, result.entries); });
    if (rc != SQLITE_OK) return failed(IsBrokenFile(rc) ? Describe(db, rc)
                                                        : fmt::format("the 'entries' table cannot be read ({})", sqlite3_errmsg(db)));
  }
  // From here on the file has been read in full: a refusal keeps what it holds.
  auto unwritable = [&result](std::string reason) {
    result.database.reset();
    result.error = std::move(reason);
    result.readButNotWritable = true;
    return std::move(result);
  };
  if (hasTable) {
    if (std::string layout = LayoutProblem(db); !layout.empty())
      return unwritable(fmt::format("the 'entries' table has an unexpected layout ({})", layout));
    if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &database->upsert_, nullptr) != SQLITE_OK) {
      return unwritable(fmt::format("the 'entries' table has an unexpected layout ({})", sqlite3_errmsg(db)));
    }
  }
  if (sqlite3_db_readonly(db, "main") == 1) return unwritable("the file is read-only");
  // Proven writable before the journal switch, so a file that refuses our writes is left as it was.
  if (hasTable) {
    if (std::string problem = WriteCheck(db); !problem.empty()) return unwritable(problem);
  }

  // Durability: each write is its own committed transaction. In a WAL journal with
  // synchronous=NORMAL a commit is complete once it is appended to the WAL file: it is then in the
  // operating system's hands and survives the process being killed at any moment; only an OS crash
  // or power cut can lose the last commits, until Sync() checkpoints (which syncs WAL and database
  // files). synchronous=FULL would add a sync to every write, too costly on phone flash for the
  // small safety it adds. Where WAL is unavailable, the rollback journal with FULL syncs each commit.
  std::string mode;
  rc = Query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* row) { mode = ColumnText(row, 0); });
  if (rc != SQLITE_OK) return unwritable(Describe(db, rc));
  database->walJournal_ = mode == "wal";
  if (!database->walJournal_) {
    Log::Warning("store: '{}' cannot use a WAL journal ({}); every write is synced in full", path.string(), mode);
  }
  rc = Query(db, database->walJournal_ ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
  if (rc != SQLITE_OK) return unwritable(Describe(db, rc));

  if (!hasTable) {
    if ((rc = Query(db, kCreateTable)) != SQLITE_OK) return unwritable(Describe(db, rc));
    rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &database->upsert_, nullptr);
    if (rc != SQLITE_OK) return unwritable(Describe(db, rc));
    if (std::string problem = WriteCheck(db); !problem.empty()) return unwritable(problem);
  }

  result.database = std::move(database);
  return result;
}

StoreDatabase::~StoreDatabase() {
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

std::optional<StoreFailure> StoreDatabase::Upsert(std::string_view key, const StoreValue& value) {
  // A null pointer would bind SQL NULL; an empty key or text must bind as an empty text.
  auto bindText = [this](int index, std::string_view text) {
    return sqlite3_bind_text64(upsert_, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
  };
  int rc = bindText(1, key);
  if (rc == SQLITE_OK) {
    rc = std::holds_alternative<std::int32_t>(value) ? sqlite3_bind_int(upsert_, 2, std::get<std::int32_t>(value))
                                                     : bindText(2, std::get<std::string>(value));
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
  std::optional<StoreFailure> failure;
  if (rc != SQLITE_DONE) failure = StoreFailure{Describe(db_, rc), IsBrokenFile(rc)};
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return failure;
}

std::optional<StoreFailure> StoreDatabase::Write(std::string_view key, const StoreValue& value) {
  return Upsert(key, value);  // outside a transaction each statement commits by itself
}

std::optional<StoreFailure> StoreDatabase::WriteAll(
    const std::vector<std::pair<std::string_view, const StoreValue*>>& rows) {
  if (rows.size() == 1) return Upsert(rows[0].first, *rows[0].second);
  int rc = Query(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return StoreFailure{Describe(db_, rc), IsBrokenFile(rc)};
  for (const auto& [key, value] : rows) {
    if (auto failure = Upsert(key, *value)) {
      Query(db_, "ROLLBACK");
      return failure;
    }
  }
  rc = Query(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    StoreFailure failure{Describe(db_, rc), IsBrokenFile(rc)};
    Query(db_, "ROLLBACK");
    return failure;
  }
  return std::nullopt;
}

std::optional<StoreFailure> StoreDatabase::Sync() {
  // Without WAL every commit has already been synced in full.
  if (!walJournal_) return std::nullopt;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  if (rc != SQLITE_OK) return StoreFailure{Describe(db_, rc), IsBrokenFile(rc)};
  return std::nullopt;
}

}  // namespace engine
