// Loading TAVIMOR.IDX: the layout trailer or the classic layout, the word lists, and the
// search state of OpenIndex and CloseIndex.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/errors.h"
#include "database/index.h"
#include "morphology/word_lists.h"
#include "tests/support/fixture_db.h"

namespace tavimor {
namespace {

using fixture::FixtureDb;
using fixture::TempDir;

FixtureDb SmallDb() {
  FixtureDb db;
  db.AddEntry("CAT", fixture::Senses('n', {0x000010}));
  db.AddEntry("ZZZ", fixture::Senses('n', {0x000020}));
  db.AddIrregular(IrregularList::Noun, "CHILD", "CHILDREN");
  db.AddIrregular(IrregularList::Verb, "RUN", "RAN");
  db.AddIrregular(IrregularList::Verb, "RUN", "RUN");
  db.AddIrregular(IrregularList::Adjective, "GOOD", "BETTER");
  db.AddStem("TALL");
  db.AddRecord(1, {{"run"}, {}, "move fast"});
  return db;
}

bool Found(TIndex& index, std::string_view word) {
  LookupResult result;
  std::optional<std::string> direct;
  std::uint8_t entry_inflection = 0;
  return index.LookupWord(std::string(word) + " ", result, direct, false, entry_inflection);
}

TEST(IndexLoadTest, ReadsTheTrailerLayoutAndInstallsTheLists) {
  TempDir dir;
  const FixtureDb db = SmallDb();
  db.WriteTo(dir.Path());
  {
    auto index = fixture::LoadIndex(dir.Path());
    EXPECT_EQ(index->Layout(), db.Layout());
    EXPECT_NE(index->Layout(), kClassicLayout);
    EXPECT_EQ(index->IndexDirectory(), dir.Path());
    const WordLists& lists = ActiveWordLists();
    EXPECT_EQ(lists.List(IrregularList::Noun), ";CHILD\tCHILDREN;");
    EXPECT_EQ(lists.List(IrregularList::Verb), ";RUN\tRAN;RUN\tRUN;");
    EXPECT_EQ(lists.List(IrregularList::Adjective), ";GOOD\tBETTER;");
    EXPECT_EQ(lists.ErEstStems, "TALL;");
    // The first entry of a list is found like every other, through the leading ";".
    EXPECT_EQ(FindEntry(lists.List(IrregularList::Verb), "RUN"), 1u);

    index->OpenIndex();
    EXPECT_TRUE(Found(*index, "cat"));
    EXPECT_TRUE(Found(*index, "zzz"));  // the last bucket ends where the lists begin
    index->CloseIndex();
  }
  // Destroying the index uninstalls its lists.
  EXPECT_EQ(ActiveWordLists().List(IrregularList::Verb), ";");
}

// A file is mapped and viewed in place; bytes in memory are read. Both give the same lists,
// with and without a layout trailer, and the mapping leaves the file as it was (the ";" in
// front of the noun list is set in the process's own copy of the page).
TEST(IndexLoadTest, MappedAndReadIndexesGiveTheSameLists) {
  for (const auto mode : {fixture::LayoutMode::kTrailer, fixture::LayoutMode::kClassic}) {
    SCOPED_TRACE(mode == fixture::LayoutMode::kClassic ? "classic layout" : "trailer");
    TempDir dir;
    FixtureDb db = SmallDb();
    db.SetLayoutMode(mode);
    db.WriteTo(dir.Path());
    const std::string bytes = fixture::ReadFileBytes(dir.File("TAVIMOR.IDX"));
    auto texts = [] {
      const WordLists& lists = ActiveWordLists();
      return std::vector<std::string>{
          std::string(ReadableText(lists.Lists[0])), std::string(ReadableText(lists.Lists[1])),
          std::string(ReadableText(lists.Lists[2])), std::string(ReadableText(lists.ErEstStems))};
    };
    std::vector<std::string> mapped, read;
    {
      auto index = fixture::LoadIndex(dir.Path());
      mapped = texts();
      index->OpenIndex();
      EXPECT_TRUE(Found(*index, "zzz"));
      index->CloseIndex();
    }
    EXPECT_EQ(fixture::ReadFileBytes(dir.File("TAVIMOR.IDX")), bytes);
    {
      TIndex index(dir.Path(), FileStream::FromBytes(bytes));
      read = texts();
    }
    EXPECT_EQ(mapped, read);
    EXPECT_EQ(mapped[0], ";CHILD\tCHILDREN;");
  }
}

TEST(IndexLoadTest, DestroyingAnOlderIndexKeepsTheNewerLists) {
  TempDir first_dir, second_dir;
  SmallDb().WriteTo(first_dir.Path());
  FixtureDb other;
  other.AddEntry("DOG", fixture::Senses('n', {1}));
  other.AddIrregular(IrregularList::Verb, "GO", "WENT");
  other.WriteTo(second_dir.Path());

  auto first = fixture::LoadIndex(first_dir.Path());
  auto second = fixture::LoadIndex(second_dir.Path());
  first.reset();
  EXPECT_EQ(ActiveWordLists().List(IrregularList::Verb), ";GO\tWENT;");
  second.reset();
  EXPECT_EQ(ActiveWordLists().List(IrregularList::Verb), ";");
}

TEST(IndexLoadTest, ClassicLayoutWithoutTrailer) {
  TempDir dir;
  FixtureDb db = SmallDb();
  db.SetLayoutMode(fixture::LayoutMode::kClassic);
  db.WriteTo(dir.Path());
  const std::string bytes = fixture::ReadFileBytes(dir.File("TAVIMOR.IDX"));
  ASSERT_EQ(bytes.size(), kClassicLayout.ListsEnd());

  auto index = fixture::LoadIndex(dir.Path());
  EXPECT_EQ(index->Layout(), kClassicLayout);
  // The lists are shorter than their room; the NUL padding is not part of them.
  EXPECT_EQ(ReadableText(ActiveWordLists().List(IrregularList::Verb)), ";RUN\tRAN;RUN\tRUN;");
  EXPECT_EQ(ReadableText(ActiveWordLists().ErEstStems), "TALL;");
  index->OpenIndex();
  EXPECT_TRUE(Found(*index, "cat"));
  EXPECT_TRUE(Found(*index, "zzz"));
  EXPECT_FALSE(Found(*index, "dog"));
}

// A list ends at its first NUL, in a mapped file and in one read from a stream alike: the
// morphology then never reads what follows it, neither its first question nor later ones.
TEST(IndexLoadTest, ListsEndAtTheirFirstNulMappedOrRead) {
  FixtureDb db = SmallDb();
  db.SetListBytes(IrregularList::Verb, std::string("GO\tWENT;\0RUN\tRAN;", 18));
  db.SetStemBytes(std::string("TALL;\0SHORT;", 12));
  TempDir dir;
  db.WriteTo(dir.Path());
  auto check = [](const char* how) {
    const std::string_view verbs = ActiveWordLists().List(IrregularList::Verb);
    EXPECT_EQ(FindEntry(verbs, "RUN"), kNoEntry) << how;
    EXPECT_EQ(ReadableText(verbs), ";GO\tWENT;") << how;
    const std::size_t go = FindEntry(verbs, "GO");
    EXPECT_NE(go, kNoEntry) << how;
    EXPECT_EQ(NextEntry(verbs, go), kNoEntry) << how;
    EXPECT_EQ(FindEntryByValue(verbs, "RAN"), kNoEntry) << how;
    EXPECT_TRUE(HasErEstStem("TALL")) << how;
    EXPECT_FALSE(HasErEstStem("SHORT")) << how;
  };
  {
    auto mapped = fixture::LoadIndex(dir.Path());
    check("mapped");
  }
  TIndex read("", FileStream::FromBytes(db.IndexBytes()));
  check("read");
}

// Loads the bytes as TAVIMOR.IDX; returns the FormatError's message, or "" when it loaded.
std::string LoadError(const std::string& bytes) {
  TempDir dir;
  fixture::WriteFileBytes(dir.File("TAVIMOR.IDX"), bytes);
  try {
    fixture::LoadIndex(dir.Path());
  } catch (const FormatError& e) {
    // The stream was released on the way out: the file opens again at once.
    EXPECT_NO_THROW(FileStream::OpenRead(dir.File("TAVIMOR.IDX")));
    return e.what();
  }
  return "";
}

TEST(IndexLoadTest, RefusesBadTrailers) {
  const std::string good = SmallDb().IndexBytes();
  ASSERT_EQ(LoadError(good), "");
  const std::size_t at = good.size() - kTrailerSize;
  const DatabaseLayout layout = SmallDb().Layout();

  auto with_layout = [&](auto change) {
    DatabaseLayout bad = layout;
    change(bad);
    std::string bytes = good;
    EncodeTrailer(bad, reinterpret_cast<std::uint8_t*>(bytes.data() + at));
    return bytes;
  };
  auto with_byte = [&](std::size_t offset, char value) {
    std::string bytes = good;
    bytes[at + offset] = value;
    return bytes;
  };

  struct Case {
    const char* name;
    std::string bytes;
    const char* message;  // part of the expected message
  };
  const Case cases[] = {
      {"unknown version", with_byte(40, 2), "version 2"},
      {"wrong size", with_byte(42, 40), "size"},
      {"no leading magic", with_byte(0, 'X'), "magic"},
      {"lists in the prefix table",
       with_layout([](DatabaseLayout& l) { l.ListStart = 100; }), "prefix table"},
      {"lists past the trailer",
       with_layout([](DatabaseLayout& l) { l.ListStart += 1; }), "past"},
      {"huge list", with_layout([](DatabaseLayout& l) { l.ListSizes[1] = 0xFFFFFFF0u; }),
       "past"},
      {"noun section not at 0",
       with_layout([](DatabaseLayout& l) { l.PosSectionStart[0] = 4; }), "noun section"},
      {"sections descending",
       with_layout([](DatabaseLayout& l) { l.PosSectionStart[2] = l.PosSectionStart[3] + 1; }),
       "ascending"},
      {"trailer longer than the file", good.substr(good.size() - 8), "longer than the file"},
  };
  for (const Case& c : cases) {
    const std::string message = LoadError(c.bytes);
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    EXPECT_NE(message.find("TAVIMOR.IDX"), std::string::npos) << c.name << ": " << message;
  }
}

TEST(IndexLoadTest, RefusesAnIndexShorterThanItsLayout) {
  // Without a trailer the classic layout applies, whose lists end far beyond these files.
  for (std::size_t size : {std::size_t{0}, std::size_t{7}, std::size_t{1000},
                           kClassicLayout.ListsEnd() - 1}) {
    const std::string message = LoadError(std::string(size, '\0'));
    EXPECT_NE(message.find("shorter"), std::string::npos) << size << ": " << message;
  }
  EXPECT_EQ(LoadError(std::string(kClassicLayout.ListsEnd(), '\0')), "");
}

TEST(IndexLoadTest, OpenIndexSharesTheFileUntilCloseIndex) {
  TempDir dir;
  SmallDb().WriteTo(dir.Path());
  auto index = fixture::LoadIndex(dir.Path());
  auto other = fixture::LoadIndex(dir.Path());
  EXPECT_FALSE(index->IsOpen());
  index->OpenIndex();
  EXPECT_TRUE(index->IsOpen());
  other->OpenIndex();  // another search reads the file at the same time
  EXPECT_TRUE(Found(*other, "cat"));
  EXPECT_TRUE(Found(*index, "cat"));
  index->CloseIndex();
  EXPECT_FALSE(index->IsOpen());
  index->CloseIndex();  // twice is harmless
}

TEST(IndexLoadTest, FailedOpenIndexThenCloseIndex) {
  TempDir dir;
  SmallDb().WriteTo(dir.Path());
  auto index = fixture::LoadIndex(dir.Path());
  const std::string bytes = fixture::ReadFileBytes(dir.File("TAVIMOR.IDX"));
  std::filesystem::remove(dir.File("TAVIMOR.IDX"));
  EXPECT_THROW(index->OpenIndex(), FileOpenError);
  EXPECT_NO_THROW(index->CloseIndex());
  EXPECT_FALSE(index->IsOpen());
  fixture::WriteFileBytes(dir.File("TAVIMOR.IDX"), bytes);
  index->OpenIndex();
  EXPECT_TRUE(Found(*index, "cat"));
}

// The builder renames a new index over the old one between two searches: the next search
// reads the new file with the new file's own table and lists. A replacement that cannot be
// loaded fails the search and leaves the index as it was.
TEST(IndexLoadTest, AnIndexReplacedBetweenSearchesIsReadWithItsOwnTables) {
  TempDir dir, build;
  SmallDb().WriteTo(dir.Path());
  auto index = fixture::LoadIndex(dir.Path());
  index->OpenIndex();
  EXPECT_TRUE(Found(*index, "cat"));
  EXPECT_FALSE(Found(*index, "dog"));
  index->CloseIndex();

  FixtureDb rebuilt;
  rebuilt.AddEntry("DOG", fixture::Senses('n', {0x000030}));
  rebuilt.AddEntry("DOGGY", fixture::Senses('n', {0x000031}));
  rebuilt.AddIrregular(IrregularList::Verb, "GO", "WENT");
  rebuilt.WriteTo(build.Path());
  std::filesystem::rename(build.File("TAVIMOR.IDX"), dir.File("TAVIMOR.IDX"));
  index->OpenIndex();
  EXPECT_TRUE(Found(*index, "dog"));
  EXPECT_TRUE(Found(*index, "doggy"));
  EXPECT_FALSE(Found(*index, "cat"));
  EXPECT_EQ(index->Layout(), rebuilt.Layout());
  EXPECT_EQ(ActiveWordLists().List(IrregularList::Verb), ";GO\tWENT;");
  index->CloseIndex();

  fixture::WriteFileBytes(build.File("TAVIMOR.IDX"), "damaged");
  std::filesystem::rename(build.File("TAVIMOR.IDX"), dir.File("TAVIMOR.IDX"));
  EXPECT_THROW(index->OpenIndex(), FormatError);
  EXPECT_FALSE(index->IsOpen());
  EXPECT_EQ(index->Layout(), rebuilt.Layout());
  EXPECT_EQ(ActiveWordLists().List(IrregularList::Verb), ";GO\tWENT;");
}

TEST(IndexLoadTest, LookupNeedsAnOpenSearchOnlyToReadABucket) {
  TempDir dir;
  SmallDb().WriteTo(dir.Path());
  auto index = fixture::LoadIndex(dir.Path());
  EXPECT_FALSE(Found(*index, "dog"));  // empty bucket: nothing to read
  EXPECT_THROW(Found(*index, "cat"), StreamReadError);
}

}  // namespace
}  // namespace tavimor
