// The page's connection: the browser's own WebSocket, through Emscripten's binding. Its
// callbacks run on the page's main thread between frames, so events are simply queued.
#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>
#include <emscripten/websocket.h>

#include <string>
#include <utility>

#include "online/RelayConnection.h"

// Why the browser would refuse to open `url` (the WebSocket constructor throws for these,
// which must not reach the game): not a ws:// or wss:// address, or ws:// from an https page.
// 0 when it may be opened.
EM_JS(int, cratered_relay_url_refused, (const char* url), {
  let address;
  try {
    address = new URL(UTF8ToString(url));
  } catch (e) {
    return 1;
  }
  if (address.protocol !== 'ws:' && address.protocol !== 'wss:') return 1;
  if (address.hash) return 1;
  return address.protocol === 'ws:' && location.protocol === 'https:' ? 2 : 0;
});

namespace {

class WebConnection : public RelayConnection {
 public:
  ~WebConnection() override {
    if (socket_ > 0) {
      emscripten_websocket_close(socket_, 1000, "bye");
      emscripten_websocket_delete(socket_);
    }
  }

  void Open(const std::string& url) override {
    if (!emscripten_websocket_is_supported()) {
      events_.push_back({Event::Closed, "this browser has no WebSocket"});
      return;
    }
    if (int refused = cratered_relay_url_refused(url.c_str())) {
      events_.push_back({Event::Closed, refused == 2 ? "an https page reaches the relay only through wss://, not " + url
                                                     : "not a ws:// or wss:// address: " + url});
      return;
    }
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    socket_ = emscripten_websocket_new(&attributes);
    if (socket_ <= 0) {
      events_.push_back({Event::Closed, "cannot open " + url});
      return;
    }
    emscripten_websocket_set_onopen_callback(socket_, this, [](int, const EmscriptenWebSocketOpenEvent*, void* self) {
      static_cast<WebConnection*>(self)->events_.push_back({Event::Opened, ""});
      return EM_TRUE;
    });
    emscripten_websocket_set_onmessage_callback(
        socket_, this, [](int, const EmscriptenWebSocketMessageEvent* e, void* self) {
          std::string data(reinterpret_cast<const char*>(e->data), e->numBytes);
          // A text frame arrives with its terminating zero.
          if (e->isText && !data.empty() && data.back() == '\0') data.pop_back();
          static_cast<WebConnection*>(self)->events_.push_back({e->isText ? Event::Text : Event::Binary, std::move(data)});
          return EM_TRUE;
        });
    emscripten_websocket_set_onclose_callback(socket_, this, [](int, const EmscriptenWebSocketCloseEvent* e, void* self) {
      // A connection that failed or broke has no reason, only its code (1006: no close frame).
      std::string why = e->reason[0] ? std::string(e->reason) : "closed (code " + std::to_string(e->code) + ")";
      static_cast<WebConnection*>(self)->events_.push_back({Event::Closed, std::move(why)});
      return EM_TRUE;
    });
    emscripten_websocket_set_onerror_callback(socket_, this, [](int, const EmscriptenWebSocketErrorEvent*, void*) {
      return EM_TRUE;  // a close follows
    });
  }

  void Send(std::string data, bool text) override {
    // Sending on a socket that is not open throws in the browser: such a frame is dropped, as
    // the desktop connection drops frames sent before it opened or after it closed.
    unsigned short state = 0;
    if (socket_ <= 0 || emscripten_websocket_get_ready_state(socket_, &state) != EMSCRIPTEN_RESULT_SUCCESS ||
        state != 1)
      return;
    if (text) emscripten_websocket_send_utf8_text(socket_, data.c_str());
    else emscripten_websocket_send_binary(socket_, data.data(), static_cast<uint32_t>(data.size()));
  }

  void Close() override {
    if (socket_ > 0) emscripten_websocket_close(socket_, 1000, "bye");
  }

  std::vector<Event> Poll() override { return std::exchange(events_, {}); }

 private:
  EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
  std::vector<Event> events_;
};

}  // namespace

std::unique_ptr<RelayConnection> RelayConnection::Make() { return std::make_unique<WebConnection>(); }
#endif
