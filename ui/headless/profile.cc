#include "ui/headless/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace ui::headless {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// The file as lines, without their LF; a CR before the LF stays part of the line.
struct IniLines {
  std::vector<std::string> Lines;
  bool EndsWithNewline = false;
};

// The whole text of an open file, or nullopt when it cannot be read or holds more than
// kMaxProfileFileSize bytes (no settings file is that large; a link to an endless device is).
std::optional<std::string> ReadOpenFile(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    if (text.size() + static_cast<std::size_t>(n) > kMaxProfileFileSize) return std::nullopt;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

// Read with the system's calls rather than a file stream: the streams' locale set-up would cost
// the command-line host, which reads its settings once per look-up, more than the reading.
// Only a regular file is read, opened without blocking (a FIFO would wait for a writer).
std::optional<std::string> ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info;
  std::optional<std::string> text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uint64_t>(info.st_size) <= kMaxProfileFileSize)
    text = ReadOpenFile(fd);
  ::close(fd);
  return text;
}

IniLines SplitLines(const std::string& text) {
  IniLines result;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      result.Lines.push_back(text.substr(start));
      return result;
    }
    result.Lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  result.EndsWithNewline = !text.empty();
  return result;
}

std::string JoinLines(const IniLines& ini) {
  std::string text;
  for (std::size_t i = 0; i < ini.Lines.size(); ++i) {
    text += ini.Lines[i];
    if (i + 1 < ini.Lines.size() || ini.EndsWithNewline) text += '\n';
  }
  return text;
}

// The section name of a header line "[name]", or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.rfind(']');
  if (close == std::string_view::npos || close == 0) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// The key name and raw value of a "key=value" line, or nullopt for comments and other lines.
std::optional<std::pair<std::string_view, std::string_view>> KeyLine(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view key = Trim(line.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return std::make_pair(key, Trim(line.substr(eq + 1)));
}

// Index of the header line of the first section named section, or -1.
int FindSection(const IniLines& ini, std::string_view section) {
  for (std::size_t i = 0; i < ini.Lines.size(); ++i) {
    auto name = SectionName(ini.Lines[i]);
    if (name && EqualNoCase(*name, Trim(section))) return static_cast<int>(i);
  }
  return -1;
}

// One past the last line of the section whose header is at header.
int SectionEnd(const IniLines& ini, int header) {
  int i = header + 1;
  while (i < static_cast<int>(ini.Lines.size()) && !SectionName(ini.Lines[i])) ++i;
  return i;
}

int FindKey(const IniLines& ini, int header, std::string_view key) {
  const int end = SectionEnd(ini, header);
  for (int i = header + 1; i < end; ++i) {
    auto kv = KeyLine(ini.Lines[i]);
    if (kv && EqualNoCase(kv->first, Trim(key))) return i;
  }
  return -1;
}

std::optional<std::string> LookUp(const std::optional<std::string>& text,
                                  const std::string& section, const std::string& key) {
  if (!text) return std::nullopt;
  const IniLines ini = SplitLines(*text);
  const int header = FindSection(ini, section);
  if (header < 0) return std::nullopt;
  const int line = FindKey(ini, header, key);
  if (line < 0) return std::nullopt;
  std::string_view value = KeyLine(ini.Lines[line])->second;
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes text to a new file beside target, with the old file's mode and owner, and renames it
// over target: a reader sees the old file or the new one, never half of one. False when the
// owner cannot be kept (a file of another user that this one may write); the caller then
// writes in place.
bool ReplaceFile(const std::string& target, const struct stat& old, const std::string& text) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string tmpl = dir + "/." + name + ".XXXXXX";
  std::vector<char> buffer(tmpl.begin(), tmpl.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) return false;
  const std::string tmp(buffer.data());
  bool ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  if (ok && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
    ok = ::fchown(fd, old.st_uid, old.st_gid) == 0;
  ok = ok && WriteAll(fd, text) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

// Writes text over the file's old contents through its open descriptor: the file keeps its
// name, links, mode and owner.
bool WriteInPlace(int fd, const std::string& text) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return false;
  return WriteAll(fd, text) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 &&
         ::fsync(fd) == 0;
}

// How long a writer waits, in all, for other programs' locks on the settings file.
constexpr int kProfileLockWaitMs = 3000;

// Takes the file's exclusive lock, trying every millisecond until the deadline.
bool LockBefore(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
      return false;
    ::usleep(1000);
  }
}

// The file that a write of path may change: path itself, or the regular file that a symbolic
// link leads to; nullopt (with the reason) for anything else.
std::optional<std::string> WriteTarget(const std::string& path, std::string& why) {
  struct stat link;
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno == ENOENT) return path;  // a new file
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::string target = path;
  if (S_ISLNK(link.st_mode)) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
      why = "it is a link to nothing that exists";
      return std::nullopt;
    }
    target = resolved;
    std::free(resolved);
  }
  struct stat info;
  if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "it is not a regular file";
    return std::nullopt;
  }
  return target;
}

}  // namespace

bool ParseProfileNumber(const std::string& text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i + 1 < text.size() && text[i] == '0') {
    const char p = text[i + 1];
    if (p == 'x' || p == 'X') base = 16;
    if (p == 'o' || p == 'O') base = 8;
    if (p == 'b' || p == 'B') base = 2;
    // "0" followed by a prefix letter: the "0" itself is the number when no digit follows.
    if (base != 10) {
      if (i + 2 < text.size() && DigitValue(text[i + 2]) < base) {
        i += 2;
      } else {
        value = 0;
        return true;
      }
    }
  }
  if (i >= text.size() || DigitValue(text[i]) >= base) return false;
  std::uint32_t result = 0;  // wraps around like the platform's conversion
  while (i < text.size() && DigitValue(text[i]) < base) {
    result =
        result * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(DigitValue(text[i]));
    ++i;
  }
  if (negative) result = 0u - result;
  value = static_cast<int>(result);
  return true;
}

std::optional<std::string> ReadProfileText(const std::string& path) { return ReadFile(path); }

std::string ReadProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& default_value,
                              std::size_t buffer_size) {
  return ReadProfileStringIn(ReadFile(path), section, key, default_value, buffer_size);
}

std::string ReadProfileStringIn(const std::optional<std::string>& text, const std::string& section,
                                const std::string& key, const std::string& default_value,
                                std::size_t buffer_size) {
  std::string result;
  if (auto found = LookUp(text, section, key)) {
    result = *found;
  } else {
    result = default_value;
    while (!result.empty() && result.back() == ' ') result.pop_back();
  }
  const std::size_t limit = buffer_size == 0 ? 0 : buffer_size - 1;
  if (result.size() > limit) result.resize(limit);
  return result;
}

int ReadProfileInt(const std::string& path, const std::string& section, const std::string& key,
                   int default_value) {
  return ReadProfileIntIn(ReadFile(path), section, key, default_value);
}

int ReadProfileIntIn(const std::optional<std::string>& text, const std::string& section,
                     const std::string& key, int default_value) {
  const auto found = LookUp(text, section, key);
  if (!found || found->empty()) return default_value;
  int value = 0;
  return ParseProfileNumber(*found, value) ? value : default_value;
}

namespace {

// The file's text with key = value set in section, every other byte kept.
std::string WithKey(const std::string& text, const std::string& section, const std::string& key,
                    const std::string& clean) {
  IniLines ini = SplitLines(text);

  // New lines follow the file's own line ends: CR LF when most of its lines have them.
  std::size_t crlf = 0;
  for (const auto& line : ini.Lines) crlf += (!line.empty() && line.back() == '\r');
  const std::string cr = (crlf * 2 > ini.Lines.size()) ? "\r" : "";

  const int header = FindSection(ini, section);
  if (header < 0) {
    if (!ini.Lines.empty() && !Trim(ini.Lines.back()).empty()) ini.Lines.push_back(cr);
    ini.Lines.push_back("[" + section + "]" + cr);
    ini.Lines.push_back(key + "=" + clean + cr);
    ini.EndsWithNewline = true;
  } else if (const int line = FindKey(ini, header, key); line >= 0) {
    // Keep the line's own indentation, key spelling and line end; only the value changes.
    std::string& old = ini.Lines[line];
    const std::size_t eq = old.find('=');
    std::string head = old.substr(0, eq);
    while (!head.empty() && IsBlank(head.back())) head.pop_back();
    const bool had_cr = !old.empty() && old.back() == '\r';
    old = head + "=" + clean + (had_cr ? "\r" : "");
  } else {
    // After the section's last key (or its header), before blank lines and comments that lead
    // into the next section.
    int insert_at = header + 1;
    const int end = SectionEnd(ini, header);
    for (int i = header + 1; i < end; ++i) {
      if (KeyLine(ini.Lines[i])) insert_at = i + 1;
    }
    const bool at_end = insert_at == static_cast<int>(ini.Lines.size());
    ini.Lines.insert(ini.Lines.begin() + insert_at, key + "=" + clean + cr);
    if (at_end) ini.EndsWithNewline = true;
  }
  return JoinLines(ini);
}

}  // namespace

bool WriteProfileStringToFile(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& value,
                              std::string* why_not) {
  std::string why;
  auto fail = [&](const std::string& reason) {
    if (why_not) *why_not = path + " was not written: " + reason;
    return false;
  };
  std::string clean = value;
  const std::size_t eol = clean.find_first_of("\r\n");
  if (eol != std::string::npos) clean.resize(eol);

  const std::optional<std::string> target = WriteTarget(path, why);
  if (!target) return fail(why);
  // Another writer may replace the file while this one waits for its lock: the lock then
  // belongs to a file that is no longer there, and the one that is there is opened again.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kProfileLockWaitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    struct stat before;
    if (::stat(target->c_str(), &before) == 0) {
      if (!S_ISREG(before.st_mode)) return fail("it is not a regular file");
      if ((before.st_mode & 0222) == 0 || ::access(target->c_str(), W_OK) != 0)
        return fail("it is read-only");
    }
    const int fd =
        ::open(target->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
    if (fd < 0) return fail(errno == EACCES ? "it is read-only" : std::strerror(errno));
    struct Closer {
      int fd;
      ~Closer() { ::close(fd); }  // also gives up the lock
    } closer{fd};
    if (!LockBefore(fd, deadline)) return fail("another program keeps it locked");
    struct stat held, now;
    if (::fstat(fd, &held) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(held.st_mode)) return fail("it is not a regular file");
    if (::stat(target->c_str(), &now) != 0 || now.st_dev != held.st_dev ||
        now.st_ino != held.st_ino)
      continue;
    // Read under the lock: what another writer changed before it stays changed.
    if (static_cast<std::uint64_t>(held.st_size) > kMaxProfileFileSize)
      return fail("it is larger than a settings file can be");
    const std::optional<std::string> text = ReadOpenFile(fd);
    if (!text) return fail("it cannot be read whole");
    const std::string changed = WithKey(*text, section, key, clean);
    if (changed == *text) return true;
    // A file with other names keeps them, and so does one whose owner this writer cannot
    // give a new file: it is written in place.
    if (held.st_nlink == 1 && ReplaceFile(*target, held, changed)) return true;
    if (WriteInPlace(fd, changed)) return true;
    return fail(std::strerror(errno));
  }
  return fail("other programs keep replacing it");
}

}  // namespace ui::headless
