// Sense records of TAVIMOR.DAT: reading, word splitting, links and their flags, and the
// refusal of damaged records.
#include "database/dict_data.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/errors.h"
#include "database/text_expansion.h"
#include "tests/support/fixture_db.h"

namespace tavimor {
namespace {

using fixture::Record;
using namespace std::string_literals;

std::unique_ptr<TDatItem> ReadOne(const std::string& record_bytes, std::size_t at = 0,
                                  const std::string& after = "") {
  TDictData data(FileStream::FromBytes(std::string(at, 'z') + record_bytes + after));
  return data.ReadItem(at);
}

TEST(ReadItemTest, WordsLinksAndGloss) {
  fixture::FixtureDb db;
  const SenseLink hypernym{kHypernym, 0x123456, 'n', 0, 0};
  const SenseLink antonym{kAntonym, 0x000100, 'a', 2, 1};
  db.AddRecord(0, {{"filler"}, {}, "first record"});
  const std::uint32_t offset = db.AddRecord(
      0, {{"ice cream", "dessert"}, {hypernym, antonym}, "frozen dessert; \"an ice_cream cone\""});
  fixture::TempDir dir;
  db.WriteTo(dir.Path());

  TDictData data(dir.File("TAVIMOR.DAT"));
  EXPECT_EQ(data.FileSize(), static_cast<std::int64_t>(db.DataBytes().size()));
  const auto item = data.ReadItem(db.Layout().PosSectionStart[0] + offset);
  EXPECT_EQ(WordStrings(*item), (std::vector<std::string>{"ice cream", "dessert"}));
  ASSERT_EQ(item->LinkCount, 2);
  ASSERT_EQ(item->Links.size(), 2u);
  EXPECT_EQ(item->Links[0].Relation, kHypernym);
  EXPECT_EQ(item->Links[0].TargetOffset, 0x123456u);
  EXPECT_EQ(item->Links[1].TargetPos, 'a');
  EXPECT_EQ(item->Links[1].SourceWord, 2);
  EXPECT_EQ(item->Links[1].TargetWord, 1);
  EXPECT_EQ(item->Gloss, "frozen dessert; \"an ice cream cone\"");
  EXPECT_EQ(item->KeyWordNumber, 0);
  EXPECT_FALSE(item->HasRelation[kHypernym]);  // set only by SetLinksFrom
  EXPECT_EQ(data.RecordReads(), 1u);

  // Another search reads the data file at the same time.
  TDictData again(dir.File("TAVIMOR.DAT"));
  EXPECT_EQ(again.ReadItem(db.Layout().PosSectionStart[0] + offset)->Words, item->Words);

  // Links set anew leave the words and the definition as they were.
  const std::uint8_t cause[kLinkSize] = {kCause, 1, 0, 0, 'v', 0, 0};
  item->SetLinks(1, cause);
  ASSERT_EQ(item->LinkCount, 1);
  EXPECT_EQ(item->Links[0].Relation, kCause);
  EXPECT_EQ(WordStrings(*item), (std::vector<std::string>{"ice cream", "dessert"}));
  EXPECT_EQ(item->Gloss, "frozen dessert; \"an ice cream cone\"");
}

TEST(ReadItemTest, PlainRecordsAndTextCodes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> words;
    std::string gloss;
  };
  const Case cases[] = {
      {"no links", "cat\0\0feline\xFF"s, {"cat"}, "feline"},
      {"underscore first stays", "_x_y z\0\0_a_b\xFF"s, {"_x y", "z"}, "_a b"},
      {"two blanks, trailing blank", "a  b \0\0g\xFF"s, {"a", "", "b"}, "g"},
      {"blank first stays", " a\0\0g\xFF"s, {" a"}, "g"},
      {"empty words", "\0\0\xFF"s, {}, ""},
      {"codes",
       "\x9A"
       "ild\0\0\x7B\x8D\x7C"
       "eating\xFF"s,
       {"child"},
       "the act of eating"},
      {"a NUL inside the definition ends it", "cat\0\0fel\0ine\xFF"s, {"cat"}, "fel"},
      {"0xFF inside the words text",
       "a\xFF"
       "b\0\0g\xFF"s,
       {"ab"},
       "g"},
  };
  for (const Case& c : cases) {
    const auto item = ReadOne(c.bytes, 5);
    EXPECT_EQ(WordStrings(*item), c.words) << c.name;
    EXPECT_EQ(item->Gloss, c.gloss) << c.name;
    EXPECT_EQ(item->LinkCount, 0) << c.name;
    EXPECT_TRUE(item->Links.empty()) << c.name;
  }
}

TEST(ReadItemTest, RecordNearTheEndOfTheFile) {
  // Fewer than 1600 bytes remain: the record is read up to the end of the file.
  const std::string record = fixture::EncodeRecord({{"last", "word"}, {}, "the end"});
  const auto item = ReadOne(record, 3000);
  EXPECT_EQ(WordStrings(*item), (std::vector<std::string>{"last", "word"}));
  EXPECT_EQ(item->Gloss, "the end");
  // And with more than 1600 bytes after it, only the record's own bytes count.
  const auto inner = ReadOne(record, 10, std::string(5000, '\xFF'));
  EXPECT_EQ(inner->Gloss, "the end");
}

TEST(ReadItemTest, LongRecordsAreReadWhole) {
  // Records of every length around the usual first read, and up to the 1600 bytes of room,
  // with the cut falling in the words, in the links and in the definition; each with other
  // records' bytes after it.
  for (std::size_t words : {1u, 520u}) {
    for (std::size_t links : {0u, 70u, 200u}) {
      for (std::size_t gloss : {1u, 300u, 380u, 470u, 500u, 510u, 600u, 1000u}) {
        const std::string word(words, 'w');
        std::string bytes = word + '\0' + static_cast<char>(links);
        for (std::size_t k = 0; k < links; ++k)
          bytes += std::string{static_cast<char>(kHypernym), '\x01', '\0', '\0', 'n', 0, 0};
        const std::string text(gloss, 'g');
        bytes += text + '\xFF';
        if (bytes.size() > kMaxRecordSize) continue;
        SCOPED_TRACE("record of " + std::to_string(bytes.size()) + " bytes");
        // Another record's bytes (its NULs too) and then more after it.
        const auto item = ReadOne(bytes, 7, std::string("x\0\0y\xFF", 5).append(2000, 'z'));
        EXPECT_EQ(WordStrings(*item), std::vector<std::string>{word});
        EXPECT_EQ(item->LinkCount, links);
        EXPECT_EQ(item->Gloss, text);
      }
    }
  }
}

TEST(ReadItemTest, RecordsNearEachOtherShareAFileRead) {
  // Three records in a row; one that begins inside the stretch that the first read takes but
  // ends after it; one far away.
  const std::string a = fixture::EncodeRecord({{"a"}, {}, "first"});
  const std::string b = fixture::EncodeRecord({{"b"}, {}, "second"});
  const std::string c = fixture::EncodeRecord({{"c"}, {}, "third"});
  const std::string across = fixture::EncodeRecord({{"d"}, {}, std::string(300, 'g')});
  std::string file = a + b + c;
  file += std::string(TDictData::kWindowSize - 100 - file.size(), 'z');
  const std::size_t across_at = file.size();
  file += across + std::string(5000, 'z');
  const std::size_t far_at = file.size();
  file += c + std::string(100, 'z');

  TDictData data(FileStream::FromBytes(file));
  EXPECT_EQ(data.ReadItem(0)->Gloss, "first");
  EXPECT_EQ(data.ReadItem(a.size())->Gloss, "second");
  EXPECT_EQ(data.ReadItem(a.size() + b.size())->Gloss, "third");
  EXPECT_EQ(data.FileReads(), 1u);
  EXPECT_EQ(data.ReadItem(across_at)->Gloss, std::string(300, 'g'));
  EXPECT_EQ(data.FileReads(), 2u);
  EXPECT_EQ(data.ReadItem(far_at)->Gloss, "third");
  EXPECT_EQ(data.FileReads(), 3u);
  // Held stretches serve later records; the oldest goes once kWindowsHeld others were read.
  EXPECT_EQ(data.ReadItem(a.size())->Gloss, "second");
  EXPECT_EQ(data.FileReads(), 3u);
  EXPECT_EQ(data.RecordReads(), 6u);
  std::string apart;  // a record every 3000 bytes
  for (std::size_t k = 0; k <= TDictData::kWindowsHeld; ++k)
    apart += a + std::string(3000 - a.size(), 'z');
  TDictData spread(FileStream::FromBytes(apart));
  for (std::size_t k = 0; k <= TDictData::kWindowsHeld; ++k)
    EXPECT_EQ(spread.ReadItem(k * 3000)->Gloss, "first");
  EXPECT_EQ(spread.FileReads(), TDictData::kWindowsHeld + 1);
  spread.ReadItem(0);
  EXPECT_EQ(spread.FileReads(), TDictData::kWindowsHeld + 2);
}

TEST(ReadItemTest, AReaderAfterAnotherReadsItsOwnFile) {
  // The room a reader held its stretches in serves the next reader, which finds nothing of the
  // other file there: the same position in another file gives that file's record, read anew.
  const std::string first = fixture::EncodeRecord({{"first"}, {}, "of the first file"});
  const std::string second = fixture::EncodeRecord({{"second"}, {}, "of the second file"});
  for (int round = 0; round < 2; ++round) {
    for (const std::string* record : {&first, &second}) {
      TDictData data(FileStream::FromBytes("zz" + *record));
      const auto item = data.ReadItem(2);
      EXPECT_EQ(item->Gloss, record == &first ? "of the first file" : "of the second file");
      EXPECT_EQ(data.FileReads(), 1u);
    }
  }
}

TEST(ReadItemTest, RefusesDamagedRecords) {
  const std::string something(160, '\x96');  // 160 x "something " = 1600 characters
  struct Case {
    const char* name;
    std::string file;
    std::uint64_t position;
    const char* message;
  };
  const Case cases[] = {
      {"position at the end", "a\0\0b\xFF"s, 5, "past its end"},
      {"position past the end", "a\0\0b\xFF"s, 99, "past its end"},
      {"no closing 0xFF", "a\0\0bcd"s, 0, "end of its definition"},
      {"0xFF only after 1600 bytes", "a\0\0"s + std::string(1700, 'b') + "\xFF", 0,
       "end of its definition"},
      {"words without NUL", "abc", 0, "words"},
      {"no link count", "abc\0"s, 0, "words"},
      {"links cut off",
       "a\0\x02"
       "1234567"s,
       0, "links"},
      {"words past 1600 characters", something + "\x96" + "\0\0g\xFF"s, 0, "1600"},
      {"definition past 1600 characters", "a\0\0"s + something + "x\xFF", 0, "1600"},
      // The end of a file of one whole page cuts the definition off before its 0xFF.
      {"no closing 0xFF before the end of a file of one page",
       std::string(4076, 'z') + "a\0\0"s + std::string(17, 'b'), 4076, "end of its definition"},
  };
  // The readings of the words alone refuse the same records, and add nothing to the text.
  enum class Reading { Item, Words, AppendedWords };
  for (const Reading reading : {Reading::Item, Reading::Words, Reading::AppendedWords}) {
    for (const Case& c : cases) {
      TDictData data(FileStream::FromBytes(c.file));
      std::string text = "kept";
      try {
        if (reading == Reading::Item) {
          data.ReadItem(c.position);
        } else if (reading == Reading::Words) {
          data.ReadWords(c.position);
        } else {
          data.AppendWords(c.position, text);
        }
        ADD_FAILURE() << c.name << ": no error (reading " << static_cast<int>(reading) << ")";
      } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
            << c.name << ": " << e.what();
      }
      EXPECT_EQ(text, "kept") << c.name;
    }
  }
  // Exactly 1600 characters are allowed.
  const auto item = ReadOne("a\0\0"s + something + "\xFF");
  EXPECT_EQ(item->Gloss.size(), 1600u);
}

TEST(ReadItemTest, ReadWordsGivesTheWordsAlone) {
  const std::string record = "ice_cream dessert\0\x01\x06\x56\x34\x12n\0\0frozen\xFF"s;
  TDictData data(FileStream::FromBytes(record));
  const auto whole = data.ReadItem(0);
  const auto words = data.ReadWords(0);
  EXPECT_EQ(words->Words, whole->Words);
  EXPECT_EQ(WordStrings(*words), (std::vector<std::string>{"ice cream", "dessert"}));
  EXPECT_EQ(whole->LinkCount, 1);
  EXPECT_EQ(words->LinkCount, 0);
  EXPECT_TRUE(words->Links.empty());
  EXPECT_EQ(whole->Gloss, "frozen");
  EXPECT_TRUE(words->Gloss.empty());
}

std::string Repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(ReadItemTest, ReadingIntoAUsedItemGivesWhatANewItemHolds) {
  // Records of many words, links and a long definition, then smaller ones, read one after the
  // other into the same item, as a search reads into the items of the search before.
  const SenseLink hypernym{kHypernym, 0x123456, 'n', 0, 0};
  const SenseLink antonym{kAntonym, 0x000100, 'a', 2, 1};
  const std::string wide_gloss = Repeated("something ", 150);
  const std::string records[] = {
      fixture::EncodeRecord({{"a rather long first word", "second", "third word of it"},
                             {hypernym, antonym, hypernym},
                             std::string(900, 'g')}),
      fixture::EncodeRecord({{"cat"}, {antonym}, "feline"}),
      "\0\0\xFF"s,  // no words, no links, no definition
      fixture::EncodeRecord({{"ice cream", "dessert"}, {hypernym}, "frozen"}),
      // The code byte of the longest piece ("something ") throughout: the item's text needs
      // more room than for any record before it, ten characters a byte.
      std::string(3, static_cast<char>(kWideCode)) + "\0\0"s +
          std::string(150, static_cast<char>(kWideCode)) + "\xFF"s,
  };
  std::string file;
  std::vector<std::uint64_t> positions;
  for (const std::string& r : records) {
    positions.push_back(file.size());
    file += r;
  }
  TDictData data(FileStream::FromBytes(file));
  TDatItem item;
  // Each record whole and then for its words only: what the first read left is not kept.
  for (std::uint64_t at : positions) {
    for (bool words_only : {false, true}) {
      SCOPED_TRACE("record at " + std::to_string(at) + (words_only ? ", words only" : ""));
      // What a search sets on an item it shows.
      item.KeyWordNumber = 2;
      item.PosIndex = 3;
      item.Inflection = static_cast<InflectionKind>(2);
      item.FilterPos = 3;
      item.HasRelation.fill(true);
      const auto fresh = words_only ? data.ReadWords(at) : data.ReadItem(at);
      if (words_only) {
        data.ReadWordsInto(at, item);
      } else {
        data.ReadItemInto(at, item);
      }
      EXPECT_EQ(item.Words, fresh->Words);
      EXPECT_EQ(item.LinkCount, fresh->LinkCount);
      ASSERT_EQ(item.Links.size(), fresh->Links.size());
      for (std::size_t k = 0; k < item.Links.size(); ++k) {
        EXPECT_EQ(item.Links[k].Relation, fresh->Links[k].Relation);
        EXPECT_EQ(item.Links[k].TargetOffset, fresh->Links[k].TargetOffset);
        EXPECT_EQ(item.Links[k].SourceWord, fresh->Links[k].SourceWord);
      }
      EXPECT_EQ(item.Gloss, fresh->Gloss);
      if (at == positions.back()) {
        EXPECT_EQ(WordStrings(item), (std::vector<std::string>{"something", "something",
                                                                "something"}));
        EXPECT_EQ(item.Gloss, words_only ? "" : wide_gloss);
      }
      EXPECT_EQ(item.KeyWordNumber, 0);
      EXPECT_EQ(item.PosIndex, 0);
      EXPECT_EQ(item.Inflection, Base);
      EXPECT_EQ(item.FilterPos, 0);
      EXPECT_EQ(item.HasRelation, fresh->HasRelation);
      // The flags of the links read now, for the key word the window finds, with none left of
      // the record read before.
      for (const std::uint8_t key_word : {0, 2}) {
        item.KeyWordNumber = fresh->KeyWordNumber = key_word;
        item.SetLinksFrom();
        fresh->SetLinksFrom();
        EXPECT_EQ(item.RelationMask(), fresh->RelationMask()) << "key word " << int{key_word};
      }
    }
  }
}

// The words appended to a text are those ReadWords gives, each closed by a NUL, also where
// the stored words are empty or end with a blank.
TEST(ReadItemTest, AppendWordsAddsTheWordsOfReadWords) {
  struct Case {
    const char* name;
    std::string words;  // as stored, before the record's NUL
    std::string appended;
  };
  const Case cases[] = {
      {"two words", "ice_cream dessert", "ice cream\0dessert\0"s},
      {"one word", "cat", "cat\0"s},
      {"no words", "", ""},
      {"an empty word between two", "a  b", "a\0\0b\0"s},
      {"a blank at the end", "a b ", "a\0b\0"s},
  };
  for (const Case& c : cases) {
    const std::string record = c.words + "\0\x01\x06\x56\x34\x12n\0\0frozen\xFF"s;
    TDictData data(FileStream::FromBytes("before" + record));
    std::string text = "x";
    data.AppendWords(6, text);
    EXPECT_EQ(text, "x" + c.appended) << c.name;
    const auto words = data.ReadWords(6);
    std::string joined;
    for (const std::string_view w : words->Words) (joined += w) += '\0';
    EXPECT_EQ(joined, c.appended) << c.name;
  }
}

TEST(TDatItemTest, SetLinksFromFlagsTheLinksOfTheKeyWord) {
  // The codes past the last relation would name one, or the synonyms' view, if they were
  // taken as a shift count: 12, 16 + kCause and 40 (8 above a multiple of 16).
  const std::uint8_t links[] = {
      kHypernym,    1, 0, 0, 'n', 0, 0,  // whole sense
      kAntonym,     2, 0, 0, 'a', 2, 0,  // only the second word
      kCause,       3, 0, 0, 'v', 3, 1,  // only the third word
      40,           4, 0, 0, 'v', 0, 0,  // no such relation
      12,           5, 0, 0, 'n', 0, 0,  // no such relation
      16 + kCause,  6, 0, 0, 'v', 2, 0,  // no such relation, from the second word
      kEntails,     7, 0, 0, 'v', 4, 0,  // only the fourth word
      kSimilar,     8, 0, 0, 'a', 5, 0,  // only the fifth word
      kSeeAlso,     9, 0, 0, 'a', 9, 0,  // only the ninth word
  };
  struct Case {
    std::uint8_t key_word;
    std::vector<int> flagged;
  };
  const Case cases[] = {
      {0, {kHypernym}},
      {1, {kHypernym}},
      {2, {kHypernym, kAntonym}},
      {3, {kHypernym, kCause}},
      {4, {kHypernym, kEntails}},
      {5, {kHypernym, kSimilar}},
      {6, {kHypernym}},
      {9, {kHypernym, kSeeAlso}},
      {255, {kHypernym}},
  };
  for (const Case& c : cases) {
    TDatItem item;
    item.SetLinks(9, links);
    ASSERT_EQ(item.LinkCount, 9);
    EXPECT_EQ(item.Links[2].TargetPos, 'v');
    item.KeyWordNumber = c.key_word;
    item.SetLinksFrom();
    item.SetLinksFrom();  // calling again changes nothing
    std::uint32_t expected = 0;
    for (int r = 0; r < kRelationCount; ++r) {
      const bool flagged = std::find(c.flagged.begin(), c.flagged.end(), r) != c.flagged.end();
      EXPECT_EQ(item.HasRelation[r], flagged) << "key word " << int{c.key_word} << " r " << r;
      if (flagged) expected |= std::uint32_t{1} << r;
    }
    EXPECT_EQ(item.RelationMask(), expected) << "key word " << int{c.key_word};
  }
  TDatItem none;
  none.SetLinks(0, nullptr);
  EXPECT_EQ(none.LinkCount, 0);
  EXPECT_TRUE(none.Links.empty());
  none.SetLinksFrom();
  EXPECT_EQ(none.RelationMask(), 0u);
}

TEST(ReadItemTest, RelationsComeFromTheRecordsLinksAlone) {
  // A record's links of each count around those the reader notes without a loop (nine), with
  // bytes after them (the definition, the next record) that would read as links of relation 2
  // from word 2, or of relation 3 from word 3, if they were taken for links.
  for (const std::size_t count : {0u, 1u, 8u, 9u, 10u, 23u}) {
    std::string bytes = "a b c\0"s + static_cast<char>(count);
    std::uint32_t of_whole = 0;
    std::uint32_t of_word[4] = {};
    for (std::size_t k = 0; k < count; ++k) {
      const auto relation =
          static_cast<std::uint8_t>(k % 2 == 0 ? int{kHypernym} : kHyponym + int(k % 5));
      const auto word = static_cast<std::uint8_t>(k % 4);
      bytes += std::string{static_cast<char>(relation), 1, 0, 0, 'n', static_cast<char>(word), 0};
      (word == 0 ? of_whole : of_word[word]) |= std::uint32_t{1} << relation;
    }
    bytes += std::string(70, '\x02') + '\xFF';
    SCOPED_TRACE(std::to_string(count) + " links");
    TDictData data(FileStream::FromBytes(bytes + std::string(100, '\x03')));
    TDatItem item;
    // Into a new item, into one read into before, and straight into its room.
    for (int read = 0; read < 3; ++read) {
      data.ReadItemInto(0, item);
      ASSERT_EQ(item.LinkCount, count);
      for (std::uint8_t key_word = 1; key_word <= 3; ++key_word) {
        item.HasRelation.fill(false);
        item.KeyWordNumber = key_word;
        item.SetLinksFrom();
        EXPECT_EQ(item.RelationMask(), of_whole | of_word[key_word]) << "key word " << int{key_word};
      }
    }
  }
}

TEST(RelationFromCaptionTest, CaptionsToCodes) {
  EXPECT_EQ(RelationFromCaption("H&yponyms"), kHyponym);
  EXPECT_EQ(RelationFromCaption("S&imilar"), kSimilar);
  for (int code = 0; code < kRelationCount; ++code)
    EXPECT_EQ(RelationFromCaption(RelationCaptions[code]), code);
  EXPECT_EQ(RelationFromCaption("&Synonyms"), -1);  // the synonyms view has no link code
  EXPECT_EQ(RelationFromCaption("Hyponyms"), -1);
  EXPECT_EQ(RelationFromCaption("H&yponyms "), -1);
  EXPECT_EQ(RelationFromCaption(""), -1);
}

}  // namespace
}  // namespace tavimor
