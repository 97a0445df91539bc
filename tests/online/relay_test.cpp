// The relay against clients that follow its protocol and clients that do not: rooms of two
// seats, forwarding, resume tokens, refused and throttled joins, oversized, malformed and
// flooding messages, idle expiry, and room codes.
#include <gtest/gtest.h>

#include <set>

#include "RelayTestClient.h"
#include "relay/SecureRandom.h"

using nlohmann::json;

namespace {

// A seated pair together with the relay's two replies, from which the tests take the room code and
// the resume tokens. The clients are held by pointer so that a test can drop one connection with
// reset(). Declare a Room after its TestRelay: locals are destroyed in reverse order, so the
// clients then go before the relay they talk to.
struct Room {
  std::unique_ptr<TestClient> host, guest;
  json created, joined;
};

// Checks nothing itself. A refused create or join comes back in `created` or `joined`, where the
// caller can assert on it.
Room OpenRoom(TestRelay& relay) {
  Room r;
  r.host = std::make_unique<TestClient>(relay.port());
  r.created = r.host->Command(Op("create"));
  r.guest = std::make_unique<TestClient>(relay.port());
  r.joined = r.guest->Command(Op("join", r.created.value("room", "")));
  // Left unread, this notice would be the first frame a test gets from the host, in place of the
  // message or departure notice it is waiting for.
  r.host->Read();  // the notice that the guest is here
  return r;
}

}  // namespace

TEST(Relay, SeatsTwoPlayersAndForwardsTheirMessagesBothWays) {
  TestRelay relay;
  Room r = OpenRoom(relay);
  // Fatal, with the reply printed, because the room code and token checked below exist only in a
  // successful answer.
  ASSERT_EQ(r.created.value("op", ""), "created") << r.created.dump();
  EXPECT_EQ(r.created.value("seat", -1), 0);
  EXPECT_TRUE(relay::IsRoomCode(r.created.value("room", "")));
  EXPECT_EQ(r.created.value("token", "").size(), 32u);
  ASSERT_EQ(r.joined.value("op", ""), "joined") << r.joined.dump();
  EXPECT_EQ(r.joined.value("seat", -1), 1);
  EXPECT_TRUE(r.joined.value("peer", false));
  EXPECT_NE(r.joined.value("token", ""), r.created.value("token", ""));

  r.host->SendBinary("from the host");
  EXPECT_EQ(r.guest->ReadMessage(), "from the host");
  // A text frame of a seated player is a message too; it reaches the other seat as binary.
  r.guest->SendText("{\"op\":\"peer\",\"present\":false}");
  // The payload has the form of a relay notice, so the frame type is what tells the two apart.
  // Read() is used here because it exposes that flag.
  auto frame = r.host->Read();
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->text) << "a player must not be able to forge the relay's notices";
}

TEST(Relay, AThirdClientIsRefusedAndTheRoomGoesOn) {
  TestRelay relay;
  Room r = OpenRoom(relay);
  TestClient third(relay.port());
  // The code is right and the room exists, so what stands in the way is that both seats are taken.
  // The exchange afterwards shows that the refusal disturbed neither player.
  json refused = third.Command(Op("join", r.created["room"]));
  EXPECT_EQ(refused.value("code", ""), "full") << refused.dump();
  r.host->SendBinary("still here");
  EXPECT_EQ(r.guest->ReadMessage(), "still here");
}

TEST(Relay, ASeatIsResumedWithItsTokenOnly) {
  TestRelay relay;
  Room r = OpenRoom(relay);
  const std::string room = r.created["room"];
  r.guest.reset();  // the guest's connection drops
  // Waiting for this notice also orders the test: the relay has seen seat 1 fall empty before
  // anyone tries to resume it.
  auto notice = r.host->Read();
  ASSERT_TRUE(notice);
  // The default is the opposite of the expected value, so a notice without the field fails the
  // check instead of passing by accident.
  EXPECT_EQ(json::parse(notice->data).value("present", true), false);

  struct Case {
    const char* what;
    int seat;
    std::string token;
    const char* expected;
  };
  const std::string guestToken = r.joined["token"];
  const std::string hostToken = r.created["token"];
  // The room code is correct in each case, so the refusal must come from the seat or the token.
  // The last case pairs a good token with seat 2, while a room has seats 0 and 1.
  for (const Case& c : {Case{"no token", 1, "", "bad-token"}, Case{"the host's token for the guest's seat", 1, hostToken, "bad-token"},
                        Case{"a made-up token", 1, std::string(32, 'a'), "bad-token"}, Case{"a seat that does not exist", 2, guestToken, "bad-token"}}) {
    TestClient intruder(relay.port());
    EXPECT_EQ(intruder.Command(Op("resume", room, c.seat, c.token)).value("code", ""), c.expected) << c.what;
  }
  TestClient back(relay.port());
  json resumed = back.Command(Op("resume", room, 1, guestToken));
  EXPECT_EQ(resumed.value("op", ""), "resumed") << resumed.dump();
  // The host stayed connected throughout, so the returning guest is told at once that its peer is
  // present.
  EXPECT_TRUE(resumed.value("peer", false));
  r.host->SendBinary("welcome back");
  EXPECT_EQ(back.ReadMessage(), "welcome back");
  // The token stays good: a second resume takes the seat over from the first.
  TestClient again(relay.port());
  EXPECT_EQ(again.Command(Op("resume", room, 1, guestToken)).value("op", ""), "resumed");
  // A seat has one connection at a time: the earlier holder is closed, and the host's next message
  // must arrive at the newer one.
  EXPECT_TRUE(back.ClosedByRelay());
  r.host->SendBinary("to the newest");
  EXPECT_EQ(again.ReadMessage(), "to the newest");
}

TEST(Relay, GuessingCodesIsThrottledPerAddress) {
  relay::RelayOptions options;
  options.joinBurst = 10;
  options.joinsPerSecond = 0.5;
  TestRelay relay(options);
  int refused = 0, throttled = 0;
  for (int i = 0; i < 40; ++i) {
    // A new connection for each guess, so a limit counted per connection would never trigger here.
    TestClient guesser(relay.port());
    const std::string code = json(guesser.Command(Op("join", relay::NewRoomCode()))).value("code", "");
    // No room was ever created, so a join that gets past the throttle ends in "no-room". The
    // comparison adds 1 or 0.
    refused += code == "no-room";
    throttled += code == "rate";
  }
  // The burst lets 10 joins through and the refill adds one every two seconds, so 12 allows the
  // loop about four seconds. The other 28 of the 40 must then be throttled.
  EXPECT_LE(refused, 12);
  EXPECT_GE(throttled, 28);
  EXPECT_GE(relay.counters().joinsThrottled, 28u);
}

TEST(Relay, MalformedCommandsAreRefusedAndRepeatedOnesClose) {
  TestRelay relay;
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  for (const Case& c : {Case{"not JSON", "hello?", "bad-request"}, Case{"no op", "{\"relay\":1}", "bad-request"},
                        Case{"an unknown op", "{\"relay\":1,\"op\":\"list\"}", "bad-request"},
                        Case{"another relay protocol", "{\"relay\":7,\"op\":\"create\"}", "version"},
                        Case{"a room code of the wrong form", "{\"relay\":1,\"op\":\"join\",\"room\":\"../etc\"}", "no-room"},
                        Case{"an array", "[1,2,3]", "bad-request"}}) {
    // One client per case: bad commands add up on a connection until the relay closes it, as the
    // pest below shows with three.
    TestClient c1(relay.port());
    // Sent as raw text because some cases are not JSON at all.
    c1.SendText(c.text);
    auto reply = c1.Read();
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(json::parse(reply->data, nullptr, false).value("code", ""), c.expected) << c.what;
  }
  TestClient pest(relay.port());
  for (int i = 0; i < 3; ++i) pest.SendText("nonsense");
  EXPECT_TRUE(pest.ClosedByRelay());
  // The relay is still up.
  TestClient fine(relay.port());
  EXPECT_EQ(fine.Command(Op("create")).value("op", ""), "created");
}

TEST(Relay, AnOversizedMessageClosesItsSenderOnly) {
  relay::RelayOptions options;
  options.maxMessageBytes = 1024;
  TestRelay relay(options);
  Room r = OpenRoom(relay);
  // One byte over the limit of 1024. The host's next frame must be the departure notice, which
  // also shows that the message was not forwarded.
  r.guest->SendBinary(std::string(1025, 'x'));
  EXPECT_TRUE(r.guest->ClosedByRelay());
  auto notice = r.host->Read();
  ASSERT_TRUE(notice);
  EXPECT_EQ(json::parse(notice->data).value("present", true), false);
  // A message at the limit passes.
  Room other = OpenRoom(relay);
  other.host->SendBinary(std::string(1024, 'y'));
  // If nothing arrives, value_or turns the empty result into a string of size 0, and the check
  // fails cleanly.
  EXPECT_EQ(other.guest->ReadMessage().value_or("").size(), 1024u);
}

TEST(Relay, AFloodIsCutDownAndItsSenderClosed) {
  relay::RelayOptions options;
  options.messagesPerSecond = 40;
  options.messageBurst = 50;
  options.floodLimit = 100;
  TestRelay relay(options);
  Room r = OpenRoom(relay);
  // The burst of 50 and the flood limit of 100 use up 150 messages. The other 250 would take more
  // than six seconds of refill at 40 a second, so a quick loop is sure to cross the limit.
  for (int i = 0; i < 400; ++i) {
    boost::system::error_code ignored;
    try {
      r.guest->SendBinary("flood");
    } catch (const std::exception&) {
      break;  // the relay closed it
    }
  }
  // Counted after the sending has ended, by draining the host until a read comes back empty.
  int delivered = 0;
  while (r.host->ReadMessage(500)) ++delivered;
  EXPECT_GE(delivered, 50);
  // 80 is the burst of 50 plus 30 refilled messages, which is 0.75 seconds at 40 a second.
  EXPECT_LE(delivered, 80) << "the burst and what the rate refilled meanwhile";
  EXPECT_TRUE(r.guest->ClosedByRelay());
  EXPECT_GE(relay.counters().dropped, 100u);
}

TEST(Relay, AnUnusedRoomExpires) {
  relay::RelayOptions options;
  options.roomIdle = std::chrono::seconds(1);
  TestRelay relay(options);
  TestClient host(relay.port());
  const std::string room = host.Command(Op("create"))["room"];
  // The host sends nothing after its create. Waiting for its connection to close puts the join
  // below after the expiry.
  EXPECT_TRUE(host.ClosedByRelay(4000));
  TestClient late(relay.port());
  EXPECT_EQ(late.Command(Op("join", room)).value("code", ""), "no-room");
}

TEST(RelayCodes, AreSixLettersOfTheAlphabetAndDoNotRepeat) {
  std::set<std::string> codes;
  std::set<char> letters;
  for (int i = 0; i < 2000; ++i) {
    std::string code = relay::NewRoomCode();
    ASSERT_TRUE(relay::IsRoomCode(code)) << code;
    letters.insert(code.begin(), code.end());
    codes.insert(code);
  }
  EXPECT_EQ(codes.size(), 2000u);
  // 2000 codes of six letters make 12,000 draws, so a letter that never turns up points to a
  // faulty draw rather than to chance.
  EXPECT_EQ(letters.size(), relay::kCodeAlphabet.size()) << "every letter is drawn";
  // Three ways to be invalid: one letter short, a character outside the alphabet, and lower case.
  EXPECT_FALSE(relay::IsRoomCode("ABCDE"));
  EXPECT_FALSE(relay::IsRoomCode("ABCDE0"));  // 0 is not in the alphabet
  EXPECT_FALSE(relay::IsRoomCode("abcdef"));
  EXPECT_NE(relay::TokenHash("a"), relay::TokenHash("b"));
  EXPECT_EQ(relay::TokenHash("a").size(), 40u);
}
