#include "database/file_stream.h"

#include <gtest/gtest.h>

#include "database/errors.h"
#include "tests/support/fixture_db.h"

namespace tavimor {
namespace {

using fixture::TempDir;

TEST(FileStreamTest, HoldsTheFileExclusivelyWhileOpen) {
  TempDir dir;
  const std::string path = dir.File("TAVIMOR.IDX");
  fixture::WriteFileBytes(path, "0123456789");
  {
    auto first = FileStream::OpenRead(path);
    try {
      FileStream::OpenRead(path);
      FAIL() << "a second open succeeded";
    } catch (const FileOpenError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
  // Released with the stream: the file opens again.
  EXPECT_NO_THROW(FileStream::OpenRead(path));
}

TEST(FileStreamTest, MissingFileNamesTheFile) {
  TempDir dir;
  const std::string path = dir.File("NOPE.DAT");
  try {
    FileStream::OpenRead(path);
    FAIL();
  } catch (const FileOpenError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  EXPECT_THROW(FileStream::OpenRead(dir.Path()), FileOpenError);  // a directory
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
}

}  // namespace
}  // namespace tavimor

namespace tavimor {
namespace {

TEST(FileStreamTest, OpenWithAKnownSizeIsExclusiveAndReadsThatFile) {
  fixture::TempDir dir;
  const std::string path = dir.File("TAVIMOR.IDX");
  fixture::WriteFileBytes(path, "0123456789");
  {
    auto stream = FileStream::OpenRead(path, 10);
    EXPECT_EQ(stream->Size(), 10u);
    char bytes[4] = {};
    stream->Seek(6);
    stream->ReadExact(bytes, 4);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_THROW(stream->Seek(11), StreamReadError);
    EXPECT_THROW(FileStream::OpenRead(path), FileOpenError);      // held exclusively
    EXPECT_THROW(FileStream::OpenRead(path, 10), FileOpenError);
  }
  EXPECT_THROW(FileStream::OpenRead(dir.File("NOPE.IDX"), 10), FileOpenError);
  // A file that shrank since its size was learned: reading past its end fails.
  auto stale = FileStream::OpenRead(path, 20);
  char bytes[8];
  stale->Seek(8);
  EXPECT_THROW(stale->ReadExact(bytes, 8), StreamReadError);
}

}  // namespace
}  // namespace tavimor
