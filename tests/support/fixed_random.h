// Numbers for the tests that draw many cases: a fixed linear congruential generator, so that
// every run on every machine draws the same cases and a failure can be repeated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavimor::fixture {

class FixedRandom {
 public:
  explicit FixedRandom(std::uint64_t seed) : state_(seed) {}

  // A number below n.
  std::size_t Below(std::size_t n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>((state_ >> 33) % n);
  }

  // A text of fewer than lengths bytes, each drawn from alphabet.
  std::string Text(std::string_view alphabet, std::size_t lengths) {
    std::string text;
    const std::size_t length = Below(lengths);
    for (std::size_t i = 0; i < length; ++i) text += alphabet[Below(alphabet.size())];
    return text;
  }

 private:
  std::uint64_t state_;
};

}  // namespace tavimor::fixture
