// Library-wide state: one copy per loaded library, filled by start-up, shared by every lookup
// window. Only start-up, the roots-only option and window destruction change it after start-up
// (and each exported call sets HostWindow).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "database/index.h"

namespace tavimor {

struct LibraryState {
  std::uint8_t RootsOnly = 0;
  std::uint8_t ShowHintsSetting = 0;
  std::uint8_t OnTop = 0;
  std::int32_t StartPosX = 0;
  std::int32_t StartPosY = 0;
  std::unique_ptr<TIndex> TheIndex;
  std::string HelpFilePath;   // at most 255 characters
  std::string DataFilePath;   // at most 255 characters
  std::uintptr_t HostWindow = 0;
};

// The one instance of the loaded library.
LibraryState& Library();

// The settings file, its section and keys.
inline constexpr const char* kSettingsFile = "KPZ.INI";
inline constexpr const char* kSettingsSection = "Tavimor";
inline constexpr const char* kKeyDirectory = "Directory";
inline constexpr const char* kKeyRootsOnly = "Roots Only";
inline constexpr const char* kKeyShowHints = "Show Hints";
inline constexpr const char* kKeyOnTop = "On Top";
inline constexpr const char* kKeyStartPosX = "Start Pos X";
inline constexpr const char* kKeyStartPosY = "Start Pos Y";

// Writes one key of section "Tavimor" in KPZ.INI through the platform; failures go unnoticed.
void WriteSetting(const std::string& key, const std::string& value);

// The help file, a fixed name in the database directory (the database files are named in
// database/format.h).
inline constexpr const char* kHelpFileName = "TAVIMOR.HLP";

}  // namespace tavimor
