// Start-up and shutdown of the library: one routine each, called from the platform's library
// load and unload notifications (the DLL's process attach and detach) or, on Linux, by the
// command-line host before and after its window.
//
// Start-up reads the settings, finds the database directory (the stored one, else the
// directory of the host program, else the user names it in the error form), creates TheIndex
// from the open index file and fixes the paths of the help and data files. Any failure leaves
// Startup() as an exception and the caller makes the load fail: ui::EAbort when the user
// cancelled the error form (a quit message has then been posted), the database's FileOpenError,
// StreamReadError or FormatError when the index cannot be read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tavimor {

// The "Directory" setting is read with a buffer of this size (at most 99 characters).
inline constexpr std::size_t kDirectorySettingBuffer = 100;
// The host program's file name is read with a buffer of this size.
inline constexpr std::size_t kHostPathBuffer = 250;
// The paths of the database's files hold at most this many characters. A directory in which
// they would be longer is refused with a message that names it (cut, they would name other
// files): start-up asks for another directory, or fails where the host named the directory.
inline constexpr std::size_t kMaxFilePath = 255;

void Startup();
// Frees TheIndex, ignoring any failure; does nothing unless a start-up has completed since the
// last shutdown.
void Shutdown();
// True from a completed start-up to the next shutdown.
bool ShutdownRegistered();

// For a host that names the database directory itself (the command-line host's --db): the
// following start-ups open the index in this directory and nowhere else. The stored
// "Directory" setting is neither read for the search nor written, and no error form is shown:
// a directory without TAVIMOR.IDX fails start-up with the FileOpenError of the open.
// nullopt restores the normal search.
void SetDatabaseDirectoryOverride(std::optional<std::string> directory);

}  // namespace tavimor
