// Online duels end to end on loopback: a relay (or two sharing a Redis) and two headless
// autoplay clients play a seeded match; both reports must tell the same match (outcome,
// turns, holes and their digest). The faults: delayed messages, a connection cut in the
// middle of a turn and resumed, a client that never comes back, one that leaves on purpose;
// and a rematch in the same room.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include "DuelRun.h"

#include <cstdio>

using duel::Child;
using nlohmann::json;

namespace {

const std::string kGame = duel::Bin("CRATERED_BIN", "build/cratered");
const std::string kRelay = duel::Bin("CRATERED_RELAY_BIN", "build/cratered-relay");
constexpr double kMatchSeconds = 90;  // a whole match (usually 10 to 25 s), with room for a slow machine

struct Relay {
  std::unique_ptr<Child> process;
  std::string url;
};

Relay StartRelay(const std::filesystem::path& dir, const std::string& name, std::vector<std::string> args = {}) {
  args.insert(args.begin(), {"--port", "0"});
  Relay r;
  r.process = std::make_unique<Child>(kRelay, args, dir / (name + ".log"));
  const std::string port = r.process->WaitFor("listening on ws://127.0.0.1:", 10);
  if (!port.empty()) r.url = "ws://127.0.0.1:" + port + "/";
  return r;
}

std::vector<std::string> ClientArgs(const std::filesystem::path& dir, const std::string& side, const std::string& url,
                                    int seed) {
  return {"--headless", "--autoplay", "--seed", std::to_string(seed), "--relay", url, "--data-dir",
          (dir / side).string(), "--report", (dir / (side + ".json")).string()};
}

struct Duel {
  std::vector<std::string> hostExtra, guestExtra;
  std::string guestRelay;  // empty: the host's relay
  // Seconds after the match starts when the guest is killed (never to come back); 0: never.
  double killGuestAfter = 0;
};

struct Result {
  json host, guest;
  int hostExit = -1, guestExit = -1;
  std::string hostLog, guestLog;
};

Result Play(const std::filesystem::path& dir, const std::string& relayUrl, const Duel& d) {
  Result result;
  std::filesystem::create_directories(dir);
  auto hostArgs = ClientArgs(dir, "host", relayUrl, 3);
  hostArgs.insert(hostArgs.end(), {"--online-host", "--scene", "Desert"});
  hostArgs.insert(hostArgs.end(), d.hostExtra.begin(), d.hostExtra.end());
  Child host(kGame, hostArgs, dir / "host.log");
  const std::string code = host.WaitFor("online: room ", 20);
  if (code.empty()) {
    result.hostLog = host.Output();
    return result;
  }
  auto guestArgs = ClientArgs(dir, "guest", d.guestRelay.empty() ? relayUrl : d.guestRelay, 4);
  guestArgs.insert(guestArgs.end(), {"--online-join", code});
  guestArgs.insert(guestArgs.end(), d.guestExtra.begin(), d.guestExtra.end());
  Child guest(kGame, guestArgs, dir / "guest.log");
  if (d.killGuestAfter > 0) {
    guest.WaitFor("online: the match starts ", 20);
    std::this_thread::sleep_for(std::chrono::duration<double>(d.killGuestAfter));
    guest.Kill();
  } else {
    result.guestExit = guest.Wait(kMatchSeconds);
  }
  result.hostExit = host.Wait(kMatchSeconds);
  result.hostLog = host.Output();
  result.guestLog = guest.Output();
  result.host = duel::ReadReport(dir / "host.json");
  result.guest = duel::ReadReport(dir / "guest.json");
  return result;
}

// Both devices tell the same match.
void ExpectTheSameMatch(const Result& r) {
  ASSERT_EQ(r.hostExit, 0) << r.hostLog;
  ASSERT_EQ(r.guestExit, 0) << r.guestLog;
  ASSERT_FALSE(r.host.is_discarded());
  ASSERT_FALSE(r.guest.is_discarded());
  const std::string outcome = r.host.value("outcome", "");
  EXPECT_TRUE(outcome == "player 1 wins" || outcome == "player 2 wins") << r.host.dump(2);
  EXPECT_EQ(r.guest.value("outcome", ""), outcome);
  EXPECT_EQ(r.host.value("mode", ""), "Online");
  EXPECT_GE(r.host.value("turns", 0), 2);
  EXPECT_EQ(r.guest.value("turns", -1), r.host.value("turns", -2));
  const json& h = r.host["online"];
  const json& g = r.guest["online"];
  EXPECT_EQ(h.value("side", 0), 1);
  EXPECT_EQ(g.value("side", 0), 2);
  EXPECT_GE(h.value("holes", 0), 1);
  EXPECT_EQ(g.value("holes", -1), h.value("holes", -2));
  EXPECT_EQ(g.value("holeDigest", "guest"), h.value("holeDigest", "host"));
  EXPECT_EQ(g.value("checkpoints", -1), h.value("checkpoints", -2));
  EXPECT_EQ(r.host.value("destruction", json()).value("holesCut", -1),
            r.guest.value("destruction", json()).value("holesCut", -2));
  EXPECT_EQ(r.host.value("errors", -1), 0) << r.hostLog;
  EXPECT_EQ(r.guest.value("errors", -1), 0) << r.guestLog;
  EXPECT_FALSE(h.value("forfeit", true));
  EXPECT_FALSE(g.value("forfeit", true));
  // Each device's bot aimed its own side's shots where it meant to (a bot that steered from
  // a stale gun direction kept missing, and a match could go on for a hundred turns).
  for (const json* report : {&r.host, &r.guest}) {
    EXPECT_GE(report->value("bot", json()).value("aims", 0), 1) << report->dump(2);
    EXPECT_LT(report->value("bot", json()).value("worstAimDegrees", 180.0), 0.5) << report->dump(2);
  }
}

int FreePort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

}  // namespace

TEST(OnlineDuel, TwoClientsPlayASeededMatchThroughOneRelay) {
  auto dir = duel::TempDir("cratered_duel_plain");
  Relay relay = StartRelay(dir, "relay");
  ASSERT_FALSE(relay.url.empty()) << relay.process->Output();
  Result r = Play(dir, relay.url, {});
  ExpectTheSameMatch(r);
  EXPECT_EQ(r.host["online"].value("checkpointDifferences", -1), 0) << r.hostLog;
  EXPECT_EQ(r.guest["online"].value("checkpointDifferences", -1), 0) << r.guestLog;
}

TEST(OnlineDuel, MessagesDelayed200PlusMinus50MillisecondsEachWay) {
  auto dir = duel::TempDir("cratered_duel_delay");
  Relay relay = StartRelay(dir, "relay");
  ASSERT_FALSE(relay.url.empty());
  Duel d;
  d.hostExtra = {"--online-delay", "200+-50"};
  d.guestExtra = {"--online-delay", "200+-50"};
  ExpectTheSameMatch(Play(dir, relay.url, d));
}

TEST(OnlineDuel, AConnectionCutInTheMiddleOfATurnIsResumed) {
  auto dir = duel::TempDir("cratered_duel_cut");
  Relay relay = StartRelay(dir, "relay");
  ASSERT_FALSE(relay.url.empty());
  Duel d;
  d.guestExtra = {"--online-cut-turn", "1"};
  Result r = Play(dir, relay.url, d);
  ExpectTheSameMatch(r);
  EXPECT_GE(r.guest["online"].value("resumed", 0), 1) << r.guestLog;
  EXPECT_GT(r.host["online"].value("longestAwaySeconds", 0.0), 1.0) << r.hostLog;
}

TEST(OnlineDuel, AClientThatNeverComesBackForfeits) {
  auto dir = duel::TempDir("cratered_duel_forfeit");
  Relay relay = StartRelay(dir, "relay");
  ASSERT_FALSE(relay.url.empty());
  Duel d;
  d.hostExtra = {"--online-grace", "3"};
  d.killGuestAfter = 1.5;
  Result r = Play(dir, relay.url, d);
  ASSERT_EQ(r.hostExit, 0) << r.hostLog;
  ASSERT_FALSE(r.host.is_discarded());
  EXPECT_EQ(r.host.value("outcome", ""), "player 1 wins") << r.host.dump(2);
  EXPECT_TRUE(r.host["online"].value("forfeit", false)) << r.host.dump(2);
  EXPECT_NE(r.hostLog.find("win by forfeit"), std::string::npos);
  // The relay is still up and seats a new room.
  Result again = Play(dir / "again", relay.url, {});
  ExpectTheSameMatch(again);
}

TEST(OnlineDuel, APlayerWhoLeavesTheMatchLosesAtOnce) {
  // The guest leaves for the menu in its first turn (as the pause panel's menu button does);
  // the host, which would wait ten minutes for a dropped friend, wins at once.
  auto dir = duel::TempDir("cratered_duel_leave");
  Relay relay = StartRelay(dir, "relay");
  ASSERT_FALSE(relay.url.empty());
  Duel d;
  d.hostExtra = {"--online-grace", "600"};
  d.guestExtra = {"--online-leave-turn", "1"};
  Result r = Play(dir, relay.url, d);
  ASSERT_EQ(r.guestExit, 0) << r.guestLog;
  ASSERT_EQ(r.hostExit, 0) << r.hostLog;
  ASSERT_FALSE(r.host.is_discarded());
  ASSERT_FALSE(r.guest.is_discarded());
  EXPECT_EQ(r.host.value("outcome", ""), "player 1 wins") << r.host.dump(2);
  EXPECT_EQ(r.host["online"].value("ended", ""), "Your friend left the match.") << r.hostLog;
  EXPECT_TRUE(r.host["online"].value("friendLeft", false));
  EXPECT_TRUE(r.guest["online"].value("left", false)) << r.guestLog;
  EXPECT_EQ(r.host.value("errors", -1), 0) << r.hostLog;
  EXPECT_EQ(r.guest.value("errors", -1), 0) << r.guestLog;
  EXPECT_LT(r.host["online"].value("longestAwaySeconds", 99.0), 5.0) << r.hostLog;
}

TEST(OnlineDuel, BothPlayersPressPlayAgainAndASecondMatchIsPlayedInTheSameRoom) {
  auto dir = duel::TempDir("cratered_duel_rematch");
  Relay relay = StartRelay(dir, "relay");
  ASSERT_FALSE(relay.url.empty());
  Duel d;
  d.hostExtra = {"--rounds", "2"};
  d.guestExtra = {"--rounds", "2"};
  Result r = Play(dir, relay.url, d);
  ExpectTheSameMatch(r);
  EXPECT_EQ(r.host["online"].value("matches", 0), 2) << r.hostLog;
  EXPECT_EQ(r.guest["online"].value("matches", 0), 2) << r.guestLog;
  EXPECT_EQ(r.host["online"].value("checkpointDifferences", -1), 0) << r.hostLog;
  EXPECT_EQ(r.guest["online"].value("checkpointDifferences", -1), 0) << r.guestLog;
}

TEST(OnlineDuel, TwoRelaysSharingOneRedisSeatTheClientsOfOneRoom) {
  if (std::system("command -v redis-server > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "redis-server is not installed (scripts/bootstrap installs it)";
  auto dir = duel::TempDir("cratered_duel_redis");
  const std::string port = std::to_string(FreePort());
  Child redis("/usr/bin/env", {"redis-server", "--port", port, "--bind", "127.0.0.1", "--save", "", "--appendonly", "no"},
              dir / "redis.log");
  ASSERT_FALSE(redis.WaitFor("Ready to accept ", 10).empty()) << redis.Output();
  Relay a = StartRelay(dir, "relay-a", {"--redis", "127.0.0.1:" + port});
  Relay b = StartRelay(dir, "relay-b", {"--redis", "127.0.0.1:" + port});
  ASSERT_FALSE(a.url.empty()) << a.process->Output();
  ASSERT_FALSE(b.url.empty()) << b.process->Output();
  Duel d;
  d.guestRelay = b.url;
  Result r = Play(dir, a.url, d);
  ExpectTheSameMatch(r);
}
