// The inflected forms that the word lists of the database built from WordNet 3.0 give, class
// by class: each class of word keeps its right form. Skipped when the database has not been
// built.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "database/file_stream.h"
#include "database/format.h"
#include "database/index.h"
#include "morphology/inflection.h"
#include "tests/support/fixture_db.h"

namespace tavimor {
namespace {

// Loads the built index before the test body and drops it afterwards, so the free functions that
// FormOf calls work from that database's word lists. Those functions take no index argument:
// loading installs the lists process-wide, and destroying the index takes them out again. The
// table in the test then pairs a word and an inflection with the exact text expected.
class RealInflectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(TAVIMOR_TESTDB_DIR) + kPathSeparator + kIndexFileName;
    // The skip returns from SetUp at once, so LoadIndex is never asked for a missing file, and the
    // test body does not run.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no WordNet database in " << TAVIMOR_TESTDB_DIR;
    // Loading alone is enough: the lists are installed by it, and OpenIndex is needed only to read
    // buckets, which no case here does.
    index_ = fixture::LoadIndex(TAVIMOR_TESTDB_DIR);
  }
  // Runs after a skipped SetUp too, where the pointer is still null and reset does nothing.
  void TearDown() override { index_.reset(); }

  // Must stay alive for the whole test body, although the body never names it: its lifetime keeps
  // the word lists installed.
  std::unique_ptr<TIndex> index_;
};

// The kind alone picks the rule set, and with it the part of speech: "flip-flop" with Plural goes
// to PluralForm and gives "flip-flops", with PastForm it goes to VerbForm and gives
// "flip-flopped".
std::string FormOf(const std::string& word, InflectionKind kind) {
  if (kind == Plural) return PluralForm(word);
  // Both degrees share one function, so the kind is passed on to tell "taller" from "tallest".
  if (kind == Comparative || kind == Superlative) return ComparisonForm(word, kind);
  // Every other kind lands here, Base included, so a new kind that is not a verb form needs its
  // own branch above.
  return VerbForm(word, kind);
}

TEST_F(RealInflectionTest, EachClassKeepsItsRightForm) {
  struct Case {
    // Case matters: "ELF" stays "ELF" in the plural while "elf" gives "elves".
    const char* word;
    InflectionKind kind;
    // The whole expected text, including any added word, as in "more golden" for "golden".
    const char* form;
  };
  // Each group carries a description that is printed on failure, so a broken rule shows up as a
  // class of words and not just as one word.
  const struct {
    const char* what;
    std::vector<Case> cases;
  } classes[] = {
      {"consonant doubling where English doubles, and not where it does not",
       {{"scam", PastForm, "scammed"}, {"swan", IngForm, "swanning"},
        {"whiz", ThirdPerson, "whizzes"}, {"yip", PastForm, "yipped"},
        {"swop", PastForm, "swopped"}, {"visit", PastForm, "visited"},
        {"open", PastForm, "opened"}, {"tally", IngForm, "tallying"}}},
      {"-ee, -oe and -ye verbs before -ing",
       {{"agree", IngForm, "agreeing"}, {"disagree", IngForm, "disagreeing"},
        {"hoe", IngForm, "hoeing"}, {"dye", IngForm, "dyeing"}, {"see", IngForm, "seeing"},
        {"agree", PastForm, "agreed"}}},
      {"-man compounds",
       {{"helmsman", Plural, "helmsmen"}, {"bogeyman", Plural, "bogeymen"},
        {"fieldsman", Plural, "fieldsmen"}, {"steersman", Plural, "steersmen"},
        {"human", Plural, "humans"}, {"German", Plural, "Germans"},
        {"shaman", Plural, "shamans"}}},
      {"nouns already plural or uncountable",
       {{"scabies", Plural, "scabies"}, {"tidings", Plural, "tidings"},
        {"credentials", Plural, "credentials"}, {"years", Plural, "years"},
        {"stomach", Plural, "stomachs"}}},
      {"abbreviations, also where they share a key with a lower-case word",
       {{"ft", Plural, "ft"}, {"kg", Plural, "kg"}, {"ELF", Plural, "ELF"},
        {"elf", Plural, "elves"}, {"ROM", Plural, "ROM"}, {"rom", Plural, "roma"},
        {"BAN", Plural, "BAN"}, {"OS", Plural, "OS"}}},
      {"compounds of irregular verbs, and words that only end like one",
       {{"sublet", PastForm, "sublet"}, {"sublet", IngForm, "subletting"},
        {"joyride", PastForm, "joyrode"}, {"typeset", PastForm, "typeset"},
        {"overeat", PastForm, "overate"}, {"proofread", PastForm, "proofread"},
        {"abet", PastForm, "abetted"}, {"comfit", PastForm, "comfited"},
        {"torpedo", PastForm, "torpedoed"}}},
      {"verb phrases: the first word inflects, or the last, or each joined verb",
       {{"run out", PastForm, "ran out"}, {"give up", IngForm, "giving up"},
        {"black market", PastForm, "black marketed"},
        {"black market", ThirdPerson, "black markets"},
        {"deep freeze", PastForm, "deep froze"}, {"test drive", IngForm, "test driving"},
        {"roller skate", ThirdPerson, "roller skates"},
        {"wine and dine", PastForm, "wined and dined"},
        {"hem and haw", IngForm, "hemming and hawing"}}},
      {"classical plurals",
       {{"pilus", Plural, "pili"}, {"calyculus", Plural, "calyculi"},
        {"criterion", Plural, "criteria"}}},
      {"proper nouns", {{"Lincoln", Plural, "Lincoln"}, {"Paris", Plural, "Paris"}}},
      {"noun phrases and hyphenated words",
       {{"fashion plate", Plural, "fashion plates"}, {"ice cream", Plural, "ice creams"},
        {"man of letters", Plural, "men of letters"},
        {"point of view", Plural, "points of view"}, {"man-of-war", Plural, "men-of-war"}, {"son-in-law", Plural, "sons-in-law"},
        {"true cat", Plural, "true cats"}, {"flip-flop", Plural, "flip-flops"},
        {"flip-flop", PastForm, "flip-flopped"}, {"double-check", ThirdPerson, "double-checks"}}},
      {"nouns in -ing", {{"beginning", Plural, "beginnings"}, {"meeting", Plural, "meetings"}}},
      {"comparison",
       {{"golden", Comparative, "more golden"}, {"complete", Comparative, "more complete"},
        {"unique", Superlative, "most unique"}, {"tall", Comparative, "taller"},
        {"happy", Superlative, "happiest"}, {"best", Comparative, "best"},
        {"better", Superlative, "better"}, {"upper", Comparative, "upper"}}},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong form. FormOf
  // returns a std::string, so the comparison with the table's C string is by content, not by
  // pointer.
  for (const auto& cls : classes)
    for (const Case& c : cls.cases)
      EXPECT_EQ(FormOf(c.word, c.kind), c.form) << cls.what << ": " << c.word;
}

}  // namespace
}  // namespace tavimor
