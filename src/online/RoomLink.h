#pragma once
// The invitation to a room: in the browser, the page's own address with `?room=CODE` (opening
// it joins the room at once); the player can hand it on with the device's share sheet or the
// clipboard. The desktop has no page: no link there.
#include <string>

namespace RoomLink {

// The link to room `code`, or empty where there is none.
std::string For(const std::string& code);

enum class Shared { No, Sheet, Clipboard };
// Offers `link` to the device's share sheet, or else copies it to the clipboard.
Shared Share(const std::string& link);

}  // namespace RoomLink
