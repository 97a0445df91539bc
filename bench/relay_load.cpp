// Load on one relay: 1000 rooms of scripted players on loopback. In every room the host
// sends 20 messages a second carrying the time it sent them; the guest measures when each
// arrives. Reported: the relay's CPU (share of one core) and memory (peak resident), and
// the forwarding latency (50th, 99th percentile, worst) through the relay. Not in CI:
//   build/relay_load --benchmark_format=json [--benchmark_min_time=...]
// ROOMS and SECONDS in the environment change the load (default 1000 rooms, 10 s).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Starts the relay as a child process, learns its port from its output, and drives it with host
// and guest pairs that all run on one io_context. A host creates a room, its reply starts the
// guest, and once the rooms are seated the hosts send timestamps that the guests subtract from
// their own clock. The relay's CPU and memory come from /proc. Everything runs on the thread that
// calls run_for, so the counters and the latency list shared by the callbacks need no lock.
extern char** environ;

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

long long NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// One player: connects, takes a seat (create or join), then sends or receives.
struct Player : std::enable_shared_from_this<Player> {
  Player(asio::io_context& io, uint16_t port) : ws(io), timer(io), port(port) {}
  beast::websocket::stream<beast::tcp_stream> ws;
  asio::steady_timer timer;
  uint16_t port;
  beast::flat_buffer buffer;
  std::string room;
  bool seated = false;
  std::function<void(Player&, const std::string&, bool)> onFrame;
  std::deque<std::string> out;

  // Connect, handshake, then the command and the first read, each begun by the one before. An
  // error ends the chain quietly: that player never takes a seat, and the seating wait runs to its
  // deadline. The captured `self` keeps the player alive while an operation is pending.
  void Start(const std::string& command) {
    auto self = shared_from_this();
    ws.next_layer().async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), [self, command](beast::error_code ec) {
      if (ec) return;
      // Without this, small frames could be held back to be merged, and the delay would count as
      // relay latency.
      self->ws.next_layer().socket().set_option(tcp::no_delay(true), ec);
      self->ws.async_handshake("127.0.0.1", "/", [self, command](beast::error_code ec) {
        if (ec) return;
        self->Send(command, true);
        self->Read();
      });
    });
  }
  void Read() {
    auto self = shared_from_this();
    ws.async_read(buffer, [self](beast::error_code ec, size_t) {
      if (ec) return;
      std::string data = beast::buffers_to_string(self->buffer.data());
      // async_read appends to the buffer, so what was handled must be dropped or the next message
      // would arrive with this one in front.
      self->buffer.consume(self->buffer.size());
      if (self->onFrame) self->onFrame(*self, data, self->ws.got_text());
      self->Read();
    });
  }
  // A websocket stream allows one pending async_write, so only the push that finds the queue empty
  // starts writing; later ones are picked up as each write completes.
  void Send(std::string data, bool text) {
    out.push_back(std::move(data));
    texts.push_back(text);
    if (out.size() == 1) Write();
  }
  // Text or binary flag for each entry of `out`; the two queues are pushed and popped together.
  std::deque<bool> texts;
  void Write() {
    auto self = shared_from_this();
    ws.text(texts.front());
    // The buffer only points at the front string, so it stays queued until the write ends. A
    // push_back on a deque leaves references to its elements valid.
    ws.async_write(asio::buffer(out.front()), [self](beast::error_code ec, size_t) {
      if (ec) return;
      self->out.pop_front();
      self->texts.pop_front();
      if (!self->out.empty()) self->Write();
    });
  }
};

struct ProcStats {
  double cpuSeconds = 0;
  long peakKiB = 0;
};

ProcStats Stats(pid_t pid) {
  ProcStats s;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The process name in parentheses may itself hold spaces or parentheses, so fields are counted
  // from after the last ')': the first one read is field 3.
  std::istringstream in(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  // Fields 14 and 15 are user and system time in clock ticks: 150 + 50 ticks at 100 a second are 2
  // s.
  s.cpuSeconds = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) s.peakKiB = std::stol(line.substr(6));
  return s;
}

void RelayForwarding(benchmark::State& state) {
  const int rooms = EnvInt("ROOMS", 1000);
  const int seconds = EnvInt("SECONDS", 10);
  const char* bin = std::getenv("CRATERED_RELAY_BIN");
  std::string relay = bin ? bin : "build/cratered-relay";
  char log[] = "/tmp/relay_load_XXXXXX";
  int fd = mkstemp(log);
  close(fd);
  std::vector<std::string> args{relay, "--port", "0", "--join-burst", "100000", "--joins-per-second", "100000"};
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, which must stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log, O_WRONLY | O_TRUNC, 0644);
  pid_t pid = 0;
  if (posix_spawn(&pid, relay.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    state.SkipWithError("cannot start the relay");
    return;
  }
  uint16_t port = 0;
  // Polls the relay's redirected output for up to about 2 s; the first colon followed by digits
  // gives the port.
  for (int i = 0; i < 200 && port == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    std::string s = text.str();
    if (std::regex_search(s, m, std::regex(":(\\d+)"))) port = static_cast<uint16_t>(std::stoi(m[1]));
  }

  for (auto _ : state) {
    asio::io_context io;
    std::vector<std::shared_ptr<Player>> players;
    std::vector<long long> latencies;
    // 1000 rooms for 10 s at 20 a second make 200000 entries, reserved so that the list need not
    // grow while measuring.
    latencies.reserve(static_cast<size_t>(rooms) * seconds * 20);
    int seatedRooms = 0;
    bool measuring = false;
    for (int r = 0; r < rooms; ++r) {
      auto host = std::make_shared<Player>(io, port);
      auto guest = std::make_shared<Player>(io, port);
      // The guest can't start earlier, because the room to join is known only from this reply.
      host->onFrame = [guest, &seatedRooms](Player& self, const std::string& data, bool text) {
        if (!text || self.seated) return;
        auto reply = nlohmann::json::parse(data, nullptr, false);
        if (reply.value("op", "") != "created") return;
        self.seated = true;
        self.room = reply["room"];
        guest->Start(nlohmann::json{{"relay", 1}, {"op", "join"}, {"room", self.room}}.dump());
      };
      guest->onFrame = [&latencies, &seatedRooms, &measuring](Player& self, const std::string& data, bool text) {
        if (text) {
          if (!self.seated && data.find("\"joined\"") != std::string::npos) {
            self.seated = true;
            ++seatedRooms;
          }
          return;
        }
        // atoll stops at the padding after the digits. Both ends share one process and one steady
        // clock, so the difference is a true one-way time.
        if (measuring) latencies.push_back(NowMicros() - std::atoll(data.c_str()));
      };
      host->Start(R"({"relay":1,"op":"create"})");
      players.push_back(host);
      players.push_back(guest);
    }
    // Seat everyone, then each host sends every 50 ms (their phases spread over the interval).
    const auto seatDeadline = Clock::now() + std::chrono::seconds(30);
    while (seatedRooms < rooms && Clock::now() < seatDeadline) io.run_for(std::chrono::milliseconds(50));
    // Taken after seating, so the CPU spent on connections and joins is left out.
    const ProcStats before = Stats(pid);
    const auto start = Clock::now();
    measuring = true;
    // A std::function so that the lambda can call itself by reference; it must outlive the run_for
    // below.
    std::function<void(std::shared_ptr<Player>)> tick = [&](std::shared_ptr<Player> host) {
      // Binary, which is how the guest tells a timestamp from the relay's text replies.
      host->Send(std::to_string(NowMicros()) + std::string(120, 's'), false);  // about a state's size
      host->timer.expires_after(std::chrono::milliseconds(50));
      host->timer.async_wait([&, host](beast::error_code ec) {
        if (!ec && Clock::now() - start < std::chrono::seconds(seconds)) tick(host);
      });
    };
    for (size_t i = 0; i < players.size(); i += 2) {
      auto host = players[i];
      // With 1000 rooms, room 500 first sends after 50000 * 500 / 1000 = 25000 us.
      host->timer.expires_after(std::chrono::microseconds(50000 * (i / 2) / std::max(1, rooms)));
      host->timer.async_wait([&, host](beast::error_code ec) {
        if (!ec) tick(host);
      });
    }
    // The extra half second lets the last messages arrive. `wall` includes it, so rates are
    // averaged over about 10.5 s by default.
    io.run_for(std::chrono::seconds(seconds) + std::chrono::milliseconds(500));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const ProcStats after = Stats(pid);
    std::sort(latencies.begin(), latencies.end());
    auto pct = [&](double p) {
      // Needs the sorted list: with 1000 samples p50 is index 500. Microseconds become
      // milliseconds, and an empty list gives 0.
      return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, size_t(p * double(latencies.size())))] / 1000.0;
    };
    state.counters["rooms_seated"] = seatedRooms;
    state.counters["messages"] = static_cast<double>(latencies.size());
    state.counters["messages_per_s"] = static_cast<double>(latencies.size()) / wall;
    state.counters["relay_cpu_share"] = (after.cpuSeconds - before.cpuSeconds) / wall;
    // The peak covers the relay's whole life, seating included, unlike the CPU share, which is a
    // difference.
    state.counters["relay_peak_rss_mib"] = after.peakKiB / 1024.0;
    state.counters["latency_p50_ms"] = pct(0.50);
    state.counters["latency_p99_ms"] = pct(0.99);
    state.counters["latency_max_ms"] = latencies.empty() ? 0 : latencies.back() / 1000.0;
    players.clear();
  }
  kill(pid, SIGTERM);
  // Waits for the relay to exit and reaps it, so no zombie is left.
  waitpid(pid, nullptr, 0);
  unlink(log);
}

}  // namespace

// One iteration is a complete timed run with its own seating, so it isn't repeated.
BENCHMARK(RelayForwarding)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
