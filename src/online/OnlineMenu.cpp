/*
 * Lets a player host or join a duel and shows how the lobby is doing. The button handlers switch
 * between the choices and the keypad, edit the typed code, or hand a request to the current
 * OnlineDuel. Apart from the share note they keep no result: OnFrame reads the duel again each
 * frame while the panel shows and derives the code, link and status from it. The typed code
 * outlives the keypad, because a joining guest still sees it. Without an OnlineDuel the panel
 * opens, but creating and submitting do nothing.
 */
#include "online/OnlineMenu.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/store/Store.h"
#include "online/OnlineDuel.h"
#include "online/RoomLink.h"
#include "progression/LevelLoader.h"
#include "progression/SavedProgress.h"

using namespace engine;

// The strings are the registered names, separate from the C++ identifiers: renaming a member does
// not rename its entry.
ENGINE_REGISTER(OnlineMenu) {
  r.Field("menuOptionsPanel", &OnlineMenu::menuOptionsPanel);
  r.Field("onlinePanel", &OnlineMenu::onlinePanel);
  r.Field("choices", &OnlineMenu::choices);
  r.Field("keypad", &OnlineMenu::keypad);
  r.Field("codeText", &OnlineMenu::codeText);
  r.Field("statusText", &OnlineMenu::statusText);
  r.Field("linkText", &OnlineMenu::linkText);
  r.Field("shareButton", &OnlineMenu::shareButton);
  r.Method("Open", &OnlineMenu::Open);
  r.Method("Back", &OnlineMenu::Back);
  r.Method("CreateRoom", &OnlineMenu::CreateRoom);
  r.Method("JoinRoom", &OnlineMenu::JoinRoom);
  r.Method("TypeCharacter", &OnlineMenu::TypeCharacter);
  r.Method("DeleteCharacter", &OnlineMenu::DeleteCharacter);
  r.Method("SubmitCode", &OnlineMenu::SubmitCode);
  r.Method("ShareLink", &OnlineMenu::ShareLink);
}

namespace {
std::string TankInUse() {
  return Store::Current().GetString(SavedProgress::kTankInUse, SavedProgress::kTankInUseDefault);
}
}  // namespace

void OnlineMenu::Show(bool online) {
  if (menuOptionsPanel) menuOptionsPanel->SetActive(!online);
  if (onlinePanel) onlinePanel->SetActive(online);
}

void OnlineMenu::Open() {
  typed.clear();
  if (codeText) codeText->text = "";
  if (choices) choices->SetActive(true);
  if (keypad) keypad->SetActive(false);
  Show(true);
}

void OnlineMenu::Back() {
  if (OnlineDuel* duel = OnlineDuel::Current()) duel->Leave();
  Show(false);
}

void OnlineMenu::CreateRoom() {
  OnlineDuel* duel = OnlineDuel::Current();
  if (!duel) return;
  // The level picked with the menu's arrows.
  const int level = LevelLoader::instance ? LevelLoader::instance->selectedLevelID : 2;
  // Host takes a build index or a scene name as text, so without a LevelLoader it gets "2".
  duel->Host(std::to_string(level), TankInUse());
  if (choices) choices->SetActive(false);
}

void OnlineMenu::JoinRoom() {
  typed.clear();
  if (choices) choices->SetActive(false);
  if (keypad) keypad->SetActive(true);
}

void OnlineMenu::TypeCharacter(std::string character) {
  // Longer strings and a seventh character are dropped. Whether the character can occur in a code
  // is not checked here.
  if (character.size() != 1 || typed.size() >= kCodeLength) return;
  typed += character;
}

void OnlineMenu::DeleteCharacter() {
  if (!typed.empty()) typed.pop_back();
}

void OnlineMenu::SubmitCode() {
  OnlineDuel* duel = OnlineDuel::Current();
  if (!duel || typed.size() != kCodeLength) return;
  duel->Join(typed, TankInUse());
  // typed is kept, since OnFrame goes on showing it as the guest's code once the keypad is gone.
  if (keypad) keypad->SetActive(false);
}

void OnlineMenu::TypeFromKeyboard() {
  // Room codes use A-Z without I and O, and 2-9 (the row above the letters or the keypad).
  constexpr const char* kCodeLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
  for (const char* c = kCodeLetters; *c; ++c)
    if (Input::KeyPressed(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (*c - 'A')))) TypeCharacter(std::string(1, *c));
  for (int digit = 2; digit <= 9; ++digit)
    if (Input::KeyPressed(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + digit)) ||
        Input::KeyPressed(static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + digit)))
      TypeCharacter(std::to_string(digit));
  if (Input::KeyPressed(KeyCode::Backspace) || Input::KeyPressed(KeyCode::Delete)) DeleteCharacter();
  // Enter is read last, so a sixth character pressed in the same frame is already part of the code
  // it submits.
  if (Input::KeyPressed(KeyCode::Return) || Input::KeyPressed(KeyCode::KeypadEnter)) SubmitCode();
}

void OnlineMenu::ShareLink() {
  const OnlineDuel* duel = OnlineDuel::Current();
  const std::string link = duel && duel->Active() && duel->IsHost() ? RoomLink::For(duel->RoomCode()) : "";
  if (link.empty()) return;
  switch (RoomLink::Share(link)) {
    case RoomLink::Shared::Sheet: shareNote_.clear(); break;
    case RoomLink::Shared::Clipboard: shareNote_ = "Link copied: send it to your friend"; break;
    case RoomLink::Shared::No: shareNote_ = "Send your friend the link or the code"; break;
  }
}

void OnlineMenu::ShowLink(const std::string& link) {
  if (linkText && linkText->text != link) {
    linkText->text = link;
    // One line on the narrowest screen: a long address (a relay given to the page, say) gets
    // smaller type. Bold glyphs are about 0.6 of the size wide.
    constexpr float kWidth = 1000, kGlyph = 0.6f;
    // A link of 50 characters would fit at 33 and is held to 28; one of 60 gives 27.8 and is cut
    // to 27. An empty link counts as one character, which avoids dividing by zero.
    const float fit = kWidth / (kGlyph * static_cast<float>(std::max<size_t>(link.size(), 1)));
    linkText->fontSize = static_cast<int>(std::clamp(fit, 16.0f, 28.0f));
  }
  if (shareButton && shareButton->activeSelf() != !link.empty()) shareButton->SetActive(!link.empty());
  // The note belongs to one room's link; clearing it here keeps it from showing under a later
  // room.
  if (link.empty()) shareNote_.clear();
}

void OnlineMenu::OnFrame() {
  const OnlineDuel* duel = OnlineDuel::Current();
  // A duel this panel did not start (a friend's link opened the page): the panel shows it.
  if (duel && duel->Active() && !duelSeen_ && onlinePanel && !onlinePanel->activeSelf()) {
    Open();
    if (choices) choices->SetActive(false);
    // Has to follow Open, which clears typed. Until the guest is seated RoomCode is empty and the
    // code asked for is shown.
    if (!duel->IsHost()) typed = duel->RoomCode().empty() ? duel->JoiningCode() : duel->RoomCode();
  }
  // Updated even while the panel is hidden, so a duel that was already active last frame does not
  // open it again.
  duelSeen_ = duel && duel->Active();
  if (!onlinePanel || !onlinePanel->activeSelf()) return;
  if (keypad && keypad->activeSelf()) TypeFromKeyboard();
  std::string code = keypad && keypad->activeSelf() ? typed : std::string();
  if (duel && duel->Active() && duel->IsHost()) code = duel->RoomCode();
  if (duel && duel->Active() && !duel->IsHost()) code = typed;
  if (codeText && codeText->text != code) codeText->text = code;
  std::string status = duel ? duel->LobbyStatus() : std::string("Online play is not available in this build");
  if (status.empty()) status = keypad && keypad->activeSelf() ? "Type your friend's room code" : "Play a friend on another device";
  const bool hosting = duel && duel->Active() && duel->IsHost() && !duel->RoomCode().empty() && !duel->Failed();
  ShowLink(hosting ? RoomLink::For(duel->RoomCode()) : std::string());
  // The note replaces this one status only, and the match is by exact text: if LobbyStatus words
  // it differently, the note no longer shows.
  if (hosting && !shareNote_.empty() && status == "Waiting for your opponent") status = shareNote_;
  if (statusText && statusText->text != status) statusText->text = status;
  // A failed attempt offers the choices again.
  if (duel && duel->Failed() && choices && !choices->activeSelf() && !(keypad && keypad->activeSelf())) choices->SetActive(true);
}
