#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "database/errors.h"
#include "library/error_form.h"
#include "library/startup.h"
#include "library/state.h"
#include "library_env.h"
#include "ui/errors.h"
#include "ui/headless/headless_form.h"
#include "ui/headless/user_actions.h"

namespace tavimor::testing {
namespace {

using ui::headless::Find;
using ui::headless::HeadlessEdit;

class StartupTest : public LibraryTest {
 protected:
  // Plays the user at the error form: each time it comes, records what its edit field shows
  // and what the settings hold, then types the next answer and presses Enter, or presses
  // Escape when the answers have run out.
  void AnswerErrorForm(std::vector<std::string> answers) {
    answers_ = std::move(answers);
    platform_.SetModalDriver([this](ui::Form& form) {
      ASSERT_EQ(ui::headless::AsHeadless(form).Name(), kErrorFormName);
      auto& edit = Find<HeadlessEdit>(form, "Edit1");
      shown_.push_back(edit.Text());
      stored_when_shown_.push_back(Setting(kKeyDirectory));
      if (answers_.empty()) {
        ui::headless::PressKey(form, ui::keys::Escape);
        return;
      }
      ui::headless::ReplaceText(edit, answers_.front());
      answers_.erase(answers_.begin());
      ui::headless::PressKey(form, ui::keys::Enter);
    });
  }

  void ExpectStarted(const std::string& directory) {
    const LibraryState& lib = Library();
    ASSERT_NE(lib.TheIndex, nullptr);
    EXPECT_EQ(lib.TheIndex->IndexDirectory(), directory);
    EXPECT_EQ(lib.HelpFilePath, directory + "/TAVIMOR.HLP");
    EXPECT_EQ(lib.DataFilePath, directory + "/TAVIMOR.DAT");
    EXPECT_TRUE(ShutdownRegistered());
  }

  std::vector<std::string> answers_;
  std::vector<std::string> shown_;             // the edit field's text each time the form came
  std::vector<std::string> stored_when_shown_; // the "Directory" setting at that moment
};

TEST_F(StartupTest, TheStoredDirectoryIsUsedWithoutAsking) {
  const std::string db = databases_.Path() + "/words";
  WriteDatabase(db);
  WriteDatabase(HostDirectory());  // the stored directory comes first
  SetSetting(kKeyDirectory, db);
  AnswerErrorForm({});
  Startup();
  ExpectStarted(db);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(Setting(kKeyDirectory), db);
  EXPECT_FALSE(platform_.QuitPosted());
}

TEST_F(StartupTest, ADatabaseBesideTheHostProgramIsFoundAndStored) {
  WriteDatabase(HostDirectory());
  AnswerErrorForm({});
  const struct {
    const char* stored;  // nullptr: no key
  } cases[] = {{nullptr}, {""}, {"/no/such/place"}};
  for (const auto& c : cases) {
    ResetLibrary();
    if (c.stored != nullptr) SetSetting(kKeyDirectory, c.stored);
    Startup();
    ExpectStarted(HostDirectory());
    // Stored without the trailing separator, silently.
    EXPECT_EQ(Setting(kKeyDirectory), HostDirectory());
    EXPECT_TRUE(shown_.empty());
    std::filesystem::remove(SettingsFile());
  }
}

TEST_F(StartupTest, AnInstalledDatabaseIsFoundAfterTheOthersAndNotStored) {
  // The program in PREFIX/bin, its database in PREFIX/share/tavimor.
  const std::string installed = host_.Path() + "/share/tavimor";
  WriteDatabase(installed);
  AnswerErrorForm({});
  Startup();
  ExpectStarted(installed);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(Setting(kKeyDirectory), "<none>");  // nothing stored
  // The stored directory and the one beside the program both come first.
  const std::string stored = databases_.Path() + "/stored";
  WriteDatabase(stored);
  SetSetting(kKeyDirectory, stored);
  ResetLibrary();
  Startup();
  ExpectStarted(stored);
  std::filesystem::remove(SettingsFile());
  WriteDatabase(HostDirectory());
  ResetLibrary();
  Startup();
  ExpectStarted(HostDirectory());
}

// A settings file the user made read-only is not written: start-up goes on with the database
// it found, and the platform holds the reason for a host that can show it.
TEST_F(StartupTest, AReadOnlySettingsFileIsNotWrittenAndStartupGoesOn) {
  WriteDatabase(HostDirectory());
  AnswerErrorForm({});
  SetSetting(kKeyOnTop, "1");
  ::chmod(SettingsFile().c_str(), 0444);
  const std::string before = fixture::ReadFileBytes(SettingsFile());
  Startup();
  ExpectStarted(HostDirectory());
  EXPECT_EQ(fixture::ReadFileBytes(SettingsFile()), before);
  EXPECT_EQ(Library().OnTop, 1);
  EXPECT_NE(platform_.ProfileWriteFailure().find(SettingsFile()), std::string::npos)
      << platform_.ProfileWriteFailure();
  EXPECT_NE(platform_.ProfileWriteFailure().find("read-only"), std::string::npos);
}

TEST_F(StartupTest, TheErrorFormComesBackUntilTheTypedDirectoryHoldsTheDatabase) {
  const std::string db = databases_.Path() + "/moved";
  WriteDatabase(db);
  SetSetting(kKeyDirectory, "/old/place");
  const std::string wrong = databases_.Path() + "/typo";
  AnswerErrorForm({wrong, db});
  Startup();
  ExpectStarted(db);
  // The form first shows the stored directory, then the wrong one, which was stored at once.
  EXPECT_EQ(shown_, (std::vector<std::string>{"/old/place", wrong}));
  EXPECT_EQ(stored_when_shown_, (std::vector<std::string>{"/old/place", wrong}));
  EXPECT_EQ(Setting(kKeyDirectory), db);
  EXPECT_FALSE(platform_.QuitPosted());
}

TEST_F(StartupTest, CancellingTheErrorFormPostsQuitAndAbandonsStartup) {
  // Cancel, the system menu (the driver leaves no result), and no one there at all.
  for (int way = 0; way < 3; ++way) {
    ResetLibrary();
    ui::headless::HeadlessPlatform platform;
    ui::SetPlatform(&platform);
    platform.SetHostExecutablePath(HostProgram());
    if (way == 0) {
      platform.SetModalDriver([](ui::Form& form) { ui::headless::PressKey(form, ui::keys::Escape); });
    } else if (way == 1) {
      platform.SetModalDriver([](ui::Form&) {});
    }
    EXPECT_THROW(Startup(), ui::EAbort) << way;
    EXPECT_TRUE(platform.QuitPosted());
    EXPECT_EQ(platform.QuitExitCode(), 0);
    EXPECT_EQ(Library().TheIndex, nullptr);
    EXPECT_FALSE(ShutdownRegistered());
    EXPECT_TRUE(platform.Forms().empty());  // the form was freed
    ui::SetPlatform(&platform_);
  }
}

TEST_F(StartupTest, AFailingHostProgramNameLeavesTheErrorForm) {
  platform_.SetHostExecutablePath(std::nullopt);
  WriteDatabase(HostDirectory());
  const std::string db = databases_.Path() + "/db";
  WriteDatabase(db);
  AnswerErrorForm({db});
  Startup();
  ExpectStarted(db);
  EXPECT_EQ(shown_, std::vector<std::string>{""});
}

TEST_F(StartupTest, TheStoredDirectoryIsReadCutTo99Characters) {
  // A directory of exactly 99 characters holds the database; the setting names it with more.
  std::string db = databases_.Path() + "/";
  db += std::string(99 - db.size(), 'd');
  ASSERT_EQ(db.size(), 99u);
  WriteDatabase(db);
  SetSetting(kKeyDirectory, db + "/elsewhere");
  AnswerErrorForm({});
  Startup();
  ExpectStarted(db);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(StartupTest, ATrailingSeparatorIsUsedUnchanged) {
  const std::string db = databases_.Path() + "/db";
  WriteDatabase(db);
  SetSetting(kKeyDirectory, db + "/");
  AnswerErrorForm({});
  Startup();
  const LibraryState& lib = Library();
  ASSERT_NE(lib.TheIndex, nullptr);
  EXPECT_EQ(lib.TheIndex->IndexDirectory(), db + "/");
  EXPECT_EQ(lib.DataFilePath, db + "//TAVIMOR.DAT");
  EXPECT_EQ(lib.HelpFilePath, db + "//TAVIMOR.HLP");
}

// A directory in which the files' paths would not fit in full is refused with a message that
// names it, wherever it comes from: typed, beside the host program, or named by the host (a
// stored one is read with at most 99 characters). Nothing is cut: the directory that fits just so is used as it is.
TEST_F(StartupTest, ADirectoryWhosePathsWouldNotFitIsRefusedByName) {
  std::string fits = databases_.Path() + "/";
  fits += std::string(kMaxFilePath - std::string("/TAVIMOR.IDX").size() - fits.size(), 'p');
  const std::string too_long = fits + "q";
  WriteDatabase(fits);
  WriteDatabase(too_long);
  auto refused = [&](const std::string& directory) {
    const auto& boxes = platform_.MessageBoxes();
    return std::count_if(boxes.begin(), boxes.end(), [&](const auto& box) {
      return box.Text.find(directory + " holds") != std::string::npos &&
             box.Text.find("too long") != std::string::npos;
    });
  };

  AnswerErrorForm({too_long, fits});
  Startup();
  ExpectStarted(fits);
  EXPECT_EQ(Library().DataFilePath.size(), kMaxFilePath);
  EXPECT_EQ(refused(too_long), 1);
  EXPECT_EQ(shown_, (std::vector<std::string>{"", too_long}));

  ResetLibrary();
  SetDatabaseDirectoryOverride(too_long);
  try {
    Startup();
    ADD_FAILURE() << "started in a directory whose paths do not fit";
  } catch (const FileOpenError& e) {
    EXPECT_NE(std::string(e.what()).find(too_long + " holds"), std::string::npos) << e.what();
  }
  SetDatabaseDirectoryOverride(std::nullopt);
}

TEST_F(StartupTest, AHostProgramDirectoryWhosePathsWouldNotFitIsRefusedByName) {
  std::string host = databases_.Path() + "/";
  host += std::string(kMaxFilePath - std::string("/TAVIMOR.IDX").size() - host.size() + 1, 'h');
  WriteDatabase(host);
  platform_.SetHostExecutablePath(host + "/host");
  AnswerErrorForm({});
  EXPECT_THROW(Startup(), ui::EAbort);
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_NE(platform_.MessageBoxes()[0].Text.find(host + " holds"), std::string::npos);
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_EQ(Setting(kKeyDirectory), "<none>");
}

// A host program in the root directory: the directory keeps its separator, so that the next
// pass finds it stored instead of taking it for none and searching forever.
class RootHostPlatform : public ui::headless::HeadlessPlatform {
 public:
  bool FileExists(const std::string& path) override {
    checked.push_back(path);
    return path == "/TAVIMOR.IDX" || path == "//TAVIMOR.IDX";
  }
  std::vector<std::string> checked;
};

TEST_F(StartupTest, AHostProgramInTheRootDirectoryDoesNotLoop) {
  RootHostPlatform platform;
  ui::SetPlatform(&platform);
  platform.SetHostExecutablePath("/host");
  // The file only "exists" for FileExists, so opening it fails: start-up ends there.
  EXPECT_THROW(Startup(), FileOpenError);
  EXPECT_EQ(platform.checked, (std::vector<std::string>{"/TAVIMOR.IDX", "//TAVIMOR.IDX"}));
  EXPECT_EQ(Setting(kKeyDirectory), "/");
  ui::SetPlatform(&platform_);
}

TEST_F(StartupTest, AnUnreadableIndexFailsStartup) {
  const std::string db = databases_.Path() + "/bad";
  std::filesystem::create_directories(db);
  fixture::WriteFileBytes(db + "/TAVIMOR.IDX", "not an index");
  SetSetting(kKeyDirectory, db);
  AnswerErrorForm({});
  EXPECT_ANY_THROW(Startup());
  EXPECT_EQ(Library().TheIndex, nullptr);
  EXPECT_FALSE(ShutdownRegistered());
  EXPECT_TRUE(shown_.empty());
}

TEST_F(StartupTest, SwitchesUseTheLowEightBitsAndPositionsAllThirtyTwo) {
  WriteDatabase(HostDirectory());
  const struct {
    const char* value;
    std::uint8_t flag;
  } cases[] = {{"0", 0}, {"1", 1}, {"256", 0}, {"257", 1}, {"-1", 255}, {"abc", 0}, {"2", 2}};
  for (const auto& c : cases) {
    ResetLibrary();
    SetSetting(kKeyRootsOnly, c.value);
    SetSetting(kKeyShowHints, c.value);
    SetSetting(kKeyOnTop, c.value);
    SetSetting(kKeyStartPosX, c.value);
    SetSetting(kKeyStartPosY, "-40");
    Startup();
    const LibraryState& lib = Library();
    EXPECT_EQ(lib.RootsOnly, c.flag) << c.value;
    EXPECT_EQ(lib.ShowHintsSetting, c.flag) << c.value;
    EXPECT_EQ(lib.OnTop, c.flag) << c.value;
    EXPECT_EQ(lib.StartPosY, -40);
  }
  EXPECT_EQ(Library().StartPosX, 2);
  ResetLibrary();
  std::filesystem::remove(SettingsFile());
  Startup();
  EXPECT_EQ(Library().RootsOnly, 0);
  EXPECT_EQ(Library().StartPosX, 0);
}

TEST_F(StartupTest, AnOverriddenDirectoryIsUsedWithoutTheSettings) {
  const std::string db = databases_.Path() + "/given";
  WriteDatabase(db);
  WriteDatabase(HostDirectory());
  SetDatabaseDirectoryOverride(db);
  AnswerErrorForm({});
  Startup();
  ExpectStarted(db);
  EXPECT_EQ(Setting(kKeyDirectory), "<none>");  // nothing written
  ResetLibrary();
  SetDatabaseDirectoryOverride(databases_.Path() + "/missing");
  EXPECT_THROW(Startup(), FileOpenError);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(Setting(kKeyDirectory), "<none>");
}

TEST_F(StartupTest, ShutdownFreesTheIndexOnceAfterACompleteStartup) {
  WriteDatabase(HostDirectory());
  Startup();
  ASSERT_NE(Library().TheIndex, nullptr);
  Shutdown();
  EXPECT_EQ(Library().TheIndex, nullptr);
  EXPECT_FALSE(ShutdownRegistered());
  Shutdown();  // nothing registered: nothing happens
}

}  // namespace
}  // namespace tavimor::testing
