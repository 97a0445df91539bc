/*
 * Seats WebSocket clients in two-seat rooms and carries messages between the seats. Accept makes a
 * Session per connection; Session passes its first frames to Command, which seats it through Seat,
 * and later ones to Forward. Messages and notices go to the directory, and Deliver, the
 * directory's sink, hands those for seats served here to the session. seats_ holds weak pointers,
 * so the table keeps no connection alive, and Gone or Sweep removes its entries.
 */
#include "relay/RelayServer.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "relay/SecureRandom.h"
#include "relay/Session.h"

namespace relay {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using nlohmann::json;

namespace {
constexpr int kRelayProtocol = 1;
constexpr int kCodeDraws = 8;  // a taken code is drawn again, at most this often

std::string Error(const char* code, const std::string& message) {
  return json{{"op", "error"}, {"code", code}, {"message", message}}.dump();
}
}  // namespace

RelayServer::RelayServer(asio::io_context& io, RelayOptions options, DirectoryFactory directory)
    : io_(io), options_(std::move(options)), acceptor_(io), sweepTimer_(io), instance_(NewSeatToken().substr(0, 12)) {
  // The sink captures this, so the server must stay where it is for as long as the directory can
  // call back.
  RoomDirectory::Sink sink = [this](const std::string& code, int seat, Envelope e) { Deliver(code, seat, std::move(e)); };
  directory_ = directory ? directory(sink) : MakeLocalDirectory(options_.roomIdle, sink);
}

RelayServer::~RelayServer() = default;

void RelayServer::Start() {
  tcp::endpoint endpoint(asio::ip::make_address(options_.address), options_.port);
  acceptor_.open(endpoint.protocol());
  // Must precede bind to have effect; it lets a restarted relay bind while connections of the
  // previous run linger in TIME_WAIT.
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  // Read back from the socket because with port 0 the system picks the number.
  port_ = acceptor_.local_endpoint().port();
  Accept();
  Sweep();
}

void RelayServer::Accept() {
  acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
    if (!ec) {
      ++counters_.connections;
      socket.set_option(tcp::no_delay(true), ec);
      // Nothing here keeps the pointer: the handlers Start registers own the session from then on.
      std::make_shared<Session>(std::move(socket), *this, nextSessionId_++)->Start();
    }
    // Accepting goes on after a failed accept too; only a closed acceptor ends the loop.
    if (acceptor_.is_open()) Accept();
  });
}

void RelayServer::Sweep() {
  // Rooms in use stay; idle ones expire, and the connections still in them are told.
  directory_->Expire();
  for (auto it = seats_.begin(); it != seats_.end();) {
    auto session = it->second.lock();
    if (!session) {
      it = seats_.erase(it);
      continue;
    }
    // A room counts as used when a message went through it since the last sweep.
    bool alive = session->active ? directory_->Touch(it->first.first) : directory_->Exists(it->first.first);
    session->active = false;
    ++it;
    if (!alive) {
      // The entry stays until the connection ends and calls Gone. A sweep before that repeats
      // these calls without effect, since a closing session ignores both.
      session->Send(Error("expired", "the room has expired").c_str(), true);
      session->Close(boost::beast::websocket::close_code::going_away, "room expired");
    }
  }
  // Addresses whose buckets are full again are forgotten.
  for (auto it = joinBuckets_.begin(); it != joinBuckets_.end();) it = it->second.Full() ? joinBuckets_.erase(it) : std::next(it);
  // A quarter of the idle time, held between 1 and 10 seconds: 600 gives 150, cut to 10; 20 gives
  // 5; 2 gives 0 in whole seconds, raised to 1.
  const auto every = std::max<std::chrono::seconds>(std::chrono::seconds(1), std::min<std::chrono::seconds>(options_.roomIdle / 4, std::chrono::seconds(10)));
  sweepTimer_.expires_after(every);
  sweepTimer_.async_wait([this](boost::system::error_code ec) {
    // Destroying the timer cancels the wait with an error, so the handler then leaves the server
    // alone.
    if (!ec) Sweep();
  });
}

std::string RelayServer::SessionName(const Session& session) const {
  // Ids start at 1 in each process, so the random instance part is what keeps session 7 here apart
  // from session 7 on another relay.
  return std::to_string(session.id()) + "@" + instance_;
}

bool RelayServer::TakeJoin(const std::string& address) {
  // try_emplace leaves an existing bucket as it is; a new address starts with a full one. By
  // default that allows 10 attempts at once, then one every two seconds.
  auto it = joinBuckets_.try_emplace(address, options_.joinBurst, options_.joinsPerSecond).first;
  return it->second.Take();
}

bool RelayServer::Seat(const std::shared_ptr<Session>& session, const std::string& code, int seat) {
  auto key = std::make_pair(code, seat);
  if (auto old = seats_[key].lock(); old && old.get() != session.get()) {
    // A resume on this relay: the old connection (dead, or a stale tab) gives way.
    old->SetSeat("", -1);
    old->Close(boost::beast::websocket::close_code::policy_error, "seat resumed elsewhere");
  }
  // A connection elsewhere holding the seat gives way too.
  directory_->Deliver(code, seat, {Envelope::SeatTaken, SessionName(*session)});
  seats_[key] = session;
  session->SetSeat(code, seat);
  // The table entry is already set, so envelopes arriving once the seat is served find their
  // session.
  const bool peerHere = directory_->Serve(code, seat, true);
  directory_->Deliver(code, 1 - seat, {Envelope::PeerHere, ""});
  return peerHere;
}

std::string RelayServer::Command(const std::shared_ptr<Session>& session, const std::string& text) {
  // With exceptions off, malformed text gives a discarded value, which fails the is_object test
  // below.
  json request = json::parse(text, nullptr, false);
  if (!request.is_object() || !request.contains("op") || !request["op"].is_string())
    return Error("bad-request", "expected a JSON object with an \"op\"");
  if (request.value("relay", 0) != kRelayProtocol)
    return Error("version", "this relay speaks relay protocol " + std::to_string(kRelayProtocol));
  const std::string op = request["op"];
  if (op != "create" && op != "join" && op != "resume") return Error("bad-request", "unknown op \"" + op + "\"");
  // Taken after the checks of form, so a malformed command costs nothing, and before any directory
  // lookup, so a wrong code costs as much as a right one.
  if (!TakeJoin(session->address())) {
    ++counters_.joinsThrottled;
    return Error("rate", "too many attempts from this address; wait a little");
  }
  const std::string code = request.value("room", std::string());
  if (op == "create") {
    for (int draw = 0; draw < kCodeDraws; ++draw) {
      std::string fresh = NewRoomCode();
      std::string token = NewSeatToken();
      // The directory gets only the hash; the token itself leaves in the reply below. A taken code
      // discards this token along with the code.
      if (!directory_->Create(fresh, TokenHash(token))) continue;
      ++counters_.roomsCreated;
      Seat(session, fresh, 0);
      return json{{"op", "created"}, {"room", fresh}, {"seat", 0}, {"token", token}, {"peer", false}}.dump();
    }
    return Error("busy", "no free room code found; try again");
  }
  // A code of the wrong form gets the same answer as an unknown room, without a directory lookup.
  if (!IsRoomCode(code)) {
    ++counters_.joinsRefused;
    return Error("no-room", "no room with that code");
  }
  if (op == "join") {
    std::string token = NewSeatToken();
    switch (directory_->Join(code, TokenHash(token))) {
      case RoomDirectory::JoinResult::NoRoom:
        ++counters_.joinsRefused;
        return Error("no-room", "no room with that code");
      case RoomDirectory::JoinResult::Full:
        ++counters_.joinsRefused;
        return Error("full", "the room already has two players");
      case RoomDirectory::JoinResult::Joined:
        break;
    }
    bool peer = Seat(session, code, 1);
    return json{{"op", "joined"}, {"room", code}, {"seat", 1}, {"token", token}, {"peer", peer}}.dump();
  }
  // resume
  const int seat = request.value("seat", -1);
  const std::string token = request.value("token", std::string());
  // A missing seat reads as -1 and stops at the range test, so Holds sees only 0 or 1. One answer
  // covers every cause and does not tell whether the room exists.
  if ((seat != 0 && seat != 1) || !directory_->Holds(code, seat, TokenHash(token))) {
    ++counters_.joinsRefused;
    return Error("bad-token", "that seat cannot be resumed");
  }
  bool peer = Seat(session, code, seat);
  return json{{"op", "resumed"}, {"room", code}, {"seat", seat}, {"peer", peer}}.dump();
}

void RelayServer::Forward(Session& from, std::string&& data) {
  ++counters_.forwarded;
  // The sender must be seated: 1 - seat maps 0 to 1 and 1 to 0, but -1 would give 2. The counter
  // above includes messages that Deliver later drops.
  directory_->Deliver(from.room(), 1 - from.seat(), {Envelope::Message, std::move(data)});
}

void RelayServer::Deliver(const std::string& code, int seat, Envelope envelope) {
  auto it = seats_.find({code, seat});
  auto session = it == seats_.end() ? nullptr : it->second.lock();
  if (!session) return;  // nobody here holds that seat: a message for an absent peer is dropped
  switch (envelope.kind) {
    case Envelope::Message:
      session->Send(std::move(envelope.payload), false);
      break;
    case Envelope::PeerHere:
      session->peerInstance = envelope.payload;
      session->Send(json{{"op", "peer"}, {"present", true}}.dump(), true);
      break;
    case Envelope::PeerAway:
      session->Send(json{{"op", "peer"}, {"present", false}}.dump(), true);
      break;
    case Envelope::SeatTaken:
      // A matching name means the envelope came back to the session that caused it. Otherwise the
      // entry and seat are cleared first, so Gone will not announce the peer as away.
      if (envelope.payload != SessionName(*session)) {
        seats_.erase(it);
        session->SetSeat("", -1);
        session->Close(boost::beast::websocket::close_code::policy_error, "seat resumed elsewhere");
      }
      break;
  }
}

void RelayServer::Gone(Session& session) {
  if (!session.seated()) return;
  auto it = seats_.find({session.room(), session.seat()});
  // Only the session still in the table may free the seat; a newer one may have taken it over.
  // lock() works here because End runs inside a handler that owns the session.
  if (it == seats_.end() || it->second.lock().get() != &session) return;
  seats_.erase(it);
  // The room itself is left in the directory, so the client can resume with its token until the
  // room expires.
  directory_->Serve(session.room(), session.seat(), false);
  directory_->Deliver(session.room(), 1 - session.seat(), {Envelope::PeerAway, ""});
}

}  // namespace relay
