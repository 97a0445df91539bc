/*
 * Holds a seat in a relay room and keeps it across dropped connections. Create and Join open a
 * connection and leave their command in pendingCommand_, which goes out once Poll sees the
 * connection open; the reply brings the room, seat and token that a later resume sends back.
 * Nothing advances between calls: Poll must be called regularly to read replies, retry and release
 * delayed messages, and it returns what happened as events. The status gates the rest: messages go
 * out only while Seated, and only Resuming retries.
 */
#include "online/RelayClient.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

using nlohmann::json;
namespace Log = engine::Log;

namespace {
constexpr int kRelayProtocol = 1;
constexpr auto kRetryEvery = std::chrono::seconds(1);
}  // namespace

RelayClient::RelayClient(Options options) : options_(std::move(options)) {}

// Create, Join and each resume attempt go through here. The command is stored before Open, so it
// is ready when Poll reports the connection open.
void RelayClient::Connect(std::string firstCommand) {
  connection_ = RelayConnection::Make();
  connected_ = false;
  pendingCommand_ = std::move(firstCommand);
  connection_->Open(options_.url);
}

void RelayClient::Create() {
  status_ = Status::Connecting;
  Connect(json{{"relay", kRelayProtocol}, {"op", "create"}}.dump());
}

void RelayClient::Join(const std::string& code) {
  status_ = Status::Connecting;
  Connect(json{{"relay", kRelayProtocol}, {"op", "join"}, {"room", code}}.dump());
}

double RelayClient::secondsAway() const {
  if (status_ != Status::Resuming) return 0;
  return std::chrono::duration<double>(Clock::now() - lostAt_).count();
}

void RelayClient::Send(std::string message) {
  if (status_ != Status::Seated && status_ != Status::Resuming) return;
  if (options_.delayMs <= 0 && options_.jitterMs <= 0) {
    // Without a configured delay nothing is queued: a message sent while Resuming is dropped.
    if (connected_ && status_ == Status::Seated) connection_->Send(std::move(message), false);
    return;
  }
  // Held back, in order: a message never overtakes the one before it.
  std::uniform_real_distribution<double> spread(-options_.jitterMs, options_.jitterMs);
  auto due = Clock::now() + std::chrono::microseconds(static_cast<long long>((options_.delayMs + spread(jitter_)) * 1000));
  // With a delay of 100 and a jitter of 20, a message is due after 80 to 120 ms. If one is due at
  // 120 and the next, sent 10 ms later, draws 80, its 90 is raised to 120.
  if (!delayed_.empty()) due = std::max(due, delayed_.back().due);
  delayed_.push_back({due, std::move(message)});
}

void RelayClient::FlushDelayed(bool all) {
  const auto now = Clock::now();
  size_t sent = 0;
  // Messages that come due while the seat is not connected are removed as well, unsent.
  for (; sent < delayed_.size() && (all || delayed_[sent].due <= now); ++sent)
    if (connected_ && status_ == Status::Seated) connection_->Send(std::move(delayed_[sent].data), false);
  delayed_.erase(delayed_.begin(), delayed_.begin() + static_cast<long>(sent));
}

void RelayClient::Leave() {
  // Sends what is still held back, whatever its due time. This must come before the status turns
  // Idle, or FlushDelayed would discard it.
  FlushDelayed(true);
  delayed_.clear();
  // An open connection is kept until Poll sees it closed and releases it, so the caller has to go
  // on polling after Leave. One still opening is dropped at once.
  if (connection_ && connected_) connection_->Close();
  else connection_.reset();
  status_ = Status::Idle;
  peerPresent_ = false;
}

void RelayClient::Cut(double seconds) {
  if (status_ != Status::Seated) return;
  Log::Warning("online: dropping the connection for at least {:.1f} s", seconds);
  connection_.reset();
  connected_ = false;
  status_ = Status::Resuming;
  peerPresent_ = false;
  lostAt_ = Clock::now();
  // With 4 seconds the first resume starts 4 s from now. The resumeSeconds limit still counts from
  // lostAt_, so a longer cut than that ends in Lost.
  nextAttempt_ = lostAt_ + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  delayed_.clear();
}

std::vector<RelayClient::Event> RelayClient::Poll() {
  std::vector<Event> out;
  if (connection_) {
    for (auto& e : connection_->Poll()) {
      switch (e.kind) {
        case RelayConnection::Event::Opened:
          connected_ = true;
          connection_->Send(pendingCommand_, true);
          break;
        case RelayConnection::Event::Text:
          HandleText(e.data, out);
          break;
        case RelayConnection::Event::Binary:
          if (status_ == Status::Seated) out.push_back({Event::Message, std::move(e.data)});
          break;
        case RelayConnection::Event::Closed:
          connected_ = false;
          if (status_ == Status::Seated) {
            Log::Warning("online: the connection to the relay went ({}); resuming", e.data);
            status_ = Status::Resuming;
            peerPresent_ = false;
            lostAt_ = Clock::now();
            nextAttempt_ = lostAt_;
            out.push_back({Event::Away, e.data});
          } else if (status_ == Status::Connecting) {
            status_ = Status::Failed;
            out.push_back({Event::Error, "cannot reach the relay (" + e.data + ")"});
          } else if (status_ == Status::Resuming) {
            // lostAt_ stays as it was, so failed attempts do not extend the time allowed for
            // coming back.
            nextAttempt_ = Clock::now() + kRetryEvery;
          }
          connection_.reset();
          break;
      }
      // Closed and a refused resume both release the connection; a later Opened would then use a
      // null pointer.
      if (!connection_) break;
    }
  }
  if (status_ == Status::Resuming) {
    const auto now = Clock::now();
    if (secondsAway() > options_.resumeSeconds) {
      status_ = Status::Failed;
      connection_.reset();
      out.push_back({Event::Lost, "the connection did not come back in time"});
    } else if (!connection_ && now >= nextAttempt_) {
      nextAttempt_ = now + kRetryEvery;
      Connect(json{{"relay", kRelayProtocol}, {"op", "resume"}, {"room", room_}, {"seat", seat_}, {"token", token_}}.dump());
    }
  }
  FlushDelayed(false);
  return out;
}

void RelayClient::HandleText(const std::string& text, std::vector<Event>& out) {
  json reply = json::parse(text, nullptr, false);
  // Text that is not valid JSON parses to a discarded value instead of throwing, and is ignored
  // here.
  if (!reply.is_object()) return;
  const std::string op = reply.value("op", "");
  if (op == "created" || op == "joined") {
    room_ = reply.value("room", "");
    seat_ = reply.value("seat", -1);
    token_ = reply.value("token", "");
    peerPresent_ = reply.value("peer", false);
    status_ = Status::Seated;
    out.push_back({Event::Seated, room_});
    if (peerPresent_) out.push_back({Event::PeerHere, ""});
  } else if (op == "resumed") {
    status_ = Status::Seated;
    peerPresent_ = reply.value("peer", false);
    Log::Info("online: seat {} of room {} resumed", seat_, room_);
    out.push_back({Event::Resumed, ""});
    if (peerPresent_) out.push_back({Event::PeerHere, ""});
  } else if (op == "peer") {
    peerPresent_ = reply.value("present", false);
    out.push_back({peerPresent_ ? Event::PeerHere : Event::PeerAway, ""});
  } else if (op == "error") {
    const std::string code = reply.value("code", "");
    const std::string message = reply.value("message", "the relay refused");
    if (status_ == Status::Resuming) {
      // The seat is gone for good (expired room, refused token); a busy relay is tried again.
      if (code == "rate") {
        connection_.reset();
        nextAttempt_ = Clock::now() + 2 * kRetryEvery;
        return;
      }
      status_ = Status::Failed;
      connection_.reset();
      out.push_back({Event::Lost, message});
    } else if (status_ != Status::Seated) {
      // The connection may still close later; with the status at Failed, that adds no second
      // event.
      status_ = Status::Failed;
      out.push_back({Event::Error, message});
    } else if (code == "expired") {
      status_ = Status::Failed;
      out.push_back({Event::Lost, message});
    }
  }
}
