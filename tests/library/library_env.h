// What the library's tests share: a headless platform installed for the test, its settings in
// a directory of the test's own, a host program in a directory of its own, and a small
// database that can be put where a test needs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/startup.h"
#include "library/state.h"
#include "tests/support/fixture_db.h"
#include "ui/headless/headless_platform.h"
#include "ui/headless/profile.h"

namespace tavimor::testing {

class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest() {
    old_windir_ = std::getenv("TAVIMOR_WINDIR") ? std::getenv("TAVIMOR_WINDIR") : "";
    had_windir_ = std::getenv("TAVIMOR_WINDIR") != nullptr;
    ::setenv("TAVIMOR_WINDIR", settings_.Path().c_str(), 1);
    ui::SetPlatform(&platform_);
    std::filesystem::create_directories(host_.Path() + "/bin");
    platform_.SetHostExecutablePath(HostProgram());
    ResetLibrary();
  }
  ~LibraryTest() override {
    ResetLibrary();
    SetDatabaseDirectoryOverride(std::nullopt);
    ui::SetPlatform(nullptr);
    if (had_windir_) {
      ::setenv("TAVIMOR_WINDIR", old_windir_.c_str(), 1);
    } else {
      ::unsetenv("TAVIMOR_WINDIR");
    }
  }

  static void ResetLibrary() {
    Shutdown();
    Library() = LibraryState{};
  }

  std::string HostDirectory() const { return host_.Path() + "/bin"; }
  std::string HostProgram() const { return HostDirectory() + "/host"; }
  std::string SettingsFile() const { return settings_.Path() + "/KPZ.INI"; }

  // A database of one word, "cat", written into directory (created when missing).
  static void WriteDatabase(const std::string& directory) {
    std::filesystem::create_directories(directory);
    fixture::FixtureDb db;
    const auto cat = db.AddRecord(0, {{"cat", "true cat"}, {}, "feline mammal"});
    db.AddEntry("CAT", fixture::Senses('n', {cat}));
    db.WriteTo(directory);
  }

  void SetSetting(const std::string& key, const std::string& value) {
    ASSERT_TRUE(ui::headless::WriteProfileStringToFile(SettingsFile(), kSettingsSection, key,
                                                       value));
  }
  std::string Setting(const std::string& key) const {
    return ui::headless::ReadProfileString(SettingsFile(), kSettingsSection, key, "<none>", 1000);
  }

  ui::headless::HeadlessPlatform platform_;
  fixture::TempDir settings_;
  fixture::TempDir host_;
  fixture::TempDir databases_;

 private:
  std::string old_windir_;
  bool had_windir_ = false;
};

}  // namespace tavimor::testing
