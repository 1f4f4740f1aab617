#include "fuzz/index_input.h"

#include <algorithm>

#include "database/format.h"
#include "database/key_compression.h"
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

// The bytes of the index, laid out as the fixture builder of the tests lays them out (entries of
// two- and three-letter keys first in their bucket, entries separated by 0xFF, the buckets back
// to back and ending where the lists begin), written directly: the fuzzer builds one per input.
std::string LayOut(const std::map<int, std::string>& buckets, const std::string (&lists)[4],
                   bool classic) {
  std::size_t total = 0;
  for (const auto& [number, bytes] : buckets) total += bytes.size();
  DatabaseLayout layout;
  if (classic && kPrefixTableSize + total <= kClassicLayout.ListStart &&
      lists[0].size() <= kClassicLayout.ListSizes[0] &&
      lists[1].size() <= kClassicLayout.ListSizes[1] &&
      lists[2].size() <= kClassicLayout.ListSizes[2] &&
      lists[3].size() <= kClassicLayout.StemListSize) {
    layout = kClassicLayout;
  } else {
    classic = false;
    layout.ListStart = static_cast<std::uint32_t>(kPrefixTableSize + total);
    for (int i = 0; i < 3; ++i) layout.ListSizes[i] = static_cast<std::uint32_t>(lists[i].size());
    layout.StemListSize = static_cast<std::uint32_t>(lists[3].size());
  }
  std::string out(layout.ListStart - total, '\0');
  std::uint32_t at = static_cast<std::uint32_t>(out.size());
  auto next = buckets.begin();
  for (int i = 0; i < kPrefixCount; ++i) {
    for (std::size_t b = 0; b < kPrefixEntrySize; ++b)
      out[kPrefixEntrySize * static_cast<std::size_t>(i) + b] = static_cast<char>((at >> (8 * b)) & 0xFF);
    if (next != buckets.end() && next->first == i) {
      out += next->second;
      at += static_cast<std::uint32_t>(next->second.size());
      ++next;
    }
  }
  for (int i = 0; i < 4; ++i) {
    out += lists[i];
    if (classic)
      out.resize(out.size() + (i < 3 ? layout.ListSizes[i] : layout.StemListSize) - lists[i].size(), '\0');
  }
  if (!classic) {
    std::uint8_t trailer[kTrailerSize];
    EncodeTrailer(layout, trailer);
    out.append(reinterpret_cast<const char*>(trailer), kTrailerSize);
  }
  return out;
}

IndexInput AssembleIndex(const std::vector<Chunk>& chunks) {
  IndexInput input;
  std::string raw;
  bool has_raw = false;
  std::map<int, std::vector<std::pair<std::string, std::string>>> entries;  // key, body
  std::map<std::string, std::string> raw_buckets;
  std::string lists[4];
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
        if (key.size() >= 2 && key.size() <= 200 &&
            std::all_of(key.begin(), key.begin() + std::min<std::size_t>(3, key.size()),
                        [](char ch) { return ch >= 'A' && ch <= 'Z'; })) {
          auto& bucket = entries[BucketNumber(key[0], key[1], key.size() > 2 ? key[2] : '@')];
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
        if (!c.Bytes.empty()) lists[static_cast<std::uint8_t>(c.Bytes[0]) % 4] += c.Bytes.substr(1);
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
    std::map<int, std::string> buckets;
    for (const auto& [number, list] : entries) {
      std::string& out = buckets[number];
      for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& [key, body] = list[i];
        if (i > 0) out += static_cast<char>(kEntryEnd);
        if (key.size() > 3) out += CompressKey(AsciiLower(std::string_view(key).substr(3)));
        out += static_cast<char>(kTailEnd);
        out += body;
      }
    }
    for (const auto& [prefix, bytes] : raw_buckets)
      buckets[BucketNumber(prefix[0], prefix[1], prefix.size() > 2 ? prefix[2] : '@')] = bytes;
    input.File = LayOut(buckets, lists, classic);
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
