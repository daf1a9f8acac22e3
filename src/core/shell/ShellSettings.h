// The one setting kept between runs and the program's version text.
//
// Sound effects are stored as the number "Op3" under the options key: 1 means
// sound effects off, any other stored value, or none at all, leaves them on. The
// store hands the value back as text, so the reading here works on that text.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

inline constexpr std::string_view kOptionsKey = "Software\\Tarvelin\\Options";
inline constexpr std::string_view kSoundSettingName = "Op3";

// Sound effects are on unless the stored text is the number 1.
bool SoundEffectsFromSetting(std::string_view storedText);

// The stored value for a sound-effects state: 0 for on, 1 for off.
inline int SoundSettingValue(bool soundEffectsOn) { return soundEffectsOn ? 0 : 1; }

// "Version " followed by major, minor and revision joined by ".": Version 5.4.3.
std::string VersionText(int major, int minor, int revision);

}  // namespace tarvelin
