#include "fuzz/index_input.h"

#include <algorithm>

#include "database/encoder.h"
#include "database/format.h"
#include "morphology/word_key.h"

namespace tavimor::fuzz {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Letter runs of two or more characters that end in a NUL: the base forms of "O", "W" and "B"
// items, the keys of E chunks. Looking them up follows the chains the entries describe.
void CollectWords(std::string_view bytes, std::vector<std::string>& words) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (IsLetter(bytes[i]) || (bytes[i] == ' ' && run > 0)) {
      ++run;
    } else {
      if (bytes[i] == '\0' && run >= 2) words.emplace_back(bytes.substr(i - run, run));
      run = 0;
    }
  }
}

}  // namespace

std::string BucketPrefix(std::string_view p) {
  auto at = [&](std::size_t i) -> unsigned {
    return i < p.size() ? static_cast<std::uint8_t>(p[i]) : 0u;
  };
  std::string prefix;
  prefix += static_cast<char>('A' + at(0) % 26);
  prefix += static_cast<char>('A' + at(1) % 26);
  const unsigned third = at(2) % 27;
  if (third != 0) prefix += static_cast<char>('@' + third);
  return prefix;
}

// The bytes of the index, laid out as the fixture builder of the tests lays them out (the
// buckets back to back and ending where the lists begin), in the classic layout when asked for
// and the contents fit it, else packed with a trailer.
std::string LayOut(const IndexContents& contents, bool classic) {
  const DatabaseLayout packed = PackedLayout(contents);
  const bool fits = packed.ListStart <= kClassicLayout.ListStart &&
                    packed.ListSizes[0] <= kClassicLayout.ListSizes[0] &&
                    packed.ListSizes[1] <= kClassicLayout.ListSizes[1] &&
                    packed.ListSizes[2] <= kClassicLayout.ListSizes[2] &&
                    packed.StemListSize <= kClassicLayout.StemListSize;
  if (classic && fits) return EncodeIndexFile(contents, kClassicLayout, false);
  return EncodeIndexFile(contents, packed, true);
}

IndexInput AssembleIndex(const std::vector<Chunk>& chunks) {
  IndexInput input;
  std::string raw;
  bool has_raw = false;
  std::map<int, std::vector<std::pair<std::string, std::string>>> entries;  // key, body
  std::map<std::string, std::string> raw_buckets;
  IndexContents contents;
  bool classic = false;

  for (const Chunk& c : chunks) {
    switch (c.Tag) {
      case 'R':
        has_raw = true;
        raw += c.Bytes;
        break;
      case 'E': {
        const std::size_t nul = c.Bytes.find('\0');
        const std::string text = c.Bytes.substr(0, nul);
        const std::string body = nul == std::string::npos ? "" : c.Bytes.substr(nul + 1);
        const std::string key = WordKey(text);
        input.Words.push_back(text);
        CollectWords(body, input.Words);
        // An entry is filed under its key's first three letters; other keys have no bucket.
        if (key.size() <= 200 && HasBucket(key)) {
          auto& bucket = entries[BucketOfKey(key)];
          if (key.size() <= 3)
            bucket.insert(bucket.begin(), {key, body});
          else
            bucket.push_back({key, body});
        }
        break;
      }
      case 'B': {
        const std::string prefix = BucketPrefix(c.Bytes);
        raw_buckets[prefix] += c.Bytes.size() > 3 ? c.Bytes.substr(3) : std::string();
        input.Words.push_back(AsciiLower(prefix));
        CollectWords(c.Bytes.size() > 3 ? std::string_view(c.Bytes).substr(3) : "", input.Words);
        break;
      }
      case 'F': {
        const std::string prefix = BucketPrefix(c.Bytes);
        const std::string pattern = c.Bytes.size() > 7 ? c.Bytes.substr(7) : std::string();
        std::string& bucket = raw_buckets[prefix];
        const std::uint32_t count = Get32(c.Bytes, 3);
        for (std::uint32_t i = 0; i < count && !pattern.empty() && bucket.size() < 70000; ++i)
          bucket += pattern;
        break;
      }
      case 'L':
        if (!c.Bytes.empty()) {
          const int which = static_cast<std::uint8_t>(c.Bytes[0]) % 4;
          (which < 3 ? contents.Lists[which] : contents.Stems) += c.Bytes.substr(1);
        }
        break;
      case 'C':
        classic = true;
        break;
      case 'W':
        input.Words.push_back(c.Bytes);
        break;
      default:
        break;
    }
  }

  if (has_raw) {
    input.File = std::move(raw);
  } else {
    for (const auto& [number, list] : entries)
      for (const auto& [key, body] : list)
        AppendEntry(contents.Buckets[number], EncodeEntry(key, body));
    for (const auto& [prefix, bytes] : raw_buckets) contents.Buckets[BucketOfKey(prefix)] = bytes;
    input.File = LayOut(contents, classic);
  }

  for (const Chunk& c : chunks) {
    std::string& f = input.File;
    if (c.Tag == 'P' || c.Tag == 'T') {
      if (f.empty()) continue;
      const std::uint32_t n = Get32(c.Bytes);
      std::size_t at = c.Tag == 'P' ? n % f.size() : f.size() - n % (f.size() + 1);
      const std::string_view bytes = c.Bytes.size() > 4 ? std::string_view(c.Bytes).substr(4) : "";
      for (std::size_t i = 0; i < bytes.size() && at + i < f.size(); ++i) f[at + i] = bytes[i];
    } else if (c.Tag == 'X') {
      f.resize(Get32(c.Bytes) % (f.size() + 1));
    }
  }

  if (input.Words.size() > 64) input.Words.resize(64);
  return input;
}

}  // namespace tavimor::fuzz
