// KPZ.INI is shared with other programs and may hold anything: start-up reads what is not a
// usable value as the default, and a write of a key keeps every other section, key and line
// of the file, also when the writing program dies half-way.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "library/startup.h"
#include "library/state.h"
#include "library_env.h"
#include "ui/headless/profile.h"

namespace tavimor::testing {
namespace {

class SettingsHardeningTest : public LibraryTest {
 protected:
  void SetUp() override { WriteDatabase(HostDirectory()); }
  void WriteSettingsFile(const std::string& bytes) { fixture::WriteFileBytes(SettingsFile(), bytes); }
  std::string SettingsBytes() const { return fixture::ReadFileBytes(SettingsFile()); }
};

struct SettingsCase {
  const char* name;
  std::string file;
  std::uint8_t flags;  // RootsOnly, ShowHintsSetting and OnTop
  std::int32_t x, y;
};

class SettingsReadTest : public SettingsHardeningTest,
                         public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsReadTest, StartupReadsWhatIsThereOrTheDefaults) {
  const SettingsCase& c = GetParam();
  WriteSettingsFile(c.file);
  Startup();
  const LibraryState& lib = Library();
  ASSERT_NE(lib.TheIndex, nullptr);
  EXPECT_EQ(lib.TheIndex->IndexDirectory(), HostDirectory());
  EXPECT_EQ(lib.RootsOnly, c.flags);
  EXPECT_EQ(lib.ShowHintsSetting, c.flags);
  EXPECT_EQ(lib.OnTop, c.flags);
  EXPECT_EQ(lib.StartPosX, c.x);
  EXPECT_EQ(lib.StartPosY, c.y);
  // Start-up stored the directory it found and kept the rest of the file as it was.
  EXPECT_EQ(Setting(kKeyDirectory), HostDirectory());
  // The file is what it was with the one line of the key added: at the end in a new section,
  // or inside the file's own section.
  const std::string now = SettingsBytes();
  std::string without = now;
  const std::string line = "Directory=" + HostDirectory() + "\n";
  if (const std::size_t at = without.find(line); at != std::string::npos) without.erase(at, line.size());
  EXPECT_TRUE(now.compare(0, c.file.size(), c.file) == 0 || without == c.file) << now;
}

std::string Garbage() {
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsReadTest,
    ::testing::Values(
        SettingsCase{"Empty", "", 0, 0, 0},
        SettingsCase{"BinaryGarbage", Garbage(), 0, 0, 0},
        // Another program's section with the same key names is not ours.
        SettingsCase{"OnlyAnotherProgramsSection",
                     "[Editor]\r\nRoots Only=1\r\nShow Hints=1\r\nOn Top=1\r\nStart Pos X=50\r\n"
                     "Start Pos Y=60\r\n",
                     0, 0, 0},
        SettingsCase{"KeysThatAreNoNumbers",
                     "[Tavimor]\nRoots Only=yes\nShow Hints=\nOn Top=  \nStart Pos X=twelve\n"
                     "Start Pos Y=--5\n",
                     0, 0, 0},
        SettingsCase{"LinesWithoutValues",
                     "[Tavimor]\nRoots Only\n=1\nShow Hints==1\n[\n]\nOn Top\n", 0, 0, 0},
        // Huge numbers are kept to 32 bits as the platform's profile functions keep them; the
        // switches then take the low 8 bits.
        SettingsCase{"HugeAndNegativeNumbers",
                     "[Tavimor]\nRoots Only=4294967296\nShow Hints=4294967296\n"
                     "On Top=4294967296\nStart Pos X=100000000000000000000\n"
                     "Start Pos Y=-99999999999\n",
                     0, 1661992960, -1215752191},
        SettingsCase{"LowestAndHighest",
                     "[Tavimor]\nRoots Only=-2147483648\nShow Hints=-2147483648\n"
                     "On Top=-2147483648\nStart Pos X=-2147483648\nStart Pos Y=2147483647\n",
                     0, -2147483647 - 1, 2147483647}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

// The writes of the library (the directory at start-up, the options, the window position) in a
// file that other programs share: only the lines of those keys change or join the section.
TEST_F(SettingsHardeningTest, WritesKeepEveryOtherSectionKeyAndLine) {
  const std::string before =
      "; settings of several programs\r\n"
      "[Editor]\r\n"
      "Directory=C:\\EDITOR\r\n"
      "Roots Only=7\r\n"
      "\r\n"
      "[Tavimor]\r\n"
      "On Top=0\r\n"
      "; kept comment\r\n"
      "Unknown Key=kept value\r\n"
      "\r\n"
      "[Speller]\r\n"
      "Lang=en\r\n"
      "Start Pos X=99\r\n";
  WriteSettingsFile(before);
  Startup();
  WriteSetting(kKeyOnTop, "1");
  WriteSetting(kKeyRootsOnly, "1");
  WriteSetting(kKeyStartPosX, "-40");

  const std::string expected =
      "; settings of several programs\r\n"
      "[Editor]\r\n"
      "Directory=C:\\EDITOR\r\n"
      "Roots Only=7\r\n"
      "\r\n"
      "[Tavimor]\r\n"
      "On Top=1\r\n"
      "; kept comment\r\n"
      "Unknown Key=kept value\r\n"
      "Directory=" + HostDirectory() + "\r\n"
      "Roots Only=1\r\n"
      "Start Pos X=-40\r\n"
      "\r\n"
      "[Speller]\r\n"
      "Lang=en\r\n"
      "Start Pos X=99\r\n";
  EXPECT_EQ(SettingsBytes(), expected);
}

// A program killed while it writes the settings (here by the file-size limit, in the middle of
// writing the new contents) leaves the old file whole, and the next write works.
TEST_F(SettingsHardeningTest, AWriterKilledMidWriteLeavesTheOldFileWhole) {
  std::string before = "[Other]\n";
  for (int i = 0; i < 400; ++i) before += "Key" + std::to_string(i) + "=value of another program\n";
  before += "[Tavimor]\nOn Top=0\n";
  ASSERT_GT(before.size(), 8192u);
  WriteSettingsFile(before);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ui::headless::WriteProfileStringToFile(SettingsFile(), kSettingsSection, kKeyOnTop, "1");
    ::_exit(0);  // not reached: the write passes the limit
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was not stopped mid-write";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(SettingsBytes(), before);

  ASSERT_TRUE(ui::headless::WriteProfileStringToFile(SettingsFile(), kSettingsSection, kKeyOnTop, "1"));
  std::string after = before;
  after.replace(after.rfind("On Top=0"), 8, "On Top=1");
  EXPECT_EQ(SettingsBytes(), after);
}

}  // namespace
}  // namespace tavimor::testing
