// The desktop connection: Boost.Beast over Asio on a network thread; frames cross between
// the threads through two locked queues.
#ifndef __EMSCRIPTEN__
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "online/RelayConnection.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Splits ws://host:port/path; false when `url` is not of that form.
bool SplitUrl(const std::string& url, std::string& host, std::string& port, std::string& path) {
  const std::string scheme = "ws://";
  if (url.rfind(scheme, 0) != 0) return false;
  std::string rest = url.substr(scheme.size());
  size_t slash = rest.find('/');
  path = slash == std::string::npos ? "/" : rest.substr(slash);
  std::string authority = rest.substr(0, slash);
  size_t colon = authority.rfind(':');
  host = authority.substr(0, colon);
  port = colon == std::string::npos ? "80" : authority.substr(colon + 1);
  return !host.empty() && !port.empty();
}

class DesktopConnection : public RelayConnection {
 public:
  DesktopConnection() : ws_(io_) {}
  ~DesktopConnection() override {
    asio::post(io_, [this] { Shut("closed"); });
    // Stopping the context makes run() return, and the join then waits for the network thread. Its
    // handlers capture `this`, so no member may be destroyed before the thread has ended.
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // Returns at once; success or failure arrives later through Poll. Once a thread has been
  // started, a second call would assign over a joinable std::thread, which terminates the program.
  void Open(const std::string& url) override {
    std::string host, port, path;
    if (!SplitUrl(url, host, port, path)) {
      Push({Event::Closed, "not a ws:// address: " + url});
      return;
    }
    thread_ = std::thread([this, host, port, path] {
      // The guard keeps run() from returning for lack of work, so the thread lives until
      // io_.stop().
      auto guard = asio::make_work_guard(io_);
      tcp::resolver resolver(io_);
      resolver.async_resolve(host, port, [this, host, port, path](beast::error_code ec, tcp::resolver::results_type found) {
        if (ec) return Shut(ec.message());
        // One limit of five seconds covers both the TCP connect and the WebSocket handshake, but
        // not the name lookup before them.
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(5));
        beast::get_lowest_layer(ws_).async_connect(found, [this, host, port, path](beast::error_code ec, auto) {
          if (ec) return Shut(ec.message());
          beast::error_code ignored;
          beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
          ws_.async_handshake(host + ":" + port, path, [this](beast::error_code ec) {
            if (ec) return Shut(ec.message());
            // The TCP stream's own timer has to be off before the WebSocket timeouts take over, or
            // it would cut the open connection at the five-second mark.
            beast::get_lowest_layer(ws_).expires_never();
            auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
            // With pings on, a quiet but healthy connection stays up. If nothing at all arrives
            // for 20 seconds, the pending read fails and Shut reports the loss.
            timeouts.idle_timeout = std::chrono::seconds(20);
            timeouts.keep_alive_pings = true;
            ws_.set_option(timeouts);
            open_ = true;
            Push({Event::Opened, ""});
            Read();
          });
        });
      });
      io_.run();
    });
  }

  void Send(std::string data, bool text) override {
    // The work is posted to the network thread, so open_ and out_ need no lock. A frame whose turn
    // comes before the handshake is done, or after Close, is dropped.
    asio::post(io_, [this, data = std::move(data), text]() mutable {
      if (!open_) return;
      out_.push_back({std::move(data), text});
      // Beast allows one write at a time. A size of 1 means none is running; with more, the
      // completion in Write goes on to the next frame.
      if (out_.size() == 1) Write();
    });
  }

  void Close() override {
    // The frames sent before go out first: the close handshake follows the last of them.
    asio::post(io_, [this] {
      if (!open_) return;
      open_ = false;
      closing_ = true;
      // With frames still queued, the last write's completion sees closing_ and starts the close
      // instead.
      if (out_.empty()) CloseNow();
    });
  }

  std::vector<Event> Poll() override {
    // The lock covers only the move out of the queue. Each event is handed over once, in the order
    // it was pushed.
    std::lock_guard lock(mutex_);
    std::vector<Event> events(std::make_move_iterator(in_.begin()), std::make_move_iterator(in_.end()));
    in_.clear();
    return events;
  }

 private:
  struct Frame {
    std::string data;
    bool text;
  };
  void Push(Event e) {
    std::lock_guard lock(mutex_);
    in_.push_back(std::move(e));
  }
  void Read() {
    ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
      if (ec) return Shut(ec.message());
      Push({ws_.got_text() ? Event::Text : Event::Binary, beast::buffers_to_string(buffer_.data())});
      // async_read appends to the buffer, so without this "ab" followed by "cd" would be delivered
      // as "ab" and then "abcd".
      buffer_.consume(buffer_.size());
      Read();
    });
  }
  void Write() {
    ws_.text(out_.front().text);
    // The write refers to the front frame's bytes without copying them, so the frame stays queued
    // until completion. Pushing to the back of a deque leaves that reference valid.
    ws_.async_write(asio::buffer(out_.front().data), [this](beast::error_code ec, size_t) {
      if (ec) return Shut(ec.message());
      out_.pop_front();
      if (!out_.empty()) Write();
      else if (closing_) CloseNow();
    });
  }
  void CloseNow() {
    ws_.async_close(websocket::close_code::normal, [this](beast::error_code) { Shut("closed"); });
  }
  // A broken connection can fail a pending read and a pending write alike. closed_ lets just the
  // first through, so one Closed event with one reason is queued, and stopping the context makes
  // it the last.
  void Shut(const std::string& why) {
    if (closed_) return;
    closed_ = true;
    open_ = false;
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().close(ec);
    Push({Event::Closed, why});
    io_.stop();
  }

  // Declared before ws_, which is built on it and must be destroyed first.
  asio::io_context io_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<Frame> out_;  // network thread only
  bool open_ = false;      // network thread only
  bool closing_ = false;   // network thread only: close once the queued frames are out
  bool closed_ = false;
  std::thread thread_;
  std::mutex mutex_;
  std::deque<Event> in_;
};

}  // namespace

std::unique_ptr<RelayConnection> RelayConnection::Make() { return std::make_unique<DesktopConnection>(); }
#endif
