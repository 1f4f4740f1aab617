/*
 * Reads a WordNet directory into memory and checks the shape of the lines on the way. ReadWordNet
 * loads each file whole, hands its lines to ParseDataLine, ParseIndexLine or ParseExceptionLine,
 * and sorts the synsets by offset, which WordNet::Find needs for its binary search. Arrays by part
 * of speech share one numbering, that of PosOfLetter and kPosFileNames. The first malformed line
 * ends the reading with an InputError, so no half-read WordNet is returned. Offsets in pointers
 * and index lines are parsed as numbers but not looked up here.
 */
#include "tools/mkdb/wordnet.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "tools/mkdb/errors.h"

namespace tavimor::mkdb {
namespace {

[[noreturn]] void Malformed(std::string_view file, int line_no, std::string_view what) {
  throw InputError(std::string(file) + ":" + std::to_string(line_no) + ": " + std::string(what));
}

// Splits at runs of blanks.
std::vector<std::string_view> Fields(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
    // j equals i only when trailing blanks ended the string, so no empty field is stored and field
    // numbers count words.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// True only if the whole of s is a number that fits 32 bits: an empty field, a sign or 12x fails.
// Leading zeros are accepted, and base 16 takes no 0x prefix.
bool ParseNumber(std::string_view s, int base, std::uint32_t& value) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  return ec == std::errc() && p == s.data() + s.size();
}

// The views handed to f point into text, so f must copy what it keeps.
template <typename F>
void ForEachLine(const std::string& text, F&& f) {
  std::size_t pos = 0;
  int line_no = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++line_no;
    std::string_view line(text.data() + pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line, line_no);
    pos = end + 1;
  }
}

// Indexed by the numbers PosOfLetter returns, so the order must match it. The first three names
// also serve for the .exc files.
constexpr std::array<const char*, kPosCount> kPosFileNames = {"noun", "verb", "adj", "adv"};

}  // namespace

int PosOfLetter(char letter) {
  switch (letter) {
    case 'n': return 0;
    case 'v': return 1;
    case 'a': case 's': return 2;
    case 'r': return 3;
    default: return -1;
  }
}

// Needs Synsets[pos] sorted by Offset, as ReadWordNet leaves it. lower_bound gives the first
// synset at or above offset, which may be another one, hence the second test. pos is not checked
// and must be 0..3.
std::optional<std::size_t> WordNet::Find(int pos, std::uint32_t offset) const {
  const auto& v = Synsets[pos];
  auto it = std::lower_bound(v.begin(), v.end(), offset,
                             [](const WnSynset& s, std::uint32_t o) { return s.Offset < o; });
  if (it == v.end() || it->Offset != offset) return std::nullopt;
  return static_cast<std::size_t>(it - v.begin());
}

// At most one marker goes: galore(ip) gives galore. A word that is nothing but a marker stays as
// it is, so the result is empty only for an empty word.
std::string StripAdjectiveMarker(std::string_view word) {
  for (std::string_view marker : {"(a)", "(p)", "(ip)"}) {
    if (word.size() > marker.size() && word.substr(word.size() - marker.size()) == marker)
      return std::string(word.substr(0, word.size() - marker.size()));
  }
  return std::string(word);
}

// Cuts the gloss off first, because its blanks would otherwise split into fields, then walks the
// head with i as the next field to read.
WnSynset ParseDataLine(std::string_view line, int pos, std::string_view file, int line_no) {
  const std::size_t bar = line.find(" | ");
  std::string_view head = line;
  std::string_view gloss;
  // The separator is accepted in three shapes: with a blank after the bar, at the very end of the
  // line (empty gloss), and with text directly after the bar. A line without a bar is all head and
  // has an empty gloss.
  if (bar != std::string_view::npos) {
    head = line.substr(0, bar);
    gloss = line.substr(bar + 3);
  } else if (line.size() >= 2 && line.substr(line.size() - 2) == " |") {
    head = line.substr(0, line.size() - 2);
  } else if (const std::size_t b2 = line.find(" |"); b2 != std::string_view::npos) {
    head = line.substr(0, b2);
    gloss = line.substr(b2 + 2);
  }
  while (!gloss.empty() && (gloss.back() == ' ' || gloss.back() == '\t')) gloss.remove_suffix(1);
  const auto f = Fields(head);
  WnSynset s;
  s.Line = line_no;
  s.Gloss = std::string(gloss);
  std::size_t i = 0;
  auto need = [&](std::size_t count) {
    if (i + count > f.size()) Malformed(file, line_no, "synset line ends early");
  };
  need(4);
  if (!ParseNumber(f[0], 10, s.Offset)) Malformed(file, line_no, "bad synset offset");
  // PosOfLetter gives 2 for s as for a, so satellites pass in data.adj.
  if (f[2].size() != 1 || PosOfLetter(f[2][0]) != pos)
    Malformed(file, line_no, "synset type does not match the file");
  s.Pos = pos;
  std::uint32_t w_cnt = 0;
  // Hexadecimal, unlike the pointer count: 0a means ten words. Zero is refused, so a synset has at
  // least one word.
  if (!ParseNumber(f[3], 16, w_cnt) || w_cnt == 0) Malformed(file, line_no, "bad word count");
  i = 4;
  // Each word takes two fields, the second of which is skipped, and the pointer count follows. Two
  // words stand at fields 4 and 6, and the count at 8.
  need(2 * w_cnt + 1);
  for (std::uint32_t k = 0; k < w_cnt; ++k) {
    s.Words.push_back(pos == 2 ? StripAdjectiveMarker(f[i]) : std::string(f[i]));
    i += 2;
  }
  std::uint32_t p_cnt = 0;
  if (!ParseNumber(f[i], 10, p_cnt)) Malformed(file, line_no, "bad pointer count");
  ++i;
  need(4 * p_cnt);
  for (std::uint32_t k = 0; k < p_cnt; ++k, i += 4) {
    WnPointer p;
    p.Symbol = std::string(f[i]);
    if (!ParseNumber(f[i + 1], 10, p.Target)) Malformed(file, line_no, "bad pointer offset");
    if (f[i + 2].size() != 1 || PosOfLetter(f[i + 2][0]) < 0)
      Malformed(file, line_no, "bad pointer part of speech");
    p.TargetPos = PosOfLetter(f[i + 2][0]);
    std::uint32_t st = 0;
    // Two hex digits for the source word, two for the target: 0102 is 258, so the shift gives 1
    // and the mask 2. The length test keeps the value within 16 bits, so neither cast loses
    // anything.
    if (f[i + 3].size() != 4 || !ParseNumber(f[i + 3], 16, st))
      Malformed(file, line_no, "bad pointer source/target");
    p.SourceWord = static_cast<std::uint8_t>(st >> 8);
    p.TargetWord = static_cast<std::uint8_t>(st & 0xFF);
    s.Pointers.push_back(std::move(p));
  }
  // Verb frames (data.verb) follow; they are not part of the format.
  return s;
}

WnIndexLine ParseIndexLine(std::string_view line, std::string_view file, int line_no) {
  const auto f = Fields(line);
  if (f.size() < 6) Malformed(file, line_no, "index line too short");
  WnIndexLine out;
  out.Lemma = std::string(f[0]);
  std::uint32_t synset_cnt = 0, p_cnt = 0;
  if (!ParseNumber(f[2], 10, synset_cnt) || !ParseNumber(f[3], 10, p_cnt))
    Malformed(file, line_no, "bad counts");
  // The offsets come after four fields, p_cnt pointer symbols and two more fields that are not
  // read. With p_cnt 3 and synset_cnt 2, first is 9 and the line must have exactly 11 fields.
  const std::size_t first = 4 + p_cnt + 2;
  if (f.size() != first + synset_cnt) Malformed(file, line_no, "wrong number of synset offsets");
  for (std::size_t k = first; k < f.size(); ++k) {
    std::uint32_t o = 0;
    if (!ParseNumber(f[k], 10, o)) Malformed(file, line_no, "bad synset offset");
    out.Offsets.push_back(o);
  }
  return out;
}

WnException ParseExceptionLine(std::string_view line, std::string_view file, int line_no) {
  const auto f = Fields(line);
  if (f.size() < 2) Malformed(file, line_no, "exception line needs a form and a base");
  WnException e;
  e.Form = std::string(f[0]);
  for (std::size_t k = 1; k < f.size(); ++k) e.Bases.emplace_back(f[k]);
  return e;
}

// Binary mode keeps the bytes as they are; ForEachLine removes the carriage returns later. An
// empty file gives an empty string, because inserting nothing sets the failure on ss while only in
// is tested.
std::string ReadFileOrThrow(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError("cannot read " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw InputError("cannot read " + path);
  return ss.str();
}

WordNet ReadWordNet(const std::string& directory) {
  WordNet wn;
  wn.Directory = directory;
  // An empty directory means the current one; wn.Directory keeps the value as given.
  const std::string dir = directory.empty() ? "." : directory;
  for (int pos = 0; pos < kPosCount; ++pos) {
    const std::string data_path = dir + "/data." + kPosFileNames[pos];
    const std::string data = ReadFileOrThrow(data_path);
    auto& synsets = wn.Synsets[pos];
    ForEachLine(data, [&](std::string_view line, int line_no) {
      if (line.empty() || line[0] == ' ') return;  // licence header
      synsets.push_back(ParseDataLine(line, pos, data_path, line_no));
    });
    // Find depends on this order. Sorting also makes equal offsets neighbours for the loop below,
    // and since the sort is stable, the line it reports is the later one in the file.
    std::stable_sort(synsets.begin(), synsets.end(),
                     [](const WnSynset& a, const WnSynset& b) { return a.Offset < b.Offset; });
    for (std::size_t k = 1; k < synsets.size(); ++k)
      if (synsets[k].Offset == synsets[k - 1].Offset)
        Malformed(data_path, synsets[k].Line, "duplicate synset offset");

    const std::string index_path = dir + "/index." + kPosFileNames[pos];
    const std::string index = ReadFileOrThrow(index_path);
    ForEachLine(index, [&](std::string_view line, int line_no) {
      if (line.empty() || line[0] == ' ') return;
      wn.Index[pos].push_back(ParseIndexLine(line, index_path, line_no));
    });
  }
  for (int pos = 0; pos < 3; ++pos) {
    const std::string path = dir + "/" + kPosFileNames[pos] + ".exc";
    // Without this probe ReadFileOrThrow would throw for an absent file, which here only leaves
    // Exceptions[pos] empty.
    std::ifstream probe(path);
    if (!probe) continue;
    const std::string text = ReadFileOrThrow(path);
    ForEachLine(text, [&](std::string_view line, int line_no) {
      // ParseExceptionLine rejects lines with fewer than two fields, so blank ones are dropped
      // before it.
      if (Fields(line).empty()) return;
      wn.Exceptions[pos].push_back(ParseExceptionLine(line, path, line_no));
    });
  }
  return wn;
}

// Compares the whole symbol. Several symbols share a code, so finer kinds are merged: @i counts as
// a hypernym just like @, and %m, %s and %p all become meronyms.
std::optional<RelationCode> RelationOfPointer(std::string_view s) {
  if (s == "!") return kAntonym;
  if (s == "=") return kAttribute;
  if (s == ">") return kCause;
  if (s == "+" || s == "\\") return kDerived;  // derivationally related form, pertainym
  if (s == "*") return kEntails;
  if (s == "%m" || s == "%s" || s == "%p") return kMeronym;
  if (s == "@" || s == "@i") return kHypernym;
  if (s == "~" || s == "~i") return kHyponym;
  if (s == "#m" || s == "#s" || s == "#p") return kHolonym;
  if (s == "<") return kParticiple;
  if (s == "^") return kSeeAlso;
  if (s == "&") return kSimilar;
  return std::nullopt;
}

}  // namespace tavimor::mkdb
