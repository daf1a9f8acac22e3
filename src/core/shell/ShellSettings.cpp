/*
 * Reads the stored sound-effects setting from its text form and builds the "Version" caption from
 * three numbers.
 */
#include "core/shell/ShellSettings.h"

#include "core/text/NumberReading.h"

namespace tarvelin {

bool SoundEffectsFromSetting(std::string_view storedText) {
  const auto value = ParseNumber(storedText);
  // Text that does not parse, and any number other than 1, leaves sound effects on.
  return !(value && *value == 1.0);
}

std::string VersionText(int major, int minor, int revision) {
  return "Version " + std::to_string(major) + "." + std::to_string(minor) + "." +
         std::to_string(revision);
}

}  // namespace tarvelin
