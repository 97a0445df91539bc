// Voices on the silent device: what plays, for how long, and how loud the mix is.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The frame counts below rest on a rate of 44100: 0.25 s is 11025 frames and one kFrame is 735.
constexpr int kRate = AudioDevice::kSampleRate;
constexpr float kFrame = 1.0f / 60.0f;

// A clip holding one constant value: at pitch 1 the mix's peak is exactly value × gain.
AudioClip ConstantClip(float seconds, float value = 0.5f, int rate = kRate) {
  // Rounded, not truncated: a float product that lands just under a whole number would lose a
  // frame, and some tests count clip lengths to the frame.
  return AudioClip::FromSamples("constant", rate, 1,
                                std::vector<float>(static_cast<std::size_t>(std::lround(seconds * rate)), value));
}

class AudioPlaybackTest : public ::testing::Test {
 protected:
  // Passing true asks for the headless device, which mixes only when a test calls Advance. This
  // makes the timing repeatable.
  std::unique_ptr<AudioDevice> device = AudioDevice::Open(true);
};

TEST_F(AudioPlaybackTest, HeadlessDeviceIsSilentAndMixesNothingByItself) {
  ASSERT_TRUE(device->IsSilent());
  device->Advance(kFrame);
  EXPECT_EQ(device->LastPeak(), 0.0f);
  // 44100 / 60 = 735. Frames are counted even when no voice is there to be mixed.
  EXPECT_EQ(device->MixedFrames(), 735);
  EXPECT_EQ(device->ActiveVoiceCount(), 0);
}

TEST_F(AudioPlaybackTest, OneShotIsMixedForItsClipLengthThenSilence) {
  const AudioClip clip = ConstantClip(0.5f);
  AudioVoice voice = device->PlayOneShot(clip);
  ASSERT_TRUE(voice.IsPlaying());

  // 0.49 s of game frames: still playing, heard at full level.
  for (int i = 0; i < 29; ++i) device->Advance(kFrame);
  // The 29 frames above make 0.4833 s, and this adds the rest up to 0.49 s.
  device->Advance(0.49f - 29 * kFrame);
  EXPECT_TRUE(voice.IsPlaying());
  EXPECT_FLOAT_EQ(device->LastPeak(), 0.5f);
  EXPECT_NEAR(voice.Time(), 0.49, 1e-3);

  // The remaining 10 ms end it, within that same Advance.
  device->Advance(0.0101f);
  EXPECT_FALSE(voice.IsPlaying());
  EXPECT_FLOAT_EQ(device->LastPeak(), 0.5f) << "its last samples were still mixed";
  EXPECT_EQ(device->ActiveVoiceCount(), 0);

  device->Advance(0.1f);
  EXPECT_EQ(device->LastPeak(), 0.0f);
}

TEST_F(AudioPlaybackTest, OneShotLastsExactlyItsFrames) {
  const AudioClip clip = ConstantClip(0.25f);  // 11025 frames
  AudioVoice voice = device->PlayOneShot(clip);
  // Stops one frame short of the 11025. The single frame that follows must end the voice within
  // its own Advance, not in the one after.
  device->Advance(11024.0f / kRate);
  EXPECT_TRUE(voice.IsPlaying());
  device->Advance(1.0f / kRate);
  EXPECT_FALSE(voice.IsPlaying());
}

TEST_F(AudioPlaybackTest, LoopedVoiceKeepsPlayingUntilStopped) {
  const AudioClip clip = ConstantClip(0.1f);
  PlaySettings loop;
  loop.loop = true;
  AudioVoice voice = device->Play(clip, loop);
  for (int i = 0; i < 120; ++i) device->Advance(kFrame);  // 2 s, twenty passes
  EXPECT_TRUE(voice.IsPlaying());
  EXPECT_FLOAT_EQ(device->LastPeak(), 0.5f);
  // 120 steps of 735 frames are 88200, exactly 20 passes of 4410. The position must therefore wrap
  // as soon as it reaches the end, and not read 0.1.
  EXPECT_NEAR(voice.Time(), 0.0, 1e-3) << "2 s is a whole number of passes";

  voice.Stop();
  EXPECT_FALSE(voice.IsPlaying()) << "a stopped voice reports so at once";
  device->Advance(kFrame);  // the short fade-out
  // The handle reports the stop at once, but the voice keeps its place in the mixer until the fade
  // has been mixed. The peak is checked one Advance later, as this block still contains the fade.
  EXPECT_EQ(device->ActiveVoiceCount(), 0);
  device->Advance(kFrame);
  EXPECT_EQ(device->LastPeak(), 0.0f);
}

TEST_F(AudioPlaybackTest, VolumeScalesTheMixAndZeroIsSilent) {
  struct Case {
    float volume, peak;
  };
  // The expected peak is 0.5 times the volume. The 1.5 case shows that a volume above 1 amplifies
  // and is not cut back to 1.
  const Case cases[] = {{1.0f, 0.5f}, {0.5f, 0.25f}, {0.0f, 0.0f}, {1.5f, 0.75f}};
  for (const Case& c : cases) {
    // The clip is a temporary that is gone after this statement, so the voice has to keep the
    // samples alive by itself.
    AudioVoice voice = device->PlayOneShot(ConstantClip(1.0f), c.volume);
    device->Advance(kFrame);
    EXPECT_TRUE(voice.IsPlaying()) << "a silent voice still plays";
    EXPECT_NEAR(device->LastPeak(), c.peak, 1e-6f) << c.volume;
    // Nothing of this voice may reach the next case: a tail at 0.5 on top of the next 0.25 would
    // spoil its peak.
    device->StopAll();
    EXPECT_FALSE(voice.IsPlaying());
  }
}

TEST_F(AudioPlaybackTest, VolumeFollowsChangesWhilePlaying) {
  // The tank's engine loop: its volume tracks the joystick every frame.
  PlaySettings loop;
  loop.loop = true;
  AudioVoice engineLoop = device->Play(ConstantClip(1.0f), loop);
  for (const float v : {0.25f, 0.0f, 0.8f, 1.0f}) {
    engineLoop.SetVolume(v);
    // Volume() returns the requested value at once, while the level in the mix only gets there
    // over the ramp.
    EXPECT_EQ(engineLoop.Volume(), v);
    device->Advance(kFrame);  // changes are ramped within this block
    // The peak is read from this second block. The first one still holds the start of the ramp, so
    // going from 1.0 to 0.25 would show a peak near the old 0.5.
    device->Advance(kFrame);
    EXPECT_NEAR(device->LastPeak(), 0.5f * v, 1e-6f) << v;
  }
  EXPECT_TRUE(engineLoop.IsPlaying());
}

TEST_F(AudioPlaybackTest, MixerGroupGainAppliesToItsVoices) {
  AudioMixer& mixer = device->Mixer();
  const AudioGroupId sfx = *mixer.AddGroup("SFX");
  ASSERT_TRUE(mixer.ExposeParameter("SFXVolume", "SFX"));
  AudioVoice inSfx = device->PlayOneShot(ConstantClip(2.0f), 1.0f, sfx);

  ASSERT_TRUE(mixer.SetFloat("SFXVolume", -6.0206f));
  device->Advance(kFrame);
  device->Advance(kFrame);
  EXPECT_NEAR(device->LastPeak(), 0.25f, 1e-4f);

  ASSERT_TRUE(mixer.SetFloat("SFXVolume", -80.0f));  // the settings switch turned off
  device->Advance(kFrame);
  device->Advance(kFrame);
  EXPECT_EQ(device->LastPeak(), 0.0f);
  // A group gain of 0 does not end its voices. They keep running, so they can be heard again when
  // the group is turned up.
  EXPECT_TRUE(inSfx.IsPlaying());

  // A voice in another group is not affected.
  device->PlayOneShot(ConstantClip(1.0f, 0.3f));
  device->Advance(kFrame);
  EXPECT_FLOAT_EQ(device->LastPeak(), 0.3f);
}

TEST_F(AudioPlaybackTest, PitchChangesDurationAndClipRateIsRespected) {
  struct Case {
    float pitch;
    int clipRate;
    float heardSeconds;  // how long a 0.5 s clip plays
  };
  // The time heard is the clip's 0.5 s divided by the pitch. The 22050 clip has half as many
  // samples but is stepped through at half the speed, so it still lasts 0.5 s.
  const Case cases[] = {{1.0f, kRate, 0.5f}, {2.0f, kRate, 0.25f}, {0.5f, kRate, 1.0f}, {1.0f, 22050, 0.5f}};
  for (const Case& c : cases) {
    PlaySettings settings;
    settings.pitch = c.pitch;
    AudioVoice voice = device->Play(ConstantClip(0.5f, 0.5f, c.clipRate), settings);
    device->Advance(c.heardSeconds - 0.01f);
    EXPECT_TRUE(voice.IsPlaying()) << c.pitch << " " << c.clipRate;
    // Goes 1 ms past the expected end. Together with the check 10 ms before it, this pins the
    // duration down without relying on exact float sums.
    device->Advance(0.011f);
    EXPECT_FALSE(voice.IsPlaying()) << c.pitch << " " << c.clipRate;
  }
}

TEST_F(AudioPlaybackTest, OverlappingOneShotsAddUpAndTheMixIsLimited) {
  const AudioClip clip = ConstantClip(1.0f, 0.2f);
  device->PlayOneShot(clip);
  device->PlayOneShot(clip);
  device->Advance(kFrame);
  EXPECT_NEAR(device->LastPeak(), 0.4f, 1e-6f);
  for (int i = 0; i < 6; ++i) device->PlayOneShot(clip);
  device->Advance(kFrame);
  EXPECT_EQ(device->ActiveVoiceCount(), 8);
  EXPECT_FLOAT_EQ(device->LastPeak(), VoiceMixer::kLimiterCeiling) << "1.6 is held at the limiter's ceiling";
}

TEST_F(AudioPlaybackTest, EmptyClipPlaysNothing) {
  // A clip without samples gives an invalid handle, not a voice that ends at once, so no place in
  // the mixer is used.
  AudioVoice voice = device->PlayOneShot(AudioClip());
  EXPECT_FALSE(voice.IsValid());
  EXPECT_FALSE(voice.IsPlaying());
  voice.SetVolume(1.0f);  // harmless on a handle to nothing
  voice.Stop();
  device->Advance(kFrame);
  EXPECT_EQ(device->ActiveVoiceCount(), 0);
  EXPECT_EQ(device->LastPeak(), 0.0f);
}

TEST_F(AudioPlaybackTest, TooManyVoicesAreRefusedWithAWarning) {
  const AudioClip clip = ConstantClip(1.0f, 0.001f);
  // No Advance runs in between, so none of the 1 s clips can end and free a place before the limit
  // is reached.
  for (int i = 0; i < VoiceMixer::kMaxVoices; ++i) ASSERT_TRUE(device->PlayOneShot(clip).IsPlaying());
  // Opened only after the places are filled, so the one warning counted must come from the refused
  // call.
  LogCapture log;
  EXPECT_FALSE(device->PlayOneShot(clip).IsPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(device->ActiveVoiceCount(), VoiceMixer::kMaxVoices);
}

TEST_F(AudioPlaybackTest, HandlesOutliveTheDevice) {
  PlaySettings loop;
  loop.loop = true;
  AudioVoice voice = device->Play(ConstantClip(1.0f), loop);
  ASSERT_TRUE(voice.IsPlaying());
  // The voice's mixer goes away with the device. The handle must notice this and turn its calls
  // into no-ops instead of reaching into freed memory.
  device.reset();
  EXPECT_FALSE(voice.IsPlaying());
  voice.SetVolume(0.5f);
  voice.Stop();
}

TEST(VoiceMixer, MonoGoesToBothSidesStereoKeepsItsSides) {
  AudioMixer groups;
  VoiceMixer mixer(kRate, groups);
  mixer.Start(AudioClip::FromSamples("mono", kRate, 1, {0.25f, 0.25f, 0.25f, 0.25f}), {});
  mixer.Start(AudioClip::FromSamples("stereo", kRate, 2, {0.5f, -0.5f, 0.5f, -0.5f}), {});
  // Four frames of interleaved left and right samples. The 9.0 filling shows that Mix overwrites
  // the buffer and does not add to what is there.
  std::vector<float> out(8, 9.0f);
  mixer.Mix(out.data(), 4);
  // Left is 0.25 + 0.5 and right is 0.25 - 0.5. The stereo clip's four values are only two frames,
  // so from out[4] on the mono clip is alone.
  EXPECT_EQ(out[0], 0.75f);
  EXPECT_EQ(out[1], -0.25f);
  EXPECT_EQ(out[2], 0.75f);
  EXPECT_EQ(out[3], -0.25f);
  EXPECT_EQ(out[4], 0.25f) << "the stereo clip has ended, the mono one plays on";
  EXPECT_EQ(out[5], 0.25f);
  // The peak covers the whole block, not just its last frame, which is down to 0.25.
  EXPECT_EQ(mixer.LastPeak(), 0.75f);
}

TEST(VoiceMixer, HalfPitchInterpolatesBetweenSamples) {
  AudioMixer groups;
  VoiceMixer mixer(kRate, groups);
  PlaySettings slow;
  slow.pitch = 0.5f;
  mixer.Start(AudioClip::FromSamples("ramp", kRate, 1, {0.0f, 0.4f, 0.8f}), slow);
  std::vector<float> out(12);
  mixer.Mix(out.data(), 6);
  // Half pitch moves 0.5 samples per output frame: position 1.5 lies midway between 0.4 and 0.8
  // and gives 0.6. Position 2.5 has no following sample to blend with, so the last value is held.
  // Three samples thus fill six frames and the voice ends.
  const float expected[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.8f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[2 * i], expected[i], 1e-6f) << i;
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(VoiceMixer, VolumeChangeIsRampedOverAFewMilliseconds) {
  AudioMixer groups;
  VoiceMixer mixer(kRate, groups);
  PlaySettings loop;
  loop.loop = true;
  // Half scale: under the limiter's ceiling, so the mix is the voice alone.
  AudioVoice voice = mixer.Start(AudioClip::FromSamples("dc", kRate, 1, std::vector<float>(100, 0.5f)), loop);
  std::vector<float> out(2 * 1024);
  mixer.Mix(out.data(), 1024);
  voice.SetVolume(0.0f);
  mixer.Mix(out.data(), 1024);
  // A click-free step down: no jump larger than one ramp step, reaching 0 after the ramp.
  float previous = 0.5f;
  for (int f = 0; f < 1024; ++f) {
    EXPECT_LE(previous - out[2 * f], 0.5f / VoiceMixer::kRampFrames + 1e-6f) << f;
    previous = out[2 * f];
  }
  EXPECT_EQ(out[2 * VoiceMixer::kRampFrames - 2], 0.0f);
  EXPECT_GT(out[2 * (VoiceMixer::kRampFrames / 2)], 0.0f);
}

TEST(AudioDeviceOpen, FallsBackToTheSilentDeviceWhenSoundCannotOpen) {
  // Overrides SDL_AUDIODRIVER from the environment too (the test script sets "dummy").
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  LogCapture log;
  auto device = AudioDevice::Open(false);
  // Hints are global to the process, so the override is removed before other tests open a device.
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  // Open does not return null when sound fails. Callers get a silent device and a warning instead.
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->IsSilent());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("playing silently"));
  // It works like the headless device.
  device->PlayOneShot(ConstantClip(0.1f));
  device->Advance(kFrame);
  EXPECT_FLOAT_EQ(device->LastPeak(), 0.5f);
}

TEST(AudioDeviceOpen, SoundOutputMixesOnTheAudioThread) {
  // SDL's dummy driver consumes audio in real time without hardware, so the callback path
  // runs here too. Nothing is timed: the test only drives it while the thread mixes.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  auto device = AudioDevice::Open(false);
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  // Without the dummy driver Open falls back to the silent device, which has no audio thread to
  // test.
  if (device->IsSilent()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  PlaySettings loop;
  loop.loop = true;
  AudioVoice voice = device->Play(ConstantClip(0.2f), loop);
  const AudioClip blip = ConstantClip(0.01f, 0.1f);
  for (int i = 0; i < 200; ++i) {
    // These calls come from the test's thread while SDL's thread may be mixing the same voices, so
    // both sides have to work at the same time.
    voice.SetVolume(static_cast<float>(i % 10) / 10.0f);
    if (i % 20 == 0) device->PlayOneShot(blip);
    device->Advance(kFrame);  // no effect on real output
  }
  // On real output Advance mixes nothing and the callback does the work, so the 200 calls above
  // leave this count at 0.
  EXPECT_EQ(device->MixedFrames(), 0);
  EXPECT_TRUE(voice.IsPlaying());
  device->StopAll();
  EXPECT_FALSE(voice.IsPlaying());
  // Closes the device while the voice handle still exists. Left to scope exit, the handle would be
  // destroyed first.
  device.reset();
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(AudioPlaybackTest, ManyExplosionsAtOnceStayBelowFullScale) {
  // Twenty explosions at once (each a loud clip near full scale) would sum far past full
  // scale: the limiter holds the mix under its ceiling in every block, and a single quiet
  // voice afterwards comes back untouched once the limiter has recovered.
  std::vector<float> boom(static_cast<std::size_t>(kRate / 2));
  for (std::size_t i = 0; i < boom.size(); ++i) boom[i] = 0.89f * std::sin(0.05f * static_cast<float>(i));
  const AudioClip clip = AudioClip::FromSamples("boom", kRate, 1, boom);
  for (int i = 0; i < 20; ++i) device->PlayOneShot(clip);
  float loudest = 0;
  for (int f = 0; f < 30; ++f) {
    device->Advance(kFrame);
    loudest = std::max(loudest, device->LastPeak());
  }
  EXPECT_LE(loudest, VoiceMixer::kLimiterCeiling);
  EXPECT_GT(loudest, 0.8f) << "still loud";
  device->Advance(1.0f);
  AudioVoice quiet = device->PlayOneShot(ConstantClip(1.0f, 0.5f));
  device->Advance(kFrame);
  EXPECT_NEAR(device->LastPeak(), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace engine
