/*
 * Maps keys between three forms: KeyCode, lower-case name and SDL key code. The name table is in
 * enum order, so NameOf is an index lookup, and FromName searches a map built from the same table
 * on first use. FromSdl works by offset inside runs of consecutive codes and by a switch for the
 * rest. Unknown input gives KeyCode::None or "none", not an error.
 */
#include "engine/input/KeyCode.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace engine::KeyNames {
namespace {

// Names in KeyCode order.
constexpr const char* kNames[] = {
    "none", "backspace", "tab", "return", "escape", "space", "delete", "insert", "home", "end", "page up",
    "page down", "up", "down", "right", "left", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b",
    "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "left shift",
    "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "-", "=", ",", ".", "/", ";", "'",
    "[", "]", "\\", "`", "[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]", "[+]", "[-]",
    "[*]", "[/]", "[.]", "enter"};
// Catches a missing or extra name, but not two names swapped: a key added to the enum needs its
// name at the same place in the table.
static_assert(std::size(kNames) == kKeyCodeCount);

// Built once and kept, so the references NameOf returns stay valid.
const std::vector<std::string>& Names() {
  static const std::vector<std::string> names(std::begin(kNames), std::end(kNames));
  return names;
}

// The unsigned char parameter matters: std::tolower is undefined for negative values other than
// EOF, which bytes above 127 become where char is signed.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

const std::string& NameOf(KeyCode key) {
  int i = static_cast<int>(key);
  if (i < 0 || i >= kKeyCodeCount) return Names()[0];
  return Names()[i];
}

KeyCode FromName(const std::string& name) {
  static const std::unordered_map<std::string, KeyCode> byName = [] {
    std::unordered_map<std::string, KeyCode> m;
    // Starts at 1 to leave out "none"; looking that up still gives None, as for an unknown name.
    for (int i = 1; i < kKeyCodeCount; ++i) m[Names()[i]] = static_cast<KeyCode>(i);
    return m;
  }();
  auto it = byName.find(Lower(name));
  return it == byName.end() ? KeyCode::None : it->second;
}

// The offsets need both sides of a run to stay consecutive and in the same order: SDLK_c is 2 past
// SDLK_a, so it gives KeyCode::A + 2, which is C.
KeyCode FromSdl(int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  // Keypad 0 is not part of this run: SDL numbers it after keypad 9, while KeyCode has it before
  // Keypad1, so the switch handles it.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    // Keys without a KeyCode end here, and SdlInputTranslator drops their events.
    default: return KeyCode::None;
  }
}

}  // namespace engine::KeyNames
