#include "online/RoomLink.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>

// The page's address with `room`, written to `out` (`size` bytes); 0 when it does not fit. Of
// the page's own parameters only a relay given to it stays (the friend needs the same relay).
// URL encodes whatever it is given.
EM_JS(int, cratered_room_link, (const char* code, char* out, int size), {
  const link = new URL(location.origin + location.pathname);
  const relay = new URLSearchParams(location.search).get('relay');
  if (relay) link.searchParams.set('relay', relay);
  link.searchParams.set('room', UTF8ToString(code));
  if (lengthBytesUTF8(link.href) + 1 > size) return 0;
  stringToUTF8(link.href, out, size);
  return 1;
});

// 1: the share sheet opened, 2: copied to the clipboard, 0: neither is there. Both need the
// user's recent tap, which the button press that calls this is (the same event's frame).
EM_JS(int, cratered_share_link, (const char* text), {
  const link = UTF8ToString(text);
  if (navigator.share) {
    navigator.share({title: 'Cratered', text: 'Play Cratered against me:', url: link}).catch((e) => {
      if (e.name !== 'AbortError') console.warn('Cratered: the link was not shared (' + e + ')');
    });
    return 1;
  }
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(link).catch((e) => console.warn('Cratered: the link was not copied (' + e + ')'));
    return 2;
  }
  return 0;
});

namespace RoomLink {

std::string For(const std::string& code) {
  char link[1024];
  return cratered_room_link(code.c_str(), link, sizeof link) ? std::string(link) : std::string();
}

Shared Share(const std::string& link) {
  switch (cratered_share_link(link.c_str())) {
    case 1: return Shared::Sheet;
    case 2: return Shared::Clipboard;
    default: return Shared::No;
  }
}

}  // namespace RoomLink

#else

namespace RoomLink {
std::string For(const std::string&) { return {}; }
Shared Share(const std::string&) { return Shared::No; }
}  // namespace RoomLink

#endif
