#include "ui/headless/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Read with the system's calls rather than a file stream: the streams' locale set-up would cost
// the command-line host, which reads its settings once per look-up, more than the reading.
std::optional<std::string> ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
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

// Writes text to a new temporary file beside path and renames it over path.
bool ReplaceFile(const std::string& path, const std::string& text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  // A settings file that is a symbolic link keeps the link: the file it names is replaced.
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::canonical(target, ec);
    if (ec) return false;
    target = resolved;
  }
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  const std::string tmp(name.data());

  // The new file keeps the old one's permissions; a new file gets the usual ones for the user.
  struct stat old_stat {};
  mode_t mode;
  if (::stat(target.c_str(), &old_stat) == 0) {
    mode = old_stat.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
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

bool WriteProfileStringToFile(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& value) {
  std::string clean = value;
  const std::size_t eol = clean.find_first_of("\r\n");
  if (eol != std::string::npos) clean.resize(eol);

  std::string text;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    auto read = ReadFile(path);
    if (!read) return false;
    text = std::move(*read);
  }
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
  return ReplaceFile(path, JoinLines(ini));
}

}  // namespace ui::headless
