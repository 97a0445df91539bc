#pragma once
// The relay's protocol, from the game's thread: create or join a room, keep the seat across
// dropped connections (the relay hands out a resume token with the seat; a lost connection
// is opened again every second and resumes the seat with it, for up to `resumeSeconds`),
// and pass messages to the other seat. Polled once a frame.
// For tests, outgoing messages can be held back by a delay with jitter (their order kept),
// and the connection can be cut on purpose.
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "online/RelayConnection.h"

class RelayClient {
 public:
  using Clock = std::chrono::steady_clock;
  struct Options {
    std::string url = "ws://127.0.0.1:8787/";
    double delayMs = 0;   // every outgoing message waits this long...
    double jitterMs = 0;  // ... plus or minus up to this
    double resumeSeconds = 60;
  };
  struct Event {
    enum Kind {
      Seated,   // a room's seat is ours (data: the room code)
      PeerHere,
      PeerAway,
      Message,  // data: the other seat's message
      Error,    // data: the relay's or the network's reason; no seat was taken
      Lost,     // the seat could not be resumed in time (or no longer exists)
      Resumed,  // the connection came back and holds the seat again
      Away,     // the connection went; resuming
    };
    Kind kind;
    std::string data;
  };
  enum class Status { Idle, Connecting, Seated, Resuming, Failed };

  explicit RelayClient(Options options);
  void Create();
  void Join(const std::string& code);
  std::vector<Event> Poll();
  // To the other seat; dropped while there is no connection.
  void Send(std::string message);
  // Gives the seat up: what was sent goes out, then the connection closes (see Closed()).
  void Leave();
  // No connection is open any more (after Leave, once the last messages went out).
  bool Closed() const { return !connection_; }
  // Drops the connection now and opens it again (resuming the seat) no sooner than after
  // `seconds`: a page going out of sight, and tests.
  void Cut(double seconds);

  Status status() const { return status_; }
  const std::string& room() const { return room_; }
  int seat() const { return seat_; }
  bool peerPresent() const { return peerPresent_; }
  // Seconds since the connection was lost (0 while connected).
  double secondsAway() const;
  double resumeSeconds() const { return options_.resumeSeconds; }

 private:
  void Connect(std::string firstCommand);
  void HandleText(const std::string& text, std::vector<Event>& out);
  void FlushDelayed(bool all);

  Options options_;
  std::unique_ptr<RelayConnection> connection_;
  std::string pendingCommand_;  // sent once the connection opens
  Status status_ = Status::Idle;
  std::string room_;
  int seat_ = -1;
  std::string token_;
  bool peerPresent_ = false;
  bool connected_ = false;
  Clock::time_point lostAt_{};
  Clock::time_point nextAttempt_{};
  struct Delayed {
    Clock::time_point due;
    std::string data;
  };
  std::vector<Delayed> delayed_;
  std::mt19937 jitter_{std::random_device{}()};
};
