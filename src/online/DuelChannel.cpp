#include "online/DuelChannel.h"

#include "engine/core/Log.h"

using nlohmann::json;
namespace Log = engine::Log;

void DuelChannel::SendEvent(json message) {
  message["s"] = ++sent_;
  message["a"] = received_;
  std::string text = message.dump();
  outbox_.emplace_back(sent_, text);
  relay_.Send(std::move(text));
}

void DuelChannel::SendState(json message) {
  message["a"] = received_;
  relay_.Send(message.dump());
}

void DuelChannel::RequestResend() {
  // One request answers every gap seen until the resent messages arrive.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastRequest_ < std::chrono::milliseconds(300)) return;
  lastRequest_ = now;
  relay_.Send(json{{"t", "sync"}, {"a", received_}}.dump());
}

void DuelChannel::Acknowledged(uint64_t upTo) {
  while (!outbox_.empty() && outbox_.front().first <= upTo) outbox_.pop_front();
}

std::vector<json> DuelChannel::Receive(const std::string& data) {
  std::vector<json> out;
  json message = json::parse(data, nullptr, false);
  if (!message.is_object() || !message.contains("t") || !message["t"].is_string()) {
    if (++malformed_ <= 3) Log::Warning("online: a message from the other device is not understood; ignored");
    return out;
  }
  if (auto a = message.find("a"); a != message.end() && a->is_number_unsigned()) Acknowledged(a->get<uint64_t>());
  const std::string type = message["t"];
  if (type == "sync") {
    // The other side missed what followed its acknowledgement: everything kept goes again.
    for (const auto& [seq, text] : outbox_) relay_.Send(text);
    return out;
  }
  auto s = message.find("s");
  if (s == message.end()) {
    out.push_back(std::move(message));  // a state, a ping
    return out;
  }
  if (!s->is_number_unsigned()) {
    ++malformed_;
    return out;
  }
  const uint64_t seq = s->get<uint64_t>();
  if (seq <= received_) return out;  // already handled (a resend)
  if (seq != received_ + 1) {
    // Something in between was lost: ask again, handle nothing out of order.
    RequestResend();
    return out;
  }
  received_ = seq;
  out.push_back(std::move(message));
  return out;
}
