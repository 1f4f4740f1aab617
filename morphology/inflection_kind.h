// How a looked-up word relates to the base form whose senses are listed.
#pragma once

#include <cstdint>

namespace tavimor {

enum InflectionKind : std::uint8_t {
  Base = 0,
  Plural = 1,
  ThirdPerson = 2,
  PastForm = 3,
  IngForm = 4,
  Comparative = 5,
  Superlative = 6,
};

}  // namespace tavimor
