// Small irregular-form lists for the morphology tests, built from entries and installed as
// the library-wide lists.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "morphology/word_lists.h"

namespace tavimor::testing {

using Entries = std::vector<std::pair<std::string, std::string>>;

// ";" then "KEY\tVALUE;" per entry, as the index loader lays a list out in memory.
inline std::string MakeList(const Entries& entries) {
  std::string list = ";";
  for (const auto& [key, value] : entries) list += key + "\t" + value + ";";
  return list;
}

struct ListSpec {
  Entries nouns = {}, verbs = {}, adjectives = {};
  std::vector<std::string> stems = {};
};

inline std::shared_ptr<WordLists> MakeWordLists(const ListSpec& spec) {
  std::string stems;
  for (const std::string& stem : spec.stems) stems += stem + ";";
  return WordLists::FromTexts(
      {MakeList(spec.nouns), MakeList(spec.verbs), MakeList(spec.adjectives)}, std::move(stems));
}

inline void Install(const ListSpec& spec) { InstallWordLists(MakeWordLists(spec)); }

// Every test starts and ends with the empty lists.
class MorphologyTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallWordLists(nullptr); }
  void TearDown() override { InstallWordLists(nullptr); }
};

}  // namespace tavimor::testing
