#pragma once
// Where rooms live and how a message reaches the seat it is for. A relay alone keeps its
// rooms in memory (LocalDirectory); relays that share a Redis keep them there
// (RedisDirectory) and reach seats held on other instances through Redis pub/sub. Every
// call is made on the relay's network thread; envelopes for seats this relay serves come
// back through the sink given at construction, on that thread too.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace relay {

// What one seat tells the other (or the directory tells a seat).
struct Envelope {
  enum Kind : char {
    Message = 'm',     // a peer's message, forwarded as it came
    PeerHere = 'p',    // the other seat is connected (payload: the instance serving it)
    PeerAway = 'a',    // the other seat's connection went
    SeatTaken = 'x',   // the seat was resumed by another connection (payload: its id)
  };
  Kind kind = Message;
  std::string payload;
};

class RoomDirectory {
 public:
  enum class JoinResult { Joined, NoRoom, Full };
  using Sink = std::function<void(const std::string& code, int seat, Envelope envelope)>;

  virtual ~RoomDirectory() = default;
  // Creates room `code` with seat 0 held by the token whose hash is `tokenHash`; false when
  // the code is taken (the caller draws another).
  virtual bool Create(const std::string& code, const std::string& tokenHash) = 0;
  // Gives seat 1 of `code` to `tokenHash`, once.
  virtual JoinResult Join(const std::string& code, const std::string& tokenHash) = 0;
  // Whether `tokenHash` holds `seat` of `code`.
  virtual bool Holds(const std::string& code, int seat, const std::string& tokenHash) = 0;
  // This relay now serves `seat` of `code` (or no longer does): envelopes for that seat come
  // to its sink. Returns whether the other seat is connected somewhere.
  virtual bool Serve(const std::string& code, int seat, bool serving) = 0;
  // The room was used: its idle time starts again. False when the room has expired.
  virtual bool Touch(const std::string& code) = 0;
  virtual bool Exists(const std::string& code) = 0;
  // Delivers `envelope` to the connection holding `seat` of `code`, wherever it is.
  virtual void Deliver(const std::string& code, int seat, const Envelope& envelope) = 0;
  // Removes the rooms idle for longer than the idle time (where the directory itself
  // keeps time; Redis expires its keys on its own).
  virtual void Expire() = 0;
  // Rooms this directory holds (all instances' for Redis), for statistics.
  virtual size_t RoomCount() = 0;
};

std::unique_ptr<RoomDirectory> MakeLocalDirectory(std::chrono::seconds idle, RoomDirectory::Sink sink);

}  // namespace relay
