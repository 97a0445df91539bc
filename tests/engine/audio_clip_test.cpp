// Loading clips from WAV and OGG files, broken files, and the game's generated sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A scratch folder for files that tests write, removed afterwards.
class AudioClipFiles : public ::testing::Test {
 protected:
  // The test's name is part of the folder's name, so tests of this fixture running side by side in
  // separate processes do not delete each other's files.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cratered_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Binary mode matters on Windows, where text mode would turn each byte 0x0A into two. The
  // temporary stream closes at the end of its statement, so the file is complete before the path
  // is returned. A file of the same name is overwritten.
  std::string WriteBytes(const std::string& name, const std::string& bytes) {
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // A 16-bit PCM WAV file of `frames` frames whose every sample is `value`.
  std::string WriteWav(const std::string& name, int rate, int channels, int frames, std::int16_t value,
                       std::uint16_t formatTag = 1) {
    std::string b;
    // Writes the lowest byte first, as RIFF files store numbers: put(16, 4) gives the bytes 10 00
    // 00 00 in hex.
    auto put = [&b](std::uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // Two bytes a sample: 4410 mono frames make 8820 bytes. With zero channels this is 0 and the
    // file ends after its header.
    const std::uint32_t data = static_cast<std::uint32_t>(frames * channels * 2);
    b += "RIFF";
    // The RIFF size leaves out its own 8 leading bytes. The 36 are "WAVE" (4), the whole format
    // chunk (8 + 16) and the data chunk's header (8).
    put(36 + data, 4);
    b += "WAVEfmt ";
    put(16, 4);
    put(formatTag, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, and on the next line bytes per frame; both must agree with the rate,
    // channels and sample size around them.
    put(static_cast<std::uint32_t>(rate * channels * 2), 4);
    put(static_cast<std::uint32_t>(channels * 2), 2);
    put(16, 2);
    b += "data";
    put(data, 4);
    // Going through uint16_t keeps the bit pattern of a negative value, whose low two bytes are
    // then written.
    for (int i = 0; i < frames * channels; ++i) put(static_cast<std::uint16_t>(value), 2);
    return WriteBytes(name, b);
  }

  fs::path dir;
};

TEST_F(AudioClipFiles, MissingFileLogsAnErrorAndPlaysNothing) {
  LogCapture log;
  const AudioClip clip = AudioClip::Load((dir / "boom.wav").string());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("boom.wav"));
  // The name is the file's name without folder or extension, and it is set even when loading
  // fails.
  EXPECT_EQ(clip.Name(), "boom");
  EXPECT_TRUE(clip.IsEmpty());
  EXPECT_EQ(clip.Length(), 0.0f);

  auto device = AudioDevice::Open(true);
  // Playing an empty clip is allowed: it returns a voice that is not playing and takes up no place
  // among the active ones.
  EXPECT_FALSE(device->PlayOneShot(clip).IsPlaying());
  device->Advance(0.1f);
  EXPECT_EQ(device->ActiveVoiceCount(), 0);
  EXPECT_EQ(device->LastPeak(), 0.0f);
}

TEST_F(AudioClipFiles, BrokenFilesLogAnErrorAndGiveASilentClip) {
  // Each file fails at a different point: no bytes, no RIFF mark, a header cut off at the format
  // chunk, an unknown encoding, zero channels, and an Ogg mark followed by junk. The truncated one
  // passes its length of 16 because it contains zero bytes, at which a plain C string would end.
  const std::string paths[] = {
      WriteBytes("empty.wav", ""),
      WriteBytes("text.wav", "this is not a sound"),
      WriteBytes("truncated.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16)),
      WriteWav("unknown_encoding.wav", 44100, 1, 100, 1000, 0x5555),
      WriteWav("no_channels.wav", 44100, 0, 100, 1000),
      WriteBytes("garbage.ogg", std::string("OggS") + std::string(200, '\x7f')),
  };
  for (const std::string& path : paths) {
    // A fresh capture for each file, so the count of one error holds for each and not just for the
    // sum.
    LogCapture log;
    const AudioClip clip = AudioClip::Load(path);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << path;
    EXPECT_TRUE(clip.IsEmpty()) << path;
    EXPECT_EQ(clip.Length(), 0.0f) << path;
  }
  LogCapture log;
  EXPECT_TRUE(AudioClip::Load(dir.string()).IsEmpty()) << "a folder is not a sound";
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(AudioClipFiles, WavIsDecodedToFloatAtTheMixRate) {
  struct Case {
    int rate, channels, frames, loadedChannels;
  };
  // In each case frames is a tenth of the rate, so all last 0.1 s. The four-channel file is loaded
  // as stereo.
  const Case cases[] = {{44100, 1, 4410, 1}, {44100, 2, 4410, 2}, {22050, 1, 2205, 1}, {48000, 1, 4800, 1},
                        {44100, 4, 4410, 2}};
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " ch";
    LogCapture log;
    const AudioClip clip = AudioClip::Load(WriteWav("tone.wav", c.rate, c.channels, c.frames, 16384));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << label;
    EXPECT_EQ(clip.Name(), "tone");
    EXPECT_EQ(clip.SampleRate(), 44100) << label;
    EXPECT_EQ(clip.Channels(), c.loadedChannels) << label;
    EXPECT_NEAR(clip.Length(), 0.1f, 0.002f) << label;
    if (c.rate == 44100) {
      EXPECT_EQ(clip.FrameCount(), c.frames) << label << ": same rate keeps every frame";
    }
    // The exact peak is checked only where samples pass through unchanged. Resampling or folding
    // four channels into two may shift it, so those cases get just the loose bound below.
    if (c.rate == 44100 && c.channels <= 2) {
      EXPECT_EQ(clip.Peak(), 0.5f) << label << ": 16384 of 32768 is exactly half scale";
    }
    EXPECT_GT(clip.Peak(), 0.2f) << label;
  }
}

TEST_F(AudioClipFiles, ClipsLoadAtAnotherRateWhenAsked) {
  // The second argument replaces the default rate of 44100. One second of sound becomes about
  // 48000 frames, with 48 frames, or 1 ms, of leeway.
  const AudioClip clip = AudioClip::Load(WriteWav("tone.wav", 44100, 1, 44100, 1000), 48000);
  EXPECT_EQ(clip.SampleRate(), 48000);
  EXPECT_NEAR(clip.FrameCount(), 48000, 48);
}

TEST(AudioClip, OggVorbisIsDecoded) {
  // 0.25 s at 48 kHz: a 440 Hz tone at half scale on the left, silence on the right.
  LogCapture log;
  const AudioClip clip = AudioClip::Load(CRATERED_SOURCE_DIR "/tests/engine/data/audio/tone_48k_stereo.ogg");
  ASSERT_EQ(log.Count(LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0].message);
  EXPECT_EQ(clip.Name(), "tone_48k_stereo");
  EXPECT_EQ(clip.SampleRate(), 44100);
  EXPECT_EQ(clip.Channels(), 2);
  EXPECT_NEAR(clip.Length(), 0.25f, 0.005f);
  float left = 0, right = 0;
  const auto s = clip.Samples();
  // Samples are interleaved, left then right, so the loop goes by pairs and stops before an
  // incomplete one.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    left = std::max(left, std::fabs(s[i]));
    right = std::max(right, std::fabs(s[i + 1]));
  }
  // Vorbis is lossy and the clip is also resampled from 48000 to 44100, so neither channel can be
  // expected to match exactly.
  EXPECT_NEAR(left, 0.5f, 0.05f);
  EXPECT_LT(right, 0.02f);
}

TEST(AudioClip, FromSamplesRejectsBadLayoutsAndCleansValues) {
  LogCapture log;
  // Three samples do not fill whole stereo frames, a rate of 0 gives no length, and six channels
  // are too many. Each gives an empty clip and one error.
  EXPECT_TRUE(AudioClip::FromSamples("odd", 44100, 2, {0.1f, 0.2f, 0.3f}).IsEmpty());
  EXPECT_TRUE(AudioClip::FromSamples("rate", 0, 1, {0.1f}).IsEmpty());
  EXPECT_TRUE(AudioClip::FromSamples("surround", 44100, 6, std::vector<float>(6)).IsEmpty());
  EXPECT_EQ(log.Count(LogLevel::Error), 3);

  // Values outside -1 to 1 are clamped and NaN becomes 0, while the one in range is kept as it is.
  // A NaN let through would spread to whatever it is mixed with.
  const AudioClip clip = AudioClip::FromSamples("wild", 44100, 1, {2.0f, -3.0f, NAN, 0.25f});
  ASSERT_EQ(clip.FrameCount(), 4);
  EXPECT_EQ(clip.Samples()[0], 1.0f);
  EXPECT_EQ(clip.Samples()[1], -1.0f);
  EXPECT_EQ(clip.Samples()[2], 0.0f);
  EXPECT_EQ(clip.Samples()[3], 0.25f);
  EXPECT_NEAR(clip.Length(), 4.0f / 44100.0f, 1e-9f);
}

// The generated sounds under assets/sounds.
AudioClip LoadGameSound(const std::string& name) {
  return AudioClip::Load(std::string(CRATERED_ASSET_DIR "/sounds/") + name + ".wav");
}

TEST(GameSounds, LoadCleanlyWithTheirLengths) {
  const struct {
    const char* name;
    float seconds;
  } sounds[] = {{"explosion", 1.2f}, {"launch", 0.5f}, {"engine_loop", 1.0f}, {"button", 0.06f},
                {"start", 0.75f},    {"buy", 0.6f},    {"confirm", 0.2f},     {"denied", 0.35f}};
  // Filled in by the first entry of the table. The explosion must stay first, since the other
  // sounds are compared with this value and would fail against 0.
  float explosionPeak = 0;
  for (const auto& sound : sounds) {
    LogCapture log;
    const AudioClip clip = LoadGameSound(sound.name);
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << sound.name;
    EXPECT_EQ(clip.Name(), sound.name);
    EXPECT_EQ(clip.Channels(), 1) << sound.name;
    EXPECT_NEAR(clip.Length(), sound.seconds, 0.001f) << sound.name;
    // Audible, and never at full scale (no clipped samples).
    EXPECT_GT(clip.Peak(), 0.2f) << sound.name;
    EXPECT_LT(clip.Peak(), 0.95f) << sound.name;
    if (std::string(sound.name) == "explosion") explosionPeak = clip.Peak();
    else EXPECT_LT(clip.Peak(), explosionPeak) << sound.name << " is not louder than the explosion";
    // The engine loop is left out because it has to run on from its end to its start; the next
    // test checks that join.
    if (std::string(sound.name) != "engine_loop") {
      // One-shots fade in and out, so starting or ending them does not click.
      const auto s = clip.Samples();
      EXPECT_LT(std::fabs(s.front()), 0.01f) << sound.name;
      EXPECT_LT(std::fabs(s.back()), 0.01f) << sound.name;
    }
  }
}

TEST(GameSounds, EngineLoopJoinsItsEndToItsStart) {
  const AudioClip clip = LoadGameSound("engine_loop");
  const auto s = clip.Samples();
  // Makes sure there is something to measure: front and back below must not be called on an empty
  // clip, and the two windows need samples.
  ASSERT_GT(s.size(), 1000u);
  // Looping jumps from the last sample to the first: that step must be no larger than the
  // steps inside the clip, or every pass would click.
  float largestStep = 0;
  for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
  const float seam = std::fabs(s.front() - s.back());
  EXPECT_LT(seam, 0.02f);
  EXPECT_LE(seam, largestStep);
  // And it is a steady rumble, not a sound that fades: its first and last 50 ms are about
  // equally loud.
  auto rms = [&](std::size_t from, std::size_t count) {
    // Summed in double, so that thousands of small squares do not lose precision.
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count));
  };
  // 50 ms at 44100 samples a second. The ratio of the two loudnesses may lie between 0.5 and 1.5.
  const std::size_t window = 2205;
  EXPECT_NEAR(rms(0, window) / rms(s.size() - window, window), 1.0, 0.5);
}

TEST(GameSounds, EngineLoopMixesWithoutASeam) {
  const AudioClip clip = LoadGameSound("engine_loop");
  float largestStep = 0;
  const auto s = clip.Samples();
  for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));

  // Mix three passes as the sound card would, in blocks, and look at every step of the
  // output, including the two joins.
  AudioMixer groups;
  VoiceMixer mixer(AudioDevice::kSampleRate, groups);
  PlaySettings loop;
  loop.loop = true;
  AudioVoice voice = mixer.Start(clip, loop);
  // The mixer writes stereo, two floats a frame, while the clip is mono, so s.size() is also its
  // number of frames.
  std::vector<float> out(2 * 3 * s.size());
  for (std::size_t done = 0; done < s.size() * 3; done += AudioDevice::kBlockFrames) {
    // The last block is cut short where three passes are not a whole number of blocks; a full one
    // would write past the end of out.
    const int frames = static_cast<int>(std::min<std::size_t>(AudioDevice::kBlockFrames, 3 * s.size() - done));
    mixer.Mix(out.data() + 2 * done, frames);
  }
  EXPECT_TRUE(voice.IsPlaying());
  float largestMixedStep = 0;
  // Compares each left sample with the left sample one frame earlier, two floats back.
  for (std::size_t f = 1; f < 3 * s.size(); ++f)
    largestMixedStep = std::max(largestMixedStep, std::fabs(out[2 * f] - out[2 * f - 2]));
  // The clip's own largest step is the yardstick, with a small margin for float rounding; a click
  // at either join would exceed it.
  EXPECT_LE(largestMixedStep, largestStep + 1e-6f);
  EXPECT_EQ(out[2 * s.size()], s[0]) << "the second pass starts on the first sample again";
}

TEST(GameSounds, TheMusicLoopsJoinWithoutASeamAndSitUnderTheEffects) {
  const struct {
    const char* name;
    float seconds;
  } loops[] = {{"menu_music", 9.6f}, {"battle_music", 16 * 60.0f / 132.0f}};
  // The explosion's peak is the measure of loudness for both loops: music has to stay below half
  // of it.
  const float explosionPeak = LoadGameSound("explosion").Peak();
  for (const auto& loop : loops) {
    LogCapture log;
    const AudioClip clip = LoadGameSound(loop.name);
    // Stops here if loading failed, because front and back are called on the samples further down.
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << loop.name;
    EXPECT_NEAR(clip.Length(), loop.seconds, 0.001f) << loop.name;
    EXPECT_GT(clip.Peak(), 0.1f) << loop.name;
    EXPECT_LT(clip.Peak(), explosionPeak * 0.5f) << loop.name << " plays under the effects";
    // The step from the last sample back to the first is no bigger than the steps inside
    // the loop: played round and round, it never clicks.
    const auto s = clip.Samples();
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep) << loop.name;
  }
}

}  // namespace
}  // namespace engine
