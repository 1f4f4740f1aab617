// fuzz_index: the bytes of TAVIMOR.IDX from the input (index_input.h), loaded as start-up loads
// the file, then words looked up as the window looks them up. A damaged index may be refused
// at load (FormatError, StreamReadError) and a lookup may report a read failure; anything else
// escaping, a sanitizer report, a hang, or a result outside its bounds is a finding. The
// bucket search is also compared with the plain search on the input's raw buckets.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/errors.h"
#include "database/file_stream.h"
#include "database/index.h"
#include "database/key_compression.h"
#include "fuzz/chunks.h"
#include "fuzz/index_input.h"
#include "morphology/word_key.h"

namespace tavimor::fuzz {
namespace {

struct Answer {
  bool Found = false;
  bool Failed = false;  // the lookup raised a read failure
  LookupResult Result;
  std::optional<std::string> Direct;
  std::uint8_t EntryInflection = 0;

  bool operator==(const Answer& o) const {
    if (Found != o.Found || Failed != o.Failed || Direct != o.Direct ||
        EntryInflection != o.EntryInflection)
      return false;
    for (int i = 0; i < kPosCount; ++i) {
      const PosSenses& a = Result.Slots[i];
      const PosSenses& b = o.Result.Slots[i];
      if (a.SenseCount != b.SenseCount || a.Inflection != b.Inflection || a.BaseKey != b.BaseKey)
        return false;
      if (!a.Empty() && !std::equal(a.SenseOffsets.begin(), a.SenseOffsets.begin() + a.SenseCount,
                                    b.SenseOffsets.begin()))
        return false;
    }
    return true;
  }
};

void Check(const Answer& a, const std::string& word) {
  for (const PosSenses& slot : a.Result.Slots) {
    if (!slot.Empty() && (slot.SenseCount < 1 || slot.SenseCount > kMaxSenseCount))
      Fail("sense count outside 1..101", word);
    if (slot.Inflection > Superlative) Fail("inflection kind outside 0..6", word);
    if (slot.BaseKey.size() > kMaxKeyLength) Fail("base key longer than 50 characters", word);
    if (!slot.Empty())
      for (int i = 0; i < slot.SenseCount; ++i)
        if (slot.SenseOffsets[i] > kMaxSenseOffset) Fail("sense offset past 24 bits", word);
  }
  if (a.EntryInflection > Superlative) Fail("entry inflection outside 0..6", word);
  if (a.Direct) {
    if (a.Direct->find('\0') != std::string::npos) Fail("direct text holds a NUL", word);
    if (a.Direct->find('\xFF') != std::string::npos) Fail("direct text holds 0xFF", word);
  }
}

// A stream over the one copy of the file's bytes, so that every search opens it without a copy.
class SharedStream final : public FileStream {
 public:
  explicit SharedStream(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_->size(); }
  void Seek(std::uint64_t position) override {
    if (position > bytes_->size()) throw StreamReadError("seek past the end");
    position_ = static_cast<std::size_t>(position);
  }
  void ReadExact(void* buffer, std::size_t count) override {
    if (count > bytes_->size() - position_) throw StreamReadError("read past the end");
    if (count != 0) std::memcpy(buffer, bytes_->data() + position_, count);
    position_ += count;
  }

 private:
  std::shared_ptr<const std::string> bytes_;
  std::size_t position_ = 0;
};

Answer Ask(TIndex& index, const std::string& word, bool use_morphology) {
  Answer a;
  a.Result.Clear();
  try {
    // The window appends one character that the lookup drops.
    a.Found = index.LookupWord(word + " ", a.Result, a.Direct, use_morphology, a.EntryInflection);
  } catch (const StreamReadError&) {
    a = Answer{};
    a.Failed = true;
  } catch (const FormatError&) {
    a = Answer{};
    a.Failed = true;
  }
  Check(a, word);
  return a;
}

// The entry search of a bucket as the format defines it: the first position 0, 1, ... at which
// all bytes of the pattern agree; none when the bucket is not longer than the pattern.
std::size_t ReferenceFind(std::string_view bucket, std::string_view pattern) {
  if (bucket.size() <= pattern.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + pattern.size() <= bucket.size(); ++i)
    if (bucket.substr(i, pattern.size()) == pattern) return i;
  return std::string_view::npos;
}

// FindInBucket on the raw buckets of the input, with the heads the words look for and the
// words' own bytes as patterns.
void CheckBucketSearch(const std::vector<Chunk>& chunks, const std::vector<std::string>& words) {
  std::vector<std::string> patterns;
  for (const std::string& word : words) {
    const std::string key = WordKey(word);
    if (key.size() >= 4)
      patterns.push_back(static_cast<char>(kEntryEnd) +
                         CompressKey(AsciiLower(std::string_view(key).substr(3))) +
                         static_cast<char>(kTailEnd));
    patterns.push_back(word);
  }
  for (const Chunk& c : chunks) {
    if (c.Tag != 'B' || c.Bytes.size() <= 3) continue;
    const std::string_view bucket = std::string_view(c.Bytes).substr(3);
    for (const std::string& pattern : patterns) {
      if (pattern.size() < 2) continue;
      if (FindInBucket(bucket, pattern) != ReferenceFind(bucket, pattern))
        Fail("FindInBucket differs from the plain search", pattern);
    }
  }
}

}  // namespace
}  // namespace tavimor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavimor;
  using namespace tavimor::fuzz;
  const std::vector<Chunk> chunks = ParseChunks(data, size);
  const IndexInput input = AssembleIndex(chunks);
  CheckBucketSearch(chunks, input.Words);
  const auto file = std::make_shared<const std::string>(input.File);

  std::unique_ptr<TIndex> index;
  try {
    index = std::make_unique<TIndex>("fuzz", std::make_unique<SharedStream>(file));
  } catch (const FormatError&) {
    return 0;
  } catch (const StreamReadError&) {
    return 0;
  }

  // One search over all words (the bucket cache fills up as it goes), then each word again in a
  // search of its own: the cache must not change any answer.
  index->OpenIndexFrom(std::make_unique<SharedStream>(file));
  std::vector<Answer> first;
  for (const std::string& word : input.Words) {
    first.push_back(Ask(*index, word, true));
    Ask(*index, word, false);
  }
  index->CloseIndex();
  for (std::size_t i = input.Words.size(); i-- > 0;) {
    index->OpenIndexFrom(std::make_unique<SharedStream>(file));
    if (!(Ask(*index, input.Words[i], true) == first[i]))
      Fail("a lookup answers differently with another bucket cache", input.Words[i]);
    index->CloseIndex();
  }
  return 0;
}
