// Hostile input at the window's boundary: words a host may pass, database files that are
// locked, cut short or replaced behind the window's back, and the findings of fuzz_window.
#include <filesystem>
#include <string>
#include <vector>

#include "database/file_stream.h"
#include "library/state.h"
#include "tests/support/lock_holder.h"
#include "tests/window/window_env.h"

namespace tavimor::window_test {
namespace {

using ::testing::IsEmpty;

// A copy of the fixture database in a directory of the test's own, so that a test may damage
// or lock its files.
class HardeningTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* name : {kIndexFileName, kDataFileName})
      std::filesystem::copy_file(Fixture().Directory + "/" + name, copy_.File(name));
    UseDatabase(copy_.Path());
  }
  std::string File(const char* name) const { return copy_.File(name); }
  void ExpectOneErrorNaming(const std::string& what) {
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].Title, "Tavimor Error");
    EXPECT_EQ(MessageBoxes()[0].Text.rfind("Error: ", 0), 0u) << MessageBoxes()[0].Text;
    EXPECT_NE(MessageBoxes()[0].Text.find(what), std::string::npos) << MessageBoxes()[0].Text;
  }

  fixture::TempDir copy_;
};

struct HostWord {
  const char* name;
  std::string word;
};

class HostWordTest : public WindowTest, public ::testing::WithParamInterface<HostWord> {};

// The exports put the host's word into the field without the typing limit and search it: every
// such word gives a window that is plainly empty (or the word's entry), no message, no open
// file, and texts of at most 255 characters.
TEST_P(HostWordTest, GivesAClearResult) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  const std::string& word = GetParam().word;
  box.KeyWord->SetText(word);
  box.DoStuff();
  EXPECT_THAT(MessageBoxes(), IsEmpty());
  EXPECT_FALSE(Library().TheIndex->IsOpen());
  EXPECT_EQ(box.DefBox->Text(), "");
  EXPECT_THAT(Items(*box.Synonyms), IsEmpty());
  EXPECT_THAT(Tabs(*box.ViewTabs), IsEmpty());
  EXPECT_FALSE(box.NounButton->Enabled());
  EXPECT_EQ(box.SearchWord, word.substr(0, 255));
  EXPECT_EQ(box.Form().Caption(),
            word.empty() ? std::string("Tavimor") : "Tavimor - '" + word.substr(0, 255) + "'");
  // The window goes on working.
  ASSERT_TRUE(Search(box, "cat"));
  EXPECT_EQ(box.DefBox->Text(), CatText());
}

INSTANTIATE_TEST_SUITE_P(
    Words, HostWordTest,
    ::testing::Values(HostWord{"Empty", ""}, HostWord{"OneLetter", "a"},
                      HostWord{"Length255", std::string(255, 'a')},
                      HostWord{"Length256", std::string(256, 'b')},
                      HostWord{"Length100000", std::string(100000, 'c')},
                      HostWord{"Above127", "caf\xE9"}, HostWord{"Only8BitBytes", "\xFF\xFE\x80"},
                      HostWord{"ControlCharacters", "c\x01" "a\tt\r\n"},
                      HostWord{"OnlySeparators", " -'_ _- "},
                      HostWord{"KeyOf51Letters", std::string(51, 'q')},
                      HostWord{"UnknownWordOf50Letters", std::string(50, 'q')}),
    [](const ::testing::TestParamInfo<HostWord>& info) { return info.param.name; });

// Found by fuzz_window: a sense selected, the field shortened to one letter, roots-only
// toggled. That empties the window, but the selection stayed, and Escape in the emptied
// definition box then brought back the tabs and the list of the search before.
TEST_F(WindowTest, EmptyingTheWindowEndsTheSenseSelection) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ASSERT_TRUE(ClickLine(box, " 1.", 1));
  ASSERT_TRUE(box.SenseSelected);
  ui::headless::ReplaceText(*box.KeyWord, "c");
  ASSERT_TRUE(ui::headless::ChooseMenuItem(*box.RootsOnlyMenu));
  EXPECT_EQ(box.DefBox->Text(), "");
  EXPECT_FALSE(box.SenseSelected);
  EXPECT_TRUE(box.DefBox->CaretVisible());

  box.DefBox->SetFocus();
  ui::headless::PressKey(box.Form(), ui::keys::Escape);
  EXPECT_THAT(Items(*box.Synonyms), IsEmpty());
  EXPECT_THAT(Tabs(*box.ViewTabs), IsEmpty());
  ASSERT_TRUE(ui::headless::ChooseMenuItem(*box.RootsOnlyMenu));  // back as it was
}

// Found by fuzz_window: a relation list shown, the field shortened, roots-only toggled (which
// empties the window), a longer text typed and roots-only toggled again. That shows the relation
// again, and it listed the words of the old search's senses in the empty window.
TEST_F(WindowTest, ARelationShownInAnEmptiedWindowListsNothing) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ASSERT_TRUE(ui::headless::PickTab(*box.ViewTabs, "&Hypernyms"));
  ASSERT_FALSE(Items(*box.Synonyms).empty());
  ui::headless::ReplaceText(*box.KeyWord, "c");
  ASSERT_TRUE(ui::headless::ChooseMenuItem(*box.RootsOnlyMenu));
  ui::headless::ReplaceText(*box.KeyWord, "ca");
  ASSERT_TRUE(ui::headless::ChooseMenuItem(*box.RootsOnlyMenu));
  EXPECT_EQ(box.DefBox->Text(), "");
  EXPECT_THAT(Items(*box.Synonyms), IsEmpty());
  EXPECT_THAT(MessageBoxes(), IsEmpty());
}

// The same through a refused search: the records are gone, so no selection may point at one.
TEST_F(WindowTest, ARefusedSearchEndsTheSenseSelection) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ASSERT_TRUE(ClickLine(box, " 2.", 1));
  ASSERT_TRUE(box.SenseSelected);
  box.KeyWord->SetText("x");
  box.DoStuff();
  EXPECT_FALSE(box.SenseSelected);
  EXPECT_TRUE(box.Senses.empty());
}

// ---- Files --------------------------------------------------------------------------------

TEST_F(HardeningTest, AnIndexLockedByAnotherProgramIsReported) {
  TDictBox& box = NewWindow();
  {
    fixture::LockHolder held(File(kIndexFileName), LOCK_EX);
    ASSERT_TRUE(held.Locked());
    ASSERT_TRUE(Search(box, "cat"));
    ExpectOneErrorNaming("TAVIMOR.IDX");
    EXPECT_EQ(box.DefBox->Text(), "");
    EXPECT_FALSE(box.Updating);
  }
  ASSERT_TRUE(Search(box, "cat"));
  EXPECT_EQ(box.DefBox->Text(), CatText());
}

TEST_F(HardeningTest, ADataFileLockedByAnotherProgramIsReportedAndTheIndexClosed) {
  TDictBox& box = NewWindow();
  {
    fixture::LockHolder held(File(kDataFileName), LOCK_EX);
    ASSERT_TRUE(held.Locked());
    ASSERT_TRUE(Search(box, "cat"));
    ExpectOneErrorNaming("TAVIMOR.DAT");
    EXPECT_FALSE(Library().TheIndex->IsOpen());
  }
  ASSERT_TRUE(Search(box, "cat"));
  EXPECT_EQ(box.DefBox->Text(), CatText());
}

TEST_F(HardeningTest, AMissingIndexIsReported) {
  TDictBox& box = NewWindow();
  std::filesystem::remove(File(kIndexFileName));
  ASSERT_TRUE(Search(box, "cat"));
  ExpectOneErrorNaming("TAVIMOR.IDX");
  EXPECT_FALSE(box.Updating);
}

// A data file cut inside the records of cat: the search reports it, the window is usable.
TEST_F(HardeningTest, ADataFileCutMidRecordIsReported) {
  const std::string bytes = fixture::ReadFileBytes(File(kDataFileName));
  fixture::WriteFileBytes(File(kDataFileName), bytes.substr(0, 200));
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  ExpectOneErrorNaming("damaged");
  EXPECT_FALSE(Library().TheIndex->IsOpen());
  EXPECT_NO_THROW(TDictData{Library().DataFilePath});  // released
  EXPECT_FALSE(box.Updating);
}

// The builder renames a new database over the old one between two searches: the next search
// reads the new files whole, with the new index's own table.
TEST_F(HardeningTest, ADatabaseRebuiltBetweenSearchesIsReadWhole) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "cat"));
  EXPECT_EQ(box.DefBox->Text(), CatText());
  fixture::FixtureDb rebuilt;
  const auto cat = rebuilt.AddRecord(0, {{"cat", "moggy"}, {}, "a rebuilt cat"});
  rebuilt.AddEntry("CAT", fixture::Senses('n', {cat}));
  fixture::TempDir build;
  rebuilt.WriteTo(build.Path());
  for (const char* name : {kDataFileName, kIndexFileName})
    std::filesystem::rename(build.File(name), File(name));
  ASSERT_TRUE(Search(box, "cat"));
  EXPECT_THAT(MessageBoxes(), IsEmpty());
  EXPECT_NE(box.DefBox->Text().find("a rebuilt cat"), std::string::npos) << box.DefBox->Text();
  EXPECT_EQ(Items(*box.Synonyms), (std::vector<std::string>{"moggy"}));
}

// The index replaced by a shorter file after start-up: the bucket of the word now lies past the
// end. The read failure is reported; nothing is read outside the file.
TEST_F(HardeningTest, AnIndexCutAfterStartupIsReported) {
  const std::string bytes = fixture::ReadFileBytes(File(kIndexFileName));
  fixture::WriteFileBytes(File(kIndexFileName), bytes.substr(0, kPrefixTableSize + 10));
  TDictBox& box = NewWindow();
  ASSERT_TRUE(Search(box, "line"));
  ExpectOneErrorNaming("TAVIMOR.IDX");
  EXPECT_FALSE(Library().TheIndex->IsOpen());
}

}  // namespace
}  // namespace tavimor::window_test
