#include "ui/headless/profile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "temp_dir.h"
#include "ui/headless/headless_platform.h"

namespace ui::headless {
namespace {

using ui::testing::ReadFile;
using ui::testing::ScopedEnv;
using ui::testing::TempDir;
using ui::testing::WriteFile;

const char* const kSample =
    "[Other]\r\n"
    "Roots Only=7\r\n"
    "[Tavimor]\r\n"
    "Empty=\r\n"
    "Garbage=abc\r\n"
    "TwoFiftySix=256\r\n"
    "Negative=-120\r\n"
    "Huge=4294967297\r\n"
    "Mixed=12abc\r\n"
    "  Spaced Key =  42  \r\n"
    "Quoted=\"17\"\r\n"
    "Hex=0x1F\r\n"
    "Plus=+5\r\n"
    "Sign=-\r\n"
    "Twice=1\r\n"
    "Twice=2\r\n"
    "; Comment=99\r\n"
    "Text=  some text  \r\n"
    "Single='a b'\r\n"
    "Unclosed=\"abc\r\n"
    "[ tavimor ]\r\n"
    "Later=5\r\n";

TEST(ProfileTest, IntegersReadAsThePlatformReadsThem) {
  TempDir dir;
  const std::string file = dir.File("KPZ.INI");
  WriteFile(file, kSample);
  const int kDefault = 33;
  const struct {
    const char* section;
    const char* key;
    int expected;
  } cases[] = {
      {"Tavimor", "Absent", kDefault},       // missing key
      {"Nowhere", "TwoFiftySix", kDefault},  // missing section
      {"Tavimor", "Roots Only", kDefault},   // only another section has it
      {"Tavimor", "Empty", kDefault},
      {"Tavimor", "Garbage", kDefault},
      {"Tavimor", "Sign", kDefault},         // a sign without digits is no number
      {"Tavimor", "TwoFiftySix", 256},
      {"Tavimor", "Negative", -120},
      {"Tavimor", "Huge", 1},                // kept to 32 bits: 2^32 + 1 wraps to 1
      {"Tavimor", "Mixed", 12},              // the leading number
      {"Tavimor", "Spaced Key", 42},
      {"TAVIMOR", "spaced key", 42},         // names ignore case
      {"Tavimor", "Quoted", 17},
      {"Tavimor", "Hex", 31},
      {"Tavimor", "Plus", 5},
      {"Tavimor", "Twice", 1},               // the first of two
      {"Tavimor", "; Comment", kDefault},    // comments are no keys
      {"Tavimor", "Later", kDefault},        // only the first section of a name counts
      {"Other", "Roots Only", 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadProfileInt(file, c.section, c.key, kDefault), c.expected)
        << c.section << "/" << c.key;
  }
  EXPECT_EQ(ReadProfileInt(dir.File("MISSING.INI"), "Tavimor", "TwoFiftySix", kDefault), kDefault);
  EXPECT_EQ(ReadProfileInt(dir.Path(), "Tavimor", "TwoFiftySix", kDefault), kDefault);  // a dir
}

TEST(ProfileTest, StringsAreTrimmedUnquotedAndCutToTheBuffer) {
  TempDir dir;
  const std::string file = dir.File("KPZ.INI");
  WriteFile(file, kSample);
  const struct {
    const char* key;
    const char* default_value;
    std::size_t buffer;
    const char* expected;
  } cases[] = {
      {"Text", "", 100, "some text"},
      {"Text", "", 5, "some"},           // at most buffer - 1 characters
      {"Text", "", 1, ""},
      {"Quoted", "", 100, "17"},
      {"Single", "", 100, "a b"},
      {"Unclosed", "", 100, "\"abc"},
      {"Empty", "dflt", 100, ""},        // present but empty: not the default
      {"Absent", "dflt  ", 100, "dflt"}, // the default loses its trailing blanks
      {"Absent", "default", 4, "def"},   // and is cut like a value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadProfileString(file, "Tavimor", c.key, c.default_value, c.buffer), c.expected)
        << c.key << " " << c.buffer;
  }
  EXPECT_EQ(ReadProfileString(dir.File("NONE.INI"), "Tavimor", "Text", "d", 100), "d");
}

TEST(ProfileTest, WritingChangesOnlyTheOneLineAndKeepsOtherProgramsLines) {
  TempDir dir;
  const std::string file = dir.File("KPZ.INI");
  const std::string before =
      "; shared by several programs\r\n"
      "[Editor]\r\n"
      "Directory=C:\\EDITOR\r\n"
      "\r\n"
      "[Tavimor]\r\n"
      "  directory = /old/place  \r\n"
      "On Top=1\r\n"
      "\r\n"
      "; the speller's own settings\r\n"
      "[Speller]\r\n"
      "Lang=en\r\n";
  WriteFile(file, before);

  ASSERT_TRUE(WriteProfileStringToFile(file, "Tavimor", "Directory", "/new/place"));
  std::string expected = before;
  expected.replace(expected.find("  directory = /old/place  "), 26, "  directory=/new/place");
  EXPECT_EQ(ReadFile(file), expected);

  // A new key goes after the section's last key, before the blank line and the comment that
  // lead into the next section; it takes the file's CR LF line ends.
  ASSERT_TRUE(WriteProfileStringToFile(file, "tavimor", "Start Pos X", "-40"));
  expected.insert(expected.find("On Top=1\r\n") + 10, "Start Pos X=-40\r\n");
  EXPECT_EQ(ReadFile(file), expected);

  // A new section goes at the end, after a blank line.
  ASSERT_TRUE(WriteProfileStringToFile(file, "Viewer", "Zoom", "2"));
  expected += "\r\n[Viewer]\r\nZoom=2\r\n";
  EXPECT_EQ(ReadFile(file), expected);
  EXPECT_EQ(ReadProfileInt(file, "Tavimor", "Start Pos X", 0), -40);
  EXPECT_EQ(ReadProfileString(file, "Editor", "Directory", "", 100), "C:\\EDITOR");
}

TEST(ProfileTest, WritingCreatesTheFileAndCopesWithAMissingLastLineEnd) {
  TempDir dir;
  const std::string file = dir.File("KPZ.INI");
  ASSERT_TRUE(WriteProfileStringToFile(file, "Tavimor", "Roots Only", "1"));
  EXPECT_EQ(ReadFile(file), "[Tavimor]\nRoots Only=1\n");

  WriteFile(file, "[Tavimor]\nOn Top=0");  // no line end after the last line
  ASSERT_TRUE(WriteProfileStringToFile(file, "Tavimor", "Show Hints", "1"));
  EXPECT_EQ(ReadFile(file), "[Tavimor]\nOn Top=0\nShow Hints=1\n");
  ASSERT_TRUE(WriteProfileStringToFile(file, "Tavimor", "On Top", "1"));
  EXPECT_EQ(ReadFile(file), "[Tavimor]\nOn Top=1\nShow Hints=1\n");

  // A line end in the value would split the file's lines: the value stops before it.
  ASSERT_TRUE(WriteProfileStringToFile(file, "Tavimor", "Directory", "/a\n[Evil]\nx=1"));
  EXPECT_EQ(ReadProfileString(file, "Tavimor", "Directory", "", 100), "/a");
  EXPECT_EQ(ReadProfileInt(file, "Evil", "x", 0), 0);
}

TEST(ProfileTest, TheNewContentsReplaceTheOldFileInOneStepKeepingItsMode) {
  TempDir dir;
  const std::string file = dir.File("KPZ.INI");
  WriteFile(file, "[Tavimor]\nOn Top=0\n");
  ::chmod(file.c_str(), 0640);
  // A reader that has the old file open keeps reading the old file whole.
  const int reader = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);

  ASSERT_TRUE(WriteProfileStringToFile(file, "Tavimor", "On Top", "1"));
  EXPECT_EQ(ReadFile(file), "[Tavimor]\nOn Top=1\n");
  char old[64] = {};
  EXPECT_EQ(::pread(reader, old, sizeof old, 0), 19);
  EXPECT_EQ(std::string(old), "[Tavimor]\nOn Top=0\n");
  ::close(reader);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);

  // A file that cannot be written is left as it was, and the write reports it.
  EXPECT_FALSE(WriteProfileStringToFile(dir.File("no/such/dir/KPZ.INI"), "Tavimor", "A", "1"));
}

// What a write may touch: only a regular file, reached by its name or through a symbolic link,
// and only when it may be written. Everything else stays exactly as it was, and the write says
// why it did not happen.
TEST(ProfileTest, WritesTouchOnlyAWritableRegularFile) {
  TempDir dir;
  const std::string real = dir.File("real.ini");
  WriteFile(real, "[Tavimor]\nA=0\n");
  const std::string link = dir.File("link.ini");
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  ASSERT_TRUE(WriteProfileStringToFile(link, "Tavimor", "A", "1"));
  EXPECT_EQ(ReadFile(real), "[Tavimor]\nA=1\n");
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";

  // Two names for one file: it is written in place, so both show the change.
  const std::string second = dir.File("second.ini");
  ASSERT_EQ(::link(real.c_str(), second.c_str()), 0);
  ASSERT_TRUE(WriteProfileStringToFile(real, "Tavimor", "A", "2"));
  EXPECT_EQ(ReadFile(second), "[Tavimor]\nA=2\n");

  const std::string fifo = dir.File("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string to_fifo = dir.File("to-fifo.ini"), to_dir = dir.File("to-dir.ini"),
                    dangling = dir.File("dangling.ini"), to_null = dir.File("to-null.ini");
  ASSERT_EQ(::symlink(fifo.c_str(), to_fifo.c_str()), 0);
  ASSERT_EQ(::symlink(dir.Path().c_str(), to_dir.c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("nothing").c_str(), dangling.c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", to_null.c_str()), 0);
  const std::string read_only = dir.File("read-only.ini");
  WriteFile(read_only, "[Tavimor]\nA=0\n");
  ::chmod(read_only.c_str(), 0444);
  struct Case {
    std::string path, reason;
  };
  const Case cases[] = {
      {fifo, "not a regular file"},    {to_fifo, "not a regular file"},
      {to_dir, "not a regular file"},  {dir.Path(), "not a regular file"},
      {to_null, "not a regular file"}, {dangling, "link to nothing"},
      {read_only, "read-only"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(WriteProfileStringToFile(c.path, "Tavimor", "A", "1", &why)) << c.path;
    EXPECT_NE(why.find(c.path), std::string::npos) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(std::filesystem::exists(dir.File("nothing")));
  EXPECT_EQ(ReadFile(read_only), "[Tavimor]\nA=0\n");
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// As root, a replaced file keeps its owner and group.
TEST(ProfileTest, AReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file another owner";
  TempDir dir;
  const std::string file = dir.File("KPZ.INI");
  WriteFile(file, "[Tavimor]\nA=0\n");
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  ASSERT_TRUE(WriteProfileStringToFile(file, "Tavimor", "A", "1"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(ReadFile(file), "[Tavimor]\nA=1\n");
}

// Files that never end, or are far larger than settings can be, read as the defaults at once
// and are not rewritten.
TEST(ProfileTest, OnlyARegularFileOfSettingsSizeIsRead) {
  TempDir dir;
  const std::string fifo = dir.File("fifo.ini"), zero = dir.File("zero.ini"),
                    big = dir.File("big.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  WriteFile(big, "[Tavimor]\nA=5\n" + std::string(kMaxProfileFileSize, ';'));
  for (const std::string& path : {fifo, zero, big}) {
    EXPECT_EQ(ReadProfileInt(path, "Tavimor", "A", 7), 7) << path;
    EXPECT_EQ(ReadProfileString(path, "Tavimor", "A", "d", 100), "d") << path;
    EXPECT_EQ(ReadProfileText(path), std::nullopt) << path;
  }
  const std::string before = ReadFile(big);
  std::string why;
  EXPECT_FALSE(WriteProfileStringToFile(big, "Tavimor", "A", "1", &why));
  EXPECT_NE(why.find("larger"), std::string::npos) << why;
  EXPECT_EQ(ReadFile(big), before);
  WriteFile(big, "[Tavimor]\nA=5\n" + std::string(kMaxProfileFileSize - 20, ';'));
  EXPECT_EQ(ReadProfileInt(big, "Tavimor", "A", 7), 5);
}

// Two programs writing their own keys of one file at the same time, a write every millisecond
// or so: neither ever undoes the other's changes.
TEST(ProfileTest, ConcurrentWritersKeepEachOthersKeys) {
  TempDir dir;
  const std::string file = dir.File("KPZ.INI");
  WriteFile(file, "[Other]\nCount=0\n[Tavimor]\nCount=0\n");
  constexpr int kWrites = 300;
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    bool ok = true;
    for (int i = 1; i <= kWrites; ++i) {
      std::string why_not;
      if (!WriteProfileStringToFile(file, "Other", "Count", std::to_string(i), &why_not)) {
        if (ok) std::fprintf(stderr, "other writer, write %d: %s\n", i, why_not.c_str());
        ok = false;
      }
      ::usleep(1000);
    }
    ::_exit(ok ? 0 : 1);
  }
  std::string why;
  for (int i = 1; i <= kWrites; ++i) {
    std::string why_not;
    if (!WriteProfileStringToFile(file, "Tavimor", "Count", std::to_string(i), &why_not) &&
        why.empty())
      why = "write " + std::to_string(i) + ": " + why_not;
    ::usleep(1000);
  }
  int status = 0;
  ::waitpid(other, &status, 0);
  EXPECT_EQ(why, "");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadProfileInt(file, "Other", "Count", -1), kWrites);
  EXPECT_EQ(ReadProfileInt(file, "Tavimor", "Count", -1), kWrites);
}

TEST(ProfileTest, TheSettingsDirectoryFollowsTheEnvironment) {
  TempDir dir;
  HeadlessPlatform platform;
  {
    ScopedEnv windir("TAVIMOR_WINDIR", (dir.Path() + "/win").c_str());
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir.Path() + "/xdg").c_str());
    EXPECT_EQ(platform.SettingsDirectory(), dir.Path() + "/win");
    // Written settings create their directory.
    EXPECT_TRUE(platform.WriteProfileString("Tavimor", "On Top", "1", "KPZ.INI"));
    EXPECT_EQ(ReadFile(dir.Path() + "/win/KPZ.INI"), "[Tavimor]\nOn Top=1\n");
    EXPECT_EQ(platform.GetProfileInt("Tavimor", "On Top", 0, "KPZ.INI"), 1);
    platform.SetProfileWritesEnabled(false);
    EXPECT_FALSE(platform.WriteProfileString("Tavimor", "On Top", "0", "KPZ.INI"));
    EXPECT_EQ(platform.GetProfileInt("Tavimor", "On Top", 0, "KPZ.INI"), 1);
  }
  {
    ScopedEnv windir("TAVIMOR_WINDIR", "");
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir.Path() + "/xdg").c_str());
    EXPECT_EQ(platform.SettingsDirectory(), dir.Path() + "/xdg/tavimor");
  }
  {
    ScopedEnv windir("TAVIMOR_WINDIR", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
    ScopedEnv home("HOME", dir.Path().c_str());
    EXPECT_EQ(platform.SettingsDirectory(), dir.Path() + "/.config/tavimor");
    EXPECT_EQ(platform.SettingsFilePath("KPZ.INI"), dir.Path() + "/.config/tavimor/KPZ.INI");
  }
}

// Held settings come from one reading of the file: a change made behind the platform's back is
// seen only once they are released, a write through the platform at once; other files are
// read as ever.
TEST(ProfileTest, HeldSettingsAreReadOnceAndSeeTheirOwnWrites) {
  TempDir dir;
  ScopedEnv windir("TAVIMOR_WINDIR", dir.Path().c_str());
  HeadlessPlatform platform;
  const std::string path = dir.Path() + "/KPZ.INI";
  WriteFile(path, "[Tavimor]\nOn Top=1\nDirectory=/db\n");
  platform.HoldSettings("KPZ.INI");
  WriteFile(path, "[Tavimor]\nOn Top=2\n");
  EXPECT_EQ(platform.GetProfileInt("Tavimor", "On Top", 0, "KPZ.INI"), 1);
  EXPECT_EQ(platform.GetProfileString("Tavimor", "Directory", "", 256, "KPZ.INI"), "/db");
  WriteFile(dir.Path() + "/OTHER.INI", "[Tavimor]\nOn Top=5\n");
  EXPECT_EQ(platform.GetProfileInt("Tavimor", "On Top", 0, "OTHER.INI"), 5);
  EXPECT_TRUE(platform.WriteProfileString("Tavimor", "Roots Only", "1", "KPZ.INI"));
  EXPECT_EQ(platform.GetProfileInt("Tavimor", "Roots Only", 0, "KPZ.INI"), 1);
  EXPECT_EQ(platform.GetProfileInt("Tavimor", "On Top", 0, "KPZ.INI"), 2);  // read anew
  WriteFile(path, "[Tavimor]\nOn Top=3\n");
  platform.ReleaseSettings();
  EXPECT_EQ(platform.GetProfileInt("Tavimor", "On Top", 0, "KPZ.INI"), 3);
  // A file that is missing while held reads as missing.
  std::filesystem::remove(path);
  platform.HoldSettings("KPZ.INI");
  EXPECT_EQ(platform.GetProfileInt("Tavimor", "On Top", 7, "KPZ.INI"), 7);
  platform.ReleaseSettings();
}

}  // namespace
}  // namespace ui::headless
