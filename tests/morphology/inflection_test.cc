#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morphology/inflection.h"
#include "test_lists.h"

namespace tavimor {
namespace {

using testing::Install;
using testing::ListSpec;
using testing::MorphologyTest;

struct VerbCase {
  const char* word;
  const char* third;  // "" = no form
  const char* past;
  const char* ing;
};

void CheckVerb(const VerbCase& c) {
  EXPECT_EQ(VerbForm(c.word, ThirdPerson), c.third) << c.word;
  EXPECT_EQ(VerbForm(c.word, PastForm), c.past) << c.word;
  EXPECT_EQ(VerbForm(c.word, IngForm), c.ing) << c.word;
}

using VerbFormTest = MorphologyTest;

TEST_F(VerbFormTest, RegularRules) {
  const VerbCase cases[] = {
      {"walk", "walks", "walked", "walking"},
      {"bake", "bakes", "baked", "baking"},
      {"try", "tries", "tried", "trying"},
      {"play", "plays", "played", "playing"},
      {"push", "pushes", "pushed", "pushing"},
      {"catch", "catches", "catched", "catching"},
      {"bath", "baths", "bathed", "bathing"},
      {"go", "goes", "goed", "going"},  // rule 6 without a listed form
      {"fix", "fixes", "fixed", "fixing"},
      {"buzz", "buzzes", "buzzed", "buzzing"},
      {"kiss", "kisses", "kissed", "kissing"},
      {"see", "sees", "seed", "seing"},  // the E is dropped even after another E
      {"look up", "looks up", "looked up", "looking up"},
      {"try out for", "tries out for", "tried out for", "trying out for"},
      {"be up", "is up", "was up", "being up"},  // first word "be": the built-in forms
      // A hyphenated verb inflects its last part.
      {"double-check", "double-checks", "double-checked", "double-checking"},
      {"double-check up", "double-checks up", "double-checked up", "double-checking up"},
      {"Walk", "Walks", "Walked", "Walking"},
      {"Be", "Bes", "Bed", "Bing"},  // not the built-in case
      {"be", "is", "was", "being"},
      // Short and odd words: letters are tested on the key, cut from the word.
      {"y", "ies", "ied", "ying"},
      {"e", "es", "ed", "ing"},
      {"o", "oes", "oed", "oing"},
      {"h", "hs", "hed", "hing"},
      {"ay", "ays", "ayed", "aying"},
      {"don't", "don'ts", "don'ted", "don'ting"},
      {"", "", "", ""},
      {"'", "", "", ""},
      {" ", "", "", ""},
      {" up", "", "", ""},
  };
  for (const VerbCase& c : cases) CheckVerb(c);
}

TEST_F(VerbFormTest, ListedForms) {
  Install({.verbs = {{"BE", "WERE"},
                     {"BE", "BEEN"},
                     {"BE", "IS"},
                     {"BE", "BEING"},
                     {"GO", "WENT"},
                     {"GO", "GONE"},
                     {"GO", "GOES"},
                     {"GO", "GOING"},
                     {"GOD", "GODS"},
                     {"SEE", "SAW"},
                     {"SEE", "SEEN"},
                     {"SEE", "SEEING"},
                     {"LIE", "LAY"},
                     {"LIE", "LAIN"},
                     {"LIE", "LYING"},
                     {"SWIM", "SWIMS"},
                     {"SWIM", "SWIMS"},  // entries 1 and 2 never give the -s form
                     {"SWIM", "SWIMMING"},
                     {"GIVEUP", "GAVE UP"},
                     {"GIVEUP", "GIVEN UP"},
                     {"GIVEUP", "GIVES UP"},
                     {"SETUP", "SET-UP"},
                     {"SETUP", "SET-UP"},
                     {"SETUP", "SETS-UP"},
                     {"RING", "RINGING"},  // a first entry ending in "ing" is no past form
                     {"RING", "RANG"}}});
  const VerbCase cases[] = {
      {"be", "is", "was", "being"},   // never consults the list
      {"Be", "is", "were", "being"},  // goes through the list
      {"go", "goes", "went", "going"},
      {"Go", "goes", "went", "going"},
      {"see", "sees", "saw", "seeing"},
      {"lie", "lies", "lay", "lying"},  // no -s form listed: the rules
      {"swim", "swims", "swims", "swimming"},
      {"give up", "gives up", "gave up", "giving up"},
      {"give-up", "gives up", "gave up", "give-uping"},
      {"set_up", "sets-up", "set-up", "set_uping"},
      {"ring", "rings", "rang", "ringing"},
      {"go out", "goes out", "went out", "going out"},
      {"go-kart", "go-karts", "go-karted", "go-karting"},
  };
  for (const VerbCase& c : cases) CheckVerb(c);
}

TEST_F(VerbFormTest, ThirdPersonNeedsEntryThreeOrLater) {
  Install({.verbs = {{"ZAP", "ZIPS"}, {"ZAP", "ZOPS"}}});
  EXPECT_EQ(VerbForm("zap", ThirdPerson), "zaps");
  Install({.verbs = {{"ZAP", "ZIPS"}, {"ZAP", "ZOPS"}, {"ZAP", "ZUPS"}}});
  EXPECT_EQ(VerbForm("zap", ThirdPerson), "zups");
  Install({.verbs = {{"ZAP", "ZIP"}, {"ZAP", "ZOP"}, {"ZAP", "ZUPSING"}, {"ZAP", "ZAPS OFF"}}});
  EXPECT_EQ(VerbForm("zap", ThirdPerson), "zaps off");
}

TEST_F(VerbFormTest, RegularVerbFormIgnoresTheLists) {
  Install({.verbs = {{"GO", "WENT"}, {"GO", "GONE"}, {"GO", "GOES"}, {"GO", "GOING"}}});
  EXPECT_EQ(RegularVerbForm("go", PastForm), "goed");
  EXPECT_EQ(RegularVerbForm("go on", PastForm), "went on");  // the first word via VerbForm
  EXPECT_EQ(RegularVerbForm("be off", ThirdPerson), "is off");
  EXPECT_EQ(RegularVerbForm("be-off", ThirdPerson), "be-offs");
}

TEST_F(VerbFormTest, OtherKindsHaveNoVerbForm) {
  EXPECT_EQ(VerbForm("walk", Base), "");
  EXPECT_EQ(VerbForm("walk", Plural), "");
  EXPECT_EQ(VerbForm("be", Comparative), "");
  EXPECT_EQ(RegularVerbForm("walk", Superlative), "");
}

struct PluralCase {
  const char* noun;
  const char* plural;
};

using PluralFormTest = MorphologyTest;

TEST_F(PluralFormTest, Rules) {
  const PluralCase cases[] = {
      {"box", "boxes"},
      {"church", "churches"},
      {"dish", "dishes"},
      {"bath", "baths"},
      {"bus", "buses"},
      {"quiz", "quizes"},
      {"day", "days"},
      {"city", "cities"},
      {"hero", "heros"},
      {"running", ""},
      {"sea horse", "sea horses"},  // a phrase takes its head's plural
      {"pa", "pas"},
      {"kingdom", "kingdoms"},
      {"y", "ies"},
      {"RUNNING", "RUNNING"},  // a word in capitals is a name, not pluralised
      {"Jack-in-the-box", "Jack-in-the-box"},
      {"jack-in-the-box", "jacks-in-the-box"},  // the head comes before the link word
      {"", ""},
      {"-", ""},
  };
  for (const PluralCase& c : cases) EXPECT_EQ(PluralForm(c.noun), c.plural) << c.noun;
}

TEST_F(PluralFormTest, ListedPlurals) {
  Install({.nouns = {{"HERO", "HEROES"},
                     {"OX", "OXEN"},
                     {"MANOFWAR", "MEN-OF-WAR"},
                     {"COMINGOUT", "COMINGS OUT"},
                     {"ELF", "ELVES"},
                     {"GI", "GIS"},
                     {"SALTI", "SALT I"},
                     {"ROM", "ROMA"}}});
  const PluralCase cases[] = {
      {"hero", "heroes"},
      {"Ox", "Oxen"},  // in the case of the word
      // A word all in capitals is an abbreviation: it takes only its letters and S or ES,
      // never the plural of the lower-case word of its key.
      {"elf", "elves"},
      {"ELF", "ELF"},
      {"ROM", "ROM"},
      {"rom", "roma"},
      {"GI", "GIs"},
      {"SALT I", "SALT I"},  // its own letters: kept as they are
      {"Elf", "Elves"},
      {"man-of-war", "men-of-war"},
      {"man of war", "men-of-war"},      // the list comes before the space rule
      {"coming out", "comings out"},
      {"box", "boxes"},
  };
  for (const PluralCase& c : cases) EXPECT_EQ(PluralForm(c.noun), c.plural) << c.noun;
}

struct ComparisonCase {
  const char* adjective;
  const char* comparative;
  const char* superlative;
};

void CheckComparison(const ComparisonCase& c) {
  EXPECT_EQ(ComparisonForm(c.adjective, Comparative), c.comparative) << c.adjective;
  EXPECT_EQ(ComparisonForm(c.adjective, Superlative), c.superlative) << c.adjective;
}

using ComparisonFormTest = MorphologyTest;

TEST_F(ComparisonFormTest, WithoutStems) {
  const ComparisonCase cases[] = {
      {"tall", "more tall", "most tall"},
      {"careful", "more careful", "most careful"},
      {"unhappy", "less happy", "most unhappy"},
      {"untidy", "less tidy", "most untidy"},
      {"unfit", "more unfit", "most unfit"},    // 5 characters
      {"Untidy", "more Untidy", "most Untidy"}, // "un" in lower case only
      {"", "", ""},
  };
  for (const ComparisonCase& c : cases) CheckComparison(c);
}

TEST_F(ComparisonFormTest, WithStems) {
  Install({.stems = {"TALL", "LARG", "HAPPI", "GRAY", "UNTIDI", "FRE", "SHY", "DRI", "BIGG",
                     "WELL-KNOWN"}});
  const ComparisonCase cases[] = {
      {"tall", "taller", "tallest"},
      {"large", "larger", "largest"},
      {"happy", "happier", "happiest"},
      {"gray", "grayer", "grayest"},
      {"careful", "more careful", "most careful"},
      {"unhappy", "less happy", "most unhappy"},
      {"untidy", "untidier", "untidiest"},
      {"free", "freer", "freest"},
      {"shy", "more shy", "most shy"},  // Y after H always asks for SHI, never SHY
      {"dry", "drier", "driest"},
      {"all", "aller", "allest"},  // ALL ends the listed stem TALL
      {"big", "more big", "most big"},  // no doubling: BIG is not listed
      {"well-known", "well-knowner", "well-knownest"},  // separators stay in the stem
      {"e", "more e", "most e"},  // the stem would be empty
  };
  for (const ComparisonCase& c : cases) CheckComparison(c);
}

TEST_F(ComparisonFormTest, ListedAdjectives) {
  Install({.adjectives = {{"GOOD", "BETTER"},
                          {"GOOD", "BEST"},
                          {"BAD", "WORSE"},
                          {"BAD", "WORST"},
                          {"FOO", "FOOER"},
                          {"BAR", "BAREST"},
                          {"FARAWAY", "FARTHER AWAY"},
                          {"FARAWAY", "FARTHEST AWAY"},
                          {"LAST", "LASTER"}},
           .stems = {"LAST"}});
  const ComparisonCase cases[] = {
      {"good", "better", "best"},
      {"Bad", "worse", "worst"},
      {"foo", "fooer", "barest"},  // the next entry, whatever its key
      {"far-away", "farther away", "farthest away"},
      // The last entry of the list has no entry after it: the rules.
      {"last", "laster", "lastest"},
  };
  for (const ComparisonCase& c : cases) CheckComparison(c);
}

TEST_F(ComparisonFormTest, OtherKindsHaveNoComparison) {
  EXPECT_EQ(ComparisonForm("tall", Plural), "");
  EXPECT_EQ(ComparisonForm("tall", PastForm), "");
}

using InflectWordListTest = MorphologyTest;

TEST_F(InflectWordListTest, DispatchesAndDropsWordsWithoutForm) {
  Install({.stems = {"TALL"}});
  std::vector<std::string> words = {"walk", "double-check", "bake", "look up"};
  InflectWordList(words, PastForm);
  EXPECT_EQ(words, (std::vector<std::string>{"walked", "double-checked", "baked", "looked up"}));

  words = {"box", "running", "city", "sea horse"};
  InflectWordList(words, Plural);
  EXPECT_EQ(words, (std::vector<std::string>{"boxes", "cities", "sea horses"}));

  words = {"tall", "careful"};
  InflectWordList(words, Comparative);
  EXPECT_EQ(words, (std::vector<std::string>{"taller", "more careful"}));
  words = {"tall", "unhappy"};
  InflectWordList(words, Superlative);
  EXPECT_EQ(words, (std::vector<std::string>{"tallest", "most unhappy"}));

  words = {"walk", "be"};
  InflectWordList(words, ThirdPerson);
  EXPECT_EQ(words, (std::vector<std::string>{"walks", "is"}));
  words = {"walk", "be"};
  InflectWordList(words, IngForm);
  EXPECT_EQ(words, (std::vector<std::string>{"walking", "being"}));
}

TEST_F(InflectWordListTest, EmptyResults) {
  std::vector<std::string> words = {"x-", "-"};
  InflectWordList(words, ThirdPerson);
  EXPECT_TRUE(words.empty());
  words = {"running", "meeting of minds"};  // -ing nouns, and phrases with such a head
  InflectWordList(words, Plural);
  EXPECT_TRUE(words.empty());
  words.clear();
  InflectWordList(words, Plural);
  EXPECT_TRUE(words.empty());
}

// The list of views gives the forms of the list of strings, each viewing the room, which it
// empties first and which grows (and moves) as forms are written into it.
TEST_F(InflectWordListTest, ViewsOfTheFormsInRoom) {
  Install({.nouns = {{"OX", "OXEN"}}, .verbs = {{"GO", "WENT"}}, .stems = {"TALL"}});
  const std::string long_phrase = std::string(300, 'y') + " up";
  const struct {
    InflectionKind kind;
    std::vector<std::string> words;
  } cases[] = {
      {PastForm, {"walk", "x-", "go", "look up", "-", long_phrase, "be", "walk"}},
      {Plural, {"ox", "running", "sea horse", "Lincoln", "man of war"}},
      {Comparative, {"tall", "careful", "unhappy"}},
      {Superlative, {"tall", "careful"}},
      {IngForm, {"-", "x-"}},
      {ThirdPerson, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected = c.words;
    InflectWordList(expected, c.kind);
    std::vector<std::string_view> views(c.words.begin(), c.words.end());
    std::string room = "the forms of another list";
    InflectWordList(views, c.kind, room);
    ASSERT_EQ(views.size(), expected.size()) << c.kind;
    for (std::size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(views[i], expected[i]) << c.kind;
      EXPECT_TRUE(views[i].data() >= room.data() &&
                  views[i].data() + views[i].size() <= room.data() + room.size())
          << views[i];
    }
  }
}

TEST_F(InflectWordListTest, BaseLeavesTheWords) {
  std::vector<std::string> words = {"walk", "double-check"};
  InflectWordList(words, Base);
  EXPECT_EQ(words, (std::vector<std::string>{"walk", "double-check"}));
}

TEST_F(MorphologyTest, InflectionOfVeryLongWords) {
  Install({.nouns = {{"OX", "OXEN"}}, .verbs = {{"GO", "WENT"}}, .stems = {"TALL"}});
  std::string word(100000, 'y');
  EXPECT_EQ(PluralForm(word).size(), 100002u);
  EXPECT_EQ(ComparisonForm(word, Superlative).size(), 100005u);
  EXPECT_EQ(VerbForm(word, PastForm).size(), 100002u);
  std::string phrase = word;
  phrase[99990] = ' ';
  EXPECT_EQ(VerbForm(phrase, IngForm).size(), 100003u);
  std::vector<std::string> words = {word, phrase};
  InflectWordList(words, Plural);
  EXPECT_EQ(words.size(), 2u);  // the phrase takes the plural of its head
}

}  // namespace
}  // namespace tavimor
