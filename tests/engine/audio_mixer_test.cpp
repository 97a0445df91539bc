// Mixer groups, exposed parameters and decibel conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Master → Music, Master → SFX, the way the game's menus expect them.
class AudioMixerTest : public ::testing::Test {
 protected:
  // Gives each test its own mixer with two groups. Groups must exist before ExposeParameter names
  // them, since an unknown group is refused. "Master" can be exposed without being added because
  // the mixer already has it, and a group added without a parent name sits under it.
  void SetUp() override {
    music = *mixer.AddGroup("Music");
    sfx = *mixer.AddGroup("SFX");
    ASSERT_TRUE(mixer.ExposeParameter("MusicVolume", "Music"));
    ASSERT_TRUE(mixer.ExposeParameter("SFXVolume", "SFX"));
    ASSERT_TRUE(mixer.ExposeParameter("MasterVolume", "Master"));
  }
  AudioMixer mixer;
  AudioGroupId music = -1, sfx = -1;
};

TEST(Decibels, ConvertToLinearGainAndBack) {
  struct Case {
    float decibels, gain;
  };
  // Gain is 10^(dB/20), so -20 dB gives 0.1 and 20 dB gives 10. The -79.9 case lies just above the
  // -80 dB floor and must still give a small gain other than 0.
  const Case cases[] = {{0.0f, 1.0f}, {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {20.0f, 10.0f}, {-79.9f, 1.0116e-4f}};
  for (const Case& c : cases) {
    // The tolerance scales with the gain. A fixed 1e-3 would let a result of 0 pass for the
    // 1.0116e-4 case.
    EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, c.gain * 1e-3f) << c.decibels;
    EXPECT_NEAR(GainToDecibels(c.gain), c.decibels, 1e-2f) << c.gain;
  }
  // The bottom of the range is true silence, not a very small gain.
  EXPECT_EQ(DecibelsToGain(kSilentDecibels), 0.0f);
  EXPECT_EQ(DecibelsToGain(-200.0f), 0.0f);
  // NaN compares false with everything, so a plain range check could let it through into the mix.
  // It has to come out as silence.
  EXPECT_EQ(DecibelsToGain(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(GainToDecibels(0.0f), kSilentDecibels);
  EXPECT_EQ(DecibelsToGain(100.0f), DecibelsToGain(kMaxDecibels));
}

TEST_F(AudioMixerTest, ParameterSetByNameChangesOnlyItsGroupsGain) {
  struct Case {
    float set, stored, gain;
  };
  // Settings switches use 0 (on) and -80 (off); values outside the range are clamped.
  const Case cases[] = {{0, 0, 1}, {-80, -80, 0}, {-6.0206f, -6.0206f, 0.5f}, {-300, -80, 0}, {35, 20, 10}};
  for (const Case& c : cases) {
    ASSERT_TRUE(mixer.SetFloat("SFXVolume", c.set)) << c.set;
    // 1234 lies outside the -80 to 20 range, so a GetFloat that returned true without writing its
    // output would be noticed.
    float read = 1234;
    ASSERT_TRUE(mixer.GetFloat("SFXVolume", read));
    EXPECT_NEAR(read, c.stored, 1e-4f) << c.set;
    EXPECT_NEAR(mixer.EffectiveGain(sfx), c.gain, 1e-3f) << c.set;
    EXPECT_EQ(mixer.EffectiveGain(music), 1.0f) << "a parameter moves only its own group";
  }
}

TEST_F(AudioMixerTest, UnknownParameterIsReportedAndChangesNothing) {
  LogCapture log;
  EXPECT_FALSE(mixer.SetFloat("Sound", -80.0f));
  EXPECT_FALSE(mixer.SetFloat("sfxvolume", -80.0f)) << "names are case-sensitive";
  EXPECT_TRUE(log.Contains("\"Sound\""));
  for (AudioGroupId g = 0; g < mixer.GroupCount(); ++g) EXPECT_EQ(mixer.EffectiveGain(g), 1.0f);

  float read = 7.0f;
  EXPECT_FALSE(mixer.GetFloat("Sound", read));
  EXPECT_EQ(read, 7.0f) << "a failed read leaves the output alone";

  // NaN cannot be clamped into the range, so it is refused and the stored 0 dB stays. As read
  // still holds 7 here, the 0 checked below must come from the GetFloat call.
  EXPECT_FALSE(mixer.SetFloat("SFXVolume", std::numeric_limits<float>::quiet_NaN()));
  ASSERT_TRUE(mixer.GetFloat("SFXVolume", read));
  EXPECT_EQ(read, 0.0f);
}

// Gains multiply along the parent chain: Master 0.5 times SFX 0.5 gives 0.25. Explosions stays at
// 0 dB, a factor of 1, and so ends up at its parent's 0.25.
TEST_F(AudioMixerTest, GroupGainIncludesEveryParent) {
  ASSERT_TRUE(mixer.AddGroup("Explosions", "SFX"));
  ASSERT_TRUE(mixer.SetFloat("MasterVolume", -6.0206f));
  ASSERT_TRUE(mixer.SetFloat("SFXVolume", -6.0206f));
  EXPECT_NEAR(mixer.EffectiveGain(kMasterGroup), 0.5f, 1e-4f);
  EXPECT_NEAR(mixer.EffectiveGain(music), 0.5f, 1e-4f);
  EXPECT_NEAR(mixer.EffectiveGain(sfx), 0.25f, 1e-4f);
  EXPECT_NEAR(mixer.EffectiveGain(*mixer.FindGroup("Explosions")), 0.25f, 1e-4f);

  // Muting the master silences everything below it.
  ASSERT_TRUE(mixer.SetFloat("MasterVolume", -80.0f));
  std::vector<float> gains;
  mixer.CopyEffectiveGains(gains);
  // One gain for each group: Master, Music, SFX and Explosions.
  ASSERT_EQ(gains.size(), 4u);
  for (float g : gains) EXPECT_EQ(g, 0.0f);
}

TEST_F(AudioMixerTest, InvalidSetUpIsRefusedWithAnError) {
  LogCapture log;
  EXPECT_FALSE(mixer.AddGroup("Music")) << "duplicate group";
  EXPECT_FALSE(mixer.AddGroup("Voices", "Dialogue")) << "unknown parent";
  // "Voices" is unknown because the AddGroup call above was refused, which shows that a failed
  // call leaves no half-made group behind.
  EXPECT_FALSE(mixer.ExposeParameter("VoiceVolume", "Voices")) << "unknown group";
  EXPECT_FALSE(mixer.ExposeParameter("MusicVolume", "SFX")) << "name taken";
  // One error for each of the four refused calls. The group count of 3 below is Master plus the
  // two groups from SetUp.
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
  EXPECT_EQ(mixer.GroupCount(), 3);
  // The taken name still drives its first group.
  ASSERT_TRUE(mixer.SetFloat("MusicVolume", -80.0f));
  EXPECT_EQ(mixer.EffectiveGain(music), 0.0f);
  EXPECT_EQ(mixer.EffectiveGain(sfx), 1.0f);
}

TEST_F(AudioMixerTest, GroupsAreFoundByName) {
  EXPECT_EQ(mixer.FindGroup("Master"), kMasterGroup);
  EXPECT_EQ(mixer.FindGroup("SFX"), sfx);
  EXPECT_EQ(mixer.GroupName(music), "Music");
  EXPECT_FALSE(mixer.FindGroup("Ambience"));
  // Reading and writing treat an unknown id differently: EffectiveGain falls back to Master's
  // gain, while SetGroupVolume refuses.
  EXPECT_EQ(mixer.EffectiveGain(99), mixer.EffectiveGain(kMasterGroup)) << "unknown ids mix like Master";
  EXPECT_FALSE(mixer.SetGroupVolume(99, -10.0f));
  EXPECT_TRUE(mixer.SetGroupVolume(music, -20.0f));
  EXPECT_NEAR(mixer.EffectiveGain(music), 0.1f, 1e-4f);
  float read = 0;
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", read));
  EXPECT_EQ(read, -20.0f) << "the parameter and the group share one volume";
}

}  // namespace
}  // namespace engine
