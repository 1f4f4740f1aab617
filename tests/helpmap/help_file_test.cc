// The help file's context map: the hash that finds a topic name in |CONTEXT, the map that
// tavimor-helpmap writes into the help file the build makes, read back through the file's own
// directory, and the tool's refusals of input it cannot use.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "database/coding.h"
#include "tests/support/fixture_db.h"
#include "tools/helpmap/help_file.h"
#include "tools/helpmap/help_format.h"
#include "tools/helpmap/tool.h"

namespace tavimor::helpmap {
namespace {

using fixture::ReadFileBytes;
using fixture::TempDir;
using fixture::WriteFileBytes;

// The NUMBER=TOPIC pairs that the build gives the tool (help/CMakeLists.txt).
std::vector<NumberedTopic> BuildContexts() {
  std::vector<NumberedTopic> topics;
  std::stringstream list(TAVIMOR_HELP_CONTEXTS);
  std::string item;
  while (std::getline(list, item, ',')) topics.push_back(*ParseNumberedTopic(item));
  return topics;
}

std::uint32_t U32At(const std::string& bytes, std::size_t at) { return DecodeFixed32(bytes.data() + at); }

TEST(TopicHash, MatchesTheValuesThatHalibutWritesIntoContext) {
  // Read from |CONTEXT of files that halibut wrote for these topic names.
  const struct {
    const char* name;
    std::uint32_t hash;
  } cases[] = {
      {"A", 0x11}, {"a", 0x11}, {"Z", 0x2A}, {"z", 0x2A}, {"1", 1},   {"9", 9},
      {"0", 10},   {".", 12},   {"_", 13},   {"ab", 0x2ED}, {"Top", 0x10959},
  };
  for (const auto& c : cases) EXPECT_EQ(TopicHash(c.name), c.hash) << c.name;
  // Long names wrap around in 32 bits (Halibut's hash of words_menu, from its |CONTEXT), and
  // letters count alike in either case.
  EXPECT_EQ(TopicHash("words_menu"), 0x6D06B017u);
  EXPECT_EQ(TopicHash("words_menu"), TopicHash("WORDS_MENU"));
}

TEST(TopicHash, RefusesNamesTheFormatCannotHash) {
  for (const char* name : {"", "a-b", "a b", "x!"}) EXPECT_THROW(TopicHash(name), HelpFileError) << name;
}

TEST(ParseNumberedTopic, ReadsNumberEqualsTopic) {
  const std::optional<NumberedTopic> t = ParseNumberedTopic("11=Top");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Number, 11u);
  EXPECT_EQ(t->Topic, "Top");
  for (const char* bad : {"", "=Top", "11=", "11", "x=Top", "-1=Top", "1234567890=Top"})
    EXPECT_FALSE(ParseNumberedTopic(bad)) << bad;
}

class BuiltHelpFile : public ::testing::Test {
 protected:
  HelpFile unmapped_{ReadFileBytes(TAVIMOR_HELP_UNMAPPED)};
  HelpFile mapped_{ReadFileBytes(TAVIMOR_HELP_FILE)};
};

TEST_F(BuiltHelpFile, HalibutWritesAnEmptyMapAndNamesEveryTopic) {
  EXPECT_TRUE(unmapped_.ContextMap().empty());
  for (const NumberedTopic& t : BuildContexts())
    EXPECT_TRUE(unmapped_.TopicOffset(t.Topic)) << "no topic " << t.Topic;
}

TEST_F(BuiltHelpFile, EachNumberOpensTheTopicThatContextHoldsForItsName) {
  const std::vector<NumberedTopic> topics = BuildContexts();
  ASSERT_EQ(topics.size(), 5u);
  const std::vector<ContextMapEntry> map = mapped_.ContextMap();
  ASSERT_EQ(map.size(), topics.size());
  for (std::size_t i = 0; i < topics.size(); ++i) {
    EXPECT_EQ(map[i].Number, topics[i].Number);
    EXPECT_EQ(map[i].TopicOffset, *unmapped_.TopicOffset(topics[i].Topic)) << topics[i].Topic;
  }
  // Five different topics: no two numbers open the same place.
  for (std::size_t i = 0; i < map.size(); ++i)
    for (std::size_t j = i + 1; j < map.size(); ++j)
      EXPECT_NE(map[i].TopicOffset, map[j].TopicOffset);
}

TEST_F(BuiltHelpFile, TheMapIsAnInternalFileWhoseReservedSizeCountsItsHeader) {
  const std::string& bytes = mapped_.Bytes();
  const HelpFile::InternalFile map = *mapped_.Find(kContextMapFileName);
  EXPECT_EQ(map.Used, kContextMapCountSize + 5 * kContextMapEntrySize);
  EXPECT_EQ(map.Reserved, map.Used + kInternalHeaderSize);
  EXPECT_EQ(U32At(bytes, map.Offset + kInternalReservedAt), map.Used + 9);
  EXPECT_EQ(U32At(bytes, map.Offset + kInternalUsedAt), 2u + 5 * 8);
  EXPECT_EQ(U32At(bytes, kHeaderFileSizeAt), bytes.size());
  EXPECT_EQ(map.Offset + map.Reserved, bytes.size()) << "the new map is the file's last part";
}

TEST_F(BuiltHelpFile, EveryOtherInternalFileKeepsItsBytes) {
  ASSERT_EQ(mapped_.Files().size(), unmapped_.Files().size());
  for (const HelpFile::InternalFile& f : unmapped_.Files()) {
    if (f.Name == kContextMapFileName) continue;
    EXPECT_EQ(mapped_.Data(f.Name), unmapped_.Data(f.Name)) << f.Name;
    EXPECT_EQ(mapped_.Find(f.Name)->Offset, f.Offset) << f.Name;
  }
}

TEST_F(BuiltHelpFile, WritingTheMapAgainGivesTheSameFile) {
  HelpFile again(mapped_.Bytes());
  again.SetContextMap(mapped_.ContextMap());
  EXPECT_EQ(again.Bytes(), mapped_.Bytes());
  // A shorter map where the map is last: the file shrinks with it and reads back.
  again.SetContextMap({{7, mapped_.ContextMap()[0].TopicOffset}});
  HelpFile reread(again.Bytes());
  EXPECT_EQ(reread.ContextMap(), (std::vector<ContextMapEntry>{{7, mapped_.ContextMap()[0].TopicOffset}}));
  EXPECT_EQ(reread.Bytes().size(), mapped_.Bytes().size() - 4 * kContextMapEntrySize);
}

// The command line, on copies of the built file in a temporary directory.
class HelpmapTool : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunHelpmap(args, out_, err_);
  }
  TempDir dir_;
  std::string in_ = TAVIMOR_HELP_UNMAPPED;
  std::string out_file_ = dir_.File("OUT.HLP");
  std::ostringstream out_, err_;
};

TEST_F(HelpmapTool, WritesTheMapAndReadsBackWhatItWrote) {
  ASSERT_EQ(Run({in_, out_file_, "11=Top", "5=about"}), 0) << err_.str();
  const HelpFile written(ReadFileBytes(out_file_));
  const HelpFile source(ReadFileBytes(in_));
  EXPECT_EQ(written.ContextMap(), (std::vector<ContextMapEntry>{
                                      {11, *source.TopicOffset("Top")},
                                      {5, *source.TopicOffset("about")}}));
  // In place: the output may be the input.
  ASSERT_EQ(Run({out_file_, out_file_, "1=words_menu"}), 0) << err_.str();
  EXPECT_EQ(HelpFile(ReadFileBytes(out_file_)).ContextMap().size(), 1u);
}

TEST_F(HelpmapTool, RefusesWhatItCannotUseAndWritesNothing) {
  const std::string not_help = dir_.File("NOT.HLP");
  WriteFileBytes(not_help, "this is no help file at all");
  std::string cut = ReadFileBytes(in_);
  cut.resize(cut.size() / 2);
  const std::string cut_file = dir_.File("CUT.HLP");
  WriteFileBytes(cut_file, cut);
  // The directory's offset pointing past the end of the file.
  std::string bad_dir = ReadFileBytes(in_);
  bad_dir[kHeaderDirectoryAt + 3] = 0x7F;
  const std::string bad_dir_file = dir_.File("BADDIR.HLP");
  WriteFileBytes(bad_dir_file, bad_dir);

  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{in_, out_file_, "11=no_such_topic"}, "no topic named 'no_such_topic'"},
      {{in_, out_file_, "11=Top", "11=about"}, "context 11 is given twice"},
      {{in_, out_file_, "eleven=Top"}, "is not NUMBER=TOPIC"},
      {{in_, out_file_, "11=bad-name"}, "only letters, digits"},
      {{in_, out_file_}, "Usage"},
      {{dir_.File("MISSING.HLP"), out_file_, "11=Top"}, "cannot be opened"},
      {{not_help, out_file_, "11=Top"}, "not a Windows Help file"},
      {{cut_file, out_file_, "11=Top"}, "cut short"},
      {{bad_dir_file, out_file_, "11=Top"}, "damaged"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.says;
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(out_file_)) << c.says;
  }
}

}  // namespace
}  // namespace tavimor::helpmap
