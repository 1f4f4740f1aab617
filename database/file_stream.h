// A read-only stream on a database file. Any number of streams, in this process and in others,
// may read the same file at once (Windows: shared for reading; POSIX: a shared lock). Nothing
// writes the database files in place: the builder replaces a file by renaming a finished one
// over it, and an open stream keeps reading the file it opened, whole. A program that holds the
// file exclusively (a writer) is waited for briefly, then the open fails naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tavimor {

// A file's bytes mapped into this process, private to it: what the holder changes in them is
// its own and never reaches the file. Stays valid after the stream it came from is gone.
class MappedFile {
 public:
  virtual ~MappedFile() = default;
  virtual char* Data() = 0;
  virtual std::uint64_t Size() const = 0;
  // From now on the bytes can only be read (changing them then is a fault of the program).
  virtual void Seal() = 0;
};

// What tells one file apart from another put in its place: the file system's number of the
// file, its size and the time it was last written.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t File = 0;
  std::uint64_t Size = 0;
  std::int64_t Modified = 0;
  bool operator==(const FileIdentity& other) const {
    return Device == other.Device && File == other.File && Size == other.Size &&
           Modified == other.Modified;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// How long an open waits for a program that holds the file exclusively.
inline constexpr int kFileBusyWaitMs = 1000;

class FileStream {
 public:
  virtual ~FileStream() = default;
  // Opens path for reading; raises FileOpenError with a message naming the file, also for a
  // path that names no regular file (a directory, a device, a FIFO: the open never blocks on
  // one) and for a file that another program holds exclusively for longer than
  // kFileBusyWaitMs.
  static std::unique_ptr<FileStream> OpenRead(const std::string& path);
  // A stream over bytes in memory (tests, fuzzing).
  static std::unique_ptr<FileStream> FromBytes(std::string bytes);
  // The reads of files (system calls) that the streams of this process made so far; for tests
  // and benchmarks that check what a search reads.
  static std::uint64_t FileReadsMade();

  virtual std::uint64_t Size() const = 0;
  // The identity of the open file; nullopt for a stream that is no file's (bytes in memory).
  virtual std::optional<FileIdentity> Identity() const { return std::nullopt; }
  // Raises StreamReadError when the position lies past the end.
  virtual void Seek(std::uint64_t position) = 0;
  // Reads exactly count bytes or raises StreamReadError.
  virtual void ReadExact(void* buffer, std::size_t count) = 0;
  // The whole file mapped into memory, or none where the stream or the platform cannot map it
  // (the caller then reads). Bytes that are mapped come into memory only when they are first
  // read, straight from the system's cache of the file, without being copied.
  virtual std::unique_ptr<MappedFile> Map() { return nullptr; }
};

// The separator between a directory and a file name on this platform.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

}  // namespace tavimor
