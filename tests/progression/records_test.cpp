// Catalogue records: loading from JSON, asset names against display names, and the level
// unlock chain read from the store.
#include "ProgressionFixture.h"
#include "engine/core/Log.h"
#include "progression/LevelInfo.h"
#include "progression/SavedProgress.h"
#include "progression/TankInfo.h"
#include "progression/WeaponData.h"

using namespace engine;

using RecordsTest = ProgressionTest;

TEST_F(RecordsTest, RecordsLoadWithTheirAssetNameAndFieldDefaults) {
  Ref<TankInfo> tank = Assets::Load<TankInfo>("records/tanks/Tank_B.json");
  ASSERT_TRUE(tank.get());
  EXPECT_EQ(tank->name, "Tank_B");  // asset name: the file name
  EXPECT_EQ(tank->tankName, "Tiger");
  EXPECT_EQ(tank->cost, 500);
  EXPECT_EQ(tank->hp, 100);
  EXPECT_EQ(tank->fuel, 10);

  Ref<WeaponData> weapon = Assets::Load<WeaponData>("records/weapons/Rocket_Basic.json");
  ASSERT_TRUE(weapon.get());
  EXPECT_EQ(weapon->name, "Rocket_Basic");
  EXPECT_EQ(weapon->rocketName, "Basic Rocket");
  EXPECT_FLOAT_EQ(weapon->speed, 16);
  EXPECT_EQ(weapon->baseCost, 100);
  EXPECT_EQ(weapon->damageMultuplier, 2);

  Ref<LevelInfo> canyon = Assets::Load<LevelInfo>("records/levels/Canyon.json");
  ASSERT_TRUE(canyon.get());
  ASSERT_TRUE(canyon->levelThatUnlcoksMe.get());
  EXPECT_EQ(canyon->levelThatUnlcoksMe->name, "Desert");
  EXPECT_EQ(canyon->levelThatUnlcoksMe->levelName, "Sand Dunes");
  EXPECT_EQ(canyon->sceneID, 3);
}

TEST_F(RecordsTest, ARecordOfTheWrongKindIsRefusedWithAnError) {
  LogCapture log;
  Ref<TankInfo> notATank = Assets::Load<TankInfo>("records/weapons/Rocket_Basic.json");
  EXPECT_FALSE(notATank.get());
  EXPECT_GE(log.Count(LogLevel::Error), 1);
}

TEST_F(RecordsTest, ALevelUnlocksWhenItsUnlockerHasEnoughWins) {
  Ref<LevelInfo> desert = Assets::Load<LevelInfo>("records/levels/Desert.json");
  Ref<LevelInfo> canyon = Assets::Load<LevelInfo>("records/levels/Canyon.json");
  ASSERT_TRUE(desert.get() && canyon.get());

  // Wins are counted under the unlocker's levelName, not its asset name; the unlocked
  // level's own target (99) plays no part.
  const std::string winsKey = SavedProgress::ProgressKey("Sand Dunes");
  EXPECT_EQ(winsKey, "Sand Dunes progress");
  struct Case {
    int wins;
    bool unlocked;
  };
  for (Case c : {Case{0, false}, Case{9, false}, Case{10, true}, Case{12, true}}) {
    store().SetInt(winsKey, c.wins);
    EXPECT_EQ(canyon->isUnlocked(), c.unlocked) << c.wins << " wins";
  }

  // A fresh install: the level without an unlocker is open, its follower is not, and
  // wins stored under the unlocker's asset name do not count.
  Store::SetCurrent(KeyValueStore::InMemory());
  EXPECT_TRUE(desert->isUnlocked());
  EXPECT_FALSE(canyon->isUnlocked());
  store().SetInt("Desert progress", 50);
  EXPECT_FALSE(canyon->isUnlocked());
}

TEST_F(RecordsTest, AnUnlockerThatNeedsNoWinsOpensItsFollowersAtOnce) {
  Ref<LevelInfo> glacier = Assets::Load<LevelInfo>("records/levels/Glacier.json");
  ASSERT_TRUE(glacier.get());
  EXPECT_TRUE(glacier->isUnlocked());
}
