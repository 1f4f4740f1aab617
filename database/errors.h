// Failures raised by the database readers. Each carries a message for the user.
#pragma once

#include <stdexcept>
#include <string>

namespace tavimor {

// A database file could not be opened (missing, locked by another open, no access).
class FileOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read delivered fewer bytes than asked for, or a seek failed.
class StreamReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's bytes do not follow the format (bad trailer, bucket out of range, bad record).
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavimor
