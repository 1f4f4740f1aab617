#include "database/file_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "database/errors.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tavimor {

namespace {

std::string PositionText(std::uint64_t position) { return std::to_string(position); }

std::atomic<std::uint64_t> g_file_reads{0};

// A stream over bytes held in memory; used by tests and fuzzers in place of a file.
class MemoryStream final : public FileStream {
 public:
  explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

  std::uint64_t Size() const override { return bytes_.size(); }

  void Seek(std::uint64_t position) override {
    if (position > bytes_.size())
      throw StreamReadError("Seek to offset " + PositionText(position) +
                            " past the end of the stream (" + PositionText(bytes_.size()) +
                            " bytes)");
    position_ = static_cast<std::size_t>(position);
  }

  void ReadExact(void* buffer, std::size_t count) override {
    if (count > bytes_.size() - position_)
      throw StreamReadError("Read of " + std::to_string(count) + " bytes at offset " +
                            PositionText(position_) + " runs past the end of the stream");
    if (count != 0) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

#ifdef _WIN32

// Opened without sharing, so that every other open of the file fails while this one lives.
class Win32FileStream final : public FileStream {
 public:
  Win32FileStream(HANDLE handle, std::string path, std::uint64_t size)
      : handle_(handle), path_(std::move(path)), size_(size) {}
  ~Win32FileStream() override { CloseHandle(handle_); }
  Win32FileStream(const Win32FileStream&) = delete;
  Win32FileStream& operator=(const Win32FileStream&) = delete;

  std::uint64_t Size() const override { return size_; }

  void Seek(std::uint64_t position) override {
    if (position > size_)
      throw StreamReadError("Seek to offset " + PositionText(position) + " past the end of " +
                            path_);
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN))
      throw StreamReadError("Cannot seek in " + path_);
  }

  void ReadExact(void* buffer, std::size_t count) override {
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
      DWORD got = 0;
      g_file_reads.fetch_add(1, std::memory_order_relaxed);
      if (!ReadFile(handle_, out, chunk, &got, nullptr))
        throw StreamReadError("Cannot read from " + path_);
      if (got == 0) throw StreamReadError("Unexpected end of file in " + path_);
      out += got;
      count -= got;
    }
  }

 private:
  HANDLE handle_;
  std::string path_;
  std::uint64_t size_;
};

#else

class PosixMappedFile final : public MappedFile {
 public:
  PosixMappedFile(void* address, std::uint64_t size) : address_(address), size_(size) {}
  ~PosixMappedFile() override { ::munmap(address_, static_cast<std::size_t>(size_)); }
  PosixMappedFile(const PosixMappedFile&) = delete;
  PosixMappedFile& operator=(const PosixMappedFile&) = delete;

  char* Data() override { return static_cast<char*>(address_); }
  std::uint64_t Size() const override { return size_; }
  void Seal() override { ::mprotect(address_, static_cast<std::size_t>(size_), PROT_READ); }

 private:
  void* address_;
  std::uint64_t size_;
};

// Holds an exclusive advisory lock for its lifetime, so that a second open of the same file
// through this class fails, as it does on Windows without sharing.
class PosixFileStream final : public FileStream {
 public:
  PosixFileStream(int fd, std::string path, std::uint64_t size)
      : fd_(fd), path_(std::move(path)), size_(size) {}
  ~PosixFileStream() override {
    // Closing releases the lock, unless a mapping of the file still holds the open file: the
    // lock belongs to that, so it is given up first.
    if (mapped_) ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  PosixFileStream(const PosixFileStream&) = delete;
  PosixFileStream& operator=(const PosixFileStream&) = delete;

  std::uint64_t Size() const override { return size_; }

  // The position is kept here and every read names it (pread): a seek and a read cost one
  // system call instead of two, and a search makes dozens of them.
  void Seek(std::uint64_t position) override {
    if (position > size_)
      throw StreamReadError("Seek to offset " + PositionText(position) + " past the end of " +
                            path_);
    position_ = position;
  }

  void ReadExact(void* buffer, std::size_t count) override {
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
      g_file_reads.fetch_add(1, std::memory_order_relaxed);
      const ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(position_));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw StreamReadError("Cannot read from " + path_ + ": " + std::strerror(errno));
      }
      if (got == 0) throw StreamReadError("Unexpected end of file in " + path_);
      out += got;
      position_ += static_cast<std::uint64_t>(got);
      count -= static_cast<std::size_t>(got);
    }
  }

  std::unique_ptr<MappedFile> Map() override {
    if (size_ == 0 || size_ > SIZE_MAX) return nullptr;
    void* address = ::mmap(nullptr, static_cast<std::size_t>(size_), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE, fd_, 0);
    if (address == MAP_FAILED) return nullptr;
    mapped_ = true;
    return std::make_unique<PosixMappedFile>(address, size_);
  }

 private:
  int fd_;
  std::string path_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
  bool mapped_ = false;
};

#endif

}  // namespace

namespace {

std::unique_ptr<FileStream> Open(const std::string& path, std::optional<std::uint64_t> known_size) {
#ifdef _WIN32
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    std::string why = "cannot open";
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      why = "file not found";
    else if (error == ERROR_SHARING_VIOLATION)
      why = "file is in use";
    else if (error == ERROR_ACCESS_DENIED)
      why = "access denied";
    throw FileOpenError("Cannot open file " + path + " (" + why + ")");
  }
  if (known_size) return std::make_unique<Win32FileStream>(handle, path, *known_size);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    throw FileOpenError("Cannot open file " + path + " (size unknown)");
  }
  return std::make_unique<Win32FileStream>(handle, path, static_cast<std::uint64_t>(size.QuadPart));
#else
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    throw FileOpenError("Cannot open file " + path + " (" + std::strerror(error) + ")");
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) throw FileOpenError("Cannot open file " + path + " (file is in use)");
    throw FileOpenError("Cannot open file " + path + " (" + std::strerror(error) + ")");
  }
  if (known_size) return std::make_unique<PosixFileStream>(fd, path, *known_size);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw FileOpenError("Cannot open file " + path + " (not a regular file)");
  }
  return std::make_unique<PosixFileStream>(fd, path, static_cast<std::uint64_t>(info.st_size));
#endif
}

}  // namespace

std::unique_ptr<FileStream> FileStream::OpenRead(const std::string& path) {
  return Open(path, std::nullopt);
}

std::unique_ptr<FileStream> FileStream::OpenRead(const std::string& path,
                                                 std::uint64_t known_size) {
  return Open(path, known_size);
}

std::unique_ptr<FileStream> FileStream::FromBytes(std::string bytes) {
  return std::make_unique<MemoryStream>(std::move(bytes));
}

std::uint64_t FileStream::FileReadsMade() { return g_file_reads.load(std::memory_order_relaxed); }

}  // namespace tavimor
