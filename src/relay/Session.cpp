/*
 * Runs one WebSocket connection from handshake to end. OnRead treats each frame as a command until
 * the session is seated, then as a message to rate-limit and forward, and asks for the next read
 * only when done. Outgoing frames wait in queue_, with one write pending at a time. Each handler
 * holds a shared pointer, so the session lives while an operation is pending; Close begins the
 * shutdown and End completes it.
 */
#include "relay/Session.h"

#include <cstdio>

#include "relay/RelayServer.h"

namespace relay {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {
constexpr int kBadCommandLimit = 3;
}  // namespace

Session::Session(boost::asio::ip::tcp::socket socket, RelayServer& server, uint64_t id)
    : ws_(std::move(socket)),
      server_(server),
      id_(id),
      messages_(server.options().messageBurst, server.options().messagesPerSecond),
      seatDeadline_(ws_.get_executor()) {
  beast::error_code ec;
  auto endpoint = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
  // The peer may be gone already; connections without a readable address share one join bucket
  // under "unknown".
  address_ = ec ? "unknown" : endpoint.address().to_string();
}

void Session::Start() {
  auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
  // A peer that vanishes without closing (a phone losing its network) is noticed by
  // unanswered pings within about a minute.
  timeouts.idle_timeout = std::chrono::seconds(30);
  timeouts.keep_alive_pings = true;
  ws_.set_option(timeouts);
  ws_.read_message_max(server_.options().maxMessageBytes);
  ws_.auto_fragment(false);
  seatDeadline_.expires_after(server_.options().seatDeadline);
  seatDeadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
    // Taking a seat does not cancel the timer, so the handler checks for one when it fires.
    if (!ec && !self->seated()) self->Close(websocket::close_code::policy_error, "no seat taken in time");
  });
  ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->End();
    self->Read();
  });
}

void Session::Read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t bytes) { self->OnRead(ec, bytes); });
}

void Session::OnRead(beast::error_code ec, size_t) {
  if (ec) {
    if (ec == websocket::error::message_too_big) {
      ++server_.counters().closedForAbuse;
      std::fprintf(stderr, "cratered-relay: %s sent a message over %zu bytes; closed\n", address_.c_str(),
                   server_.options().maxMessageBytes);
      // The stream is failed after this error: no close frame can follow.
    }
    return End();
  }
  std::string data = beast::buffers_to_string(buffer_.data());
  // The buffer is reused: without this the next message would be appended to the old one.
  buffer_.consume(buffer_.size());
  // No further read is started while closing; the pending write or close leads to End.
  if (closing_) return;
  if (!seated()) {
    std::string reply = server_.Command(shared_from_this(), data);
    // Command may have seated this session, so still having no seat means the command was refused.
    // The third refusal closes the connection.
    if (!seated() && !reply.empty()) {
      if (++badCommands_ >= kBadCommandLimit) {
        ++server_.counters().closedForAbuse;
        Send(reply, true);
        return Close(websocket::close_code::policy_error, "too many refused commands");
      }
    }
    if (!reply.empty()) Send(std::move(reply), true);
  } else if (messages_.Take()) {
    active = true;
    server_.Forward(*this, std::move(data));
  } else {
    ++server_.counters().dropped;
    // The count covers the whole connection and is not reset: with a limit of 200, the 201st
    // dropped message closes it.
    if (++flooded_ > server_.options().floodLimit) {
      ++server_.counters().closedForAbuse;
      std::fprintf(stderr, "cratered-relay: %s floods room %s; closed\n", address_.c_str(), room_.c_str());
      return Close(websocket::close_code::policy_error, "too many messages");
    }
  }
  Read();
}

void Session::Send(std::string data, bool text) {
  if (closing_ || ended_) return;
  // The frame being written stays at the front of the queue and counts towards the limit.
  if (queue_.size() >= server_.options().maxQueuedMessages) {
    std::fprintf(stderr, "cratered-relay: %s reads too slowly; closed\n", address_.c_str());
    return Close(websocket::close_code::try_again_later, "too slow");
  }
  queue_.push_back({std::move(data), text});
  if (!writing_) Write();
}

void Session::Write() {
  if (queue_.empty() || ended_) {
    writing_ = false;
    return;
  }
  writing_ = true;
  ws_.text(queue_.front().text);
  // The buffer only points into the front frame, so that frame is popped after the write
  // completes. Appending to a deque does not move it meanwhile.
  ws_.async_write(boost::asio::buffer(queue_.front().data), [self = shared_from_this()](beast::error_code ec, size_t) {
    if (ec) return self->End();
    self->queue_.pop_front();
    // Close has removed the frames behind this one, and its close frame had to wait because the
    // stream allows one write at a time.
    if (self->closing_) {
      self->writing_ = false;
      return self->SendClose();
    }
    self->Write();
  });
}

void Session::Close(websocket::close_code code, const std::string& reason) {
  if (closing_ || ended_) return;
  closing_ = true;
  closeReason_ = websocket::close_reason(code, reason);
  // Frames not begun are dropped; the one being written finishes, then the close goes.
  if (writing_) {
    queue_.erase(queue_.begin() + 1, queue_.end());
  } else {
    queue_.clear();
    SendClose();
  }
}

void Session::SendClose() {
  ws_.async_close(closeReason_, [self = shared_from_this()](beast::error_code) { self->End(); });
}

void Session::End() {
  // A failed read, a failed write and a finished close can each arrive here; the flag lets only
  // the first go on. Closing the socket makes pending operations fail, and their handlers return
  // at this test.
  if (ended_) return;
  ended_ = true;
  seatDeadline_.cancel();
  beast::error_code ec;
  beast::get_lowest_layer(ws_).socket().close(ec);
  server_.Gone(*this);
}

}  // namespace relay
