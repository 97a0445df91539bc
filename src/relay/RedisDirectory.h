#pragma once
// Rooms kept in a Redis shared by several relay instances, so that two players connected to
// different instances (behind a TCP load balancer) meet. Each room is one hash,
// "cratered:room:CODE": the token hashes of its seats (t0, t1) and the instance serving
// each seat (i0, i1). The key expires after the idle time unless a message renews it.
// Every instance subscribes to its own channel, "cratered:relay:ID"; a message for a seat
// served elsewhere is published to that instance's channel. Commands run on the relay's
// thread (a few tenths of a millisecond on a near Redis); the subscription reads on a
// thread of its own and hands envelopes to the relay's thread.
#include <boost/asio/io_context.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "relay/RoomDirectory.h"

namespace relay {

std::optional<std::pair<std::string, int>> ParseHostPort(const std::string& text);

// Throws when Redis cannot be reached.
std::unique_ptr<RoomDirectory> MakeRedisDirectory(boost::asio::io_context& io, const std::string& host, int port,
                                                  std::chrono::seconds idle, RoomDirectory::Sink sink);

}  // namespace relay
