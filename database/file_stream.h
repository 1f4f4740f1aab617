// A read-only file stream that holds its file exclusively: while it is open, other opens of
// the same file through this class fail (Windows: no sharing; POSIX: an exclusive lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

class FileStream {
 public:
  virtual ~FileStream() = default;
  // Opens path for reading; raises FileOpenError with a message naming the file, also for a
  // path that names no regular file.
  static std::unique_ptr<FileStream> OpenRead(const std::string& path);
  // The same for a file whose size the caller learned when it opened it before (the index,
  // opened anew for every search): the system is not asked for the file's size and type again,
  // which saves a call per open. Should the file have changed since, reading it fails with
  // StreamReadError where a fresh OpenRead would have failed to open it.
  static std::unique_ptr<FileStream> OpenRead(const std::string& path, std::uint64_t known_size);
  // A stream over bytes in memory (tests, fuzzing).
  static std::unique_ptr<FileStream> FromBytes(std::string bytes);
  // The reads of files (system calls) that the streams of this process made so far; for tests
  // and benchmarks that check what a search reads.
  static std::uint64_t FileReadsMade();

  virtual std::uint64_t Size() const = 0;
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
