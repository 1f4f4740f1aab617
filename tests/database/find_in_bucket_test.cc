// The entry search of a bucket: the first position of the pattern, as a plain comparison at
// every position in order finds it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/encoder.h"
#include "database/index.h"
#include "database/pair_scan.h"
#include "tests/support/fixed_random.h"

namespace tavimor {
namespace {

using namespace std::string_literals;

// The comparison at the positions 0 to L - P in this order, for L > P.
std::size_t PlainFind(std::string_view bucket, std::string_view pattern) {
  if (bucket.size() <= pattern.size() || pattern.size() < 2) return std::string_view::npos;
  for (std::size_t i = 0; i + pattern.size() <= bucket.size(); ++i)
    if (bucket.substr(i, pattern.size()) == pattern) return i;
  return std::string_view::npos;
}

TEST(FindInBucketTest, Cases) {
  struct Case {
    std::string bucket, pattern;
    std::size_t at;
  };
  const Case cases[] = {
      {"\x9A \x4E\x01\x02\x03\xFF\x9A\x97 N"s, "\xFF\x9A\x97 "s, 6},
      {"\x9A\x97 N\xFF\x9A\x97 N"s, "\xFF\x9A\x97 "s, 4},                // the second of two
      {"ab\xFF" "cd "s, "\xFF" "cd "s, 2},                              // ends at the last byte
      {"\xFF" "cd "s, "\xFF" "cd "s, std::string::npos},                // not longer than it
      {"x\xFF" "c"s, "\xFF" "cd "s, std::string::npos},                  // shorter
      {"\xFF\xFF" "cd "s, "\xFF" "cd "s, 1},
      {"c\xFF" "cc "s, "\xFF" "cd "s, std::string::npos},
      {"\xFF" "cdx\xFF" "cd "s, "\xFF" "cd "s, 4},                       // a longer head first
      {"abc", "x"s, std::string::npos},                                  // a pattern of one byte
  };
  for (const Case& c : cases) EXPECT_EQ(FindInBucket(c.bucket, c.pattern), c.at);
}

TEST(FindInBucketTest, AsThePlainComparison) {
  // Buckets and patterns over a few bytes, so that near matches are frequent.
  const std::string bytes = "\xFF\x20\x9A\x97" "ab";
  fixture::FixedRandom random(99);
  for (int n = 0; n < 20000; ++n) {
    std::string bucket, pattern(1, '\xFF');
    const std::size_t length = random.Below(40), size = 1 + random.Below(5);
    for (std::size_t i = 0; i < length; ++i) bucket += bytes[random.Below(bytes.size())];
    for (std::size_t i = 0; i < size; ++i) pattern += bytes[random.Below(bytes.size())];
    ASSERT_EQ(FindInBucket(bucket, pattern), PlainFind(bucket, pattern));
  }
}

// Each form of the pair scan gives every place of the pair from `from` to `last` in order and
// stops at the first that answers, wherever the places fall in the vectors of the faster
// forms: at the ends of the range, across two vectors, in the last partial one.
enum class ScanForm { Memchr, Avx2, Chosen };

// The places of "\xFF" "a" that a form of the scan gives, until the one numbered stop_at
// (counted from 0) answers; returns what the scan returns.
std::size_t Scan(ScanForm form, const std::string& data, std::size_t from, std::size_t last,
                 std::size_t stop_at, std::vector<std::size_t>& called) {
  auto found = [&](std::uint64_t places, std::size_t at) {
    return pair_scan::FirstOf(places, at, [&](std::size_t i) {
      called.push_back(i);
      return called.size() == stop_at + 1;
    });
  };
  switch (form) {
    case ScanForm::Memchr:
      return pair_scan::ScanWithMemchr(data.data(), from, last, '\xFF', 'a', found);
    case ScanForm::Avx2:
#ifdef TAVIMOR_PAIR_SCAN_AVX2
      return pair_scan::ScanWithAvx2(data.data(), from, last, '\xFF', 'a', found);
#endif
    case ScanForm::Chosen:
      break;
  }
  return pair_scan::ScanPairs(data.data(), from, last, '\xFF', 'a', found);
}

TEST(PairScanTest, EveryFormVisitsThePlacesInOrder) {
  std::vector<ScanForm> forms = {ScanForm::Memchr, ScanForm::Chosen};
#ifdef TAVIMOR_PAIR_SCAN_AVX2
  if (pair_scan::HasAvx2()) forms.push_back(ScanForm::Avx2);
#endif
  fixture::FixedRandom random(2024);
  // Places close together, and places far apart, so that whole steps of the faster forms hold
  // none and the places fall in all of a step's vectors.
  const std::string_view alphabets[] = {"\xFF" "ab", "\xFF" "abbbbbbbbbb"};
  for (int n = 0; n < 20000; ++n) {
    const std::string data = random.Text(alphabets[n % 2], n % 2 == 0 ? 300 : 700) + "xx";
    const std::size_t size = data.size();
    // Ranges of every length that the data holds, now and then an empty one (last just
    // before from).
    const std::size_t from = random.Below(size - 1);
    const std::size_t last =
        from > 0 && random.Below(8) == 0 ? from - 1 : from + random.Below(size - 1 - from);
    std::vector<std::size_t> places;
    for (std::size_t i = from; i <= last; ++i)
      if (data[i] == '\xFF' && data[i + 1] == 'a') places.push_back(i);
    const std::size_t stop_at = random.Below(places.size() + 2);  // past the last: none answers
    const std::size_t answer = stop_at < places.size() ? places[stop_at] : std::string::npos;
    if (stop_at < places.size()) places.resize(stop_at + 1);
    for (const ScanForm form : forms) {
      std::vector<std::size_t> called;
      const int f = static_cast<int>(form);
      ASSERT_EQ(Scan(form, data, from, last, stop_at, called), answer) << f << " case " << n;
      ASSERT_EQ(called, places) << f << " case " << n;
    }
  }
}

// The lookups of one search look for several heads that begin alike in one bucket through
// the places remembered so far: whatever was looked for before, each finds what FindInBucket
// finds, also once more places occur than are remembered.
TEST(PairPlacesTest, EachFindAsFindInBucket) {
  const std::string alphabets[] = {"\xFF" "ab", "\xFF" "a", "\xFF" "ab \x9A"};
  fixture::FixedRandom random(7);
  for (int n = 0; n < 3000; ++n) {
    const std::string& bytes = alphabets[random.Below(3)];
    // Up to 600 bytes: the two-byte alphabet gives about 150 places of "\xFF" "a".
    const std::string bucket = random.Text(bytes, 600);
    PairPlaces places('\xFF', 'a');
    for (std::size_t k = 1 + random.Below(6); k > 0; --k) {
      // Long ones mostly match nowhere and scan the bucket to its end.
      const std::string pattern = "\xFF" "a" + random.Text(bytes, 12);
      ASSERT_EQ(places.Find(bucket, pattern), FindInBucket(bucket, pattern))
          << "case " << n << ", pattern of " << pattern.size();
    }
  }
}

// FindIndexEntry is the search that both the lookup and the builder's bucket layout rely on.
TEST(FindIndexEntryTest, Cases) {
  const std::string cat = EncodeEntry("CAT", "N\x01\x02\x03");
  const std::string cata = EncodeEntry("CATA", "N\x04\x05\x06");
  const std::string catch_ = EncodeEntry("CATCH", "N\x07\x08\x09");
  // An offset whose bytes are 0xFF and CATCH's head hides CATCH behind it.
  const std::string hider = EncodeEntry("CATS", "N\xFF" + EntryHead("CATCH").substr(0, 2));
  auto bucket = [](std::initializer_list<std::string> entries) {
    std::string out;
    for (const std::string& e : entries) AppendEntry(out, e);
    return out;
  };
  struct Case {
    std::string bucket, key;
    std::size_t at;
  };
  const Case cases[] = {
      {bucket({cat, cata, catch_}), "CAT", 0},
      {bucket({cat, cata, catch_}), "CATA", cat.size() + 1},
      {bucket({cat, cata, catch_}), "CATCH", cat.size() + cata.size() + 2},
      {bucket({cata, catch_}), "CATA", 0},                      // a long key first
      {bucket({cata, cat}), "CAT", std::string::npos},          // a short key only at the start
      {bucket({cat, cata}), "CATCH", std::string::npos},
      {bucket({hider, catch_}), "CATCH", hider.size() - 2},     // the false match wins
      {"", "CAT", std::string::npos},
      {"", "CATA", std::string::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(FindIndexEntry(c.bucket, c.key), c.at) << c.key;
}

}  // namespace
}  // namespace tavimor
