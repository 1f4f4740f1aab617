// fuzz_profile: KPZ.INI is shared with other programs and may hold anything. The file's bytes
// come from the input; the library's own keys are read from it and written into it.
//
// Chunks (see chunks.h):
//   'F'  bytes of the settings file (several F chunks are joined)
//   'K'  a write: one byte choosing the key (mod 6), then the value (cut at CR or LF, blanks
//        and quotes at its ends dropped, as the library writes only such values)
//   'N'  a text read as a number
// An input without F chunks is itself the file.
//
// After every write: the key reads back as written; every other key of every section reads as
// before; and the file is the old one with one line changed or a few lines added at one place.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/chunks.h"
#include "ui/headless/profile.h"

namespace tavimor::fuzz {
namespace {

namespace hl = ui::headless;

const char* const kSection = "Tavimor";
const char* const kKeys[] = {"Directory",  "Roots Only",  "Show Hints",
                             "On Top",     "Start Pos X", "Start Pos Y"};

const std::string& FilePath() {
  static const std::string path = [] {
    // In memory where there is a place for it: every write replaces the file and syncs it.
    const char* shm = "/dev/shm";
    return TemporaryDirectory(::access(shm, W_OK) == 0 ? shm : nullptr) + "/KPZ.INI";
  }();
  return path;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) Fail("cannot write the settings file");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string ReadAll(const std::string& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Every (section, key) that a line of the file names, as probes of what the file holds.
std::vector<std::pair<std::string, std::string>> Probes(const std::vector<std::string>& lines) {
  std::vector<std::pair<std::string, std::string>> probes;
  std::string section;
  for (const std::string& raw : lines) {
    const std::string line = Trimmed(raw);
    if (!line.empty() && line.front() == '[') {
      const std::size_t close = line.rfind(']');
      if (close != std::string::npos && close > 0) section = Trimmed(line.substr(1, close - 1));
      continue;
    }
    const std::size_t eq = raw.find('=');
    if (eq != std::string::npos && probes.size() < 64) probes.emplace_back(section, Trimmed(raw.substr(0, eq)));
  }
  for (const char* key : kKeys) probes.emplace_back(kSection, key);
  return probes;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string CleanValue(std::string value) {
  const std::size_t eol = value.find_first_of("\r\n");
  if (eol != std::string::npos) value.resize(eol);
  if (value.size() > 200) value.resize(200);
  auto strip = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '"' || c == '\''; };
  while (!value.empty() && strip(value.front())) value.erase(value.begin());
  while (!value.empty() && strip(value.back())) value.pop_back();
  return value;
}

void CheckWrite(const std::string& key, const std::string& value) {
  const std::string& path = FilePath();
  const std::string before = ReadAll(path);
  const std::vector<std::string> old_lines = Lines(before);
  const auto probes = Probes(old_lines);
  std::vector<std::string> old_values;
  for (const auto& [section, name] : probes)
    old_values.push_back(hl::ReadProfileString(path, section, name, "\x01none", 4096));

  if (!hl::WriteProfileStringToFile(path, kSection, key, value)) Fail("a settings write failed", key);

  if (hl::ReadProfileString(path, kSection, key, "\x01none", 4096) != value)
    Fail("a written key does not read back", value);
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const auto& [section, name] = probes[i];
    if (SameNoCase(Trimmed(section), kSection) && SameNoCase(name, key)) continue;
    if (hl::ReadProfileString(path, section, name, "\x01none", 4096) != old_values[i])
      Fail("a write changed another key", section + "/" + name);
  }

  // One line changed, or up to three added at one place (a blank line, a header, the key).
  const std::vector<std::string> new_lines = Lines(ReadAll(path));
  if (new_lines.size() < old_lines.size() || new_lines.size() > old_lines.size() + 3)
    Fail("a write removed lines or added too many", key);
  std::size_t prefix = 0;
  while (prefix < old_lines.size() && old_lines[prefix] == new_lines[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < old_lines.size() - prefix &&
         old_lines[old_lines.size() - 1 - suffix] == new_lines[new_lines.size() - 1 - suffix])
    ++suffix;
  const std::size_t changed = new_lines.size() == old_lines.size() ? 1 : 0;
  if (prefix + suffix + changed < old_lines.size()) Fail("a write changed other lines", key);
}

}  // namespace
}  // namespace tavimor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavimor::fuzz;
  std::string file;
  bool has_file = false;
  std::vector<std::pair<std::string, std::string>> writes;
  for (const Chunk& c : ParseChunks(data, size)) {
    if (c.Tag == 'F') {
      has_file = true;
      file += c.Bytes;
    } else if (c.Tag == 'K' && !c.Bytes.empty() && writes.size() < 4) {
      writes.emplace_back(kKeys[static_cast<std::uint8_t>(c.Bytes[0]) % 6], CleanValue(c.Bytes.substr(1)));
    } else if (c.Tag == 'N') {
      int value = 0;
      ui::headless::ParseProfileNumber(c.Bytes, value);
    }
  }
  if (!has_file) file.assign(reinterpret_cast<const char*>(data), size);
  if (writes.empty()) writes.emplace_back("Roots Only", "1");

  const std::string& path = FilePath();
  WriteAll(path, file);
  for (const char* key : kKeys) {
    ui::headless::ReadProfileInt(path, kSection, key, 0);
    const std::string s = ui::headless::ReadProfileString(path, kSection, key, "", 100);
    if (s.size() > 99) Fail("a value read past its buffer", key);
  }
  for (const auto& [key, value] : writes) CheckWrite(key, value);
  return 0;
}
