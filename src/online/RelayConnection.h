#pragma once
// One WebSocket connection to the relay, used from the game's thread: Open, Send, and Poll
// for what happened since the last poll. On desktops a network thread of its own runs the
// connection (Boost.Beast); in the browser the page's own WebSocket does. A connection is
// opened once; after it closes, a new one is made.
#include <memory>
#include <string>
#include <vector>

class RelayConnection {
 public:
  struct Event {
    enum Kind { Opened, Text, Binary, Closed };
    Kind kind = Closed;
    std::string data;  // the frame; for Closed, why
  };

  virtual ~RelayConnection() = default;
  // `url`: ws://HOST:PORT[/PATH].
  virtual void Open(const std::string& url) = 0;
  virtual void Send(std::string data, bool text) = 0;
  virtual void Close() = 0;
  virtual std::vector<Event> Poll() = 0;

  // The platform's connection.
  static std::unique_ptr<RelayConnection> Make();
};
