// Broken files of every kind, each given to the real program: a copy of the assets (or the
// data directory) is damaged one way, the program runs on it, and it must neither crash nor
// draw a sanitizer report, must print an error naming the file, and must end with its
// documented exit code (0: it played on; 1: the start scene cannot be loaded; 2: no start
// scene in the build list).
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// One row of the table below and so one test: how to damage a fresh copy, how to run the program
// on it and what must come out. Rows are filled by position and most stop after `mentions`, so a
// new field belongs at the end with a default value, or the existing rows would put their values
// into the wrong fields.
struct Damage {
  const char* name;
  // Damages the copy: `assets` is the asset folder, `data` the data directory.
  std::function<void(const fs::path& assets, const fs::path& data)> apply;
  const char* args;       // after --headless --data-dir DATA
  int exitCode;
  std::vector<std::string> mentions;  // the output names these
  std::vector<std::string> reportMentions = {};  // when given, the run writes a report holding these
  std::string shellPrefix = {};                  // runs before the program (limits)
  bool assetsPathNearTheLimit = false;           // the asset folder is named by a 4094-character path
};

// The parent folders are made first because an ofstream creates a file but never its folder.
// Binary mode and truncation leave exactly `bytes` in the file, with nothing of the old text
// behind them.
void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// 80 bytes of valid PNG declaring 60000 x 60000 texels.
std::string HugePng() {
  // Read from the source tree, not from the damaged copy. Binary mode keeps the zero bytes of the
  // PNG, and the empty braces stand for the end-of-stream iterator, so the whole file is taken.
  std::ifstream in(std::string(CRATERED_SOURCE_DIR) + "/tests/engine/data/huge_declared.png", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A store holding the player's 5000 coins, made by another program with `sql` run after it.
void PutStoreWithCoins(const fs::path& file, const std::string& tableSql, const std::string& rowSql) {
  // SQLite creates a missing database file but not a missing folder.
  fs::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // sqlite3_exec runs the statements one after another and stops at the first that fails, so the
  // table must come before its rows. `rowSql` may itself hold several statements, as the row that
  // adds a trigger does. Closing the database afterwards releases the file before the program
  // opens it.
  sqlite3_exec(db, (tableSql + ";" + rowSql).c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}
// The value column has no declared type, so it takes the number 5000 and long texts alike. The row
// about a required column writes its own variant of this table instead.
const char* kEntries = "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// Text nested `levels` deep through "children".
std::string DeepScene(int levels) {
  // Two levels give {"objects": [{"name": "L0", "children": [{"name": "L1", "children": [{}]}]}]}.
  // The text is built with loops, so a depth of 30000 costs the test itself no stack; only the
  // program that reads it has to cope with the nesting.
  std::string text = "{\"objects\": [";
  for (int i = 0; i < levels; ++i) text += "{\"name\": \"L" + std::to_string(i) + "\", \"children\": [";
  text += "{}";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}

// `count` objects side by side.
std::string WideScene(int count) {
  // The first object is written before the loop, which therefore starts at 1 and puts a comma
  // before each further one: a count of 3 gives {},{},{}. A trailing comma would make the text
  // invalid JSON and test something else.
  std::string text = "{\"objects\": [{}";
  for (int i = 1; i < count; ++i) text += ",{}";
  return text + "]}";
}

// Templates t0..t7, each holding ten copies of the next: 10^8 objects if expanded.
void PutExpandingTemplates(const fs::path& assets) {
  // Level 7 gets an empty list of children, which ends the chain. Each level above names the next
  // one ten times, so t0 is needed once, t1 10 times, t2 100 times and t7 10^7 times. The eight
  // files stay tiny, and only counting objects while they are expanded can stop this.
  for (int level = 0; level < 8; ++level) {
    std::string children;
    for (int i = 0; level < 7 && i < 10; ++i)
      children += std::string(i ? "," : "") + "{\"template\": \"templates/t" + std::to_string(level + 1) + ".json\"}";
    Put(assets / ("templates/t" + std::to_string(level) + ".json"),
        "{\"objects\": [{\"name\": \"T" + std::to_string(level) + "\", \"children\": [" + children + "]}]}");
  }
  // The scene itself holds a single object, so its limit on objects can only be reached through
  // the templates.
  Put(assets / "scenes/Victory.json", "{\"objects\": [{\"name\": \"Big\", \"template\": \"templates/t0.json\"}]}");
}

// The original file has to go first, since mkfifo fails on a path that exists. Nobody ever writes
// to the pipe: a program that simply opened it for reading would wait forever, so it has to look
// at the kind of file before opening it.
void Fifo(const fs::path& file) {
  fs::remove(file);
  mkfifo(file.c_str(), 0644);
}

// create_symlink takes the target first and the link second, and fails if the link's path exists,
// hence the removal. The target is not looked at: a file may even be linked to itself, which gives
// a path that can never be resolved.
void LinkTo(const fs::path& file, const fs::path& target) {
  fs::remove(file);
  fs::create_symlink(target, file);
}

// For damage that shows as soon as the program starts or the first scene loads, such as the build
// list, pictures, sounds and the store.
const char* kMenu = "--frames 20 --scene 0";
// For damage to tanks, weapons and their templates, which needs a battle with shots being fired.
// The test adds a fixed seed to these arguments, so the bot gets the same one in each run.
const char* kBattle = "--frames 1500 --scene Desert --autoplay";

// The table is built on the first call and then shared, so the index that gtest hands out means
// the same row for the test's name and for its body. In the lambdas `a` is the asset folder and
// `d` the data directory. Names must be unique and hold only letters, digits and underscores,
// because gtest takes them as test names.
const std::vector<Damage>& Damages() {
  static const std::vector<Damage> damages = {
      {"SceneNotJson", [](auto& a, auto&) { Put(a / "scenes/MainMenu.json", "{\"objects\": ["); }, kMenu, 1,
       {"scenes/MainMenu.json", "the start scene \"0\" cannot be loaded"}},
      {"SceneWithoutObjects", [](auto& a, auto&) { Put(a / "scenes/Desert.json", "{\"things\": []}"); },
       "--frames 20 --scene Desert", 1, {"scenes/Desert.json"}},
      {"SceneIsAFolder", [](auto& a, auto&) { fs::remove(a / "scenes/Snow.json"); fs::create_directory(a / "scenes/Snow.json"); },
       "--frames 20 --scene Snow", 1, {"scenes/Snow.json"}},
      {"SceneWithBrokenObjects",
       [](auto& a, auto&) {
         // Valid JSON on purpose, so that the file parses and the trouble starts with the single
         // objects: wrong types, an unknown component, a missing template, and numbers such as
         // 1e300 that fit neither an int nor a float. Exit code 0 demands that the scene still
         // loads and runs.
         Put(a / "scenes/Victory.json",
             "{\"objects\": [5, {\"name\": 7, \"id\": \"x\", \"layer\": \"Nope\", \"position\": \"up\", \"components\": "
             "[{\"type\": \"NoSuchType\"}, {\"type\": \"Transform\", \"scale\": [1]}, 3, {\"type\": \"Image\", \"sprite\": "
             "{\"ref\": \"a\"}}, {\"type\": \"Image\", \"sprite\": {\"ref\": 1.5e97}, \"fillOrigin\": 1e300, \"pixelsPerUnitMultiplier\": -1e300}], "
             "\"rotation\": 1e300, \"scale\": -1e300, \"children\": [{\"template\": 9}, {\"template\": \"templates/none.json\"}]}]}");
       },
       "--frames 20 --scene Victory", 0, {"scenes/Victory.json"}},
      {"TankRecordNotJson", [](auto& a, auto&) { Put(a / "records/tanks/t34.json", "{\"type\": \"TankInfo\","); },
       kBattle, 0, {"records/tanks/t34.json: not valid JSON"}},
      {"TankRecordWithoutItsTemplate",
       [](auto& a, auto&) { Put(a / "records/tanks/assasin.json", "{\"type\": \"TankInfo\", \"tankName\": \"Assasin\"}"); },
       kBattle, 0, {"records/tanks/assasin.json", "\"prefab\""}},
      {"EveryTankRecordBroken",
       [](auto& a, auto&) {
         // Each record is still valid JSON but has no type and no fields. A tank record missing
         // from this list would stay whole in the copy and could still be used, and then the
         // expected return to the menu would not follow.
         for (const char* t : {"assasin", "desertcat", "scavanger", "steelcrumbler", "t34"})
           Put(a / "records/tanks" / (std::string(t) + ".json"), "{}");
       },
       kBattle, 0, {"records/tanks/t34.json", "goes back to the menu"}},
      {"WeaponRecordWithoutItsRocket",
       [](auto& a, auto&) { Put(a / "records/weapons/rocket.json", "{\"type\": \"WeaponData\", \"rocketName\": \"R\"}"); },
       kBattle, 0, {"records/weapons/rocket.json", "\"rocket\""}},
      {"RocketWithoutItsExplosion", [](auto& a, auto&) { fs::remove(a / "templates/weapons/rocket/explosion.json"); },
       kBattle, 0, {"templates/weapons/rocket/explosion.json"}},
      {"TemplateNotJson", [](auto& a, auto&) { Put(a / "templates/weapons/rocket/rocket.json", "nope"); }, kBattle, 0,
       {"templates/weapons/rocket/rocket.json"}},
      {"TemplateMadeFromItself",
       [](auto& a, auto&) {
         // Building this template needs an instance of the same template, which would recurse
         // without end if the program did not notice that it is still being built.
         Put(a / "templates/weapons/rocket/rocket.json",
             "{\"objects\": [{\"name\": \"R\", \"template\": \"templates/weapons/rocket/rocket.json\"}]}");
       },
       kBattle, 0, {"templates/weapons/rocket/rocket.json: the template is needed while it is being built"}},
      {"BuildListWithBadEntries",
       [](auto& a, auto&) { Put(a / "build.json", "{\"scenes\": [\"scenes/MainMenu.json\", 5, null, \"\", {}]}"); },
       kMenu, 0, {"build.json: entry 1 of \"scenes\" is a number", "build.json: entry 2", "build.json: entry 4"}},
      {"BuildListNotJson", [](auto& a, auto&) { Put(a / "build.json", "scenes:"); }, kMenu, 2, {"build.json"}},
      {"BuildListMissing", [](auto& a, auto&) { fs::remove(a / "build.json"); }, kMenu, 2, {"build.json"}},
      {"PictureNotAPicture", [](auto& a, auto&) { Put(a / "art/ui/hud/button.svg", "not a picture"); }, kMenu, 0,
       {"art/ui/hud/button.svg"}},
      {"PngDeclaringAHugeSize", [](auto& a, auto&) { Put(a / "art/backdrop/hills/far.svg", HugePng()); }, kMenu, 0,
       {"art/backdrop/hills/far.svg", "60000x60000"}},
      {"SvgDeclaringAHugeSize",
       [](auto& a, auto&) {
         // The size stands in the svg element's own attributes while the drawing is small, so the
         // declared size alone has to be refused.
         Put(a / "art/ui/hud/coin.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\">"
                                        "<rect width=\"10\" height=\"10\"/></svg>");
       },
       kMenu, 0, {"art/ui/hud/coin.svg"}},
      {"SvgWithoutASize", [](auto& a, auto&) { Put(a / "art/ui/hud/panel.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"); },
       kMenu, 0, {"art/ui/hud/panel.svg"}},
      {"SoundNotASound", [](auto& a, auto&) { Put(a / "sounds/button.wav", "RIFF\x10\0\0\0WAVEjunk"); }, kMenu, 0,
       {"sounds/button.wav"}},
      {"StoreNotADatabase", [](auto&, auto& d) { Put(d / "store.db", std::string(4096, 'x')); }, kMenu, 0,
       {"store.db", "damaged"}},
      {"StoreIsAFolder", [](auto&, auto& d) { fs::create_directories(d / "store.db"); }, kMenu, 0,
       {"store.db", "not a regular file"}},
      {"DataDirectoryIsAFile", [](auto&, auto& d) { Put(d, "a file"); }, kMenu, 0, {"store.db"}},
      {"SceneLinkedToDevZero", [](auto& a, auto&) { LinkTo(a / "scenes/Victory.json", "/dev/zero"); },
       "--frames 20 --scene Victory", 1, {"scenes/Victory.json", "a device, not a regular file"}},
      {"SceneIsAFifo", [](auto& a, auto&) { Fifo(a / "scenes/Victory.json"); }, "--frames 20 --scene Victory", 1,
       {"scenes/Victory.json", "a pipe (FIFO)"}},
      {"RecordIsAFifo", [](auto& a, auto&) { Fifo(a / "records/tanks/t34.json"); }, kBattle, 0,
       {"records/tanks/t34.json", "a pipe (FIFO)"}},
      {"BuildListLinkedToUrandom", [](auto& a, auto&) { LinkTo(a / "build.json", "/dev/urandom"); }, kMenu, 2,
       {"build.json", "a device"}},
      {"SceneOverItsSizeLimit",
       [](auto& a, auto&) { Put(a / "scenes/Victory.json", "{\"objects\": []}" + std::string(9 << 20, ' ')); },
       "--frames 20 --scene Victory", 1, {"scenes/Victory.json", "more than the 8 MiB allowed"}},
      {"PictureIsAFifo", [](auto& a, auto&) { Fifo(a / "art/ui/hud/button.svg"); }, kMenu, 0,
       {"art/ui/hud/button.svg", "a pipe (FIFO)"}},
      {"SoundLinkedToDevZero", [](auto& a, auto&) { LinkTo(a / "sounds/button.wav", "/dev/zero"); }, kMenu, 0,
       {"sounds/button.wav", "a device"}},
      {"SceneNestedThirtyThousandDeep", [](auto& a, auto&) { Put(a / "scenes/Victory.json", DeepScene(30000)); },
       "--frames 20 --scene Victory", 0, {"scenes/Victory.json", "nested deeper than 64 levels"}},
      {"SceneOfAMillionObjects", [](auto& a, auto&) { Put(a / "scenes/Victory.json", WideScene(1000000)); },
       "--frames 20 --scene Victory", 0, {"scenes/Victory.json", "more than 10000 objects"}},
      {"TemplatesExpandingTenfoldEightDeep", [](auto& a, auto&) { PutExpandingTemplates(a); },
       "--frames 20 --scene Victory", 0, {"templates/t", "more than 10000 objects"}},
      {"MixerLayoutLinkedToItself",
       [](auto& a, auto&) { LinkTo(a / "audio/MainMixer.json", a / "audio/MainMixer.json"); }, kMenu, 0,
       {"audio/MainMixer.json"}},
      {"SvgRasterisingFarWiderThanAnyTexture",
       [](auto& a, auto&) {
         // Here the svg element declares no size, and only the rectangle inside it is huge. A
         // check of the declared width and height would find nothing to refuse.
         Put(a / "art/ui/hud/coin.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"16777472\" "
                                        "height=\"13\"/></svg>");
       },
       kMenu, 0, {"art/ui/hud/coin.svg", "too large to decode"}},
      {"StoreWithARequiredColumnTheGameNeverFills",
       [](auto&, auto& d) {
         // The extra column has no default, so an insert of only a key and a value breaks its NOT
         // NULL rule, while reading works as usual. That is why the report must show the 5000
         // coins and yet a store that is not persistent.
         PutStoreWithCoins(d / "store.db",
                           "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, note TEXT NOT NULL) "
                           "WITHOUT ROWID",
                           "INSERT INTO entries VALUES ('Coins', 5000, 'x')");
       },
       kMenu, 0, {"store.db", "column 'note' must be filled"},
       {"\"persistentStore\": false", "\"coins\": 5000", "\"storeProblem\": \"the 'entries' table"}},
      {"StoreOnADiskTooFullForItsJournal",
       [](auto&, auto& d) { PutStoreWithCoins(d / "store.db", kEntries, "INSERT INTO entries VALUES ('Coins', 5000)"); },
       kMenu, 0, {"store.db", "a test write failed"}, {"\"persistentStore\": false", "\"coins\": 5000"},
       "trap '' XFSZ; prlimit --fsize=8192"},
      // Writes that start to fail during a run (as on a disk that fills up): the file opens
      // sound and writable, but every later write of the coins is refused.
      {"CoinWritesFailingDuringTheRun",
       [](auto&, auto& d) {
         // The trigger fires only when an existing Coins row is updated, so opening the store,
         // reading it and writing other keys still work. It catches a plain UPDATE and the update
         // half of an upsert, but SQLite does not run it for INSERT OR REPLACE, so this row
         // depends on how the store writes its values.
         PutStoreWithCoins(d / "store.db", kEntries,
                           "INSERT INTO entries VALUES ('Coins', 5000); CREATE TRIGGER full BEFORE UPDATE ON entries "
                           "WHEN NEW.key = 'Coins' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
       },
       "--autoplay --rounds 1", 1, {"store.db", "database or disk is full", "progress made in this run was not saved"},
       {"\"storeLostWrites\": true", "\"persistentStore\": true"}},
      {"StoreHoldingTwentyMegabyteTexts",
       [](auto&, auto& d) {
         // hex() writes two digits for each byte, so 10000000 zero bytes become 20000000
         // characters '0', which replace() turns into 'x'. That is the length the expected message
         // names. The UNION supplies three keys, each with such a text.
         PutStoreWithCoins(d / "store.db", kEntries,
                           "INSERT INTO entries SELECT k, replace(hex(zeroblob(10000000)), '0', 'x') FROM (SELECT "
                           "'Tank In Use' AS k UNION SELECT 'lastGiftOpen' UNION SELECT 'Last Level')");
       },
       kMenu, 0, {"(20000000 bytes in all)"}},
      // Every file under it has a path longer than the system takes (ENAMETOOLONG): nothing
      // throws, and the error still names the file though the path fills most of the line.
      {"AssetsPathOf4094Characters", [](auto&, auto&) {}, kMenu, 2, {"build.json"}, {}, {}, true},
      {"UnreadableRecordFolder", [](auto& a, auto&) { fs::permissions(a / "records/tanks", fs::perms::none); }, kBattle,
       0, {"records/tanks"}},
  };
  return damages;
}

// The parameter is an index into Damages() rather than the row itself. Every test damages its own
// copy of the assets, so no damage carries over to the next row.
class MalformedFiles : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    // The process id and the row's index keep tests apart that run at the same time in several
    // processes.
    root_ = fs::temp_directory_path() / ("cratered-malformed-" + std::to_string(getpid()) + "-" +
                                         std::to_string(GetParam()));
    // Process ids are reused, so a run that was cut short may have left a folder of this name
    // behind.
    fs::remove_all(root_);
    fs::create_directories(root_);
    // The whole asset folder is copied before anything is damaged; the source tree is only read.
    fs::copy(std::string(CRATERED_SOURCE_DIR) + "/assets", root_ / "assets", fs::copy_options::recursive);
    fs::create_directories(root_ / "data");
  }
  void TearDown() override {
    std::error_code ec;
    // One row takes all permissions from this folder, and remove_all could not list or empty it
    // without them. The error code overloads keep a failed clean-up from throwing out of the
    // tear-down.
    fs::permissions(root_ / "assets/records/tanks", fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

}  // namespace

TEST_P(MalformedFiles, NoCrashNoSanitizerReportAnErrorNamingTheFileAndTheDocumentedExitCode) {
  const Damage& d = Damages()[GetParam()];
  if (std::string(d.name) == "UnreadableRecordFolder" && geteuid() == 0)
    GTEST_SKIP() << "permissions do not stop root";
  const fs::path assets = root_ / "assets", data = root_ / "data";
  // The damage comes before the store is read below, so `before` holds the store as the program
  // will find it.
  d.apply(assets, data);
  auto readStore = [&] {
    std::ifstream in(data / "store.db", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Stays empty when there is no store, or when store.db is a folder, and the comparison at the
  // end is then skipped.
  const std::string before = fs::is_regular_file(data / "store.db") ? readStore() : std::string();
  const fs::path report = root_ / "report.json";
  // Only rows that check the report ask for one, so the others run without that output.
  const std::string reportArgs = d.reportMentions.empty() ? "" : " --report " + report.string();
  std::string assetsPath = assets.string();
  // Adding "/." or "/" lengthens the path without changing the folder it names. Two characters are
  // added while they fit, then a single one: 4091 grows to 4093 and then to exactly 4094. The
  // folder's own path stays just within Linux's limit of 4096 bytes with the closing zero, but
  // "/build.json" after it makes 4105.
  if (d.assetsPathNearTheLimit)
    while (assetsPath.size() < 4094) assetsPath += assetsPath.size() + 2 <= 4094 ? "/." : "/";
  // The damaged copy reaches the program through its environment, the data directory through an
  // option. The row's shell prefix goes in front of the program, so limits set there apply to this
  // run alone.
  ProgramRun run = RunCratered("--headless --seed 3 --data-dir " + data.string() + " " + d.args + reportArgs,
                               "CRATERED_ASSETS=" + assetsPath, d.shellPrefix);
  // Checked apart from the exit code, so that a run ended by a signal shows up as such.
  EXPECT_EQ(run.signal, 0) << run.output;
  EXPECT_EQ(run.exitCode, d.exitCode) << run.output;
  EXPECT_FALSE(run.SanitizerReported()) << run.output;
  // However big the damaged file, the log quotes only a little of it.
  EXPECT_LT(run.output.size(), 256u << 10) << run.output.substr(0, 4096);
  // Each text may stand anywhere in the output; their order is not checked.
  for (const auto& m : d.mentions) EXPECT_NE(run.output.find(m), std::string::npos) << m << "\n" << run.output;
  if (!d.reportMentions.empty()) {
    std::ifstream in(report);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The report is searched as plain text, not parsed, so the expected pieces must match its
    // spacing too, such as the blank after the colon in "coins": 5000.
    for (const auto& m : d.reportMentions) EXPECT_NE(text.find(m), std::string::npos) << m << "\n" << text;
  }
  // A store file the game cannot use is left as it was.
  if (!before.empty() && run.output.find("store: cannot open") != std::string::npos) {
    // Compared byte for byte, but only if the program said that it could not open the store. A
    // store it did open may rightly have changed during the run.
    EXPECT_EQ(readStore(), before);
  }
}

// The range leaves out its end, so each row runs once, and a row added to the table becomes a test
// without any change here. The lambda names the test after its row instead of its number.
INSTANTIATE_TEST_SUITE_P(Damages, MalformedFiles, ::testing::Range<size_t>(0, Damages().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return Damages()[info.param].name; });
