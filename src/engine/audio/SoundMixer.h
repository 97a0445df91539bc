#pragma once
// The mixer as an asset that components reference ("audio/MainMixer.json"): its groups
// and the parameters that expose their volumes by name. It lays itself out on the audio
// device's mixer and sets the exposed volumes there; without a device it keeps the
// values and applies them once one is running.
//
//   {"type": "SoundMixer",
//    "groups": [{"name": "Music", "parent": "Master"}, {"name": "Sound"}],
//    "parameters": [{"name": "Music", "group": "Music"}, {"name": "Sound", "group": "Sound"}]}
#include <map>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class AudioMixer;

class SoundMixer : public Object {
  ENGINE_TYPE(SoundMixer, Object)

 public:
  struct Group {
    ENGINE_STRUCT(Group)
    std::string name;
    std::string parent = "Master";
  };
  struct Parameter {
    ENGINE_STRUCT(Parameter)
    std::string name;
    std::string group;
  };
  std::vector<Group> groups;
  std::vector<Parameter> parameters;

  // Sets an exposed volume in decibels (-80 is silence). False, changing nothing, for a
  // name that is not exposed (reported once as a warning) or a value that is not a number.
  bool SetFloat(const std::string& parameter, float decibels);
  // The exposed volume; false for an unknown name.
  bool GetFloat(const std::string& parameter, float& decibels) const;
  bool HasParameter(const std::string& parameter) const;

  // Adds the groups and parameters that `mixer` lacks, then sets the volumes set so far.
  void ApplyTo(AudioMixer& mixer);

 private:
  std::map<std::string, float> values_;
  std::vector<std::string> reported_;
  unsigned long long appliedDevice_ = 0;  // serial of the device laid out last
};

}  // namespace engine
