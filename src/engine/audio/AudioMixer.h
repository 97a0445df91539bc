#pragma once
// Mixer groups with volumes in decibels, and named parameters that expose a group's volume.
// Groups form a tree under "Master": a voice's gain is the product of its group's gain and
// the gains of all the group's parents. All methods are safe to call from any thread (the
// audio thread reads the gains while the game sets them).
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using AudioGroupId = int;
constexpr AudioGroupId kMasterGroup = 0;

// Volumes are kept within this range; the lowest value is silence.
constexpr float kSilentDecibels = -80.0f;
constexpr float kMaxDecibels = 20.0f;

// Linear gain of a volume in decibels: 0 dB is 1, −6.02 dB is 0.5; at or below
// kSilentDecibels the gain is exactly 0.
float DecibelsToGain(float decibels);
// Decibels of a linear gain; 0 and below give kSilentDecibels.
float GainToDecibels(float gain);

class AudioMixer {
 public:
  // A mixer with the one group "Master" at 0 dB.
  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Adds a group at 0 dB below `parent`. A duplicate name or an unknown parent logs an
  // error and adds nothing.
  std::optional<AudioGroupId> AddGroup(const std::string& name, const std::string& parent = "Master");
  std::optional<AudioGroupId> FindGroup(const std::string& name) const;
  int GroupCount() const;
  std::string GroupName(AudioGroupId group) const;

  // The group's own volume in decibels (clamped to kSilentDecibels..kMaxDecibels).
  // Returns false for an unknown group.
  bool SetGroupVolume(AudioGroupId group, float decibels);
  float GroupVolume(AudioGroupId group) const;
  // Linear gain that a voice in `group` is mixed with (the group's and its parents'); an
  // unknown group mixes like "Master".
  float EffectiveGain(AudioGroupId group) const;

  // Makes `parameter` a name for the volume of `group`. Returns false (and logs an error)
  // for an unknown group or a name that is taken.
  bool ExposeParameter(const std::string& parameter, const std::string& group);
  // Sets the volume behind an exposed parameter, in decibels. Returns false, changing
  // nothing, for a name that is not exposed or a value that is not a number.
  bool SetFloat(const std::string& parameter, float decibels);
  // Reads the volume behind an exposed parameter; false for an unknown name.
  bool GetFloat(const std::string& parameter, float& decibels) const;

  // Every group's effective gain, indexed by group id (for the mixing thread).
  void CopyEffectiveGains(std::vector<float>& gains) const;

 private:
  struct Group {
    std::string name;
    AudioGroupId parent = -1;  // parents always have smaller ids
    float decibels = 0;
  };
  std::optional<AudioGroupId> FindGroupLocked(const std::string& name) const;
  float EffectiveGainLocked(AudioGroupId group) const;

  mutable std::mutex mutex_;
  std::vector<Group> groups_;
  std::map<std::string, AudioGroupId, std::less<>> parameters_;
};

}  // namespace engine
