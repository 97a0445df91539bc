// cratered-relay: pairs two players per room code and forwards their messages (README.md).
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <CLI/CLI.hpp>
#include <cstdio>

#include "relay/RedisDirectory.h"
#include "relay/RelayServer.h"

// Reads the options, builds the relay on one io_context and serves until SIGINT or SIGTERM.
// Accepting, sessions, sweeps and the signal handler all run inside io.run() on this thread, so
// they share state without locks. The exit code is 0 after a signal, 1 after an exception and 2
// for a malformed --redis value.
int main(int argc, char** argv) {
  relay::RelayOptions options;
  std::string redis;
  // Parsed as a plain int and turned back into seconds after parsing; starting from the option's
  // own default keeps that number in one place.
  int idleSeconds = static_cast<int>(options.roomIdle.count());
  CLI::App app{"cratered-relay: pairs two Cratered players per room code and forwards their messages"};
  app.add_option("--listen", options.address, "address to listen on (plain ws; put TLS in front, see README)");
  app.add_option("--port", options.port, "port to listen on; 0: any free port (printed)");
  app.add_option("--redis", redis, "HOST:PORT of a Redis shared with other relay instances");
  app.add_option("--room-idle", idleSeconds, "seconds after which an unused room expires")->check(CLI::Range(1, 86400));
  app.add_option("--max-message", options.maxMessageBytes, "largest message in bytes")->check(CLI::Range(256, 1 << 20));
  app.add_option("--messages-per-second", options.messagesPerSecond, "messages a connection may send per second")
      ->check(CLI::Range(1.0, 10000.0));
  app.add_option("--message-burst", options.messageBurst, "messages a connection may send at once")
      ->check(CLI::Range(1.0, 100000.0));
  app.add_option("--join-burst", options.joinBurst, "joins an address may make at once")->check(CLI::Range(1.0, 1e6));
  app.add_option("--joins-per-second", options.joinsPerSecond, "joins an address may make per second")
      ->check(CLI::Range(0.001, 1e6));
  // The macro returns from main on --help or a bad option, so nothing below runs then.
  CLI11_PARSE(app, argc, argv);
  options.roomIdle = std::chrono::seconds(idleSeconds);

  try {
    // Declared before the server so that it outlives the acceptor and timer that refer to it.
    boost::asio::io_context io(1);
    relay::RelayServer::DirectoryFactory directory;
    if (!redis.empty()) {
      auto where = relay::ParseHostPort(redis);
      if (!where) {
        std::fprintf(stderr, "cratered-relay: --redis expects HOST:PORT, got \"%s\"\n", redis.c_str());
        return 2;
      }
      // The references are good because the server's constructor calls this factory while io and
      // options are in scope.
      directory = [&io, where, &options](relay::RoomDirectory::Sink sink) {
        return relay::MakeRedisDirectory(io, where->first, where->second, options.roomIdle, std::move(sink));
      };
    }
    relay::RelayServer server(io, options, directory);
    server.Start();
    // Reached only once the address is bound; server.port() shows the real port when --port is 0.
    std::printf("cratered-relay: listening on ws://%s:%u%s\n", options.address.c_str(), server.port(),
                redis.empty() ? "" : (" with Redis at " + redis).c_str());
    // Output to a pipe is buffered in blocks, so without the flush a program waiting for this line
    // might not see it.
    std::fflush(stdout);
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](boost::system::error_code, int) {
      const auto& c = server.counters();
      // uint64_t is not unsigned long long on every platform, so the casts make the arguments
      // match %llu.
      std::printf("cratered-relay: stopping; connections %llu, rooms %llu, forwarded %llu, dropped %llu, "
                  "joins refused %llu, throttled %llu, closed for abuse %llu\n",
                  (unsigned long long)c.connections, (unsigned long long)c.roomsCreated, (unsigned long long)c.forwarded,
                  (unsigned long long)c.dropped, (unsigned long long)c.joinsRefused,
                  (unsigned long long)c.joinsThrottled, (unsigned long long)c.closedForAbuse);
      std::fflush(stdout);
      // Makes run() return without waiting for open connections, which get no close frame.
      io.stop();
    });
    io.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cratered-relay: %s\n", e.what());
    return 1;
  }
  return 0;
}
