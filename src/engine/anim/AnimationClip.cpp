/*
 * Turns JSON into clips, finds the events that a span of playing time passes, and maps playing
 * time to clip time. FromJson logs each problem it finds, skips or defaults the bad part, and
 * returns a clip even when the input is not an object. CollectEvents and ClipTime both take
 * unwrapped playing time, and both treat a looping clip of zero length as one that does not loop,
 * which avoids dividing by zero. The collected pointers point into events, so they hold only while
 * that list is left unchanged.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/JsonField.h"
#include "engine/core/JsonData.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(AnimationClip) {
  r.Field("length", &AnimationClip::length);
  r.Field("loop", &AnimationClip::loop);
}

namespace {

bool ReadInterpolation(const Json& j, CurveInterpolation& out) {
  // On failure `out` is left untouched, so a curve with an unknown interpolation keeps its Linear
  // default.
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  if (s == "Linear") out = CurveInterpolation::Linear;
  else if (s == "Step") out = CurveInterpolation::Step;
  else if (s == "Smooth") out = CurveInterpolation::Smooth;
  else return false;
  return true;
}

// A key as [time, value] or {"time": t, "value": v}; false when malformed or a number
// does not fit a float.
bool ReadKey(const Json& j, Keyframe& key) {
  // The time may already be written when the value turns out bad, so a caller must drop the key on
  // false.
  if (j.is_array() && j.size() == 2) return JsonNumber(j[0], key.time) && JsonNumber(j[1], key.value);
  if (j.is_object() && j.contains("time") && j.contains("value"))
    return JsonNumber(j["time"], key.time) && JsonNumber(j["value"], key.value);
  return false;
}

// An event's argument; false for a kind an event cannot take or a number out of range.
bool ReadArgument(const Json& j, MethodArg& out) {
  // The JSON form decides the type: 3 becomes an int and 3.0 a float. A whole number too large for
  // an int is refused, not turned into a float.
  if (j.is_boolean()) out = j.get<bool>();
  else if (int whole; j.is_number_integer() && JsonNumber(j, whole)) out = whole;
  else if (float real; j.is_number_float() && JsonNumber(j, real)) out = real;
  else if (j.is_string()) out = j.get<std::string>();
  else return false;
  return true;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& json, const std::string& file,
                                                       const std::string& name) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  std::function<void(const std::string&)> problem = [&](const std::string& what) {
    Log::Error("{}: clip \"{}\": {}", file, name, what);
  };
  if (!json.is_object()) {
    problem("expected an object");
    return clip;
  }
  clip->loop = JsonField(json, "loop", false, problem);
  float lastTime = 0;
  if (json.contains("curves")) {
    const Json& curves = json["curves"];
    if (!curves.is_array()) problem("\"curves\" must be a list");
    for (const Json& c : curves.is_array() ? curves : Json::array()) {
      AnimationCurve curve;
      if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
        problem("a curve needs a \"property\"");
        continue;
      }
      curve.property = c["property"].get<std::string>();
      curve.path = JsonField(c, "path", std::string(), problem);
      if (c.contains("interpolation") && !ReadInterpolation(c["interpolation"], curve.interpolation))
        problem("curve " + curve.property + ": unknown interpolation (Linear, Step or Smooth)");
      if (c.contains("assets") && c["assets"].is_array())
        for (const Json& a : c["assets"])
          if (a.is_string()) curve.assets.push_back(a.get<std::string>());
      const Json keys = c.contains("keys") && c["keys"].is_array() ? c["keys"] : Json::array();
      // Keys may come in any order, since AddKey sorts them; of two keys at the same time the
      // later in the list wins.
      for (const Json& k : keys) {
        Keyframe key;
        if (ReadKey(k, key) && std::isfinite(key.time) && std::isfinite(key.value)) curve.AddKey(key.time, key.value);
        else problem("curve " + curve.property + ": a key must be [time, value]");
      }
      // An empty curve evaluates to 0 at all times, so keeping it would force its property to 0.
      if (curve.empty()) {
        problem("curve " + curve.property + " has no keys");
        continue;
      }
      lastTime = std::max(lastTime, curve.duration());
      clip->curves.push_back(std::move(curve));
    }
  }
  const Json events = json.contains("events") && json["events"].is_array() ? json["events"] : Json::array();
  for (const Json& e : events) {
    if (!e.is_object() || !e.contains("function") || !e["function"].is_string()) {
      problem("an event needs a \"function\"");
      continue;
    }
    AnimationEvent ev;
    // Negative times are moved to 0. CollectEvents leaves out the start of its span, so an event
    // at 0 is reported in the first pass only when fromTime is below 0.
    ev.time = std::max(0.0f, JsonField(e, "time", 0.0f, problem));
    ev.function = e["function"].get<std::string>();
    if (e.contains("argument") && !ReadArgument(e["argument"], ev.argument))
      problem("event " + ev.function + ": the argument must be a boolean, a string or a number in range");
    lastTime = std::max(lastTime, ev.time);
    clip->events.push_back(std::move(ev));
  }
  // Stable, so events at the same time keep their order from the file.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  // The fallback: a last key at 0.5 and a last event at 0.8 give a length of 0.8. A valid "length"
  // below replaces it, even with a shorter one.
  clip->length = lastTime;
  if (json.contains("length")) {
    if (float length; JsonNumber(json["length"], length) && length >= 0) clip->length = length;
    else problem("\"length\" must be a number of seconds");
  }
  for (const auto& ev : clip->events)
    if (ev.time > clip->length) problem("event " + ev.function + " lies after the clip's end and never fires");
  return clip;
}

void AnimationClip::CollectEvents(double fromTime, double toTime, std::vector<const AnimationEvent*>& out) const {
  // The span is open at its start and closed at its end, so with consecutive spans such as (0,
  // 0.1] and (0.1, 0.2] an event at 0.1 is reported once.
  if (events.empty() || toTime <= fromTime) return;
  if (!loop || length <= 0) {
    for (const auto& ev : events)
      if (ev.time > fromTime && ev.time <= toTime) out.push_back(&ev);
    return;
  }
  // Pass k fires each event at its time + k * length; an event at the very end closes
  // its pass, at the same moment as an event at 0 opens the next.
  double L = length;
  // Starts one pass early as a margin for rounding in the division; the test on t below drops what
  // lies outside the span.
  long long firstPass = std::max(0LL, static_cast<long long>(std::floor(fromTime / L)) - 1);
  long long lastPass = static_cast<long long>(std::floor(toTime / L));
  firstPass = std::max(firstPass, lastPass - 1000);  // a stalled frame does not replay thousands of passes
  // With L = 2 and the span (3.5, 4.5], passes 0 to 2 are tried. An event at 0.5 falls at 0.5, 2.5
  // and 4.5, and only the last is reported. Going pass by pass keeps the output in time order.
  for (long long k = firstPass; k <= lastPass; ++k)
    for (const auto& ev : events) {
      double t = std::min<double>(ev.time, L) + static_cast<double>(k) * L;
      if (t > fromTime && t <= toTime) out.push_back(&ev);
    }
}

float AnimationClip::ClipTime(double playingTime) const {
  if (playingTime <= 0) return 0;
  if (!loop || length <= 0) return static_cast<float>(std::min<double>(playingTime, length));
  // With a length of 2, a playing time of 4.5 gives 0.5, and exactly 4 gives 0, the start and not
  // the end. The remainder is taken in double so that long playing times keep their precision.
  return static_cast<float>(std::fmod(playingTime, static_cast<double>(length)));
}

}  // namespace engine
