#include "database/file_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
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

class Win32FileStream final : public FileStream {
 public:
  Win32FileStream(HANDLE handle, std::string path, FileIdentity identity)
      : handle_(handle), path_(std::move(path)), size_(identity.Size), identity_(identity) {}
  ~Win32FileStream() override { CloseHandle(handle_); }
  Win32FileStream(const Win32FileStream&) = delete;
  Win32FileStream& operator=(const Win32FileStream&) = delete;

  std::uint64_t Size() const override { return size_; }
  std::optional<FileIdentity> Identity() const override { return identity_; }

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
  FileIdentity identity_;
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

// Holds a shared advisory lock for its lifetime: other readers share it, a program that locks
// the file exclusively to write it waits until the readers are done, and they for it.
class PosixFileStream final : public FileStream {
 public:
  // A stream with the path it names in its messages held in the same allocation: a search opens
  // two files, and each open allocates once, not once more for a path longer than a string
  // holds in itself.
  static std::unique_ptr<FileStream> Make(int fd, std::string_view path, FileIdentity identity) {
    void* room = ::operator new(sizeof(PosixFileStream) + path.size());
    char* text = static_cast<char*>(room) + sizeof(PosixFileStream);
    if (!path.empty()) std::memcpy(text, path.data(), path.size());
    return std::unique_ptr<FileStream>(
        new (room) PosixFileStream(fd, std::string_view(text, path.size()), identity));
  }
  // The allocation of Make, whatever its size.
  static void operator delete(void* p) { ::operator delete(p); }
  ~PosixFileStream() override {
    // Closing releases the lock, unless a mapping of the file still holds the open file: the
    // lock belongs to that, so it is given up first.
    if (mapped_) ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  PosixFileStream(const PosixFileStream&) = delete;
  PosixFileStream& operator=(const PosixFileStream&) = delete;

  std::uint64_t Size() const override { return size_; }
  std::optional<FileIdentity> Identity() const override { return identity_; }

  // The position is kept here and every read names it (pread): a seek and a read cost one
  // system call instead of two, and a search makes dozens of them.
  void Seek(std::uint64_t position) override {
    if (position > size_)
      throw StreamReadError("Seek to offset " + PositionText(position) + " past the end of " +
                            std::string(path_));
    position_ = position;
  }

  void ReadExact(void* buffer, std::size_t count) override {
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
      g_file_reads.fetch_add(1, std::memory_order_relaxed);
      const ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(position_));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw StreamReadError("Cannot read from " + std::string(path_) + ": " +
                              std::strerror(errno));
      }
      if (got == 0) throw StreamReadError("Unexpected end of file in " + std::string(path_));
      out += got;
      position_ += static_cast<std::uint64_t>(got);
      count -= static_cast<std::size_t>(got);
    }
  }

  // Private and writable for this process alone: the index's tables.
  std::unique_ptr<MappedFile> Map() override {
    if (size_ == 0 || size_ > SIZE_MAX) return nullptr;
    void* address = ::mmap(nullptr, static_cast<std::size_t>(size_), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE, fd_, 0);
    if (address == MAP_FAILED) return nullptr;
    mapped_ = true;
    return std::make_unique<PosixMappedFile>(address, size_);
  }

 private:
  PosixFileStream(int fd, std::string_view path, FileIdentity identity)
      : fd_(fd), path_(path), size_(identity.Size), identity_(identity) {}

  int fd_;
  std::string_view path_;  // in the allocation of Make, after the stream
  std::uint64_t size_;
  FileIdentity identity_;
  std::uint64_t position_ = 0;
  bool mapped_ = false;
};

#endif

}  // namespace

namespace {

[[noreturn]] void OpenFailed(const std::string& path, const std::string& why) {
  throw FileOpenError("Cannot open file " + path + " (" + why + ")");
}

// Tries again every few milliseconds while another program holds the file exclusively, for at
// most kFileBusyWaitMs in all. try_once returns true when there is no point in trying again
// (it succeeded, or failed for another reason).
template <typename Try>
void WithBusyWait(Try try_once) {
  constexpr int kStepMs = 5;
  for (int waited = 0; !try_once() && waited < kFileBusyWaitMs; waited += kStepMs) {
#ifdef _WIN32
    Sleep(kStepMs);
#else
    ::usleep(kStepMs * 1000);
#endif
  }
}

#ifdef _WIN32

std::unique_ptr<FileStream> Open(const std::string& path) {
  // Shared for reading, and for deleting so that the builder can rename a new file over this
  // one while it is read.
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  WithBusyWait([&] {
    handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return true;
    error = GetLastError();
    return error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION;
  });
  if (handle == INVALID_HANDLE_VALUE) {
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      OpenFailed(path, "file not found");
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
      OpenFailed(path, "file is in use");
    if (error == ERROR_ACCESS_DENIED) OpenFailed(path, "access denied");
    OpenFailed(path, "cannot open");
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(handle);
    OpenFailed(path, "not a regular file");
  }
  FileIdentity identity;
  identity.Device = info.dwVolumeSerialNumber;
  identity.File = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  identity.Size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  identity.Modified = static_cast<std::int64_t>(
      (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  return std::make_unique<Win32FileStream>(handle, path, identity);
}

#else

std::unique_ptr<FileStream> Open(const std::string& path) {
  // Without blocking: the open of a FIFO would otherwise wait for a writer that may never come.
  // Reads of a regular file never block anyway, so the flag can stay.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) OpenFailed(path, std::strerror(errno));
  int error = 0;
  bool locked = false;
  WithBusyWait([&] {
    locked = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    if (locked) return true;
    error = errno;
    return error != EWOULDBLOCK && error != EINTR;
  });
  if (!locked) {
    ::close(fd);
    OpenFailed(path, error == EWOULDBLOCK ? "file is in use" : std::strerror(error));
  }
  // Sized once the lock is held, so that a writer that held the file has finished.
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    OpenFailed(path, "not a regular file");
  }
  FileIdentity identity;
  identity.Device = static_cast<std::uint64_t>(info.st_dev);
  identity.File = static_cast<std::uint64_t>(info.st_ino);
  identity.Size = static_cast<std::uint64_t>(info.st_size);
  identity.Modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                      info.st_mtim.tv_nsec;
  return PosixFileStream::Make(fd, path, identity);
}

#endif

}  // namespace

std::unique_ptr<FileStream> FileStream::OpenRead(const std::string& path) { return Open(path); }

std::unique_ptr<FileStream> FileStream::FromBytes(std::string bytes) {
  return std::make_unique<MemoryStream>(std::move(bytes));
}

std::uint64_t FileStream::FileReadsMade() { return g_file_reads.load(std::memory_order_relaxed); }

}  // namespace tavimor
