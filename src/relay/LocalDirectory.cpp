// Rooms of a relay that runs alone: a map in memory; delivery is a direct call.
#include <map>

#include "relay/RoomDirectory.h"

namespace relay {
namespace {

// Both players must be connected to this process. There is no locking, so calls must not overlap
// between threads, and Deliver runs the sink before it returns.
class LocalDirectory : public RoomDirectory {
 public:
  LocalDirectory(std::chrono::seconds idle, Sink sink) : idle_(idle), sink_(std::move(sink)) {}

  bool Create(const std::string& code, const std::string& tokenHash) override {
    // For a code already in use, try_emplace leaves the room untouched, so the first creator keeps
    // seat 0.
    auto [it, added] = rooms_.try_emplace(code);
    if (!added) return false;
    it->second.tokens[0] = tokenHash;
    it->second.used = Clock::now();
    return true;
  }

  JoinResult Join(const std::string& code, const std::string& tokenHash) override {
    auto it = rooms_.find(code);
    if (it == rooms_.end()) return JoinResult::NoRoom;
    if (!it->second.tokens[1].empty()) return JoinResult::Full;
    it->second.tokens[1] = tokenHash;
    it->second.used = Clock::now();
    return JoinResult::Joined;
  }

  bool Holds(const std::string& code, int seat, const std::string& tokenHash) override {
    auto it = rooms_.find(code);
    // An untaken seat stores an empty hash, so an empty `tokenHash` would match it without this
    // check.
    return it != rooms_.end() && !tokenHash.empty() && it->second.tokens[seat] == tokenHash;
  }

  bool Serve(const std::string& code, int seat, bool serving) override {
    auto it = rooms_.find(code);
    if (it == rooms_.end()) return false;
    it->second.present[seat] = serving;
    // 1 - seat is the other seat (0 gives 1, 1 gives 0); `seat` must be 0 or 1, as it indexes the
    // arrays unchecked.
    return it->second.present[1 - seat];
  }

  bool Touch(const std::string& code) override {
    auto it = rooms_.find(code);
    if (it == rooms_.end()) return false;
    it->second.used = Clock::now();
    return true;
  }

  bool Exists(const std::string& code) override { return rooms_.count(code) != 0; }

  void Deliver(const std::string& code, int seat, const Envelope& envelope) override {
    if (rooms_.count(code)) sink_(code, seat, envelope);
  }

  void Expire() override {
    const auto now = Clock::now();
    // erase returns the next iterator, hence no increment in the loop header. With an idle time of
    // 60 s, a room unused for exactly 60 s stays.
    for (auto it = rooms_.begin(); it != rooms_.end();)
      it = now - it->second.used > idle_ ? rooms_.erase(it) : std::next(it);
  }

  size_t RoomCount() override { return rooms_.size(); }

 private:
  using Clock = std::chrono::steady_clock;
  struct Room {
    std::string tokens[2];  // token hashes; empty: the seat was never taken
    bool present[2] = {false, false};
    // Renewed by Create, Join and Touch; serving a seat or delivering to it does not extend the
    // room's life.
    Clock::time_point used;
  };
  std::chrono::seconds idle_;
  Sink sink_;
  std::map<std::string, Room> rooms_;
};

}  // namespace

std::unique_ptr<RoomDirectory> MakeLocalDirectory(std::chrono::seconds idle, RoomDirectory::Sink sink) {
  return std::make_unique<LocalDirectory>(idle, std::move(sink));
}

}  // namespace relay
