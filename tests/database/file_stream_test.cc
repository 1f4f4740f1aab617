#include "database/file_stream.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "database/errors.h"
#include "tests/support/fixture_db.h"
#include "tests/support/lock_holder.h"

namespace tavimor {
namespace {

using fixture::LockHolder;
using fixture::TempDir;

std::string OpenFailure(const std::string& path) {
  try {
    FileStream::OpenRead(path);
  } catch (const FileOpenError& e) {
    return e.what();
  }
  return "";
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(FileStreamTest, ManyReadersShareTheFileWithEachOtherAndWithOtherPrograms) {
  TempDir dir;
  const std::string path = dir.File("TAVIMOR.IDX");
  fixture::WriteFileBytes(path, "0123456789");
  LockHolder other_reader(path, LOCK_SH);
  ASSERT_TRUE(other_reader.Locked());
  std::vector<std::unique_ptr<FileStream>> streams;
  for (int i = 0; i < 4; ++i) streams.push_back(FileStream::OpenRead(path));
  for (auto& stream : streams) {
    char bytes[3] = {};
    stream->Seek(4);
    stream->ReadExact(bytes, 3);
    EXPECT_EQ(std::string(bytes, 3), "456");
  }
}

// A program that locks the file to write it is waited for briefly; one that keeps it far
// longer than a search gets the error naming the file after that wait, never a hang.
TEST(FileStreamTest, AnExclusiveHolderIsWaitedForBrieflyThenTheOpenFailsNamingTheFile) {
  TempDir dir;
  const std::string path = dir.File("TAVIMOR.DAT");
  fixture::WriteFileBytes(path, "0123456789");
  {
    LockHolder writer(path, LOCK_EX, /*hold_ms=*/150);
    ASSERT_TRUE(writer.Locked());
    EXPECT_NO_THROW(FileStream::OpenRead(path));
  }
  LockHolder writer(path, LOCK_EX);
  ASSERT_TRUE(writer.Locked());
  const auto start = std::chrono::steady_clock::now();
  const std::string message = OpenFailure(path);
  const double seconds = SecondsSince(start);
  EXPECT_NE(message.find(path), std::string::npos) << message;
  EXPECT_NE(message.find("in use"), std::string::npos) << message;
  EXPECT_GE(seconds, kFileBusyWaitMs / 1000.0 * 0.9);
  EXPECT_LT(seconds, 10.0);
}

TEST(FileStreamTest, OnlyRegularFilesOpenAndNothingBlocks) {
  TempDir dir;
  const std::string fifo = dir.File("TAVIMOR.IDX");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, dir.Path(), std::string("/dev/null")}) {
    const std::string message = OpenFailure(path);
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
  }
  const std::string missing = dir.File("NOPE.DAT");
  EXPECT_NE(OpenFailure(missing).find(missing), std::string::npos);
}

// The builder renames a finished file over the old one: a stream that is open keeps reading
// the old file whole, the next open reads the new one, and the two tell themselves apart.
TEST(FileStreamTest, AReplacedFileIsReadWholeOldOrNew) {
  TempDir dir;
  const std::string path = dir.File("TAVIMOR.DAT");
  fixture::WriteFileBytes(path, "old-old-old");
  auto before = FileStream::OpenRead(path);
  fixture::WriteFileBytes(dir.File("new.tmp"), "new-new-new-new");
  std::filesystem::rename(dir.File("new.tmp"), path);
  auto after = FileStream::OpenRead(path);
  char bytes[16] = {};
  before->Seek(0);
  before->ReadExact(bytes, 11);
  EXPECT_EQ(std::string(bytes, 11), "old-old-old");
  after->Seek(0);
  after->ReadExact(bytes, 15);
  EXPECT_EQ(std::string(bytes, 15), "new-new-new-new");
  ASSERT_TRUE(before->Identity() && after->Identity());
  EXPECT_NE(*before->Identity(), *after->Identity());
  EXPECT_EQ(*FileStream::OpenRead(path)->Identity(), *after->Identity());
  EXPECT_FALSE(FileStream::FromBytes("x")->Identity());
}

// File and memory streams read, seek and fail the same way.
TEST(FileStreamTest, ReadsExactlyOrRaises) {
  TempDir dir;
  const std::string path = dir.File("data");
  fixture::WriteFileBytes(path, "0123456789");
  std::vector<std::unique_ptr<FileStream>> streams;
  streams.push_back(FileStream::OpenRead(path));
  streams.push_back(FileStream::FromBytes("0123456789"));
  for (auto& stream : streams) {
    EXPECT_EQ(stream->Size(), 10u);
    char buffer[4] = {};
    stream->Seek(6);
    stream->ReadExact(buffer, 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    stream->Seek(10);  // the end itself is a valid position
    EXPECT_NO_THROW(stream->ReadExact(buffer, 0));
    EXPECT_THROW(stream->ReadExact(buffer, 1), StreamReadError);
    EXPECT_THROW(stream->Seek(11), StreamReadError);
    stream->Seek(8);
    EXPECT_THROW(stream->ReadExact(buffer, 3), StreamReadError);
  }
  // A file's stream names the file in what it raises, with the path it was opened with, which
  // it holds itself.
  std::string opened = path;
  std::unique_ptr<FileStream> file = FileStream::OpenRead(opened);
  opened.assign(opened.size(), 'x');
  for (const auto& fail : std::vector<std::function<void()>>{
           [&] { file->Seek(11); },
           [&] {
             file->Seek(8);
             char buffer[3];
             file->ReadExact(buffer, 3);
           }}) {
    try {
      fail();
      ADD_FAILURE() << "no error";
    } catch (const StreamReadError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tavimor
