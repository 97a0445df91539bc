// Audio sources on the silent device: playing, looping, one-shots, volume following,
// and the mixer asset's exposed parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"

using namespace engine;

namespace {

const std::string kMixerPath = std::string(CRATERED_SOURCE_DIR) + "/tests/engine/data/audio/TestMixer.json";

// A clip of one constant value: the mix's peak is that value times the gains.
Ref<SoundClip> Constant(float seconds, float value = 0.5f) {
  return Ref<SoundClip>(SoundClip::Make(AudioClip::FromSamples(
      "constant", AudioDevice::kSampleRate, 1, std::vector<float>(static_cast<size_t>(seconds * AudioDevice::kSampleRate), value))));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    audio_ = engine_->AddModule(std::make_unique<AudioModule>(true, kMixerPath));
  }
  void TearDown() override { engine_.reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(1.0f / 60);
  }
  AudioSource* Source(Ref<SoundClip> clip, bool loop = false, const std::string& group = "") {
    auto* s = CreateObject("Speaker")->Add<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    s->mixerGroup = group;
    return s;
  }
  float Peak() const { return audio_->device().LastPeak(); }

  std::unique_ptr<Engine> engine_;
  AudioModule* audio_ = nullptr;
};

TEST_F(AudioSourceTest, LoopKeepsPlayingAndFollowsTheVolumeField) {
  AudioSource* engineSound = Source(Constant(0.1f), true);
  engineSound->Play();
  Frames(2);
  EXPECT_FLOAT_EQ(Peak(), 0.5f);
  // Like a tank's engine: the volume follows the speed input every frame.
  engineSound->volume = 0.25f;
  Frames(2);
  EXPECT_NEAR(Peak(), 0.125f, 1e-4f);
  Frames(120);  // 2 s of a 0.1 s loop
  EXPECT_TRUE(engineSound->isPlaying());
  EXPECT_NEAR(Peak(), 0.125f, 1e-4f);
  engineSound->volume = 0;
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);
  EXPECT_TRUE(engineSound->isPlaying()) << "silent, not stopped";

  engineSound->Stop();
  EXPECT_FALSE(engineSound->isPlaying());
  Frames(2);
  EXPECT_EQ(audio_->device().ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, OnceClipEndsAndOneShotsOverlapUntilDisabled) {
  AudioSource* s = Source(Constant(0.1f));
  s->Play();
  Frames(3);
  EXPECT_TRUE(s->isPlaying());
  Frames(4);  // past 0.1 s
  EXPECT_FALSE(s->isPlaying());

  Ref<SoundClip> boom = Constant(1.0f, 0.2f);
  s->PlayOneShot(boom);
  s->PlayOneShot(boom, 0.5f);
  s->Play();
  Frames(1);
  EXPECT_EQ(s->oneShotCount(), 2);
  EXPECT_EQ(audio_->device().ActiveVoiceCount(), 3);
  EXPECT_NEAR(Peak(), 0.5f + 0.2f + 0.1f, 1e-4f);

  s->SetEnabled(false);  // a disabled source falls silent, one-shots included
  Frames(2);
  EXPECT_EQ(audio_->device().ActiveVoiceCount(), 0);
  EXPECT_EQ(s->oneShotCount(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseContinues) {
  AudioSource* s = Source(Constant(0.5f));
  s->Play();
  Frames(12);  // 0.2 s
  s->Pause();
  EXPECT_TRUE(s->isPaused());
  EXPECT_FALSE(s->isPlaying());
  Frames(30);
  EXPECT_NEAR(s->time(), 0.2f, 0.02f);
  s->UnPause();
  Frames(12);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.4f, 0.02f);
  Frames(8);  // the remaining 0.1 s and a little
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnStartFromSceneDataWithAClipAsset) {
  auto objects = SceneLoader::Parse(R"({"objects": [{"name": "Engine", "components": [
      {"type": "AudioSource", "clip": "sounds/engine_loop.wav", "loop": true, "playOnStart": true,
       "volume": 0.5, "mixerGroup": "Engines"}]}]})",
                                    "inline.json");
  ASSERT_EQ(objects.size(), 1u);
  engine_->scene().Adopt(objects[0]);
  auto* s = objects[0]->Get<AudioSource>();
  ASSERT_TRUE(s->clip.get());
  EXPECT_EQ(s->clip->name, "engine_loop");
  EXPECT_GT(s->clip->length(), 0.5f);
  EXPECT_FALSE(s->isPlaying());
  Frames(1);
  EXPECT_TRUE(s->isPlaying());
  objects[0]->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  objects[0]->SetActive(true);  // enabled again: plays again
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, MixerParametersSetGroupVolumesByName) {
  Ref<SoundMixer> mixer = Assets::Load<SoundMixer>(kMixerPath);
  ASSERT_TRUE(mixer.get());
  AudioSource* music = Source(Constant(1), true, "Music");
  AudioSource* engineSound = Source(Constant(1, 0.25f), true, "Engines");
  music->Play();
  engineSound->Play();
  Frames(2);
  EXPECT_NEAR(Peak(), 0.75f, 1e-4f);

  // Switched off: -80 dB silences the group; the child group of "Sound" follows its parent.
  EXPECT_TRUE(mixer->SetFloat("Music", -80));
  Frames(2);
  EXPECT_NEAR(Peak(), 0.25f, 1e-4f);
  EXPECT_TRUE(mixer->SetFloat("Sound", -80));
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);
  float db = 1;
  EXPECT_TRUE(mixer->GetFloat("Sound", db));
  EXPECT_EQ(db, -80);
  EXPECT_TRUE(mixer->SetFloat("Music", 0));
  Frames(2);
  EXPECT_NEAR(Peak(), 0.5f, 1e-4f);

  // An unknown name is reported in the result (and once in the log) and changes nothing.
  LogCapture log;
  EXPECT_FALSE(mixer->SetFloat("Voices", 0));
  EXPECT_FALSE(mixer->SetFloat("Voices", -80));
  EXPECT_FALSE(mixer->GetFloat("Voices", db));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  Frames(2);
  EXPECT_NEAR(Peak(), 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, MissingClipsAndGroupsAreReportedNotFatal) {
  LogCapture log;
  AudioSource* s = Source(Ref<SoundClip>(), false, "NoSuchGroup");
  s->Play();
  s->PlayOneShot(Ref<SoundClip>());
  EXPECT_FALSE(s->isPlaying());
  s->clip = Constant(0.5f);
  s->Play();  // plays through Master
  Frames(1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(Peak(), 0.5f);
  EXPECT_TRUE(log.Contains("no clip"));
  EXPECT_TRUE(log.Contains("NoSuchGroup"));

  // A broken sound file loads as a silent clip with an error.
  Ref<SoundClip> broken = Assets::Load<SoundClip>("sounds/does_not_exist.wav");
  ASSERT_TRUE(broken.get());
  EXPECT_TRUE(broken->clip.IsEmpty());
  EXPECT_GE(log.Count(LogLevel::Error), 1);
}

}  // namespace
