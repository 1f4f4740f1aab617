// Settings files in the INI format, read and written with the semantics of the Windows profile
// functions (GetPrivateProfileIntA, GetPrivateProfileStringA, WritePrivateProfileStringA), so
// that a settings file behaves on Linux as it does on Windows. The functions take a full path;
// the headless platform decides where the settings directory is.
//
// Reading: section and key names compare without regard to case, surrounding blanks ignored;
// the first section of a name and the first key of a name in it count. A value has its
// surrounding blanks removed and one pair of enclosing quotes (" or ') dropped. A line whose
// first non-blank character is ";" is a comment. Only a regular file of at most
// kMaxProfileFileSize bytes is read, opened without blocking; anything else (a FIFO, a device,
// a directory, a larger file) reads as no file, so every key as its default.
//
// Writing changes exactly one line of the file (or adds the key, or the section and the key)
// and keeps every other section, key, blank line and comment byte for byte, including the
// file's line ends. It touches only a regular file of ours: a symbolic link is followed only to
// a regular file; a read-only file, a larger file, a device, a FIFO or a directory is left as
// it is. The writer holds an exclusive flock on the file while it reads, changes and replaces
// it, and reads it under that lock, so that two writers never undo each other's keys. The new
// contents go to a temporary file in the same directory, with the old file's mode and owner,
// that then replaces the old file, so a reader never sees a half-written file; a file with
// more than one link, or one whose owner the writer cannot keep, is written in place instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ui::headless {

// The largest settings file that is read or written (a settings file of a few keys has some
// hundred bytes).
inline constexpr std::uint64_t kMaxProfileFileSize = 1 << 20;

// The value as GetPrivateProfileStringA returns it: default_value (its trailing blanks removed)
// when the file, the section or the key is missing; at most buffer_size - 1 characters.
std::string ReadProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& default_value,
                              std::size_t buffer_size);

// The value as GetPrivateProfileIntA reads it: the leading number of the value (blanks, an
// optional sign, then "0x" hexadecimal, "0o" octal, "0b" binary or decimal digits, reading
// stops at the first other character, so "12abc" is 12), kept to 32 bits as the platform does
// (a huge value wraps around). A missing file, section or key, an empty value, or a value that
// does not start with a number reads as default_value.
int ReadProfileInt(const std::string& path, const std::string& section, const std::string& key,
                   int default_value);

// The text of a settings file, read once for several reads in a row; nullopt when there is no
// such file or it cannot be read. The two functions after it read from such a text exactly as
// the two above read from the file.
std::optional<std::string> ReadProfileText(const std::string& path);
std::string ReadProfileStringIn(const std::optional<std::string>& text, const std::string& section,
                                const std::string& key, const std::string& default_value,
                                std::size_t buffer_size);
int ReadProfileIntIn(const std::optional<std::string>& text, const std::string& section,
                     const std::string& key, int default_value);

// Sets key = value in section, creating the file (not its directory) when it is missing. A line
// end inside value would break the file apart, so the value is cut before the first CR or LF.
// Returns false when the file could not be written; the old file is then left as it was, and
// why_not, when given, receives a sentence that names the file and the reason.
bool WriteProfileStringToFile(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& value,
                              std::string* why_not = nullptr);

// The number at the start of text as ReadProfileInt reads it; false when there is none.
bool ParseProfileNumber(const std::string& text, int& value);

}  // namespace ui::headless
