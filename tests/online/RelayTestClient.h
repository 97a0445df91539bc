#pragma once
// A relay running in the test process on a free loopback port, and a blocking WebSocket
// client that speaks to it as a game would (or as a misbehaving one would).
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "relay/RelayServer.h"

class TestRelay {
 public:
  explicit TestRelay(relay::RelayOptions options = {}) {
    options.port = 0;
    server_ = std::make_unique<relay::RelayServer>(io_, options);
    server_->Start();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~TestRelay() {
    io_.stop();
    thread_.join();
  }
  uint16_t port() const { return server_->port(); }
  // Read on the relay's thread.
  relay::RelayCounters counters() {
    relay::RelayCounters c;
    std::promise<void> done;
    boost::asio::post(io_, [&] {
      c = server_->counters();
      done.set_value();
    });
    done.get_future().wait();
    return c;
  }

 private:
  boost::asio::io_context io_;
  std::unique_ptr<relay::RelayServer> server_;
  std::thread thread_;
};

class TestClient {
 public:
  explicit TestClient(uint16_t port) : ws_(io_) {
    boost::asio::ip::tcp::resolver resolver(io_);
    ws_.next_layer().connect(resolver.resolve("127.0.0.1", std::to_string(port)));
    ws_.handshake("127.0.0.1", "/");
    ws_.read_message_max(1 << 20);
  }
  void SendText(const std::string& text) {
    ws_.text(true);
    ws_.write(boost::asio::buffer(text));
  }
  void SendBinary(const std::string& data) {
    ws_.binary(true);
    ws_.write(boost::asio::buffer(data));
  }
  // Sends a relay command and returns the reply.
  nlohmann::json Command(const nlohmann::json& command) {
    SendText(command.dump());
    auto reply = Read();
    return reply ? nlohmann::json::parse(reply->data, nullptr, false) : nlohmann::json();
  }
  struct Frame {
    std::string data;
    bool text;
  };
  // The next frame, or nullopt when the connection closed or nothing came within `ms`. A
  // read that timed out stays under way and is picked up by the next call.
  std::optional<Frame> Read(int ms = 2000) {
    if (closed_) return std::nullopt;
    if (!reading_) {
      reading_ = true;
      done_ = false;
      buffer_.consume(buffer_.size());
      ws_.async_read(buffer_, [this](boost::beast::error_code ec, size_t) {
        ec_ = ec;
        done_ = true;
      });
    }
    io_.restart();
    io_.run_for(std::chrono::milliseconds(ms));
    if (!done_) return std::nullopt;
    reading_ = false;
    if (ec_) {
      closed_ = true;
      return std::nullopt;
    }
    return Frame{boost::beast::buffers_to_string(buffer_.data()), ws_.got_text()};
  }
  // The next peer message (binary), skipping the relay's notices.
  std::optional<std::string> ReadMessage(int ms = 2000) {
    for (;;) {
      auto f = Read(ms);
      if (!f) return std::nullopt;
      if (!f->text) return f->data;
    }
  }
  // Whether the relay closes this connection within `ms` (what still comes is read past).
  bool ClosedByRelay(int ms = 3000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!closed_ && std::chrono::steady_clock::now() < until) Read(50);
    return closed_;
  }

 private:
  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  bool closed_ = false;
  bool reading_ = false;
  bool done_ = false;
  boost::beast::error_code ec_;
  boost::beast::flat_buffer buffer_;
};

inline nlohmann::json Op(const char* op, const std::string& room = "", int seat = -1, const std::string& token = "") {
  nlohmann::json j{{"relay", 1}, {"op", op}};
  if (!room.empty()) j["room"] = room;
  if (seat >= 0) j["seat"] = seat;
  if (!token.empty()) j["token"] = token;
  return j;
}
