// The tank catalogue's lookups and the class-wide slot of the catalogue managers.
#include <set>

#include "ProgressionFixture.h"
#include "engine/core/Log.h"
#include "progression/TanksManager.h"

using namespace engine;

namespace {
class TanksManagerTest : public ProgressionTest {
 protected:
  void SetUp() override {
    ProgressionTest::SetUp();
    TanksManager::instance = nullptr;
    manager_ = CreateObject("Tanks")->Add<TanksManager>();
    for (const char* file : {"Tank_A", "Tank_B", "Tank_B2"})
      manager_->tanks.push_back(Assets::Load<TankInfo>(std::string("records/tanks/") + file + ".json"));
  }
  TanksManager* manager_ = nullptr;
};
}  // namespace

TEST_F(TanksManagerTest, GetTankMatchesTheDisplayNameExactlyAndFallsBackToTheFirst) {
  struct Case {
    std::string name;
    std::string expectedAsset;
    bool logged;
  };
  const Case cases[] = {
      {"T-34", "Tank_A", false},
      {"Tiger", "Tank_B", false},  // two records share it: the earlier one
      {"tiger", "Tank_A", true},   // another letter case does not match
      {"", "Tank_A", true},
      {"Tank_B", "Tank_A", true},  // the asset name is not the lookup key
  };
  for (const Case& c : cases) {
    LogCapture log;
    Ref<TankInfo> found = manager_->GetTank(c.name);
    ASSERT_TRUE(found.get()) << c.name;
    EXPECT_EQ(found->name, c.expectedAsset) << c.name;
    EXPECT_EQ(log.Contains("Couldn't find " + c.name), c.logged) << c.name;
    if (c.logged) {
      ASSERT_EQ(log.Entries().size(), 1u);
      EXPECT_EQ(log.Entries()[0].message, "Couldn't find " + c.name);
      EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
    }
  }
}

TEST_F(TanksManagerTest, GetRandomTankDrawsFromTheWholeCatalogue) {
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) seen.insert(manager_->GetRandomTank()->name);
  EXPECT_EQ(seen, (std::set<std::string>{"Tank_A", "Tank_B", "Tank_B2"}));
}

TEST_F(TanksManagerTest, AnEmptyCatalogueAnswersNothingWithAnError) {
  manager_->tanks.clear();
  LogCapture log;
  EXPECT_FALSE(manager_->GetTank("T-34").get());
  EXPECT_FALSE(manager_->GetRandomTank().get());
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(TanksManagerTest, TheFirstLiveManagerKeepsTheSlot) {
  EXPECT_EQ(TanksManager::instance.get(), manager_);
  SceneObject* second = CreateObject("Second Tanks");
  Ref<TanksManager> duplicate(second->Add<TanksManager>());
  EXPECT_EQ(TanksManager::instance.get(), manager_);
  engine_->Frame(0.02f);
  // The duplicate removed its component only; its object stays.
  EXPECT_FALSE(duplicate);
  EXPECT_TRUE(second->alive());
  EXPECT_EQ(second->Get<TanksManager>(), nullptr);

  // Once the holder is destroyed, the next manager takes the slot.
  Destroy(&manager_->object());
  engine_->Frame(0.02f);
  auto* next = CreateObject("Next Tanks")->Add<TanksManager>();
  EXPECT_EQ(TanksManager::instance.get(), next);
}
