// Hostile input at the database's boundary: words a host may pass, and files cut short at
// every section boundary. The readers answer "not found" or raise a failure with a message;
// under the sanitizers these tests also show that nothing is read or written out of bounds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "database/dict_data.h"
#include "database/errors.h"
#include "database/file_stream.h"
#include "database/index.h"
#include "morphology/word_key.h"
#include "tests/support/fixture_db.h"

namespace tavimor {
namespace {

using fixture::FixtureDb;
using fixture::Senses;

FixtureDb SmallDb() {
  FixtureDb db;
  const auto cat = db.AddRecord(0, {{"cat", "true cat"}, {}, "feline mammal"});
  db.AddEntry("CAT", Senses('n', {cat}));
  db.AddEntry(std::string(50, 'Q'), Senses('n', {cat}));
  db.AddEntry("WALK", Senses('v', {cat}));
  db.AddIrregular(IrregularList::Noun, "LEAF", "LEAVES");
  db.AddIrregular(IrregularList::Verb, "RUN", "RAN");
  db.AddIrregular(IrregularList::Adjective, "GOOD", "BETTER");
  db.AddIrregular(IrregularList::Adjective, "GOOD", "BEST");
  db.AddStem("TALL");
  return db;
}

// Every word a host may hand over, taken to the lookup as the window does (the word plus one
// blank), whatever the window's own checks would say: not found, and the result exactly as the
// caller prepared it.
TEST(HostileWordTest, LookupAnswersNotFoundAndLeavesTheResult) {
  const FixtureDb db = SmallDb();
  const std::string bytes = db.IndexBytes();
  TIndex index("hostile", FileStream::FromBytes(bytes));
  index.OpenIndexFrom(FileStream::FromBytes(bytes));

  const std::vector<std::string> words = {
      "",
      "a",
      std::string(255, 'a'),
      std::string(256, 'b'),
      std::string(100000, 'c'),
      std::string(100000, 'c') + "at",
      "caf\xE9",
      "\xFF\xFE\x80",
      "c\x01" "a\tt",
      std::string("ca\0t", 4),
      " -'_ _- ",
      std::string(51, 'Q'),
      std::string(50, 'Q') + "S",
      "cat\xE9",
      "walked\r\n",
  };
  for (const std::string& word : words) {
    LookupResult result;
    result.Clear();
    result.Slots[3].SenseCount = 7;  // a slot the caller filled: no lookup may touch it
    result.Slots[3].BaseKey = "KEEP";
    std::optional<std::string> direct;
    std::uint8_t entry_inflection = 9;
    EXPECT_FALSE(index.LookupWord(word + " ", result, direct, true, entry_inflection))
        << word.substr(0, 40);
    EXPECT_FALSE(direct.has_value());
    for (int p = 0; p < 3; ++p) EXPECT_TRUE(result.Slots[p].Empty()) << word.substr(0, 40);
    EXPECT_EQ(result.Slots[3].SenseCount, 7);
    EXPECT_EQ(result.Slots[3].BaseKey, "KEEP");
    for (const PosSenses& slot : result.Slots) EXPECT_LE(slot.BaseKey.size(), kMaxKeyLength);
  }
  // The key of exactly 50 letters is still found, with its whole key.
  LookupResult result;
  result.Clear();
  std::optional<std::string> direct;
  std::uint8_t entry_inflection = 0;
  EXPECT_TRUE(index.LookupWord(std::string(50, 'q') + " ", result, direct, true, entry_inflection));
  EXPECT_EQ(result.Slots[0].BaseKey, std::string(50, 'Q'));
}

// The message of the failure that loading bytes as TAVIMOR.IDX raises; "" when it loads.
std::string LoadFailure(const std::string& bytes) {
  try {
    TIndex index("/db", FileStream::FromBytes(bytes));
  } catch (const FormatError& e) {
    return e.what();
  } catch (const StreamReadError& e) {
    return std::string("read: ") + e.what();
  }
  return "";
}

// Cut at every section boundary, and a byte either side of it: refused with a message naming
// the file, never loaded from a partial list.
TEST(TruncatedIndexTest, EveryCutIsRefusedWithAMessage) {
  for (const auto mode : {fixture::LayoutMode::kTrailer, fixture::LayoutMode::kClassic}) {
    FixtureDb db = SmallDb();
    db.SetLayoutMode(mode);
    const std::string bytes = db.IndexBytes();
    const DatabaseLayout l = db.Layout();
    ASSERT_EQ(LoadFailure(bytes), "");
    const std::size_t boundaries[] = {
        0,
        kPrefixTableSize,                                         // end of the prefix table
        (kPrefixTableSize + l.ListStart) / 2,                     // inside the buckets
        l.ListStart,                                              // end of the buckets
        l.ListStart + l.ListSizes[0],                             // end of the noun list
        l.ListStart + l.ListSizes[0] + l.ListSizes[1],            // end of the verb list
        l.ListsEnd() - l.StemListSize,                            // end of the adjective list
        l.ListsEnd(),                                             // end of the stems
        bytes.size() - kTrailerSize / 2,                          // inside the trailer
    };
    for (std::size_t boundary : boundaries) {
      for (std::size_t cut : {boundary - 1, boundary, boundary + 1}) {
        if (boundary == 0 && cut != 0) continue;
        if (cut >= bytes.size()) continue;
        const std::string message = LoadFailure(bytes.substr(0, cut));
        EXPECT_NE(message.find("/db/TAVIMOR.IDX is damaged"), std::string::npos)
            << "cut at " << cut << ": " << message;
      }
    }
  }
}

// A record cut at every byte: each cut is refused with a message; none gives an item.
TEST(TruncatedDataTest, EveryCutOfARecordIsRefused) {
  fixture::Record record;
  record.Words = {"ice cream", "dessert"};
  record.Links = {{kHypernym, 0, 'n', 0, 0}, {kDerived, 0, 'v', 1, 2}};
  record.Gloss = "frozen dessert containing cream and sugar";
  const std::string first = fixture::EncodeRecord({{"cat"}, {}, "feline", true});
  const std::string bytes = first + fixture::EncodeRecord(record);

  TDictData whole(FileStream::FromBytes(bytes));
  EXPECT_EQ(whole.ReadItem(first.size())->Gloss, record.Gloss);
  for (std::size_t cut = first.size(); cut < bytes.size(); ++cut) {
    TDictData reader(FileStream::FromBytes(bytes.substr(0, cut)));
    try {
      reader.ReadItem(first.size());
      ADD_FAILURE() << "a record cut at " << cut << " was read";
    } catch (const FormatError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("The data file is damaged", 0), 0u) << e.what();
    }
    EXPECT_EQ(reader.ReadItem(0)->Gloss, "feline");  // the record before it is whole
  }
}

// A missing data file and one held by another open are refused with the file's name.
TEST(DataFileOpenTest, MissingIsAFileOpenErrorNamingTheFileAndReadersShare) {
  fixture::TempDir dir;
  const std::string path = dir.File("TAVIMOR.DAT");
  try {
    TDictData missing(path);
    ADD_FAILURE() << "a missing file was opened";
  } catch (const FileOpenError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  fixture::WriteFileBytes(path, fixture::EncodeRecord({{"cat"}, {}, "feline", true}));
  TDictData first(path);
  TDictData second(path);
  EXPECT_EQ(first.ReadItem(0)->Gloss, "feline");
  EXPECT_EQ(second.ReadItem(0)->Gloss, "feline");
}

// Another program holding the data file locked (an exclusive lock taken by another process)
// for longer than the brief wait: the open fails with "in use" until that program lets go.
TEST(DataFileOpenTest, AFileLockedByAnotherProcessIsInUse) {
  fixture::TempDir dir;
  const std::string path = dir.File("TAVIMOR.DAT");
  fixture::WriteFileBytes(path, fixture::EncodeRecord({{"cat"}, {}, "feline", true}));
  int locked[2], release[2];
  ASSERT_EQ(::pipe(locked), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    (void)!::write(locked[1], &ok, 1);
    char c;
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(locked[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  try {
    TDictData reader(path);
    ADD_FAILURE() << "a file locked by another process was opened";
  } catch (const FileOpenError& e) {
    EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
  }
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(TDictData(path).ReadItem(0)->Gloss, "feline");
  for (int fd : {locked[0], locked[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
}  // namespace tavimor
