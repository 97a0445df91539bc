// Battles over broken content: records that cannot be loaded are left out of the
// catalogues (a catalogue left empty sends the battle back to the menu), and a shot that
// cannot be made (no rocket template, no explosion template) passes the turn instead of
// freezing the match.
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "MatchFixture.h"
#include "battle/TankParts.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Assets.h"
#include "progression/TankInfo.h"
#include "progression/WeaponData.h"

using namespace engine;
using State = GameManager::State;

namespace {

// The battle fixtures copied into a folder of the test's own, where files can be broken.
class BrokenContentTest : public MatchTest {
 protected:
  // The base set-up comes first because the folder to copy is read from Assets::Root() here. The
  // process id and test name in the folder name keep tests running at the same time out of each
  // other's files, and a leftover folder of that name is removed before copying.
  void SetUp() override {
    MatchTest::SetUp();
    root_ = std::filesystem::temp_directory_path() /
            ("cratered-broken-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::copy(Assets::Root(), root_, std::filesystem::copy_options::recursive);
    Assets::SetRoot(root_.string());
  }
  void TearDown() override {
    MatchTest::TearDown();
    std::filesystem::remove_all(root_);
  }
  // Clearing the assets first makes the next load read the new text and not a record kept from
  // before. The stream is a temporary, so the file is closed and complete when this returns.
  void Write(const std::string& file, const std::string& text) {
    Assets::Clear();
    std::ofstream(root_ / file, std::ios::trunc) << text;
  }
  void Remove(const std::string& file) {
    Assets::Clear();
    std::filesystem::remove(root_ / file);
  }

  std::filesystem::path root_;
};

constexpr const char* kTankA = "records/tanks/Tank_A.json";
constexpr const char* kTankB = "records/tanks/Tank_B.json";

}  // namespace

TEST_F(BrokenContentTest, ABrokenTankRecordIsLeftOutAndEveryBattleStillHasBothTanks) {
  struct Case {
    const char* file;
    const char* text;
    const char* remaining;  // the record every tank is spawned from
  };
  const Case cases[] = {
      {kTankA, "{\"type\": \"TankInfo\", \"tankName\": \"T-34\"", "Tank_B"},      // not JSON
      {kTankA, "{\"type\": \"TankInfo\", \"tankName\": \"T-34\"}", "Tank_B"},     // no prefab
      {kTankB, "{\"type\": \"TankInfo\", \"prefab\": \"templates/tanks/Tank_B.json\"}", "Tank_A"},  // no name
      {kTankB, "[]", "Tank_A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.text);
    // Both records are restored for each case, since the case before left one broken. Without this
    // the third case would break Tank_B while Tank_A was still broken, and no tank would remain.
    std::filesystem::copy(std::string(CRATERED_SOURCE_DIR) + "/tests/battle/fixtures/records", root_ / "records",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // Has to follow the restore, which would otherwise overwrite the broken text. It also clears
    // the records loaded by the case before.
    Write(c.file, c.text);
    // Six fixed seeds, 1000 to 1005, give the tank choice several draws, so a broken record still
    // on offer is likely to be picked in one of them, and a failure can be repeated.
    for (int round = 0; round < 6; ++round) {
      Random::Seed(1000 + round);
      LogCapture log;
      StartMatch();
      ASSERT_NE(PlayerTank(), nullptr);
      ASSERT_NE(EnemyTank(), nullptr) << "round " << round;
      EXPECT_EQ(EnemyTank()->Get<TankParts>()->info->name, c.remaining);
      EXPECT_FALSE(match().abandoned);
      // Only the first round follows directly on the clearing in Write; later rounds need not read
      // the file again, so they are not required to log the error.
      if (round == 0) {
        int naming = 0;
        for (const auto& e : log.Entries())
          if (e.level == LogLevel::Error && e.message.find(c.file) != std::string::npos) ++naming;
        EXPECT_GE(naming, 1) << "an error names the broken file";
      }
      // Leaves the match behind, so the next round starts from an empty scene and an empty slot.
      engine_->SetScene(std::make_unique<Scene>("empty", -1));
      GameManager::instance = nullptr;
    }
  }
}

TEST_F(BrokenContentTest, RecordsMissingARequiredFieldNameTheFieldAndTheFile) {
  LogCapture log;
  // Two required fields are missing, so the message lists both; "cost" is present and is not
  // named.
  Write(kTankA, "{\"type\": \"TankInfo\", \"cost\": 3}");
  EXPECT_FALSE(Assets::Load<TankInfo>(kTankA).get());
  EXPECT_TRUE(log.Contains(std::string(kTankA) + ": the TankInfo record has no value for its required fields \"tankName\", \"prefab\""));
  // The field is written here, but the template it points to does not load, so the record counts
  // as having no value for it.
  Write("records/weapons/Basic.json", "{\"type\": \"WeaponData\", \"rocketName\": \"R\", \"rocket\": \"templates/none.json\"}");
  EXPECT_FALSE(Assets::Load<WeaponData>("records/weapons/Basic.json").get());
  EXPECT_TRUE(log.Contains("records/weapons/Basic.json: the WeaponData record has no value for its required field \"rocket\""));
}

TEST_F(BrokenContentTest, ACatalogueWithNoLoadableTankSendsTheBattleBackToTheMenu) {
  // The two records fail in different ways, one as unreadable text and one for its missing fields,
  // and neither may reach the catalogue.
  Write(kTankA, "not json");
  Write(kTankB, "{\"type\": \"TankInfo\"}");
  LogCapture log;
  StartMatch();
  EXPECT_TRUE(match().abandoned);
  EXPECT_TRUE(log.Contains("the tank catalogue is empty"));
  EXPECT_TRUE(log.Contains("goes back to the menu"));
  // Kept only to compare addresses. The battle scene may be destroyed during the run below, so
  // this must not be dereferenced afterwards.
  const Scene* battle = &engine_->scene();
  RunFor(1);
  EXPECT_NE(&engine_->scene(), battle) << "the menu scene was loaded";
  EXPECT_EQ(engine_->scene().buildIndex(), GameManager::kMenuSceneIndex);
}

TEST_F(BrokenContentTest, AShotThatCannotBeMadePassesTheTurn) {
  // The missing file: the weapon's rocket, or the rocket's explosion.
  for (const char* missing : {"templates/rockets/Basic.json", "templates/explosions/Small.json"}) {
    SCOPED_TRACE(missing);
    // Puts back the template removed in the pass before, so the second pass lacks only the
    // explosion and gets as far as having a rocket.
    std::filesystem::copy(std::string(CRATERED_SOURCE_DIR) + "/tests/battle/fixtures/templates", root_ / "templates",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    Remove(missing);
    LogCapture log;
    StartMatch();
    ASSERT_TRUE(RunUntil([&] { return match().gameState == State::Player; }, 6));
    AimPlayer(60, 3);
    match().PlayerShoot();
    EXPECT_TRUE(RunUntil([&] { return match().gameState == State::Enemy; }, 15)) << "the turn passed";
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    engine_->SetScene(std::make_unique<Scene>("empty", -1));
    GameManager::instance = nullptr;
  }
}
