#pragma once
// The main menu's online panel. "PLAY ONLINE" opens it over the menu; "CREATE ROOM" hosts a
// duel on the level picked in the menu and shows the room's code to give to a friend;
// "JOIN ROOM" opens a keypad for the friend's code; on a desktop the keyboard types it too
// (the code's letters and digits, Backspace, Enter to join). Its line says what the lobby waits for
// ("Waiting for your opponent") or why it failed; once both are there the battle loads.
// "BACK" gives the duel up and returns to the menu. In the browser a created room also shows its
// invitation link (the page's address with ?room=CODE) with a "SHARE LINK" button; a duel
// started with the page (a friend's link) opens the panel by itself.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class OnlineMenu : public engine::Behaviour {
  ENGINE_TYPE(OnlineMenu, engine::Behaviour)

 public:
  static constexpr size_t kCodeLength = 6;

  engine::Ref<engine::SceneObject> menuOptionsPanel;  // hidden while this panel shows
  engine::Ref<engine::SceneObject> onlinePanel;
  engine::Ref<engine::SceneObject> choices;  // the create and join buttons
  engine::Ref<engine::SceneObject> keypad;
  engine::Ref<engine::Text> codeText;        // the room's code, or the code typed so far
  engine::Ref<engine::Text> statusText;
  engine::Ref<engine::Text> linkText;            // the room's invitation link, where there is one
  engine::Ref<engine::SceneObject> shareButton;  // shown with the link
  std::string typed;

  void Open();
  void Back();
  void CreateRoom();
  void JoinRoom();
  void TypeCharacter(std::string character);
  void DeleteCharacter();
  void SubmitCode();
  void ShareLink();

  void OnFrame() override;

 private:
  void Show(bool online);
  // The keyboard's letters, Backspace and Enter while the keypad shows.
  void TypeFromKeyboard();
  void ShowLink(const std::string& link);

  bool duelSeen_ = false;  // a duel started elsewhere (the command line, the page) opened the panel
  std::string shareNote_;  // what the last share did, for the status line
};
