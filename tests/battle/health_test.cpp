// Hit points: damage, the death effect, the damage and death events, and the removal
// rule of the events (a listener removed during an invocation is still called by it).
#include <vector>

#include "BattleFixture.h"
#include "battle/Health.h"
#include "battle/TankParts.h"
#include "battle/UIManager.h"
#include "engine/ui/Text.h"
#include "progression/TankInfo.h"

using namespace engine;

namespace {
// Hits tanks through Health::Damage and checks the hit points, the popups on a HUD canvas, the
// death effects in the scene and the order in which listeners are called. Each tank is built with
// its record and death effect in place before it joins the scene. Damage does its work within the
// call, so the tests read the results at once, without running frames.
class HealthTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    MakePrimaryCamera();
    canvas_ = CreateObject("HUD Canvas");
    auto* ui = CreateObject("HUD")->Add<UIManager>();
    ui->HUDCanvas = Ref<Transform>(&canvas_->transform());
    ui->damagePopup = Template("templates/DamagePopup.json");
  }
  // A tank object whose TankParts carries a record with `hp`.
  Health* MakeTank(int hp) {
    auto record = std::make_shared<TankInfo>();
    record->hp = hp;
    records_.push_back(record);
    std::shared_ptr<SceneObject> keep = SceneObject::New("Tank");
    SceneObject* o = keep.get();
    o->Add<TankParts>()->info = Ref<TankInfo>(record);
    auto* health = o->Add<Health>();
    health->deathEffect = Template("templates/DeathEffect.json");
    // Joining the scene comes last: Health takes its hit points from the record without a frame
    // being run, so the record must already be on TankParts by then.
    engine_->scene().Adopt(keep);
    return health;
  }
  // The texts come in the order of the canvas's children, so the oldest popup is first.
  std::vector<std::string> PopupTexts() const {
    std::vector<std::string> out;
    for (Transform* t : canvas_->transform().children())
      if (Text* text = t->object().GetInChildren<Text>(true)) out.push_back(text->text);
    return out;
  }
  int DeathEffects() const {
    int n = 0;
    for (const auto& o : engine_->scene().objects())
      if (o->alive() && o->name == "Death Effect") ++n;
    return n;
  }
  SceneObject* canvas_ = nullptr;
  // Shares ownership of each record, which keeps it alive for the whole test and not just until
  // MakeTank returns.
  std::vector<std::shared_ptr<TankInfo>> records_;
};
}  // namespace

TEST_F(HealthTest, TheTankRecordSetsTheHitPoints) {
  EXPECT_EQ(MakeTank(250)->health, 250);
  EXPECT_EQ(MakeTank(250)->maxHealth, 250);
  // Without TankParts the editor's maximum stays.
  auto* bare = CreateObject("Bare")->Add<Health>();
  EXPECT_EQ(bare->maxHealth, 100);
  EXPECT_EQ(bare->health, 100);
}

TEST_F(HealthTest, AHitSubtractsShowsTheAmountAndNotifiesTheDamageListeners) {
  Health* tank = MakeTank(100);
  int damaged = 0, died = 0;
  tank->OnDamaged.Add([&] { ++damaged; });
  tank->OnDeath.Add([&] { ++died; });
  tank->Damage(30, {0.3f, 0, 0});
  EXPECT_EQ(tank->health, 70);
  EXPECT_EQ(damaged, 1);
  EXPECT_EQ(died, 0);
  EXPECT_EQ(PopupTexts(), (std::vector<std::string>{"30"}));
  EXPECT_EQ(DeathEffects(), 0);

  tank->Damage(0, {});  // an explosion's edge: still a popup ("MISS"), a hit and a notice
  EXPECT_EQ(tank->health, 70);
  EXPECT_EQ(damaged, 2);
  EXPECT_EQ(PopupTexts(), (std::vector<std::string>{"30", "MISS"}));
}

TEST_F(HealthTest, AFatalHitStopsAtZeroAndEveryFurtherHitReportsTheDeathAgain) {
  Health* tank = MakeTank(100);
  std::vector<std::string> calls;
  // Recording the hit points inside the callback shows the value at that moment: 100 - 150 gives
  // -50 here, although health reads 0 once Damage has returned.
  tank->OnDamaged.Add([&] { calls.push_back("damaged " + std::to_string(tank->health)); });
  tank->OnDeath.Add([&] { calls.push_back("death A"); });
  tank->OnDeath.Add([&] { calls.push_back("death B"); });

  tank->Damage(150, {});
  EXPECT_EQ(tank->health, 0);
  EXPECT_EQ(PopupTexts(), (std::vector<std::string>{"150"})) << "the amount asked for, not what was absorbed";
  EXPECT_EQ(DeathEffects(), 1);
  // OnDamaged sees the raw result before the clamp; each death listener once, in order.
  EXPECT_EQ(calls, (std::vector<std::string>{"damaged -50", "death A", "death B"}));

  calls.clear();
  // A dead tank is not skipped: 0 - 5 gives -5, the listeners run again and a second death effect
  // joins the first.
  tank->Damage(5, {});
  EXPECT_EQ(tank->health, 0);
  EXPECT_EQ(DeathEffects(), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"damaged -5", "death A", "death B"}));
}

TEST_F(HealthTest, TheDeathEffectAppearsWhereTheTankIs) {
  Health* tank = MakeTank(10);
  // The tank moves after it was created, so the effect must take its position at the time of
  // death.
  tank->transform().SetPosition({4, -2, 0});
  tank->Damage(10, {});
  SceneObject* effect = engine_->scene().Find("Death Effect");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->transform().position(), (Vec3{4, -2, 0}));
}

TEST_F(HealthTest, AListenerRemovedInItsOwnCallbackFinishesThatInvocationOnly) {
  Health* tank = MakeTank(100);
  std::vector<std::string> calls;
  // Declared ahead of the callback, which captures it by reference, because Add returns the id
  // only after the callback has been built.
  HandlerId first = 0;
  first = tank->OnDamaged.Add([&] {
    calls.push_back("first");
    tank->OnDamaged.Remove(first);
  });
  tank->OnDamaged.Add([&] {
    calls.push_back("second");
    tank->OnDamaged.Add([&] { calls.push_back("late"); });  // only for later hits
  });
  tank->Damage(1, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  tank->Damage(1, {});
  // The second hit adds another "late" listener, but only the one from the first hit runs; the new
  // one would have its turn on a third hit.
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}
