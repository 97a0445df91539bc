// libFuzzer target: the store's reading of its file. With an even first byte the rest is
// the store file itself (damaged databases, foreign files); with an odd one it is a list of
// rows (key, SQLite type, value) written straight into an otherwise sound store file, so the
// value decoding sees integers out of range, reals, blobs and odd texts. The store then
// opens the file, reads every key both ways and writes one value back.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "FuzzInput.h"
#include "FuzzScratchDir.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

using namespace engine;

namespace {

void WriteRows(const std::filesystem::path& file, FuzzInput& in, std::vector<std::string>& keys) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)", -1, &insert, nullptr);
  for (int row = 0; row < 16 && !in.Empty(); ++row) {
    std::string key(in.Byte() % 8, 'k');
    key += char('a' + row);
    keys.push_back(key);
    sqlite3_bind_text(insert, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    const uint8_t type = in.Byte() % 4;
    std::string bytes;
    for (int n = in.Byte() % 24; n > 0; --n) bytes += char(in.Byte());
    switch (type) {
      case 0: {
        int64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | in.Byte();
        sqlite3_bind_int64(insert, 2, v);
        break;
      }
      case 1: sqlite3_bind_double(insert, 2, in.Double()); break;
      case 2: sqlite3_bind_text(insert, 2, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT); break;
      case 3: sqlite3_bind_blob(insert, 2, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT); break;
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Log::SetEcho(false);  // refusals are expected
  FuzzInput in(data, size);
  const std::filesystem::path dir = FuzzScratchDir() / "store";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "store.db";
  std::vector<std::string> keys = {"Coins", "Tank In Use"};
  if (in.Byte() % 2 == 0) WriteFuzzFile(file, in.Rest());
  else WriteRows(file, in, keys);

  auto store = KeyValueStore::Open(file, std::chrono::milliseconds(0));
  for (const auto& key : keys) {
    store->GetInt(key, -1);
    store->GetString(key, "none");
    store->HasKey(key);
  }
  store->SetInt("Coins", 5);
  if (store->GetInt("Coins") != 5) __builtin_trap();
  return 0;
}
