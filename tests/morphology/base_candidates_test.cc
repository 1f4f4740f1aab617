#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "morphology/base_candidates.h"
#include "test_lists.h"

namespace tavimor {
namespace {

using testing::Install;
using testing::ListSpec;
using testing::MorphologyTest;

// A kind that no rule reports, to see whether the byte was written.
constexpr InflectionKind kUntouched = static_cast<InflectionKind>(99);

struct Case {
  const char* word;
  CandidateList candidates;
  InflectionKind kind;  // kUntouched: no rule fired
};

// The verb list of the examples: GO first in the list, then BE, RID and DO.
const ListSpec kVerbLists = {
    .verbs = {{"GO", "WENT"},
              {"GO", "GONE"},
              {"GO", "GOES"},
              {"GO", "GOING"},
              {"BE", "WAS"},
              {"BE", "WERE"},
              {"BE", "BEEN"},
              {"BE", "ARE"},
              {"BE", "IS"},
              {"BE", "BEING"},
              {"RID", "RID"},
              {"RID", "RID"},
              {"RID", "RIDDING"},
              {"DO", "DID"},
              {"DO", "DONE"},
              {"GIVE", "GAVE"}},
};

// Checks what rules give for the case's word: the candidates, their count as the result, and the
// kind (left alone when no rule fired).
void CheckCandidates(int (*rules)(std::string_view, CandidateList&, InflectionKind&),
                     const Case& c) {
  CandidateList list;
  InflectionKind kind = kUntouched;
  const int n = rules(c.word, list, kind);
  EXPECT_EQ(list, c.candidates) << c.word;
  EXPECT_EQ(n, static_cast<int>(list.size())) << c.word;
  EXPECT_EQ(static_cast<int>(kind), static_cast<int>(c.kind)) << c.word;
}

class VerbCandidates : public MorphologyTest {
 protected:
  void Check(const Case& c) { CheckCandidates(VerbBaseCandidates, c); }
};

TEST_F(VerbCandidates, WholeWordRulesWithoutLists) {
  const Case cases[] = {
      {"tried", {"TRY"}, PastForm},
      {"cries", {"CRY"}, ThirdPerson},
      {"tied", {"TY"}, PastForm},
      {"baked", {"BAKE", "BAK"}, PastForm},
      {"walked", {"WALKE", "WALK"}, PastForm},
      {"sees", {"SEE", "SE"}, ThirdPerson},
      {"walking", {"WALK", "WALKE"}, IngForm},
      {"riding", {"RID", "RIDE"}, IngForm},  // RID not listed
      {"runs", {"RUN"}, ThirdPerson},
      {"baker", {}, kUntouched},  // rule B by its ending; its further condition fails
      {"diet", {}, kUntouched},   // rule A by its ending; B to D are not tried
      {"diets", {"DIET"}, ThirdPerson},
      {"died", {"DY"}, PastForm},
      {"walk", {}, kUntouched},
      // Keys shorter than 3 letters get no whole-word candidate.
      {"is", {}, kUntouched},
      {"ed", {}, kUntouched},
      {"s", {}, kUntouched},
      {"", {}, kUntouched},
      {"-'_", {}, kUntouched},
      // Three letters: the rules see the whole key.
      {"ies", {"Y"}, ThirdPerson},
      {"ied", {"Y"}, PastForm},
      {"ees", {"EE", "E"}, ThirdPerson},
      {"eds", {"ED"}, ThirdPerson},
      {"ing", {"", "E"}, IngForm},
      {"gas", {"GA"}, ThirdPerson},
      // Separators do not count; hyphens never split.
      {"walk-ed", {"WALKE", "WALK"}, PastForm},
      {"looked-up", {}, kUntouched},
      {"Walked", {"WALKE", "WALK"}, PastForm},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(VerbCandidates, RuleCOrderDependsOnlyOnTheStemBeingAKey) {
  Install(kVerbLists);
  Check({"riding", {"RIDE", "RID"}, IngForm});
  Check({"walking", {"WALK", "WALKE"}, IngForm});
  // RID as a value only (not a key) does not count.
  Install({.verbs = {{"XRID", "RID"}, {"RIDX", "RIDS"}}});
  Check({"riding", {"RID", "RIDE"}, IngForm});
}

TEST_F(VerbCandidates, PhraseRule) {
  Install(kVerbLists);
  const Case cases[] = {
      // Not a listed form: the inner run on the first word, rest appended.
      {"looked up", {"LOOKEUP", "LOOKUP"}, PastForm},
      {"puts across", {"PUTSACROS", "PUTACROSS"}, ThirdPerson},
      {"look up to", {}, kUntouched},
      {"looked up to", {"LOOKEUPTO", "LOOKUPTO"}, PastForm},
      // Listed forms: the entry's key, rest appended.
      {"went out", {"GOOUT"}, PastForm},      // first entry of the list: no previous entry
      {"did up", {"DOUP"}, PastForm},         // first entry of DO: the previous key differs
      {"going out", {"GOOUT"}, IngForm},      // contains ING
      {"goes out", {"GOOUT"}, ThirdPerson},   // ends in S
      {"gone out", {"GOOUT"}, PastForm},      // otherwise
      {"are up", {"BEUP"}, ThirdPerson},      // key BE
      {"was up", {"BEUP"}, PastForm},         // first entry of BE
      {"is in for", {"BEINFOR"}, ThirdPerson},
      {"Went Out", {"GOOUT"}, PastForm},
      // The split is at the first space only, the rest keeps its words.
      {"gave up on", {"GIVEUPON"}, PastForm},
      // Whole-word and phrase candidates together; the last rule's kind stays.
      {"walking shoes", {"WALKINGSHOE", "WALKINGSHO", "WALKSHOES", "WALKESHOES"}, IngForm},
      {"goes on and ons", {"GOESONANDON", "GOONANDONS"}, ThirdPerson},
      // Degenerate phrases.
      {" up", {}, kUntouched},
      {"walked ", {"WALKE", "WALK", "WALKE", "WALK"}, PastForm},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(VerbCandidates, ListIsNotClearedAndKindKeptWhenNothingFires) {
  CandidateList list = {"KEEP"};
  InflectionKind kind = Superlative;
  EXPECT_EQ(VerbBaseCandidates("walk", list, kind), 1);
  EXPECT_EQ(kind, Superlative);
  EXPECT_EQ(VerbBaseCandidates("runs", list, kind), 2);
  EXPECT_EQ(list, (CandidateList{"KEEP", "RUN"}));
  EXPECT_EQ(kind, ThirdPerson);
}

class AdjectiveCandidates : public MorphologyTest {
 protected:
  void Check(const Case& c) { CheckCandidates(AdjectiveBaseCandidates, c); }
};

TEST_F(AdjectiveCandidates, Examples) {
  const Case cases[] = {
      {"taller", {"TALL", "TALLE"}, Comparative},
      {"largest", {"LARG", "LARGE"}, Superlative},
      {"happier", {"HAPPY", "HAPPY", "HAPPYE"}, Comparative},
      {"happiest", {"HAPPY", "HAPPY", "HAPPYE"}, Superlative},
      {"more careful", {"CAREFUL"}, Comparative},
      {"less happy", {"UNHAPPY"}, Comparative},
      {"most careful", {"CAREFUL"}, Superlative},
      {"least happy", {}, kUntouched},
      {"more", {}, kUntouched},
      {"most", {}, kUntouched},
      {"moreover", {"MOREOV", "MOREOVE"}, Comparative},
      {"tall", {}, kUntouched},
      // Fewer than 4 letters: nothing from steps 1 and 2.
      {"ier", {}, kUntouched},
      {"est", {}, kUntouched},
      {"er", {}, kUntouched},
      {"", {}, kUntouched},
      // Four letters.
      {"tier", {"TY", "TY", "TYE"}, Comparative},
      {"iest", {"I", "IE"}, Superlative},  // rule a needs 5 letters
      {"best", {"B", "BE"}, Superlative},
      // Separators are dropped from the key.
      {"well-er", {"WELL", "WELLE"}, Comparative},
      // The phrase rule needs the first space as fifth character.
      {"mores happy", {}, kUntouched},
      {"mor happy", {}, kUntouched},
      {" more happy", {}, kUntouched},
      {"More happy", {}, kUntouched},  // compared exactly, in lower case
      {"less well-off", {"UNWELLOFF"}, Comparative},
      {"more ", {""}, Comparative},
      // Whole-word and phrase candidates together; the phrase's kind stays.
      {"more eager", {"MOREEAG", "MOREEAGE", "EAGER"}, Comparative},
      {"most eager", {"MOSTEAG", "MOSTEAGE", "EAGER"}, Superlative},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(AdjectiveCandidates, ListIsNotClearedAndKindKept) {
  CandidateList list = {"KEEP"};
  InflectionKind kind = PastForm;
  EXPECT_EQ(AdjectiveBaseCandidates("tall", list, kind), 1);
  EXPECT_EQ(kind, PastForm);
  EXPECT_EQ(AdjectiveBaseCandidates("taller", list, kind), 3);
  EXPECT_EQ(kind, Comparative);
}

struct NounCase {
  const char* key;
  CandidateList candidates;
};

TEST_F(MorphologyTest, NounCandidates) {
  const NounCase cases[] = {
      {"BERRIES", {"BERRY", "BERRIE"}},
      {"BOXES", {"BOX", "BOXE"}},
      {"CHURCHES", {"CHURCH", "CHURCHE"}},
      {"DISHES", {"DISH", "DISHE"}},
      {"BATHES", {"BATHE"}},  // H not after C or S
      {"HEROES", {"HERO", "HEROE"}},
      {"HOUSES", {"HOUS", "HOUSE"}},
      {"QUIZES", {"QUIZ", "QUIZE"}},
      {"CATS", {"CAT"}},
      {"GAS", {"GA"}},
      {"OXEN", {}},
      // Fewer than 5 letters: only the S rule.
      {"TIES", {"TIE"}},
      {"AXES", {"AXE"}},
      {"IES", {"IE"}},
      {"S", {""}},
      {"", {}},
      {"OX", {}},
  };
  for (const NounCase& c : cases) {
    CandidateList list;
    EXPECT_EQ(NounBaseCandidates(c.key, list), static_cast<int>(c.candidates.size())) << c.key;
    EXPECT_EQ(list, c.candidates) << c.key;
  }
  CandidateList list = {"KEEP"};
  EXPECT_EQ(NounBaseCandidates("CATS", list), 2);
}

TEST_F(MorphologyTest, CandidatesOfVeryLongWords) {
  Install(kVerbLists);
  std::string word(100000, 'a');
  word += "ing";
  word[50000] = ' ';
  CandidateList list;
  InflectionKind kind = Base;
  EXPECT_GT(VerbBaseCandidates(word, list, kind), 0);
  list.clear();
  AdjectiveBaseCandidates(word + " er", list, kind);
  EXPECT_FALSE(list.empty());
  list.clear();
  EXPECT_EQ(NounBaseCandidates(std::string(99998, 'S') + "ES", list), 2);
}

}  // namespace
}  // namespace tavimor
