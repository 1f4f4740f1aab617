#include <cstdio>
#include <cstdlib>

#include "fuzz/chunks.h"

namespace tavimor::fuzz {

void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "fuzz check failed: %s", what);
  if (!detail.empty()) {
    std::fprintf(stderr, " [");
    for (unsigned char c : detail) {
      if (c >= 32 && c < 127)
        std::fputc(c, stderr);
      else
        std::fprintf(stderr, "\\x%02x", c);
    }
    std::fprintf(stderr, "]");
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace tavimor::fuzz
