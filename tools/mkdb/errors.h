// Failures of the builder. Each carries a message for the person running it.
#pragma once

#include <stdexcept>

namespace tavimor::mkdb {

// The input cannot be used: a missing or unreadable file, a malformed line, an option error,
// or a database that would not fit the format (a bucket over 65535 bytes, an offset past 24
// bits). The tool exits with status 2.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavimor::mkdb
