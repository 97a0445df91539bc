#pragma once
// The relay: accepts WebSocket connections, seats each in a room and forwards what one seat
// sends to the other. It knows nothing of the game. It trusts nothing a client says:
//   - a room's code is drawn by the relay from the secure random source;
//   - joins (create, join, resume) are rate-limited per address, so codes cannot be
//     enumerated;
//   - a room has two seats; a seat is taken back only with its resume token (random,
//     per seat, handed out once when the seat was taken);
//   - a message larger than `maxMessageBytes` closes the connection; messages beyond the
//     per-connection rate are dropped, and a connection that keeps flooding is closed;
//   - a room nobody has used for `roomIdle` expires, with its seats.
// Relay commands and notices are JSON text frames; a seated connection's frames go to the
// other seat as binary frames, untouched (see README.md for the protocol). Runs on one
// thread: every handler runs on the io_context given.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "relay/RoomDirectory.h"
#include "relay/TokenBucket.h"

namespace relay {

class Session;

struct RelayOptions {
  std::string address = "127.0.0.1";
  uint16_t port = 8787;  // 0: any free port
  size_t maxMessageBytes = 16 * 1024;
  double messagesPerSecond = 40;
  double messageBurst = 120;
  // A connection whose dropped messages exceed this many is closed.
  int floodLimit = 200;
  double joinBurst = 10;
  double joinsPerSecond = 0.5;
  std::chrono::seconds roomIdle{600};
  // A connection that has not taken a seat by then is closed.
  std::chrono::seconds seatDeadline{20};
  // Queued outgoing messages beyond which a connection counts as too slow and is closed.
  size_t maxQueuedMessages = 1024;
};

// What the relay has done since it started.
struct RelayCounters {
  uint64_t connections = 0;
  uint64_t roomsCreated = 0;
  uint64_t joinsRefused = 0;     // no such room, full, bad token
  uint64_t joinsThrottled = 0;   // over the address's join rate
  uint64_t forwarded = 0;
  uint64_t dropped = 0;          // over a connection's message rate
  uint64_t closedForAbuse = 0;   // oversized, flooding, malformed
};

class RelayServer {
 public:
  using DirectoryFactory = std::function<std::unique_ptr<RoomDirectory>(RoomDirectory::Sink)>;
  // `directory` makes the room directory; none: rooms in memory.
  RelayServer(boost::asio::io_context& io, RelayOptions options, DirectoryFactory directory = {});
  ~RelayServer();

  // Binds and starts accepting; throws when the address cannot be bound.
  void Start();
  uint16_t port() const { return port_; }
  const RelayCounters& counters() const { return counters_; }
  const RelayOptions& options() const { return options_; }
  const std::string& instance() const { return instance_; }
  RoomDirectory& directory() { return *directory_; }

  // --- Called by sessions.
  // A command of a connection that has no seat yet; returns the reply to send.
  std::string Command(const std::shared_ptr<Session>& session, const std::string& text);
  void Forward(Session& from, std::string&& data);
  void Gone(Session& session);
  RelayCounters& counters() { return counters_; }

 private:
  void Accept();
  void Sweep();
  void Deliver(const std::string& code, int seat, Envelope envelope);
  bool TakeJoin(const std::string& address);
  // A name for `session` unique among all relay instances.
  std::string SessionName(const Session& session) const;
  // Seats `session` on `seat` of `code`: tells the other seat and returns whether it is here.
  bool Seat(const std::shared_ptr<Session>& session, const std::string& code, int seat);

  boost::asio::io_context& io_;
  RelayOptions options_;
  std::unique_ptr<RoomDirectory> directory_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer sweepTimer_;
  uint16_t port_ = 0;
  std::string instance_;  // random: tells this relay from the others sharing a Redis
  uint64_t nextSessionId_ = 1;
  std::map<std::string, TokenBucket> joinBuckets_;  // per address
  std::map<std::pair<std::string, int>, std::weak_ptr<Session>> seats_;  // seats served here
  RelayCounters counters_;
};

}  // namespace relay
