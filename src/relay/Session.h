#pragma once
// One client connection of the relay: the WebSocket handshake, a read loop, a bounded queue
// of outgoing frames, and the seat the connection holds once it has one.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <string>

#include "relay/TokenBucket.h"

namespace relay {

class RelayServer;

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(boost::asio::ip::tcp::socket socket, RelayServer& server, uint64_t id);
  void Start();
  // Queues a frame: text for the relay's own notices, binary for a peer's messages.
  void Send(std::string data, bool text);
  // Sends a close frame with `reason` and ends the connection.
  void Close(boost::beast::websocket::close_code code, const std::string& reason);

  uint64_t id() const { return id_; }
  const std::string& address() const { return address_; }
  bool seated() const { return seat_ >= 0; }
  const std::string& room() const { return room_; }
  int seat() const { return seat_; }
  void SetSeat(const std::string& room, int seat) { room_ = room, seat_ = seat; }
  // The instance serving the other seat (Redis), when known.
  std::string peerInstance;
  // A message came since the last sweep (the room counts as used).
  bool active = false;

 private:
  void Read();
  void OnRead(boost::beast::error_code ec, size_t bytes);
  void Write();
  void End();
  void SendClose();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  RelayServer& server_;
  uint64_t id_;
  std::string address_;
  boost::beast::flat_buffer buffer_;
  struct Frame {
    std::string data;
    bool text;
  };
  std::deque<Frame> queue_;
  bool writing_ = false;
  bool closing_ = false;
  boost::beast::websocket::close_reason closeReason_;
  bool ended_ = false;
  int badCommands_ = 0;
  int flooded_ = 0;
  std::string room_;
  int seat_ = -1;
  TokenBucket messages_;
  boost::asio::steady_timer seatDeadline_;
};

}  // namespace relay
