// Broken files of every kind, each given to the real program: a copy of the assets (or the
// data directory) is damaged one way, the program runs on it, and it must neither crash nor
// draw a sanitizer report, must print an error naming the file, and must end with its
// documented exit code (0: it played on; 1: the start scene cannot be loaded; 2: no start
// scene in the build list).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// One case of the suite: how to damage the copied files, how to run the program on them, and what
// must come out.
struct Damage {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores. The test body also looks for "UnreadableRecordFolder" by this name.
  const char* name;
  // Damages the copy: `assets` is the asset folder, `data` the data directory.
  std::function<void(const fs::path& assets, const fs::path& data)> apply;
  const char* args;       // after --headless --data-dir DATA
  int exitCode;
  // Each text must occur somewhere in the output, in whatever order. Paths start below the
  // temporary folder, whose name changes from process to process.
  std::vector<std::string> mentions;  // the output names these
};

// Makes missing parent folders and replaces the whole file. The stream is a temporary, closed at
// the end of its statement, so the bytes are written out before the program starts.
void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// 80 bytes of valid PNG declaring 60000 x 60000 texels.
std::string HugePng() {
  std::ifstream in(std::string(CRATERED_SOURCE_DIR) + "/tests/engine/data/huge_declared.png", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* kMenu = "--frames 20 --scene 0";
// For damage to records and templates that a battle uses: autoplay has to fight one for the damage
// to matter, and the frame limit bounds the run.
const char* kBattle = "--frames 1500 --scene Desert --autoplay";

// Builds the table on the first call and returns the same one afterwards. As a local static it is
// ready whenever the suite's registration asks for its size, whatever the order of static
// initialisation.
const std::vector<Damage>& Damages() {
  // The position in this table is the test's parameter, but names identify the cases, so an entry
  // can go in anywhere. Each lambda gets both folders and leaves the one it does not damage
  // unnamed.
  static const std::vector<Damage> damages = {
      {"SceneNotJson", [](auto& a, auto&) { Put(a / "scenes/MainMenu.json", "{\"objects\": ["); }, kMenu, 1,
       {"scenes/MainMenu.json", "the start scene \"0\" cannot be loaded"}},
      {"SceneWithoutObjects", [](auto& a, auto&) { Put(a / "scenes/Desert.json", "{\"things\": []}"); },
       "--frames 20 --scene Desert", 1, {"scenes/Desert.json"}},
      {"SceneIsAFolder", [](auto& a, auto&) { fs::remove(a / "scenes/Snow.json"); fs::create_directory(a / "scenes/Snow.json"); },
       "--frames 20 --scene Snow", 1, {"scenes/Snow.json"}},
      {"SceneWithBrokenObjects",
       [](auto& a, auto&) {
         // Many faults in one scene: a number among the objects, a name that is a number, a
         // position that is text, an unknown component type, a scale with one element, numbers far
         // beyond the range of a float, and a template file that does not exist. The expected exit
         // code is 0, so the scene must still load in spite of them.
         Put(a / "scenes/Victory.json",
             "{\"objects\": [5, {\"name\": 7, \"id\": \"x\", \"layer\": \"Nope\", \"position\": \"up\", \"components\": "
             "[{\"type\": \"NoSuchType\"}, {\"type\": \"Transform\", \"scale\": [1]}, 3, {\"type\": \"Image\", \"sprite\": "
             "{\"ref\": \"a\"}}, {\"type\": \"Image\", \"sprite\": {\"ref\": 1.5e97}, \"fillOrigin\": 1e300, \"pixelsPerUnitMultiplier\": -1e300}], "
             "\"rotation\": 1e300, \"scale\": -1e300, \"children\": [{\"template\": 9}, {\"template\": \"templates/none.json\"}]}]}");
       },
       "--frames 20 --scene Victory", 0, {"scenes/Victory.json"}},
      {"TankRecordNotJson", [](auto& a, auto&) { Put(a / "records/tanks/t34.json", "{\"type\": \"TankInfo\","); },
       kBattle, 0, {"records/tanks/t34.json"}},
      {"TankRecordWithoutItsTemplate",
       [](auto& a, auto&) { Put(a / "records/tanks/assasin.json", "{\"type\": \"TankInfo\", \"tankName\": \"Assasin\"}"); },
       kBattle, 0, {"records/tanks/assasin.json", "\"prefab\""}},
      {"EveryTankRecordBroken",
       [](auto& a, auto&) {
         // Listed by hand: a tank record added to the assets must be added here too, or one good
         // record remains and the battle may start instead of going back to the menu.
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
         // The object in this template names the same file as its own template, so building it
         // asks for it again; unchecked, that would recurse without end.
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
         // Well-formed, with only a tiny rectangle inside; the declared size is the damage. At
         // four bytes a texel, 100000 x 100000 would take 40 GB.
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
      {"UnreadableRecordFolder", [](auto& a, auto&) { fs::permissions(a / "records/tanks", fs::perms::none); }, kBattle,
       0, {"records/tanks"}},
  };
  return damages;
}

// Gives each case its own copy of the assets and its own data directory, so damage reaches neither
// another case nor the source tree.
class MalformedFiles : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    // The process id and the case's index together let cases run in parallel without sharing a
    // folder.
    root_ = fs::temp_directory_path() / ("cratered-malformed-" + std::to_string(getpid()) + "-" +
                                         std::to_string(GetParam()));
    // A run that was cut short may have left this folder, and the copy below would fail on files
    // that already exist.
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(std::string(CRATERED_SOURCE_DIR) + "/assets", root_ / "assets", fs::copy_options::recursive);
    fs::create_directories(root_ / "data");
  }
  void TearDown() override {
    std::error_code ec;
    // One case takes all permissions from this folder, which would keep remove_all from emptying
    // it. The error code is ignored, so a missing folder does not make the clean-up throw.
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
  d.apply(assets, data);
  // Opens the file anew on each call, so it serves for the bytes before the run and for those
  // after it.
  auto readStore = [&] {
    std::ifstream in(data / "store.db", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Taken after the damage and before the run. It stays empty when there is no store file or a
  // folder stands in its place, and that switches off the comparison at the end.
  const std::string before = fs::is_regular_file(data / "store.db") ? readStore() : std::string();
  // The fixed seed makes a battle repeatable, and CRATERED_ASSETS points the program at the
  // damaged copy.
  ProgramRun run = RunCratered("--headless --seed 3 --data-dir " + data.string() + " " + d.args,
                               "CRATERED_ASSETS=" + assets.string());
  // Checked before the exit code: a run ended by a signal keeps exitCode at -1, which alone would
  // look like just another wrong code.
  EXPECT_EQ(run.signal, 0) << run.output;
  EXPECT_EQ(run.exitCode, d.exitCode) << run.output;
  EXPECT_FALSE(run.SanitizerReported()) << run.output;
  for (const auto& m : d.mentions) EXPECT_NE(run.output.find(m), std::string::npos) << m << "\n" << run.output;
  // A store file the game cannot use is left as it was.
  if (!before.empty()) {
    EXPECT_EQ(readStore(), before);
  }
}

// The parameter is only an index, so the generator supplies the name; a failure then ends in
// "/SceneNotJson" and not in "/0".
INSTANTIATE_TEST_SUITE_P(Damages, MalformedFiles, ::testing::Range<size_t>(0, Damages().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return Damages()[info.param].name; });
