// soundgen: synthesises the game's sounds into WAV files (44100 Hz, 16-bit, mono).
//
// The output is deterministic (seeded noise, no clock), and the generated files are kept
// in the repository under assets/sounds/, so the game never runs this program. After a
// change here, regenerate them from the repository root with:
//
//   g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -o /tmp/soundgen tools/soundgen/soundgen.cpp
//   /tmp/soundgen assets/sounds
//
// It prints each file's length, peak and RMS level. Sounds:
//   explosion    punchy low boom with a crack and a falling noise tail, 1.2 s
//   launch       thump of the gun and a rising whoosh, 0.5 s
//   engine_loop  low engine rumble, exactly 1 s; every component is a whole number of
//                cycles per second, so the end joins the start without a seam
//   button       short click, 0.06 s
//   start        rising two-note chime (C5 then G5), 0.75 s
//   buy          coin "ka-ching": a clank, then a shimmering bell, 0.6 s
//   confirm      pleasant upward blip, 0.2 s
//   denied       low buzz, 0.35 s
//   menu_music   calm loop for the menus: C, A minor, F, G at 100 beats a minute (pad,
//                plucked arpeggio, soft bass), 16 beats = 9.6 s
//   battle_music driving loop for the battles: A minor, F, G, E at 132 beats a minute
//                (kick, snare, hats, eighth-note bass, a short lead motif), 16 beats
// The music loops are rendered around a circle: what rings past the end sounds again from
// the start, so the loop has no seam; they peak at -14 and -12 dBFS, under the effects.
// Levels: the explosion peaks at -1 dBFS and the launch at -3 dBFS; the interface sounds
// peak between -4 and -9 dBFS (dense sounds lower, so that they are about equally loud);
// the engine loop, which plays under everything, peaks at -8 dBFS. One-shots fade in and
// out over a few milliseconds so that they never click; nothing reaches full scale.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Signal = std::vector<double>;

int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
double TimeOf(int i) { return static_cast<double>(i) / kRate; }

// xorshift64*: the same noise on every platform and standard library.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  // Uniform in [-1, 1).
  double Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<double>(r >> 11) / 4503599627370496.0 - 1.0;  // 2^52
  }
  // Uniform in [0, 1).
  double Unit() { return 0.5 * (Next() + 1.0); }

 private:
  std::uint64_t state_;
};

// Two-pole resonant band-pass (constant peak gain), coefficients set per sample so its
// centre can sweep.
class BandPass {
 public:
  double Process(double x, double centre, double q) {
    const double w = kTwoPi * centre / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
    const double y = b0 * x + b2 * x2_ - a1 * y1_ - a2 * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low-pass with a cutoff that may change every sample.
class LowPass {
 public:
  double Process(double x, double cutoff) {
    const double k = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
    y_ += k * (x - y_);
    return y_;
  }

 private:
  double y_ = 0;
};

// Attack from 0 over `attack` seconds, then exponential decay with time constant `decay`.
double Strike(double t, double attack, double decay) {
  if (t < 0) return 0;
  const double rise = attack > 0 ? std::min(t / attack, 1.0) : 1.0;
  return rise * std::exp(-t / decay);
}

// Raised-cosine fade-in and fade-out at the ends of a one-shot.
void FadeEnds(Signal& s, double inSeconds, double outSeconds) {
  const int in = std::min<int>(Frames(inSeconds), static_cast<int>(s.size()));
  const int out = std::min<int>(Frames(outSeconds), static_cast<int>(s.size()));
  for (int i = 0; i < in; ++i) s[i] *= 0.5 - 0.5 * std::cos(kPi * i / in);
  for (int i = 0; i < out; ++i) s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / out);
}

void NormalisePeak(Signal& s, double peakDb) {
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::fabs(v));
  if (peak <= 0) return;
  const double gain = std::pow(10.0, peakDb / 20.0) / peak;
  for (double& v : s) v *= gain;
}

// A sine partial with exponential decay, starting at `start` seconds.
void AddPartial(Signal& s, double start, double freq, double amp, double attack, double decay) {
  for (int i = Frames(start); i < static_cast<int>(s.size()); ++i) {
    const double t = TimeOf(i) - start;
    s[i] += amp * Strike(t, attack, decay) * std::sin(kTwoPi * freq * t);
  }
}

// ---------------------------------------------------------------------------------------

Signal Explosion() {
  Signal s(Frames(1.2));
  Noise noise(0xB00Bull);
  LowPass tailA, tailB, wobble;
  double phase = 0;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    const double t = TimeOf(i);
    // Boom: a sine that drops from ~150 Hz to 55 Hz, with a touch of second harmonic.
    const double freq = 55.0 + 95.0 * std::exp(-t / 0.1);
    phase += kTwoPi * freq / kRate;
    const double boom = Strike(t, 0.002, 0.32) * (std::sin(phase) + 0.25 * std::sin(2.0 * phase));
    // Crack: a very short burst of raw noise on the attack.
    const double n = noise.Next();
    const double crack = Strike(t, 0.0005, 0.012) * n;
    // Tail: noise through a low-pass that closes from ~3 kHz to 180 Hz, with a slow
    // random flutter so that it sounds like debris rather than hiss.
    const double cutoff = 180.0 + 2800.0 * std::exp(-t / 0.14);
    const double rumble = tailB.Process(tailA.Process(n, cutoff), cutoff);
    const double flutter = 1.0 + 1.6 * wobble.Process(noise.Next(), 12.0);
    const double tail = Strike(t, 0.004, 0.38) * rumble * flutter;
    s[i] = 0.8 * boom + 0.45 * crack + 2.6 * tail;
  }
  // Gentle saturation for punch, then level and fades.
  for (double& v : s) v = std::tanh(2.0 * v) / std::tanh(2.0);
  FadeEnds(s, 0.001, 0.12);
  NormalisePeak(s, -1.0);
  return s;
}

Signal Launch() {
  Signal s(Frames(0.5));
  Noise noise(0x1A0Cull);
  BandPass whooshFilter;
  double phase = 0;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    const double t = TimeOf(i);
    // Thump of the gun: a short pitch-dropping sine.
    const double freq = 52.0 + 70.0 * std::exp(-t / 0.03);
    phase += kTwoPi * freq / kRate;
    const double thump = Strike(t, 0.001, 0.06) * std::sin(phase);
    // Whoosh: band-passed noise whose centre rises from 450 Hz to ~3 kHz.
    const double centre = 450.0 * std::pow(3000.0 / 450.0, t / 0.5);
    const double air = whooshFilter.Process(noise.Next(), centre, 1.4);
    const double whooshEnv = (1.0 - std::exp(-t / 0.035)) * std::exp(-t / 0.2);
    s[i] = 0.9 * thump + 3.0 * whooshEnv * air;
  }
  FadeEnds(s, 0.001, 0.04);
  NormalisePeak(s, -3.0);
  return s;
}

Signal EngineLoop() {
  // Length 1 s and only whole-hertz components: the signal's period is exactly the clip,
  // so the sample after the last one would be the first one again.
  Signal s(Frames(1.0));
  Noise noise(0xE61Eull);
  // Engine tone: harmonics of 30 Hz up to ~700 Hz with falling amplitudes and seeded phases.
  struct Partial {
    double freq, amp, phase;
  };
  std::vector<Partial> partials;
  for (int k = 1; k * 30 <= 720; ++k) {
    const double weight = (k % 2 == 0 ? 1.0 : 0.7) / std::pow(k, 0.85);
    partials.push_back({30.0 * k, weight, kTwoPi * noise.Unit()});
  }
  // Rumble: dense whole-hertz "noise" from 40 to 900 Hz, falling with frequency.
  for (int f = 40; f <= 900; ++f)
    partials.push_back({static_cast<double>(f), 0.22 * (0.5 + 0.5 * noise.Unit()) / std::sqrt(f / 40.0),
                        kTwoPi * noise.Unit()});
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    const double t = TimeOf(i);
    double v = 0;
    for (const Partial& p : partials) v += p.amp * std::sin(kTwoPi * p.freq * t + p.phase);
    // Chug: the cylinders' beat at 6 Hz and a slower 2 Hz sway (both whole cycles per loop).
    const double chug = 1.0 + 0.22 * std::sin(kTwoPi * 6.0 * t) + 0.08 * std::sin(kTwoPi * 2.0 * t + 1.0);
    s[i] = v * chug;
  }
  NormalisePeak(s, -8.0);
  return s;
}

Signal Button() {
  Signal s(Frames(0.06));
  Noise noise(0xB7707ull);
  AddPartial(s, 0.0, 1900.0, 0.55, 0.0004, 0.010);
  AddPartial(s, 0.0, 3700.0, 0.18, 0.0004, 0.006);
  AddPartial(s, 0.0, 620.0, 0.45, 0.0008, 0.018);
  for (int i = 0; i < static_cast<int>(s.size()); ++i) s[i] += 0.35 * Strike(TimeOf(i), 0.0002, 0.003) * noise.Next();
  FadeEnds(s, 0.0005, 0.01);
  NormalisePeak(s, -6.0);
  return s;
}

// A chime note: a bell-like stack of partials with the upper ones dying first.
void AddChimeNote(Signal& s, double start, double freq, double amp) {
  AddPartial(s, start, freq, amp * 1.00, 0.003, 0.38);
  AddPartial(s, start, freq * 2.0, amp * 0.35, 0.003, 0.20);
  AddPartial(s, start, freq * 3.0, amp * 0.12, 0.002, 0.10);
  AddPartial(s, start, freq * 4.17, amp * 0.06, 0.002, 0.05);
}

Signal Start() {
  Signal s(Frames(0.75));
  AddChimeNote(s, 0.0, 523.25, 0.8);   // C5
  AddChimeNote(s, 0.13, 783.99, 1.0);  // G5, a fifth above
  FadeEnds(s, 0.001, 0.06);
  NormalisePeak(s, -4.0);
  return s;
}

Signal Buy() {
  Signal s(Frames(0.6));
  Noise noise(0xC01Eull);
  BandPass clank;
  // "Ka": a short metallic clank, band-passed noise around 2.4 kHz and a dull knock.
  for (int i = 0; i < Frames(0.05); ++i) {
    const double t = TimeOf(i);
    s[i] += 2.5 * Strike(t, 0.0005, 0.012) * clank.Process(noise.Next(), 2400.0, 2.0);
  }
  AddPartial(s, 0.0, 1250.0, 0.35, 0.0005, 0.015);
  // "Ching": a bright bell at 0.07 s, partials at inharmonic ratios; the detuned pair
  // beats a few times a second so the ring shimmers.
  const double start = 0.07, f = 1975.5;  // B6
  AddPartial(s, start, f, 0.55, 0.001, 0.30);
  AddPartial(s, start, f + 5.0, 0.30, 0.001, 0.28);
  AddPartial(s, start, f * 1.51, 0.28, 0.001, 0.18);
  AddPartial(s, start, f * 2.0, 0.18, 0.001, 0.12);
  AddPartial(s, start, f * 2.76, 0.10, 0.001, 0.07);
  FadeEnds(s, 0.0005, 0.05);
  NormalisePeak(s, -5.0);
  return s;
}

Signal Confirm() {
  Signal s(Frames(0.2));
  double phase = 0;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    const double t = TimeOf(i);
    // Glides up a fifth, 660 Hz to 990 Hz, in the first 40 ms.
    const double freq = 660.0 + 330.0 * std::min(t / 0.04, 1.0);
    phase += kTwoPi * freq / kRate;
    s[i] = Strike(t, 0.004, 0.06) * (std::sin(phase) + 0.2 * std::sin(2.0 * phase));
  }
  FadeEnds(s, 0.002, 0.03);
  NormalisePeak(s, -5.0);
  return s;
}

Signal Denied() {
  Signal s(Frames(0.35));
  LowPass tone;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    const double t = TimeOf(i);
    // Two band-limited sawtooths 6 Hz apart: a low, rough, beating buzz.
    double v = 0;
    for (const double f : {98.0, 104.0})
      for (int k = 1; k * f < 3000.0; ++k) v += std::sin(kTwoPi * k * f * t) / k;
    const double env = std::min(t / 0.008, 1.0) * (t < 0.29 ? 1.0 : std::exp(-(t - 0.29) / 0.025));
    s[i] = env * tone.Process(v, 1400.0);
  }
  FadeEnds(s, 0.002, 0.02);
  NormalisePeak(s, -9.0);
  return s;
}


// ---------------------------------------------------------------------------------------
// Music loops. Every note is added around the loop (index modulo the length), so a note
// ringing past the end continues at the start.

void AddLoopedTone(Signal& s, double start, double freq, double amp, double attack, double decay,
                   double second = 0.0, double third = 0.0) {
  const int n = static_cast<int>(s.size());
  const int first = Frames(start);
  const int length = Frames(attack + decay * 7.0);
  for (int i = 0; i < length; ++i) {
    const double t = TimeOf(i);
    const double w = kTwoPi * freq * t;
    const double v = std::sin(w) + second * std::sin(2.0 * w) + third * std::sin(3.0 * w);
    s[static_cast<std::size_t>((first + i) % n)] += amp * Strike(t, attack, decay) * v;
  }
}

// A held chord tone: rises over `attack`, holds for `hold`, fades over `release`.
void AddLoopedPad(Signal& s, double start, double freq, double amp, double attack, double hold, double release) {
  const int n = static_cast<int>(s.size());
  const int first = Frames(start);
  const int length = Frames(attack + hold + release);
  for (int i = 0; i < length; ++i) {
    const double t = TimeOf(i);
    double env = t < attack ? t / attack : t < attack + hold ? 1.0 : 1.0 - (t - attack - hold) / release;
    env = env * env * (3.0 - 2.0 * env);  // smooth
    const double w = kTwoPi * freq * t;
    // Two slightly detuned voices and a soft octave: a warm, slowly beating pad.
    const double v = std::sin(w) + 0.6 * std::sin(w * 1.003) + 0.2 * std::sin(2.0 * w);
    s[static_cast<std::size_t>((first + i) % n)] += amp * env * v;
  }
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

Signal MenuMusic() {
  const double beat = 0.6;
  Signal s(Frames(16 * beat));
  // C, A minor, F, G: chord tones in semitones from A4.
  const int chords[4][3] = {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};
  const int bass[4] = {-33, -36, -40, -38};
  for (int bar = 0; bar < 4; ++bar) {
    const double at = bar * 4 * beat;
    for (int k = 0; k < 3; ++k) AddLoopedPad(s, at, Note(chords[bar][k]), 0.10, 0.5, 4 * beat - 0.5, 0.6);
    AddLoopedTone(s, at, Note(bass[bar]), 0.35, 0.01, 0.5, 0.3);
    AddLoopedTone(s, at + 2 * beat, Note(bass[bar] + 7), 0.25, 0.01, 0.4, 0.3);
    // Plucked arpeggio in eighths: up the chord and an octave above, then down.
    const int order[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int e = 0; e < 8; ++e) {
      const int step = order[e];
      const int semis = chords[bar][step % 3] + 12 * (step / 3) + 12;
      AddLoopedTone(s, at + e * beat / 2, Note(semis), 0.12, 0.004, 0.18, 0.25, 0.08);
    }
  }
  NormalisePeak(s, -14.0);
  return s;
}

Signal BattleMusic() {
  const double beat = 60.0 / 132.0;
  Signal s(Frames(16 * beat));
  const int n = static_cast<int>(s.size());
  Noise noise(0xBA77ull);
  // A minor, F, G, E: bass roots in semitones from A4.
  const int roots[4] = {-24, -28, -26, -29};
  for (int bar = 0; bar < 4; ++bar) {
    const double at = bar * 4 * beat;
    for (int e = 0; e < 8; ++e) {
      // Driving eighths, every other one up an octave.
      const int semis = roots[bar] - 12 + (e % 2 == 1 ? 12 : 0);
      AddLoopedTone(s, at + e * beat / 2, Note(semis), 0.30, 0.005, 0.12, 0.5, 0.3);
    }
  }
  // Drums: a falling-sine kick on every beat, a noise snare on 2 and 4, hats on the offbeats.
  for (int b = 0; b < 16; ++b) {
    const int first = Frames(b * beat);
    double phase = 0;
    for (int i = 0; i < Frames(0.25); ++i) {
      const double t = TimeOf(i);
      phase += kTwoPi * (48.0 + 90.0 * std::exp(-t / 0.03)) / kRate;
      s[static_cast<std::size_t>((first + i) % n)] += 0.9 * Strike(t, 0.001, 0.07) * std::sin(phase);
    }
    if (b % 2 == 1) {
      BandPass body;
      for (int i = 0; i < Frames(0.2); ++i) {
        const double t = TimeOf(i);
        s[static_cast<std::size_t>((first + i) % n)] += 1.4 * Strike(t, 0.001, 0.05) * body.Process(noise.Next(), 1800.0, 0.8);
      }
    }
    BandPass hat;
    const int off = Frames((b + 0.5) * beat);
    for (int i = 0; i < Frames(0.05); ++i)
      s[static_cast<std::size_t>((off + i) % n)] += 0.6 * Strike(TimeOf(i), 0.0005, 0.012) * hat.Process(noise.Next(), 8000.0, 1.5);
  }
  // A short lead motif over the first and third bars, answered a step lower.
  const int motif[6] = {0, 3, 7, 5, 3, 2};
  for (int bar : {0, 2}) {
    const double at = bar * 4 * beat;
    for (int k = 0; k < 6; ++k)
      AddLoopedTone(s, at + k * beat / 2, Note(motif[k] + (bar == 2 ? -2 : 0)), 0.16, 0.006, 0.15, 0.4, 0.2);
  }
  NormalisePeak(s, -12.0);
  return s;
}

// ---------------------------------------------------------------------------------------

void PutLittleEndian(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& path, const Signal& s) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
  out.write("RIFF", 4);
  PutLittleEndian(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLittleEndian(out, 16, 4);         // fmt chunk size
  PutLittleEndian(out, 1, 2);          // PCM
  PutLittleEndian(out, 1, 2);          // mono
  PutLittleEndian(out, kRate, 4);      // sample rate
  PutLittleEndian(out, kRate * 2, 4);  // byte rate
  PutLittleEndian(out, 2, 2);          // block align
  PutLittleEndian(out, 16, 2);         // bits per sample
  out.write("data", 4);
  PutLittleEndian(out, dataBytes, 4);
  for (double v : s) {
    const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    PutLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(q)) & 0xFFFF, 2);
  }
  return static_cast<bool>(out);
}

double Db(double v) { return v > 0 ? 20.0 * std::log10(v) : -200.0; }

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/sounds";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  const struct {
    const char* name;
    Signal (*make)();
  } sounds[] = {
      {"explosion", Explosion}, {"launch", Launch},   {"engine_loop", EngineLoop}, {"button", Button},
      {"start", Start},         {"buy", Buy},         {"confirm", Confirm},        {"denied", Denied},
      {"menu_music", MenuMusic}, {"battle_music", BattleMusic},
  };
  int failures = 0;
  for (const auto& sound : sounds) {
    const Signal s = sound.make();
    double peak = 0, sum = 0;
    for (double v : s) {
      peak = std::max(peak, std::fabs(v));
      sum += v * v;
    }
    const auto path = dir / (std::string(sound.name) + ".wav");
    if (!WriteWav(path, s)) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", path.string().c_str());
      ++failures;
      continue;
    }
    std::printf("%-12s %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS\n", sound.name, TimeOf(static_cast<int>(s.size())),
                Db(peak), Db(std::sqrt(sum / static_cast<double>(s.size()))));
  }
  return failures == 0 ? 0 : 1;
}
