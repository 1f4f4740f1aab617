#include "library/state.h"

#include "ui/platform.h"

namespace tavimor {

LibraryState& Library() {
  static LibraryState state;
  return state;
}

void WriteSetting(const std::string& key, const std::string& value) {
  // A settings file that cannot be written must not stop the program; the value then simply
  // is not remembered.
  ui::CurrentPlatform().WriteProfileString(kSettingsSection, key, value, kSettingsFile);
}

}  // namespace tavimor
