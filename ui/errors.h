// Failure kinds of the window layer, as the window library raises them.
#pragma once

#include <stdexcept>
#include <string>

namespace ui {

// The silent-abort failure: stops an operation without a message of its own. The window's
// reporter stays silent for it; start-up and the exports report it with its message.
class EAbort : public std::runtime_error {
 public:
  explicit EAbort(const std::string& message = "Operation aborted") : std::runtime_error(message) {}
};

// An index out of range in one of the list containers.
class EListError : public std::out_of_range {
 public:
  explicit EListError(const std::string& message = "List index out of bounds")
      : std::out_of_range(message) {}
};

}  // namespace ui
