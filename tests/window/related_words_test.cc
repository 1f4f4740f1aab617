// The words of related senses as relation lists take them: each record read once, in file
// order, and handed out in the order of the notes, with a damaged record or link reported where
// reading the notes one after the other would have met it first.
#include "window/related_words.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/errors.h"
#include "database/file_stream.h"
#include "tests/support/fixture_db.h"

namespace tavimor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records one after the other from offset 0; Offsets() tells where each begins.
struct Records {
  std::string bytes;
  std::vector<std::uint64_t> offsets;
  Records& Add(const std::vector<std::string>& words, std::size_t gap = 0) {
    bytes += std::string(gap, 'z');
    offsets.push_back(bytes.size());
    bytes += fixture::EncodeRecord({words, {}, "gloss", false});
    return *this;
  }
};

std::vector<std::string> WordsOf(const RelatedWords& related, int list) {
  std::vector<std::string_view> views;
  related.Words(list, views);
  return {views.begin(), views.end()};
}

TEST(RelatedWordsTest, ListsTakeTheWordsInNoteOrderFromRecordsReadOnce) {
  Records file;
  file.Add({"alpha", "ice cream"}).Add({"beta"}).Add({"gamma", "delta"}, 5000);
  TDictData reader(FileStream::FromBytes(file.bytes));
  RelatedWords related;
  // Against file order, a record noted twice (once whole, once for one word), and two lists.
  related.Note(0, file.offsets[2], 0);
  related.Note(1, file.offsets[0], 2);
  related.Note(0, file.offsets[1], 0);
  related.Note(0, file.offsets[0], 0);
  related.Note(1, file.offsets[2], 1);
  related.Read(reader);

  EXPECT_THAT(WordsOf(related, 0), ElementsAre("gamma", "delta", "beta", "alpha", "ice cream"));
  EXPECT_THAT(WordsOf(related, 1), ElementsAre("ice cream", "gamma"));
  EXPECT_THAT(WordsOf(related, 2), ElementsAre());
  EXPECT_EQ(related.WordCount(), 7u);
  EXPECT_EQ(reader.RecordReads(), 3u);
  // The first two records lie together and come with one read; the third lies far off.
  EXPECT_EQ(reader.FileReads(), 2u);

  // The words a list gave outlive the notes and records.
  std::vector<std::string_view> views;
  related.Words(0, views);
  related.ReleaseNotes();
  EXPECT_THAT(views, ElementsAre("gamma", "delta", "beta", "alpha", "ice cream"));
}

TEST(RelatedWordsTest, ARecordLongerThanItsFirstReadIsReadWhole) {
  // A record whose definition runs past what is read for one record at first.
  Records file;
  file.Add({"short"});
  file.offsets.push_back(file.bytes.size());
  file.bytes += fixture::EncodeRecord({{"long"}, {}, std::string(1200, 'x'), false});
  file.Add({"after"}, 3000);
  TDictData reader(FileStream::FromBytes(file.bytes));
  RelatedWords related;
  for (const std::uint64_t at : file.offsets) related.Note(0, at, 0);
  related.Read(reader);
  EXPECT_THAT(WordsOf(related, 0), ElementsAre("short", "long", "after"));
}

// A long list reads its records from the file as from memory: each record once, the ones that
// lie together with one read, whatever the length of the list.
TEST(RelatedWordsTest, ManyRecordsAreReadFromTheFileAsFromMemory) {
  Records file;
  for (int i = 0; i < 40; ++i)
    file.Add({"word" + std::to_string(i), "ice cream " + std::to_string(i)}, i % 3 == 0 ? 3000 : 0);
  fixture::TempDir dir;
  fixture::WriteFileBytes(dir.File("TAVIMOR.DAT"), file.bytes);
  TDictData from_file(FileStream::OpenRead(dir.File("TAVIMOR.DAT")));
  TDictData from_memory(FileStream::FromBytes(file.bytes));
  RelatedWords on_disk, in_memory;
  for (std::size_t i = file.offsets.size(); i-- > 0;) {
    on_disk.Note(0, file.offsets[i], i % 2 == 0 ? 0 : 2);
    in_memory.Note(0, file.offsets[i], i % 2 == 0 ? 0 : 2);
  }
  on_disk.Read(from_file);
  in_memory.Read(from_memory);
  EXPECT_EQ(from_file.RecordReads(), 40u);
  // Records with a gap of 3000 bytes before them start a read of their own: 14 of the 40.
  EXPECT_EQ(from_file.FileReads(), 14u);
  EXPECT_EQ(from_memory.FileReads(), 14u);
  const std::vector<std::string> words = WordsOf(on_disk, 0);
  EXPECT_EQ(words, WordsOf(in_memory, 0));
  ASSERT_EQ(words.size(), 60u);
  EXPECT_EQ(words[0], "ice cream 39");
  EXPECT_EQ(words[1], "word38");
  EXPECT_EQ(words[2], "ice cream 38");
}

TEST(RelatedWordsTest, TheFirstFaultInNoteOrderIsRaised) {
  Records file;
  file.Add({"one"}).Add({"two", "three"}, 3000);
  const std::uint64_t past_end = file.bytes.size() + 10;  // no record there
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint64_t, std::uint8_t>> notes;  // all in list 0
    const char* message;                                       // empty: no failure
  };
  const Case cases[] = {
      {"a word number past the end before a damaged record",
       {{file.offsets[1], 3}, {past_end, 0}},
       "word 3 of a sense with 2 words"},
      {"a damaged record before a bad word number",
       {{past_end, 0}, {file.offsets[0], 2}},
       "past its end"},
      {"a damaged record that only another list takes", {{file.offsets[1], 2}}, ""},
  };
  for (const Case& c : cases) {
    TDictData reader(FileStream::FromBytes(file.bytes));
    RelatedWords related;
    for (const auto& [at, word] : c.notes) related.Note(0, at, word);
    related.Note(1, past_end, 0);  // a damaged record that only another list takes
    related.Read(reader);
    std::vector<std::string_view> words;
    if (*c.message == '\0') {
      EXPECT_NO_THROW(related.Words(0, words)) << c.name;
      EXPECT_THAT(words, ElementsAre("three")) << c.name;
      EXPECT_THROW(related.Words(1, words), FormatError) << c.name;
      continue;
    }
    try {
      related.Words(0, words);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const FormatError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.name;
    }
  }
}

}  // namespace
}  // namespace tavimor
