#include "library/startup.h"

#include <memory>
#include <utility>

#include "database/errors.h"
#include "database/file_stream.h"
#include "database/index.h"
#include "library/error_form.h"
#include "library/state.h"
#include "ui/errors.h"
#include "ui/platform.h"
#include "ui/types.h"

namespace tavimor {

namespace {

bool g_shutdown_registered = false;
std::optional<std::string> g_directory_override;

std::string InDirectory(const std::string& directory, const char* file) {
  return directory + ui::CurrentPlatform().PathSeparator() + file;
}

void WriteDirectorySetting(const std::string& directory) {
  WriteSetting(kKeyDirectory, directory);
}

// Whether the paths of all the database's files in directory fit in full.
bool PathsFit(const std::string& directory) {
  for (const char* file : {kIndexFileName, kDataFileName, kHelpFileName})
    if (InDirectory(directory, file).size() > kMaxFilePath) return false;
  return true;
}

std::string TooLongText(const std::string& directory) {
  return "The directory " + directory + " holds Tavimor's database, but its name is too long: " +
         "the names of the files in it would be longer than " + std::to_string(kMaxFilePath) +
         " characters. Please move the files to a directory with a shorter name.";
}

// Asks the user for the directory. OK: the typed directory becomes the working value and the
// setting at once, and the search goes on. Anything else ends start-up.
void AskForDirectory(std::string& directory, bool& finished) {
  TErrorForm form;
  form.Edit1->SetText(directory);
  if (form.ShowModal() == ui::mrOk) {
    directory = form.Edit1->Text();
    WriteDirectorySetting(directory);
    finished = false;
    return;
  }
  ui::CurrentPlatform().PostQuitMessage(0);
  throw ui::EAbort("Tavimor's database files were not found, and no directory was given");
}

// Finds the database directory and opens its index file.
std::unique_ptr<FileStream> FindDatabase(std::string& directory) {
  ui::Platform& platform = ui::CurrentPlatform();
  bool finished;
  do {
    finished = true;
    if (!directory.empty() && platform.FileExists(InDirectory(directory, kIndexFileName))) {
      if (PathsFit(directory)) return FileStream::OpenRead(InDirectory(directory, kIndexFileName));
      // Cut, the paths would name other files; the user is told and asked for another place.
      platform.MessageBox(TooLongText(directory), "Tavimor", ui::kMbIconWarning);
      AskForDirectory(directory, finished);
      continue;
    }
    const std::optional<std::string> host = platform.HostExecutablePath(kHostPathBuffer);
    // The host program's directory, keeping its separator.
    const std::size_t cut =
        host ? host->find_last_of(platform.DirectorySeparators()) : std::string::npos;
    if (cut == std::string::npos) {
      AskForDirectory(directory, finished);
      continue;
    }
    const std::string host_directory = host->substr(0, cut + 1);
    if (platform.FileExists(host_directory + kIndexFileName)) {
      directory = host_directory.substr(0, host_directory.size() - 1);
      if (!PathsFit(directory)) {
        platform.MessageBox(TooLongText(directory), "Tavimor", ui::kMbIconWarning);
        AskForDirectory(directory, finished);
        continue;
      }
      // A program in the root of a file system without drive names ("/tavimor") would leave
      // no directory at all, which the next pass would take for "none stored" and loop
      // forever; the root keeps its separator instead.
      if (directory.empty()) directory = host_directory;
      WriteDirectorySetting(directory);
      finished = false;
      continue;
    }
    // An installed program's database, found again from the program's place at every start,
    // so it is not stored (a later installation elsewhere finds its own).
    if (const auto installed = platform.InstalledDatabaseDirectory(host_directory);
        installed && platform.FileExists(InDirectory(*installed, kIndexFileName))) {
      directory = *installed;
      if (PathsFit(directory)) return FileStream::OpenRead(InDirectory(directory, kIndexFileName));
      platform.MessageBox(TooLongText(directory), "Tavimor", ui::kMbIconWarning);
      AskForDirectory(directory, finished);
      continue;
    }
    AskForDirectory(directory, finished);
  } while (!finished);
  // Every pass that ends finished has either returned or raised.
  throw ui::EAbort();
}

}  // namespace

void SetDatabaseDirectoryOverride(std::optional<std::string> directory) {
  g_directory_override = std::move(directory);
}

bool ShutdownRegistered() { return g_shutdown_registered; }

void Startup() {
  ui::Platform& platform = ui::CurrentPlatform();
  LibraryState& lib = Library();
  // The settings below come from one reading of the file.
  struct Held {
    ui::Platform& platform;
    explicit Held(ui::Platform& p) : platform(p) { platform.HoldSettings(kSettingsFile); }
    ~Held() { platform.ReleaseSettings(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
  };
  std::optional<Held> held(std::in_place, platform);
  auto read_int = [&](const char* key) {
    return platform.GetProfileInt(kSettingsSection, key, 0, kSettingsFile);
  };
  // Only the low 8 bits of the three switches count: 256 reads as off.
  lib.RootsOnly = static_cast<std::uint8_t>(read_int(kKeyRootsOnly) & 0xFF);
  lib.ShowHintsSetting = static_cast<std::uint8_t>(read_int(kKeyShowHints) & 0xFF);
  lib.OnTop = static_cast<std::uint8_t>(read_int(kKeyOnTop) & 0xFF);
  lib.StartPosX = read_int(kKeyStartPosX);
  lib.StartPosY = read_int(kKeyStartPosY);
  std::string directory = platform.GetProfileString(kSettingsSection, kKeyDirectory, "",
                                                    kDirectorySettingBuffer, kSettingsFile);
  held.reset();

  std::unique_ptr<FileStream> index_file;
  if (g_directory_override) {
    directory = *g_directory_override;
    if (!PathsFit(directory)) throw FileOpenError(TooLongText(directory));
    index_file = FileStream::OpenRead(InDirectory(directory, kIndexFileName));
  } else {
    index_file = FindDatabase(directory);
  }

  auto index = std::make_unique<TIndex>(directory, std::move(index_file));
  lib.TheIndex = std::move(index);
  // Both fit in full: the directory was refused otherwise.
  lib.HelpFilePath = InDirectory(directory, kHelpFileName);
  lib.DataFilePath = InDirectory(directory, kDataFileName);
  g_shutdown_registered = true;
}

void Shutdown() {
  if (!g_shutdown_registered) return;
  g_shutdown_registered = false;
  try {
    Library().TheIndex.reset();
  } catch (...) {
    // Nothing can be done about a failure while the library goes away.
  }
}

}  // namespace tavimor
