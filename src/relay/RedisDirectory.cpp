/*
 * Lets relay instances share rooms through Redis, using one connection for commands and another
 * for the subscription, which blocks while it waits for messages. Serve records which instance
 * holds a seat; Deliver looks that up and either hands the envelope to the sink directly or
 * publishes it to the other instance's channel. There Listen unpacks it on its own thread and
 * posts it to the io_context, because the sink and the `where_` cache have no lock and belong to
 * the relay's thread. When Redis cannot be reached, commands give a null reply, which the room
 * methods report as failure or absence.
 */
#include "relay/RedisDirectory.h"

#include <hiredis/hiredis.h>

#include <atomic>
#include <boost/asio/post.hpp>
#include <charconv>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <sys/socket.h>

#include <thread>

#include "relay/SecureRandom.h"

namespace relay {

// Splits at the last colon, so the host may contain colons itself: "::1:6379" gives "::1" and
// 6379.
std::optional<std::pair<std::string, int>> ParseHostPort(const std::string& text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  int port = 0;
  const char* begin = text.data() + colon + 1;
  const char* end = text.data() + text.size();
  auto [last, ec] = std::from_chars(begin, end, port);
  // `last != end` rejects trailing characters, as in "6379x"; "70000" parses but is out of range.
  if (ec != std::errc() || last != end || port <= 0 || port > 65535) return std::nullopt;
  return std::make_pair(text.substr(0, colon), port);
}

namespace {

using Reply = std::unique_ptr<redisReply, void (*)(void*)>;

// Redis runs a script as one atomic step, so of two instances creating the same code only the
// first gets 1; the second gets 0 and changes neither the token nor the expiry.
const char* kCreateScript =
    "if redis.call('hsetnx', KEYS[1], 't0', ARGV[1]) == 1 then "
    "redis.call('expire', KEYS[1], ARGV[2]) return 1 end return 0";
// Returns -1 for no room, 1 for a seat taken now and 0 for one already taken. Without the exists
// check, hsetnx would create a room that has only its second seat.
const char* kJoinScript =
    "if redis.call('exists', KEYS[1]) == 0 then return -1 end "
    "return redis.call('hsetnx', KEYS[1], 't1', ARGV[1])";
// Clears the seat's instance only when it is still this one (a resume elsewhere keeps its own).
const char* kLeaveScript =
    "if redis.call('hget', KEYS[1], ARGV[1]) == ARGV[2] then redis.call('hset', KEYS[1], ARGV[1], '') end return 1";

class RedisDirectory : public RoomDirectory {
 public:
  RedisDirectory(boost::asio::io_context& io, std::string host, int port, std::chrono::seconds idle, Sink sink)
      : io_(io), host_(std::move(host)), port_(port), idle_(idle), sink_(std::move(sink)),
        instance_(NewSeatToken().substr(0, 16)) {
    cmd_ = Connect();
    if (!cmd_) throw std::runtime_error("cannot reach Redis at " + host_ + ":" + std::to_string(port_));
    redisContext* sub = Connect();
    if (!sub) throw std::runtime_error("cannot reach Redis at " + host_ + ":" + std::to_string(port_));
    Reply r(static_cast<redisReply*>(redisCommand(sub, "SUBSCRIBE %s", Channel(instance_).c_str())), freeReplyObject);
    if (!r) throw std::runtime_error("cannot subscribe on Redis");
    // Started after the SUBSCRIBE reply, so the channel is in place before Serve can name this
    // instance in a room. The thread takes over `sub` and frees it.
    subscriber_ = std::thread([this, sub] { Listen(sub); });
  }

  ~RedisDirectory() override {
    // Set before the shutdown, so that Listen ends without reporting a lost subscription.
    stopping_ = true;
    // The subscriber blocks in a read: shutting its socket down wakes it.
    if (subFd_ >= 0) ::shutdown(subFd_, SHUT_RDWR);
    if (subscriber_.joinable()) subscriber_.join();
    if (cmd_) redisFree(cmd_);
  }

  bool Create(const std::string& code, const std::string& tokenHash) override {
    // hiredis splits the format at its spaces before filling in the values, so the script travels
    // as one argument despite its own spaces.
    Reply r = Command("EVAL %s 1 %s %s %d", kCreateScript, Key(code).c_str(), tokenHash.c_str(), int(idle_.count()));
    return r && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
  }

  JoinResult Join(const std::string& code, const std::string& tokenHash) override {
    Reply r = Command("EVAL %s 1 %s %s", kJoinScript, Key(code).c_str(), tokenHash.c_str());
    // A failed command also counts as no room.
    if (!r || r->type != REDIS_REPLY_INTEGER || r->integer < 0) return JoinResult::NoRoom;
    return r->integer == 1 ? JoinResult::Joined : JoinResult::Full;
  }

  bool Holds(const std::string& code, int seat, const std::string& tokenHash) override {
    Reply r = Command("HGET %s t%d", Key(code).c_str(), seat);
    return r && r->type == REDIS_REPLY_STRING && !tokenHash.empty() && std::string(r->str, r->len) == tokenHash;
  }

  bool Serve(const std::string& code, int seat, bool serving) override {
    if (serving) Command("HSET %s i%d %s", Key(code).c_str(), seat, instance_.c_str());
    else Command("EVAL %s 1 %s i%d %s", kLeaveScript, Key(code).c_str(), seat, instance_.c_str());
    where_.erase({code, seat});
    return !InstanceOf(code, 1 - seat).empty();
  }

  bool Touch(const std::string& code) override {
    Reply r = Command("EXPIRE %s %d", Key(code).c_str(), int(idle_.count()));
    return r && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
  }

  bool Exists(const std::string& code) override {
    Reply r = Command("EXISTS %s", Key(code).c_str());
    return r && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
  }

  void Deliver(const std::string& code, int seat, const Envelope& envelope) override {
    const std::string where = InstanceOf(code, seat);
    if (where.empty()) return;  // nobody holds that seat now
    if (where == instance_) {
      Arrived(code, seat, envelope);
      return;
    }
    // The packet is one byte of kind, the code, the seat as a digit, then the payload. Listen cuts
    // it by kCodeLength, so the code must have exactly that length.
    std::string packet;
    packet.reserve(envelope.payload.size() + code.size() + 4);
    packet += static_cast<char>(envelope.kind);
    packet += code;
    packet += static_cast<char>('0' + seat);
    packet += envelope.payload;
    // %b takes a pointer and a length, so the payload may contain zero bytes.
    Command("PUBLISH %s %b", Channel(where).c_str(), packet.data(), packet.size());
  }

  // Redis removes idle rooms itself, through the expiry that Create sets and Touch renews.
  void Expire() override {}

  size_t RoomCount() override { return 0; }  // counting would scan every key

 private:
  static std::string Key(const std::string& code) { return "cratered:room:" + code; }
  static std::string Channel(const std::string& instance) { return "cratered:relay:" + instance; }

  redisContext* Connect() {
    timeval timeout{2, 0};
    redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, timeout);
    if (!c || c->err) {
      if (c) redisFree(c);
      return nullptr;
    }
    return c;
  }

  template <class... Args>
  Reply Command(const char* format, Args... args) {
    // A hiredis context cannot be used again after an error, so the next command reconnects; the
    // one that failed is not repeated.
    if (!cmd_ || cmd_->err) {
      if (cmd_) redisFree(cmd_);
      cmd_ = Connect();
      if (!cmd_) {
        std::fprintf(stderr, "cratered-relay: Redis at %s:%d unreachable\n", host_.c_str(), port_);
        return Reply(nullptr, freeReplyObject);
      }
    }
    return Reply(static_cast<redisReply*>(redisCommand(cmd_, format, args...)), freeReplyObject);
  }

  // The instance serving `seat` of `code`, remembered for a moment (presence notices about
  // that seat forget it at once).
  std::string InstanceOf(const std::string& code, int seat) {
    const auto now = std::chrono::steady_clock::now();
    auto it = where_.find({code, seat});
    // An empty answer is remembered too, so a seat nobody serves does not cost a query per
    // message.
    if (it != where_.end() && now - it->second.second < std::chrono::seconds(1)) return it->second.first;
    Reply r = Command("HGET %s i%d", Key(code).c_str(), seat);
    std::string where = r && r->type == REDIS_REPLY_STRING ? std::string(r->str, r->len) : std::string();
    // Bounds the memory; the entries are only a cache, so clearing them costs no more than new
    // lookups.
    if (where_.size() > 100000) where_.clear();
    where_[{code, seat}] = {where, now};
    return where;
  }

  void Arrived(const std::string& code, int seat, const Envelope& envelope) {
    // The other seat moved: deliveries to it look again.
    if (envelope.kind == Envelope::PeerHere || envelope.kind == Envelope::PeerAway) where_.erase({code, 1 - seat});
    sink_(code, seat, envelope);
  }

  void Listen(redisContext* sub) {
    subFd_ = sub->fd;
    while (!stopping_) {
      void* raw = nullptr;
      if (redisGetReply(sub, &raw) != REDIS_OK) break;
      Reply r(static_cast<redisReply*>(raw), freeReplyObject);
      // A published message has three elements: its type, the channel and the data. Other replies
      // are skipped.
      if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 3 || r->element[2]->type != REDIS_REPLY_STRING) continue;
      std::string packet(r->element[2]->str, r->element[2]->len);
      if (packet.size() < 1 + kCodeLength + 1) continue;
      Envelope e;
      e.kind = static_cast<Envelope::Kind>(packet[0]);
      std::string code = packet.substr(1, kCodeLength);
      int seat = packet[1 + kCodeLength] - '0';
      if (seat != 0 && seat != 1) continue;
      e.payload = packet.substr(2 + kCodeLength);
      // The code and envelope are moved into the handler because it runs after this loop pass has
      // ended.
      boost::asio::post(io_, [this, code = std::move(code), seat, e = std::move(e)] { Arrived(code, seat, e); });
    }
    if (!stopping_) std::fprintf(stderr, "cratered-relay: lost the Redis subscription\n");
    redisFree(sub);
  }

  boost::asio::io_context& io_;
  std::string host_;
  int port_;
  std::chrono::seconds idle_;
  Sink sink_;
  std::string instance_;
  redisContext* cmd_ = nullptr;
  std::thread subscriber_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> subFd_{-1};
  std::map<std::pair<std::string, int>, std::pair<std::string, std::chrono::steady_clock::time_point>> where_;
};

}  // namespace

std::unique_ptr<RoomDirectory> MakeRedisDirectory(boost::asio::io_context& io, const std::string& host, int port,
                                                  std::chrono::seconds idle, RoomDirectory::Sink sink) {
  return std::make_unique<RedisDirectory>(io, host, port, idle, std::move(sink));
}

}  // namespace relay
