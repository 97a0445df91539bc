// The main menu's online panel with a relay in the test: PLAY ONLINE opens it, CREATE ROOM
// shows the code the relay gave and waits for the opponent; a friend whose game speaks
// another protocol version is told so, and so is the player; the keypad and the keyboard type
// a code. After
// a match, PLAY AGAIN asks the friend for a rematch in the same room.
#include <gtest/gtest.h>

#include <thread>

#include "RelayTestClient.h"
#include "support/HeadlessEngine.h"
#include "engine/ads/AdModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "battle/GameManager.h"
#include "battle/UIManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "online/DuelChannel.h"
#include "online/OnlineDuel.h"
#include "online/OnlineMenu.h"
#include "progression/MatchMode.h"
#include "relay/SecureRandom.h"

using namespace engine;
using nlohmann::json;

namespace {

class MenuRun {
 public:
  explicit MenuRun(uint16_t relayPort) : engine_(MakeHeadlessEngine()) {
    OnlineDuel::Options options;
    options.relay.url = "ws://127.0.0.1:" + std::to_string(relayPort) + "/";
    duel_ = engine_->AddModule(std::make_unique<OnlineDuel>(options));
  }
  ~MenuRun() {
    engine_.reset();
    Assets::Clear();
    MatchModes::Set(MatchMode::VersusComputer);
  }
  Scene& scene() { return engine_->scene(); }
  OnlineDuel& duel() { return *duel_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }
  // Runs frames (the network works meanwhile) until `done` or two seconds have passed.
  bool FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
      if (done()) return true;
      engine_->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  void Press(const std::string& name) {
    for (Button* b : scene().FindAll<Button>(true))
      if (b->object().name == name) return b->Press();
    ADD_FAILURE() << "no button " << name;
  }
  OnlineMenu& menu() { return *scene().FindFirst<OnlineMenu>(true); }
  // A key pressed and let go on the keyboard.
  void Key(KeyCode key) {
    InputInjector::KeyDown(key);
    Frames(1);
    InputInjector::KeyUp(key);
    Frames(1);
  }
  // The main menu, past the first run's tutorial, with the online panel pressed open.
  bool OpenOnlinePanel() {
    if (!engine_->LoadScene("MainMenu")) return false;
    Frames(5);
    Press("Got It");
    Press("Online Button");
    return true;
  }
  Engine& engine() { return *engine_; }
  // Frames until `friendsGame` receives a message of type `type` (two seconds at most).
  json AwaitMessage(TestClient& friendsGame, const std::string& type) {
    for (int i = 0; i < 200; ++i) {
      Frames(1);
      if (auto m = friendsGame.ReadMessage(10)) {
        json j = json::parse(*m, nullptr, false);
        if (j.value("t", "") == type) return j;
      }
    }
    return {};
  }
  // CREATE ROOM pressed, and `friendsGame` joins the room shown and says hello with `tank`.
  bool HostRoomFor(TestClient& friendsGame, const std::string& tank) {
    Press("Create Room Button");
    OnlineMenu& online = menu();
    if (!FramesUntil([&] { return relay::IsRoomCode(online.codeText->text); })) return false;
    if (friendsGame.Command(Op("join", online.codeText->text)).value("op", "") != "joined") return false;
    friendsGame.SendBinary(
        json{{"t", "hello"}, {"v", kProtocolVersion}, {"s", 1}, {"a", 0}, {"tank", tank}}.dump());
    return true;
  }

 private:
  std::unique_ptr<Engine> engine_;
  OnlineDuel* duel_ = nullptr;
};

}  // namespace

TEST(OnlineMenu, CreatesARoomShowsItsCodeAndTellsBothPlayersOfAnotherVersion) {
  TestRelay relay;
  MenuRun run(relay.port());
  ASSERT_TRUE(run.OpenOnlinePanel());
  run.Frames(2);
  OnlineMenu& menu = run.menu();
  ASSERT_TRUE(menu.onlinePanel && menu.onlinePanel->activeSelf());
  EXPECT_FALSE(menu.menuOptionsPanel->activeSelf());

  run.Press("Create Room Button");
  ASSERT_TRUE(run.FramesUntil([&] { return relay::IsRoomCode(menu.codeText->text); })) << menu.statusText->text;
  EXPECT_EQ(menu.statusText->text, "Waiting for your opponent");

  // A friend whose game speaks protocol version 99.
  TestClient friendsGame(relay.port());
  ASSERT_EQ(friendsGame.Command(Op("join", menu.codeText->text)).value("op", ""), "joined");
  friendsGame.SendBinary(json{{"t", "hello"}, {"v", 99}, {"s", 1}, {"a", 0}, {"tank", "T-34"}}.dump());
  ASSERT_TRUE(run.FramesUntil([&] { return run.duel().Failed(); }));
  run.Frames(1);
  EXPECT_NE(menu.statusText->text.find("version 99"), std::string::npos) << menu.statusText->text;
  EXPECT_NE(menu.statusText->text.find("same version"), std::string::npos) << menu.statusText->text;
  bool told = false;
  for (int i = 0; i < 5 && !told; ++i)
    if (auto m = friendsGame.ReadMessage(500)) told = json::parse(*m, nullptr, false).value("reason", "") == "version";
  EXPECT_TRUE(told) << "the friend's game is told too";
  EXPECT_EQ(run.scene().name(), "MainMenu") << "no battle starts";

  run.Press("Online Back Button");
  run.Frames(2);
  EXPECT_FALSE(run.duel().Active());
  EXPECT_TRUE(menu.menuOptionsPanel->activeSelf());
}

TEST(OnlineMenu, TheKeypadTypesACodeOfSixAtMost) {
  TestRelay relay;
  MenuRun run(relay.port());
  ASSERT_TRUE(run.OpenOnlinePanel());
  run.Press("Join Room Button");
  run.Frames(1);
  OnlineMenu& menu = run.menu();
  ASSERT_TRUE(menu.keypad->activeSelf());
  for (const char* key : {"Key K", "Key 7", "Key P", "Key Q", "Key 2", "Key M", "Key X"}) run.Press(key);
  run.Frames(1);
  EXPECT_EQ(menu.codeText->text, "K7PQ2M") << "the seventh letter is not taken";
  run.Press("Delete Button");
  run.Press("Key Z");
  run.Frames(1);
  EXPECT_EQ(menu.codeText->text, "K7PQ2Z");
  // No such room: the relay says so and the player reads it.
  run.Press("Join Code Button");
  ASSERT_TRUE(run.FramesUntil([&] { return run.duel().Failed(); }));
  run.Frames(1);
  EXPECT_EQ(menu.statusText->text, "No room with that code");
}

TEST(OnlineMenu, TheKeyboardTypesTheCodeNextToTheKeypad) {
  TestRelay relay;
  MenuRun run(relay.port());
  ASSERT_TRUE(run.OpenOnlinePanel());
  run.Press("Join Room Button");
  run.Frames(1);
  OnlineMenu& menu = run.menu();
  // I, O and 1 are no letters of a room code; the seventh letter is not taken.
  for (KeyCode key : {KeyCode::K, KeyCode::Alpha7, KeyCode::I, KeyCode::O, KeyCode::Alpha1, KeyCode::P, KeyCode::Q,
                      KeyCode::Keypad2, KeyCode::Backspace, KeyCode::Keypad3, KeyCode::M, KeyCode::X})
    run.Key(key);
  EXPECT_EQ(menu.codeText->text, "K7PQ3M");
  run.Key(KeyCode::Backspace);
  run.Press("Key Z");  // the keypad types alongside
  run.Frames(1);
  EXPECT_EQ(menu.codeText->text, "K7PQ3Z");
  run.Key(KeyCode::Return);
  ASSERT_TRUE(run.FramesUntil([&] { return run.duel().Failed(); })) << "Enter joins";
  run.Frames(1);
  EXPECT_EQ(menu.statusText->text, "No room with that code");
}

TEST(OnlineMenu, AFriendOfTheSameVersionStartsTheMatchOnThePickedLevel) {
  TestRelay relay;
  MenuRun run(relay.port());
  ASSERT_TRUE(run.OpenOnlinePanel());
  TestClient friendsGame(relay.port());
  ASSERT_TRUE(run.HostRoomFor(friendsGame, "Desert Cat"));
  json start = run.AwaitMessage(friendsGame, "start");
  ASSERT_FALSE(start.is_null()) << "the host starts the match";
  EXPECT_EQ(start.value("level", -1), 2) << "the level the menu shows (Desert)";
  EXPECT_EQ(start["tanks"][1], "Desert Cat") << "the friend brings its own tank";
  ASSERT_TRUE(run.FramesUntil([&] { return run.scene().name() == "Desert"; })) << run.scene().name();
  EXPECT_EQ(MatchModes::Current(), MatchMode::Online);
}

namespace {
// The result panel's element at `path` (below its box).
Transform* ResultPanel(const char* path) {
  const Ref<SceneObject> panel = UIManager::instance ? UIManager::instance->lostPanel : Ref<SceneObject>();
  return panel ? panel->transform().Find(path) : nullptr;
}
std::string ResultLine() {
  Transform* t = ResultPanel("Box/Message");
  return t && t->object().Get<Text>() ? t->object().Get<Text>()->text : std::string("(no line)");
}
bool PlayAgainOffered() {
  Transform* t = ResultPanel("Box/Retry Button");
  return t && t->object().activeSelf();
}
}  // namespace

TEST(OnlineRematch, PlayAgainAsksTheFriendAndTheLevelStartsAgainWhenBothAgree) {
  TestRelay relay;
  MenuRun run(relay.port());
  ASSERT_TRUE(run.OpenOnlinePanel());
  TestClient friendsGame(relay.port());
  ASSERT_TRUE(run.HostRoomFor(friendsGame, "T-34"));
  ASSERT_FALSE(run.AwaitMessage(friendsGame, "start").is_null());
  ASSERT_TRUE(run.FramesUntil([&] { return run.scene().name() == "Desert" && GameManager::instance; }));

  // The match ends; the result panel offers PLAY AGAIN.
  GameManager* first = GameManager::instance.get();
  first->DuelWon(1);
  ASSERT_TRUE(run.FramesUntil([&] { return UIManager::instance->lostPanel->activeSelf(); }));
  ASSERT_TRUE(PlayAgainOffered());
  EXPECT_EQ(ResultPanel("Box/Retry Button/Label")->object().Get<Text>()->text, "PLAY AGAIN");
  run.Press("Retry Button");
  EXPECT_FALSE(run.AwaitMessage(friendsGame, "again").is_null()) << "the friend is asked";
  run.Frames(1);
  EXPECT_EQ(ResultLine(), "Waiting for your friend to play again...");
  EXPECT_FALSE(PlayAgainOffered());
  EXPECT_EQ(run.scene().name(), "Desert");
  EXPECT_EQ(GameManager::instance.get(), first) << "nothing starts before the friend agrees";

  // The friend agrees: the host starts the same level again, in the same room.
  friendsGame.SendBinary(json{{"t", "again"}, {"s", 2}, {"a", 0}}.dump());
  json start = run.AwaitMessage(friendsGame, "start");
  ASSERT_FALSE(start.is_null());
  EXPECT_EQ(start.value("level", -1), 2);
  EXPECT_EQ(start["tanks"][1], "T-34");
  ASSERT_TRUE(run.FramesUntil([&] { return GameManager::instance && GameManager::instance.get() != first; }));
  EXPECT_EQ(run.scene().name(), "Desert");
  EXPECT_FALSE(GameManager::instance->gameOver);
  EXPECT_TRUE(GameManager::instance->online);
  EXPECT_TRUE(run.duel().Active());

  // The second match ends; the friend asks first, then leaves instead.
  GameManager::instance->DuelWon(2);
  ASSERT_TRUE(run.FramesUntil([&] { return UIManager::instance->lostPanel->activeSelf(); }));
  friendsGame.SendBinary(json{{"t", "again"}, {"s", 3}, {"a", 0}}.dump());
  ASSERT_TRUE(run.FramesUntil([&] { return ResultLine() == "Your friend wants to play again."; })) << ResultLine();
  EXPECT_TRUE(PlayAgainOffered());
  friendsGame.SendBinary(json{{"t", "bye"}, {"reason", "left"}, {"s", 4}, {"a", 0}}.dump());
  ASSERT_TRUE(run.FramesUntil([&] { return ResultLine() == "Your friend left."; })) << ResultLine();
  EXPECT_FALSE(PlayAgainOffered()) << "only the menu is left";
  run.Press("Menu Button");
  ASSERT_TRUE(run.FramesUntil([&] { return run.scene().name() == "MainMenu"; }));
  EXPECT_FALSE(run.duel().Active());
}
