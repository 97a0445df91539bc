#pragma once
// The duel's messages between the two devices, on top of the relay: JSON objects with a
// type "t". Events (the start, shots, explosions, checkpoints) are reliable: each carries a
// sequence number "s", is kept until the other side acknowledges it ("a" on any later
// message) and is sent again after a dropped connection, when the other side says what it
// last received ("sync"); a device handles them once and in order. Tank and rocket states
// are not: a lost one is followed by a newer one 50 ms later.
//
// Protocol versions: every device opens with "hello" carrying kProtocolVersion; a device
// that receives another version tells both players (and the other device, by "bye").
#include <chrono>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <vector>

#include "online/RelayClient.h"

inline constexpr int kProtocolVersion = 1;

class DuelChannel {
 public:
  explicit DuelChannel(RelayClient& relay) : relay_(relay) {}

  void SendEvent(nlohmann::json message);
  void SendState(nlohmann::json message);
  // The other seat (re)appeared: asks it for what this side missed.
  void RequestResend();
  // A message from the other seat; returns what is new, in order (nothing for duplicates,
  // acknowledgements and malformed messages).
  std::vector<nlohmann::json> Receive(const std::string& data);

  uint64_t received() const { return received_; }
  uint64_t sent() const { return sent_; }
  size_t unacknowledged() const { return outbox_.size(); }
  int malformed() const { return malformed_; }

 private:
  void Acknowledged(uint64_t upTo);
  RelayClient& relay_;
  uint64_t sent_ = 0;       // sequence number of the last event sent
  uint64_t received_ = 0;   // of the last event handled
  std::deque<std::pair<uint64_t, std::string>> outbox_;
  int malformed_ = 0;
  std::chrono::steady_clock::time_point lastRequest_{};
};
