/*
 * Keeps a list of the temporary directories it makes, deletes them at normal exit, and ends a
 * failed run with a message on stderr.
 */
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/chunks.h"

namespace tavimor::fuzz {

namespace {

std::vector<std::string>& Made() {
  // Never deleted, so the list outlives static destruction and RemoveMade can still read it.
  static auto* made = new std::vector<std::string>();
  return *made;
}

void RemoveMade() {
  for (const std::string& dir : Made()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

}  // namespace

std::string TemporaryDirectory(const char* dir) {
  std::string pattern = std::string(dir != nullptr ? dir : "/tmp") + "/tavimor-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot create a temporary directory", pattern);
  if (Made().empty()) std::atexit(RemoveMade);
  Made().push_back(pattern);
  return pattern;
}

void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "fuzz check failed: %s", what);
  if (!detail.empty()) {
    std::fprintf(stderr, " [");
    // Unsigned, so byte 0xFF prints as \xff, not sign-extended.
    for (unsigned char c : detail) {
      if (c >= 32 && c < 127)
        std::fputc(c, stderr);
      else
        std::fprintf(stderr, "\\x%02x", c);
    }
    std::fprintf(stderr, "]");
  }
  std::fprintf(stderr, "\n");
  // abort skips atexit handlers, so the directories stay on disk.
  std::abort();
}

}  // namespace tavimor::fuzz
