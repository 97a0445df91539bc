/*
 * These tests drive the key-value store through its public calls and check each result by reading
 * it back. The basic reading and writing tests run twice, once on a store in memory and once on a
 * file, through one parameterised fixture. The file tests create a temporary directory, write
 * through a store, then reopen the path or inspect the raw bytes to see what reached the disk.
 * Child processes killed with SIGKILL stand for crashes, and a second plain SQLite connection
 * plays the other program that locks or alters the file. Unusable files must leave a working store
 * in memory and an unchanged file. The last tests cover the data directory and the process-wide
 * current store.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;
using namespace std::chrono_literals;

namespace {

// Used where the file is locked or refuses writes. The lock holder runs on the same thread as the
// store, so a longer wait could never see the lock released and would only slow the test.
constexpr auto kShortBusyTimeout = 50ms;
// Matched against the captured log by ExpectInMemoryFallback, so it has to follow the wording the
// store logs.
constexpr const char* kInMemoryNotice = "store: running with an in-memory store; progress will not be saved";

// A fresh directory that is removed with everything in it.
class TempDir {
 public:
  // mkdtemp overwrites the X characters in place, which is why the pattern is a mutable string and
  // path_ is taken from it afterwards. A failure aborts, since no test here can run without its
  // directory.
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "cratered-store-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads in binary mode so that comparisons are exact to the byte. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so old content never remains behind shorter new content. With empty bytes it
// still creates the file, at length zero.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The seed is fixed by the caller and mt19937 is fully specified, so the same junk comes out on
// every run and a failure can be repeated.
std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

// A plain SQLite connection, for preparing files and holding locks the way another program would.
class RawConnection {
 public:
  explicit RawConnection(const fs::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
  }
  // Closing the connection also rolls back an open transaction and drops its locks, so a locker
  // that leaves its scope no longer blocks the file.
  ~RawConnection() { sqlite3_close(db_); }
  // Runs one or several statements separated by semicolons. SQLite allocates the error text only
  // on failure, and sqlite3_free accepts the null left by success.
  void Exec(const char* sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }

 private:
  sqlite3* db_ = nullptr;
};

// "prefix" followed by `n`, e.g. "n17".
std::string Numbered(const char* prefix, long n) { return fmt::format("{}{}", prefix, n); }

// A store file holding `keys` entries whose values are long enough to spread over many pages.
void MakeStoreFile(const fs::path& path, int keys) {
  // The store is destroyed on return, so callers may cut or overwrite a file that nothing here
  // holds open. With zero keys the result is just an empty store with its table in place.
  auto store = KeyValueStore::Open(path);
  ASSERT_TRUE(store->IsPersistent());
  for (int i = 0; i < keys; ++i) store->SetString(Numbered("key ", i), std::string(200, 'a' + i % 26));
}

// Keys that break naive SQL formatting or byte handling.
const std::vector<std::string>& OddKeys() {
  // The key with a NUL inside needs its explicit length of 10. Without it the string would end at
  // the NUL and become the same key as the plain "nul" that follows it.
  static const std::vector<std::string> keys = {
      "Tank In Use",
      "it's",
      "say \"hi\"",
      "x'; DROP TABLE entries; --",
      "a;b;c",
      "%s %d {} \\n",
      "Ünïcödé ✓ 坦克 🚀",
      "",
      " stars",
      std::string("nul\0inside", 10),
      "nul",
      std::string(2000, 'k'),
  };
  return keys;
}

// ---------------------------------------------------------------------------------------------
// Reading and writing, the same for a store in memory and one on a file.

struct Backend {
  const char* name;
  // Receives the fixture's directory. The in-memory variant ignores it, the file variant puts
  // store.db there.
  std::function<std::unique_ptr<KeyValueStore>(const fs::path& dir)> open;
};

// GoogleTest finds this by overload lookup and prints the backend's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

class StoreBehaviour : public ::testing::TestWithParam<Backend> {
 protected:
  TempDir dir_;
  // Must stay declared after dir_: the initialiser needs the directory to exist, and destruction
  // in reverse order closes the store before its directory is removed.
  std::unique_ptr<KeyValueStore> store_ = GetParam().open(dir_.path());
};

TEST_P(StoreBehaviour, AbsentKeysReadAsTheDefaultOfEachReadForm) {
  EXPECT_EQ(store_->GetInt("Coins"), 0);
  EXPECT_EQ(store_->GetInt("Tutorial", 1), 1);
  EXPECT_EQ(store_->GetInt("Coins", -7), -7);
  EXPECT_EQ(store_->GetString("lastGiftOpen"), "");
  EXPECT_EQ(store_->GetString("Tank In Use", "T-34"), "T-34");
  // Reading does not create the key.
  EXPECT_FALSE(store_->HasKey("Coins"));
  EXPECT_FALSE(store_->HasKey("Tank In Use"));
}

TEST_P(StoreBehaviour, WritesAreVisibleAtOnce) {
  // Each write builds on a read of the one before: 0 + 100 = 100, then 100 + 250 = 350. The
  // default 5 in the next check must be ignored because the key now exists.
  store_->SetInt("Coins", store_->GetInt("Coins") + 100);
  store_->SetInt("Coins", store_->GetInt("Coins") + 250);
  EXPECT_EQ(store_->GetInt("Coins", 5), 350);
  EXPECT_TRUE(store_->HasKey("Coins"));

  store_->SetString("Tank In Use", "Tiger");
  EXPECT_EQ(store_->GetString("Tank In Use", "T-34"), "Tiger");
  store_->SetString("Tank In Use", "");
  EXPECT_EQ(store_->GetString("Tank In Use", "T-34"), "");  // an empty string is a value, not absence
  EXPECT_TRUE(store_->HasKey("Tank In Use"));

  // The default 42 differs from all four values, so a value that was dropped cannot pass as a
  // correct read.
  for (std::int32_t v : {std::numeric_limits<std::int32_t>::min(), -1, 0, std::numeric_limits<std::int32_t>::max()}) {
    store_->SetInt("extreme", v);
    EXPECT_EQ(store_->GetInt("extreme", 42), v);
  }
}

TEST_P(StoreBehaviour, AKeyHoldsOneKindAndAWriteOfTheOtherReplacesIt) {
  store_->SetString("k", "7");
  EXPECT_EQ(store_->GetInt("k", -1), -1);  // a text that looks like a number is still a text
  store_->SetInt("k", 3);
  EXPECT_EQ(store_->GetInt("k", -1), 3);
  // A key of the other kind reads as if it were absent: the caller's default comes back, or the
  // empty string when none is given.
  EXPECT_EQ(store_->GetString("k", "none"), "none");
  EXPECT_EQ(store_->GetString("k"), "");
  store_->SetString("k", "back to text");
  EXPECT_EQ(store_->GetString("k"), "back to text");
  EXPECT_EQ(store_->GetInt("k", -1), -1);
  EXPECT_EQ(store_->GetInt("k"), 0);
}

TEST_P(StoreBehaviour, OddKeysAreDistinctAndRoundTrip) {
  const auto& keys = OddKeys();
  // Values start at 1 so that none equals the 0 of an absent key. All keys are written before any
  // is read, so two keys that collapse into one show up: if "nul\0inside" were cut at its NUL, it
  // would read 11, written for "nul", instead of its own 10.
  for (std::size_t i = 0; i < keys.size(); ++i) store_->SetInt(keys[i], static_cast<std::int32_t>(i) + 1);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store_->GetInt(keys[i]), static_cast<std::int32_t>(i) + 1) << "key #" << i;
  }
  EXPECT_FALSE(store_->HasKey(std::string("nul\0", 4)));  // a prefix of a key is another key
}

INSTANTIATE_TEST_SUITE_P(
    Backends, StoreBehaviour,
    ::testing::Values(Backend{"InMemory", [](const fs::path&) { return KeyValueStore::InMemory(); }},
                      Backend{"File", [](const fs::path& dir) { return KeyValueStore::Open(dir / "store.db"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Keeping values in a file.

class StoreFile : public ::testing::Test {
 protected:
  fs::path StorePath() const { return dir_.path() / "store.db"; }
  TempDir dir_;
};

TEST_F(StoreFile, MissingFilesAndDirectoriesAreCreatedAndEmptyFilesSetUp) {
  struct Case {
    const char* name;
    fs::path path;
    bool emptyFileFirst;
  };
  const Case cases[] = {
      {"missing file", dir_.path() / "store.db", false},
      {"missing directories", dir_.path() / "a" / "b" / "c" / "store.db", false},
      {"zero-length file", dir_.path() / "empty.db", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The zero-length file exists before the store opens it, so Open has to set up its table in an
    // existing file rather than create one.
    if (c.emptyFileFirst) WriteBytes(c.path, "");
    LogCapture log;
    {
      auto store = KeyValueStore::Open(c.path);
      EXPECT_TRUE(store->IsPersistent());
      EXPECT_EQ(store->OpenError(), "");
      store->SetInt("Coins", 12);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The first store was closed at the end of the block above, so the 12 can only come from the
    // file.
    EXPECT_EQ(KeyValueStore::Open(c.path)->GetInt("Coins"), 12);
  }
}

TEST_F(StoreFile, ValuesSurviveReopening) {
  // 1 << 20 is 1,048,576 bytes, far more than one database page holds, so the value has to be
  // spread over many pages and joined again.
  const std::string big(1 << 20, 'x');
  {
    auto store = KeyValueStore::Open(StorePath());
    ASSERT_TRUE(store->IsPersistent());
    store->SetInt("Coins", 1500);
    store->SetInt("min", std::numeric_limits<std::int32_t>::min());
    store->SetString("Last Level", "Arctic");
    store->SetString("numeric text", "0042");
    store->SetString("empty", "");
    store->SetString("big", big);
    // The next four writes change the kind of a key within one session. After reopening, only the
    // later kind may be found.
    store->SetString("was text", "abc");
    store->SetInt("was text", 9);
    store->SetInt("was int", 9);
    store->SetString("was int", "abc");
    // Each value contains its own key, so swapped entries are noticed. It also puts a NUL inside a
    // value: "value " plus the 10-byte key must come back as 16 bytes.
    for (std::size_t i = 0; i < OddKeys().size(); ++i) store->SetString(OddKeys()[i], "value " + OddKeys()[i]);
  }
  auto store = KeyValueStore::Open(StorePath());
  ASSERT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->GetInt("Coins"), 1500);
  EXPECT_EQ(store->GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->GetString("Last Level", "Desert"), "Arctic");
  EXPECT_EQ(store->GetString("numeric text"), "0042");
  EXPECT_EQ(store->GetInt("numeric text", -1), -1);
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "default"), "");
  EXPECT_EQ(store->GetString("big"), big);
  EXPECT_EQ(store->GetInt("was text"), 9);
  EXPECT_EQ(store->GetString("was text", "none"), "none");
  EXPECT_EQ(store->GetString("was int"), "abc");
  EXPECT_EQ(store->GetInt("was int", -1), -1);
  for (const std::string& key : OddKeys()) EXPECT_EQ(store->GetString(key), "value " + key);
  EXPECT_FALSE(store->HasKey("never written"));
}

// Runs `child` in a forked process, which must end by SIGKILL.
::testing::AssertionResult RunChildKilledBySigkill(const std::function<void()>& child) {
  // The child is a copy of the test process. It leaves through _exit or a signal, so it neither
  // runs the parent's destructors, which would delete the shared temporary directory, nor carries
  // on with the remaining tests.
  const pid_t pid = fork();
  if (pid < 0) return ::testing::AssertionFailure() << "fork failed";
  if (pid == 0) {
    child();
    _exit(3);  // the child is expected to be killed before it gets here
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return ::testing::AssertionFailure() << "waitpid failed";
  // An early _exit in the child, such as the 2 for a store that is not persistent, ends here as a
  // failure. The number printed is the raw wait status, not the bare exit code.
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
    return ::testing::AssertionFailure() << "child was not killed, exit status " << status;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(StoreFile, EveryCompletedWriteSurvivesAKillRightAfterIt) {
  constexpr int kWrites = 500;
  ASSERT_TRUE(RunChildKilledBySigkill([&] {
    auto store = KeyValueStore::Open(StorePath());
    if (!store->IsPersistent()) _exit(2);
    // The parent reads these back with the default -1, which no i * 7 can equal (0 up to 3493), so
    // a missing entry is never taken for a stored one.
    for (int i = 0; i < kWrites; ++i) store->SetInt(Numbered("n", i), i * 7);
    store->SetString("last", "written");
    // SIGKILL cannot be caught, so the store's destructor gets no chance to save anything. What
    // the parent finds was already handed to the file by the writes themselves.
    raise(SIGKILL);
  }));
  auto store = KeyValueStore::Open(StorePath());
  ASSERT_TRUE(store->IsPersistent());
  for (int i = 0; i < kWrites; ++i) ASSERT_EQ(store->GetInt(Numbered("n", i), -1), i * 7) << i;
  EXPECT_EQ(store->GetString("last"), "written");
}

// Runs `writeStep(i)` for i = 1, 2, ... on the store file in a forked process and kills it
// at an arbitrary moment after at least `atLeast` steps have returned. Returns the number of
// steps that had returned (reported only once a step's writes have all come back), or -1.
std::int32_t KillWriterMidway(const fs::path& path, std::int32_t atLeast,
                              const std::function<void(KeyValueStore&, std::int32_t)>& writeStep) {
  // The child sends each finished step number through this pipe, and the parent kills it once
  // enough have arrived.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // With its own read end closed, the child is stopped by SIGPIPE if the parent goes away.
    // Otherwise it would fill the pipe and block for good.
    close(pipeFds[0]);
    auto store = KeyValueStore::Open(path);
    if (!store->IsPersistent()) _exit(2);
    // The loop has no end of its own: the child leaves it by being killed or when the pipe fails.
    for (std::int32_t i = 1;; ++i) {
      writeStep(*store, i);
      if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(4);
    }
  }
  // The parent must drop its copy of the write end. Otherwise read would never report end of file
  // after an early death of the child, and the test would hang.
  close(pipeFds[1]);
  std::int32_t completed = 0;
  // Steps arrive in order, so with atLeast = 300 the loop ends exactly at 300. The child keeps
  // writing meanwhile and may be further on, which makes the result a lower bound on what the file
  // holds.
  for (std::int32_t reported; completed < atLeast && read(pipeFds[0], &reported, sizeof reported) == sizeof reported;) {
    completed = reported;
  }
  kill(pid, SIGKILL);
  int status = 0;
  // Waiting for the child ensures it is gone, along with its locks and open files, before the
  // caller opens the store again.
  waitpid(pid, &status, 0);
  close(pipeFds[0]);
  return completed >= atLeast ? completed : -1;
}

TEST_F(StoreFile, EveryCompletedWriteSurvivesAKillAtAnArbitraryMoment) {
  const std::int32_t completed = KillWriterMidway(StorePath(), 300, [](KeyValueStore& store, std::int32_t i) {
    store.SetInt(Numbered("n", i), i);
    store.SetString(Numbered("s", i), std::to_string(i));
  });
  ASSERT_GE(completed, 300) << "the writer stopped early";

  auto store = KeyValueStore::Open(StorePath());
  ASSERT_TRUE(store->IsPersistent());
  // Checks only the steps that were reported. Later ones may be in the file whole, in part or not
  // at all, and two separate writes promise nothing about each other.
  for (std::int32_t i = 1; i <= completed; ++i) {
    ASSERT_EQ(store->GetInt(Numbered("n", i), -1), i);
    ASSERT_EQ(store->GetString(Numbered("s", i)), std::to_string(i));
  }
}

TEST_F(StoreFile, AGroupOfWritesSurvivesAKillWholeOrNotAtAll) {
  // A shop that spends coins and records the purchase in one group: whenever it is killed,
  // the file holds a balance and a number of purchases that agree.
  constexpr std::int32_t kStart = 1'000'000;
  const std::int32_t completed = KillWriterMidway(StorePath(), 300, [](KeyValueStore& store, std::int32_t i) {
    // After step 300, for example, the file must hold coins = 1,000,000 - 900 = 999,100, bought =
    // 300 and an "item300" entry.
    store.SetTogether({{"coins", kStart - 3 * i}, {"bought", i}, {Numbered("item", i), std::string("owned")}});
  });
  ASSERT_GE(completed, 300) << "the writer stopped early";

  auto store = KeyValueStore::Open(StorePath());
  ASSERT_TRUE(store->IsPersistent());
  // The last group is taken from the file, not from completed, because the writer may have
  // finished more groups before the signal arrived. The other entries are then checked against
  // this number.
  const std::int32_t bought = store->GetInt("bought", 0);
  EXPECT_GE(bought, completed);
  EXPECT_EQ(store->GetInt("coins", -1), kStart - 3 * bought);
  EXPECT_EQ(store->GetString(Numbered("item", bought)), "owned");
  // A group cut in half could leave the next item without its count, and this would find it.
  EXPECT_FALSE(store->HasKey(Numbered("item", bought + 1)));
}

TEST_F(StoreFile, FlushMovesEveryWriteIntoTheMainFile) {
  auto store = KeyValueStore::Open(StorePath());
  ASSERT_TRUE(store->IsPersistent());
  store->SetInt("amountOfMoney", 40);
  store->SetString("lastGiftOpen", "638400000000000000");

  // The main file alone (without its write-ahead log) shows what has reached it.
  auto mainFileHolds = [&](const char* key) {
    // Only store.db is copied, into a directory of its own, because opening the original path
    // would also read the log beside it. The temporary store in the return expression closes
    // before copyDir is removed.
    TempDir copyDir;
    fs::copy_file(StorePath(), copyDir.path() / "store.db");
    return KeyValueStore::Open(copyDir.path() / "store.db")->HasKey(key);
  };
  ASSERT_FALSE(mainFileHolds("lastGiftOpen"));  // otherwise this test proves nothing
  EXPECT_TRUE(store->Flush());
  EXPECT_TRUE(mainFileHolds("amountOfMoney"));
  EXPECT_TRUE(mainFileHolds("lastGiftOpen"));

  // A store in memory has no file to move writes into, so Flush reports false even though nothing
  // went wrong.
  EXPECT_FALSE(KeyValueStore::InMemory()->Flush());
}

TEST_F(StoreFile, ValuesOfOtherWritersReadSafely) {
  // Zero keys: this only creates the table that the raw INSERT below needs.
  MakeStoreFile(StorePath(), 0);
  {
    RawConnection raw(StorePath());
    // Reals and blobs fit neither kind and read as the default. Integers beyond 32 bits are
    // clamped: 5000000000 reads as 2147483647 and -5000000000 as -2147483648.
    raw.Exec(
        "INSERT INTO entries (key, value) VALUES ('real', 1.5), ('blob', x'00ff'), ('huge', 5000000000), "
        "('tiny', -5000000000), ('text', '12')");
  }
  LogCapture log;
  auto store = KeyValueStore::Open(StorePath());
  ASSERT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->GetInt("real", -1), -1);
  EXPECT_EQ(store->GetString("real", "none"), "none");
  EXPECT_EQ(store->GetInt("blob", -1), -1);
  EXPECT_EQ(store->GetInt("huge"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store->GetInt("tiny"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->GetString("text"), "12");
  // Four is the number of odd entries (real, blob, huge, tiny), not of reads: 'real' is read twice
  // above.
  EXPECT_EQ(log.Count(LogLevel::Warning), 4);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // Such an entry is replaced by the next write like any other.
  store->SetInt("real", 2);
  // Opens a second store while the first is still open, so the 2 must have reached the file
  // without a close or Flush.
  EXPECT_EQ(KeyValueStore::Open(StorePath())->GetInt("real"), 2);
}

// ---------------------------------------------------------------------------------------------
// Files that cannot be used: reported with the path and the reason, never modified, and the store
// keeps working in memory.

void ExpectInMemoryFallback(const KeyValueStore& store, const LogCapture& log, const fs::path& path,
                            const std::string& reasonFragment) {
  // The store must be in memory, give a reason containing the fragment, and log both an error and
  // the notice. The loop wants one single error entry with both the path and the full reason; the
  // two spread over separate entries do not count.
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_NE(store.OpenError().find(reasonFragment), std::string::npos) << store.OpenError();
  bool namedInError = false;
  for (const auto& entry : log.Entries()) {
    namedInError = namedInError || (entry.level == LogLevel::Error &&
                                    entry.message.find(path.string()) != std::string::npos &&
                                    entry.message.find(store.OpenError()) != std::string::npos);
  }
  EXPECT_TRUE(namedInError) << "no error naming the path and the reason";
  EXPECT_TRUE(log.Contains(kInMemoryNotice));
}

TEST_F(StoreFile, DamagedOrForeignFilesAreReportedAndLeftUntouched) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"random bytes", [](const fs::path& p) { WriteBytes(p, RandomBytes(8192, 1)); }, "damaged"},
      {"short text", [](const fs::path& p) { WriteBytes(p, "just some notes\n"); }, "damaged"},
      {"truncated store",
       [](const fs::path& p) {
         // 400 values of 200 bytes make over 80,000 bytes, so cutting the file in half removes
         // whole pages while the header still describes the full size.
         MakeStoreFile(p, 400);
         fs::resize_file(p, fs::file_size(p) / 2);
       },
       "damaged"},
      {"store with a scrambled page",
       [](const fs::path& p) {
         MakeStoreFile(p, 400);
         std::string bytes = ReadBytes(p);
         // Replaces bytes 12288 to 16383, the fourth page at a page size of 4096. The file keeps
         // its length and its header, so the damage shows only when the content itself is
         // examined.
         bytes.replace(4096 * 3, 4096, RandomBytes(4096, 2));
         WriteBytes(p, bytes);
       },
       "damaged"},
      {"another program's database",
       [](const fs::path& p) { RawConnection(p).Exec("CREATE TABLE scores (name TEXT, points INTEGER)"); },
       "another program"},
      {"entries table of another layout",
       [](const fs::path& p) { RawConnection(p).Exec("CREATE TABLE entries (name TEXT, amount INTEGER)"); },
       "'entries' table"},
      {"entries table without unique keys",
       [](const fs::path& p) { RawConnection(p).Exec("CREATE TABLE entries (key TEXT, value)"); },
       "unexpected layout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    c.make(path);
    // Taken after the case has built its file. The comparison comes once the store is closed, so a
    // change made while closing is caught as well.
    const std::string before = ReadBytes(path);
    {
      LogCapture log;
      auto store = KeyValueStore::Open(path, kShortBusyTimeout);
      ExpectInMemoryFallback(*store, log, path, c.reason);
      store->SetInt("Coins", 77);
      EXPECT_EQ(store->GetInt("Coins"), 77);
      EXPECT_FALSE(store->Flush());
    }
    // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary data.
    EXPECT_TRUE(ReadBytes(path) == before) << "the file was modified";
  }
}

// Sound files our writes cannot reach: refused at once (not at the first lost write), yet read,
// so the session plays from the player's real progress while it says nothing is saved.
TEST_F(StoreFile, SoundFilesThatCannotBeWrittenAreReadButRefusedAtOpen) {
  struct Case {
    const char* name;
    const char* sql;  // run on a store holding Coins = 5000
    const char* reason;
  };
  // The first file has a required third column without a default, so an insert of key and value
  // alone must fail. The second has the expected columns, and only trying a write reveals the
  // trigger.
  const Case cases[] = {
      {"a column the game never fills",
       "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, note TEXT NOT NULL) WITHOUT ROWID;"
       "INSERT INTO entries VALUES ('Coins', 5000, 'old')",
       "column 'note' must be filled"},
      {"a trigger refusing every write",
       "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
       "INSERT INTO entries VALUES ('Coins', 5000);"
       "CREATE TRIGGER frozen BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'frozen'); END",
       "a test write failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    RawConnection(path).Exec(c.sql);
    const std::string before = ReadBytes(path);
    {
      LogCapture log;
      auto store = KeyValueStore::Open(path, kShortBusyTimeout);
      ExpectInMemoryFallback(*store, log, path, c.reason);
      // The fallback in memory starts from the entries read from the file, not from nothing, so
      // the balance is 5000 and not the default 0.
      EXPECT_EQ(store->GetInt("Coins"), 5000) << "the player's progress was hidden";
      EXPECT_NE(store->SaveProblem().find(c.reason), std::string::npos) << store->SaveProblem();
      EXPECT_FALSE(store->LostWrites()) << "refused at open: nothing was promised to the file";
      // The new balance lives in memory only: it reads back as 5100 while the byte comparison
      // below still expects the old file.
      store->SetInt("Coins", 5100);
      EXPECT_EQ(store->GetInt("Coins"), 5100);
    }
    EXPECT_TRUE(ReadBytes(path) == before) << "the file was modified";
  }
}

TEST_F(StoreFile, AWriteThatKeepsFailingIsReportedAsLost) {
  const fs::path path = dir_.path() / "store.db";
  {
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store->IsPersistent());
    store->SetInt("Coins", 10);
    EXPECT_TRUE(store->SaveProblem().empty());
    EXPECT_FALSE(store->LostWrites());
  }
  // Another program makes one key unwritable while the file stays sound.
  RawConnection(path).Exec(
      "CREATE TRIGGER no_wins BEFORE INSERT ON entries WHEN NEW.key = 'Wins' BEGIN SELECT RAISE(ABORT, 'no'); END");
  LogCapture log;
  auto store = KeyValueStore::Open(path, kShortBusyTimeout);
  // The trigger fires for the key 'Wins' alone, so the file still opens as persistent and the
  // trouble appears only at the write below.
  ASSERT_TRUE(store->IsPersistent());
  store->SetInt("Wins", 1);
  EXPECT_TRUE(store->LostWrites());
  EXPECT_NE(store->SaveProblem(), "");
  // Flush tries the pending write again. The trigger is still there, so the retry fails and the
  // write remains counted as lost.
  EXPECT_FALSE(store->Flush());
  EXPECT_TRUE(store->LostWrites()) << "still unsaved after the retry";
}

TEST_F(StoreFile, PathsThatCannotHoldAFileAreReported) {
  // The first path is itself a directory. The second runs through an ordinary file, so the
  // directories below it cannot be made, and that file must keep its single byte.
  fs::create_directories(dir_.path() / "a directory");
  WriteBytes(dir_.path() / "plain file", "x");
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {
      {dir_.path() / "a directory", "not a regular file"},
      {dir_.path() / "plain file" / "data" / "store.db", "cannot create the directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    LogCapture log;
    auto store = KeyValueStore::Open(c.path);
    ExpectInMemoryFallback(*store, log, c.path, c.reason);
  }
  EXPECT_EQ(ReadBytes(dir_.path() / "plain file"), "x");
}

TEST_F(StoreFile, ALockedFileIsReportedAndNotReplaced) {
  struct Case {
    const char* name;
    const char* prepare;  // run on the closed store file before it is locked (may be empty)
    // Run in order on a connection that stays open while the store tries the file.
    std::vector<const char*> lock;
  };
  // With a rollback journal, BEGIN EXCLUSIVE is enough to keep readers out. In WAL mode it still
  // lets them in, so the second case also needs the exclusive locking mode and an actual write.
  const Case cases[] = {
      {"rollback journal, exclusive transaction", "PRAGMA journal_mode = DELETE", {"BEGIN EXCLUSIVE"}},
      {"WAL journal, exclusive locking mode",
       "",
       {"PRAGMA locking_mode = EXCLUSIVE", "BEGIN EXCLUSIVE", "UPDATE entries SET value = value"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    {
      // The store is closed again before the preparation runs, because SQLite can leave WAL mode
      // only when no other connection has the file open.
      auto store = KeyValueStore::Open(path);
      store->SetInt("Coins", 500);
    }
    RawConnection(path).Exec(c.prepare);
    {
      RawConnection locker(path);
      for (const char* sql : c.lock) locker.Exec(sql);
      // Read once the locks are held, so that changes made by the locker itself are not blamed on
      // the store.
      const std::string before = ReadBytes(path);
      LogCapture log;
      auto store = KeyValueStore::Open(path, kShortBusyTimeout);
      ExpectInMemoryFallback(*store, log, path, "locked");
      store->SetInt("Coins", 1);
      EXPECT_TRUE(ReadBytes(path) == before) << "the file was modified";
      locker.Exec("ROLLBACK");
    }
    auto reopened = KeyValueStore::Open(path);
    EXPECT_TRUE(reopened->IsPersistent());
    // 500 and not 1: the write made during the fallback stayed in memory and did not reach the
    // file later.
    EXPECT_EQ(reopened->GetInt("Coins"), 500);
  }
}

TEST_F(StoreFile, AWriteBlockedByALockIsRetriedInOrderLater) {
  auto store = KeyValueStore::Open(StorePath(), kShortBusyTimeout);
  ASSERT_TRUE(store->IsPersistent());
  store->SetInt("Coins", 100);
  {
    RawConnection locker(StorePath());
    locker.Exec("BEGIN IMMEDIATE");  // holds the write lock
    LogCapture log;
    // The write lock stops both of these writes from reaching the file, so they have to wait in
    // the store. 'Coins' already holds 100 there, and the 250 has to replace it later.
    store->SetInt("Coins", 250);
    store->SetInt("Coins Earned", 0);
    EXPECT_EQ(store->GetInt("Coins"), 250);  // still visible at once
    EXPECT_TRUE(log.Contains("cannot save 'Coins'"));
    EXPECT_FALSE(store->Flush());
    // A lock met after a good open does not turn the store into an in-memory one; it keeps the
    // file and its waiting writes.
    EXPECT_TRUE(store->IsPersistent());
    locker.Exec("ROLLBACK");
  }
  store->SetString("Tank In Use", "Tiger");
  EXPECT_TRUE(store->Flush());
  // Closes the store first, so the checks below see only what the file holds.
  store.reset();
  auto reopened = KeyValueStore::Open(StorePath());
  EXPECT_EQ(reopened->GetInt("Coins"), 250);
  // Checks for the key itself, since its value 0 would look the same as the default of an absent
  // key.
  EXPECT_TRUE(reopened->HasKey("Coins Earned"));
  EXPECT_EQ(reopened->GetString("Tank In Use"), "Tiger");
}

// ---------------------------------------------------------------------------------------------
// Where the store lives, and the process-wide current store.

// Sets (or, with nullopt, removes) an environment variable and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before Apply runs, because the pointer from getenv may become
    // invalid once setenv changes the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  // An empty old_ means the variable was not set before, and Apply then removes it again.
  ~ScopedEnv() { Apply(old_); }

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) setenv(name_, value->c_str(), 1);
    else unsetenv(name_);
  }
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirectory, FollowsXdgDataHomeAndFallsBackToTheHomeDirectory) {
  const struct {
    std::optional<std::string> xdgDataHome;
    fs::path expected;
  } cases[] = {
      {"/srv/xdg-data", "/srv/xdg-data/cratered"},
      {"", "/home/player/.local/share/cratered"},
      {std::nullopt, "/home/player/.local/share/cratered"},
      {"relative/data", "/home/player/.local/share/cratered"},
  };
  // Fixes HOME for the whole test, so the expected fallback paths do not depend on who runs it.
  // Only an absolute XDG_DATA_HOME is used; empty, unset and relative values lead to the home
  // directory.
  ScopedEnv home("HOME", "/home/player");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdgDataHome.value_or("(unset)"));
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    EXPECT_EQ(engine::DefaultDataDirectory(), c.expected);
  }
  EXPECT_EQ(engine::StoreFileIn("/given/dir"), fs::path("/given/dir/store.db"));
}

TEST(CurrentStore, StartsInMemoryAndCanBeReplaced) {
  // The current store belongs to the whole process, so this expects that no earlier test in the
  // same run has left a file store in place.
  auto& initial = engine::Store::Current();
  EXPECT_FALSE(initial.IsPersistent());
  initial.SetInt("Coins", 5);
  EXPECT_EQ(engine::Store::Current().GetInt("Coins"), 5);

  TempDir dir;
  // SetCurrent hands back ownership of the store it replaces. Holding it in previous keeps the
  // reference initial valid for the comparison that follows.
  auto previous = engine::Store::SetCurrent(KeyValueStore::Open(engine::StoreFileIn(dir.path())));
  EXPECT_EQ(previous.get(), &initial);
  EXPECT_TRUE(engine::Store::Current().IsPersistent());
  // Values do not move over when the store is replaced: the 5 stays in the old one.
  EXPECT_EQ(engine::Store::Current().GetInt("Coins"), 0);

  // Passing null installs an in-memory store without the earlier 'Coins', so it is not the initial
  // one come back. fileStore is declared after dir and is therefore closed before the directory is
  // deleted.
  auto fileStore = engine::Store::SetCurrent(nullptr);
  EXPECT_TRUE(fileStore->IsPersistent());
  EXPECT_FALSE(engine::Store::Current().IsPersistent());
  EXPECT_FALSE(engine::Store::Current().HasKey("Coins"));
}

}  // namespace
