// Start-up over an index file that is damaged or held exclusively by another program: the load fails with a
// failure that names the file (the DLL shows it in a message box, the command-line host prints
// it), and nothing of a partial start-up stays behind.
#include <gtest/gtest.h>

#include <string>

#include "database/errors.h"
#include "database/file_stream.h"
#include "library/startup.h"
#include "library/state.h"
#include "library_env.h"
#include "tests/support/lock_holder.h"

namespace tavimor::testing {
namespace {

class StartupFilesTest : public LibraryTest {
 protected:
  std::string IndexPath() const { return HostDirectory() + "/TAVIMOR.IDX"; }
  // The message of the failure start-up ends with; "" when it succeeds.
  std::string StartupFailure() {
    ResetLibrary();
    try {
      Startup();
    } catch (const std::exception& e) {
      EXPECT_EQ(Library().TheIndex, nullptr);
      EXPECT_FALSE(ShutdownRegistered());
      return e.what();
    }
    return "";
  }
};

TEST_F(StartupFilesTest, ADamagedOrCutIndexFailsTheLoadWithItsName) {
  WriteDatabase(HostDirectory());
  const std::string good = fixture::ReadFileBytes(IndexPath());
  ASSERT_EQ(StartupFailure(), "");

  struct Damage {
    const char* name;
    std::string bytes;
  };
  std::string bad_version = good;
  bad_version[bad_version.size() - 8] = 9;  // the trailer's version
  std::string bad_lists = good;
  bad_lists[bad_lists.size() - 48 + 4] = '\x01';  // the lists would begin inside the table
  bad_lists[bad_lists.size() - 48 + 5] = 0;
  bad_lists[bad_lists.size() - 48 + 6] = 0;
  bad_lists[bad_lists.size() - 48 + 7] = 0;
  const Damage damages[] = {
      {"empty", ""},
      {"cut in the prefix table", good.substr(0, 1000)},
      {"cut after the prefix table", good.substr(0, kPrefixTableSize)},
      {"cut before the trailer", good.substr(0, good.size() - kTrailerSize)},
      {"cut in the trailer", good.substr(0, good.size() - 3)},
      {"trailer of an unknown version", bad_version},
      {"trailer with lists in the table", bad_lists},
  };
  for (const Damage& d : damages) {
    fixture::WriteFileBytes(IndexPath(), d.bytes);
    const std::string message = StartupFailure();
    EXPECT_NE(message.find(IndexPath()), std::string::npos) << d.name << ": " << message;
    EXPECT_NE(message.find("damaged"), std::string::npos) << d.name << ": " << message;
  }
}

// Other readers share the file; a program that holds it exclusively for longer than the brief
// wait fails the load with the file's name.
TEST_F(StartupFilesTest, OnlyAnIndexHeldExclusivelyByAnotherProgramFailsTheLoad) {
  WriteDatabase(HostDirectory());
  {
    const auto reader = FileStream::OpenRead(IndexPath());
    fixture::LockHolder other_reader(IndexPath(), LOCK_SH);
    ASSERT_TRUE(other_reader.Locked());
    EXPECT_EQ(StartupFailure(), "");
  }
  {
    fixture::LockHolder writer(IndexPath(), LOCK_EX);
    ASSERT_TRUE(writer.Locked());
    const std::string message = StartupFailure();
    EXPECT_NE(message.find(IndexPath()), std::string::npos) << message;
    EXPECT_NE(message.find("in use"), std::string::npos) << message;
  }
  EXPECT_EQ(StartupFailure(), "");
}

}  // namespace
}  // namespace tavimor::testing
