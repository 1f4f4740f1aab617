// Platform services that the program uses besides windows: message boxes, the clipboard,
// the help viewer, the settings (profile) functions, the host's executable, the quit message.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/form.h"

namespace ui {

// Message box styles, as the platform numbers them.
inline constexpr unsigned kMbOk = 0x00;
inline constexpr unsigned kMbIconWarning = 0x30;
// Help viewer commands.
inline constexpr unsigned kHelpContext = 0x0001;

class Platform {
 public:
  virtual ~Platform() = default;

  // Creates a form; the caller owns it. Closing with CloseAction::Free calls its OnFree hook.
  virtual std::unique_ptr<Form> CreateForm(const FormSpec& spec) = 0;

  // owner 0: no owner window. Returns the button pressed.
  virtual int MessageBox(const std::string& text, const std::string& title, unsigned style) = 0;
  // Raises std::runtime_error with a message when the clipboard cannot be opened.
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual std::string ClipboardText() = 0;
  // The help viewer at a context number of a help file; a missing viewer or file is ignored.
  virtual void Help(const std::string& help_file, unsigned command, unsigned context) = 0;

  // Profile (settings file) functions with the platform's semantics: a missing file, a missing
  // key or a value that is not a number reads as the default. file is a bare name ("KPZ.INI"),
  // placed in the platform's settings directory.
  virtual int GetProfileInt(const std::string& section, const std::string& key, int default_value,
                            const std::string& file) = 0;
  // At most buffer_size - 1 characters are returned.
  virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& default_value, std::size_t buffer_size,
                                       const std::string& file) = 0;
  // Returns false when the write failed (callers may ignore it).
  virtual bool WriteProfileString(const std::string& section, const std::string& key,
                                  const std::string& value, const std::string& file) = 0;
  // Several settings read in a row (start-up reads half a dozen): from HoldSettings to
  // ReleaseSettings the platform may answer the reads of file from one reading of it. Writes
  // in between are seen by the reads after them. By default every read reads the file.
  virtual void HoldSettings(const std::string& file) { (void)file; }
  virtual void ReleaseSettings() {}

  // Full file name of the host process's executable, at most limit - 1 characters; nullopt on
  // failure.
  virtual std::optional<std::string> HostExecutablePath(std::size_t limit) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // Asks the calling thread's message loop to end with exit code.
  virtual void PostQuitMessage(int exit_code) = 0;
  // Separators that end a directory in a file name ("\\:" on Windows, "/" elsewhere).
  virtual std::string DirectorySeparators() const = 0;
  // The separator placed between a directory and a file name.
  virtual char PathSeparator() const = 0;
  // Where an installed copy of the program keeps its database, given the program's directory
  // (with its trailing separator); nullopt on a platform without such a place.
  virtual std::optional<std::string> InstalledDatabaseDirectory(
      const std::string& program_directory) const {
    return std::nullopt;
  }
};

// The platform of this process: the headless or the Win32 backend installs itself here.
Platform& CurrentPlatform();
void SetPlatform(Platform* platform);

}  // namespace ui
