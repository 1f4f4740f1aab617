// The forms tools/mkdb chooses from evidence, on small word lists: what goes into the lists, and
// what the morphology then gives; and the measure of the forms.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "morphology/inflection.h"
#include "morphology/word_lists.h"
#include "tools/mkdb/errors.h"
#include "tools/mkdb/inflection_forms.h"

namespace tavimor::mkdb {
namespace {

// Checks which inflected forms get into the noun, verb and adjective lists from known words,
// evidence and curated tables, and what the morphology then answers. A test builds its input with
// Words and Evidence and may preset the fixture's lists and stems. Add then changes those in place
// and installs them, and PluralForm, VerbForm and ComparisonForm are asked only after that, since
// they take no list argument. Slots 0, 1 and 2 mean nouns, verbs and adjectives throughout. The
// last test needs no lists: it parses the curated table from text.
SenseWords Words(std::vector<std::string> nouns, std::vector<std::string> verbs,
                 std::vector<std::string> adjectives, std::vector<std::string> instances = {}) {
  SenseWords w;
  for (const auto& n : nouns) ++w.Words[0][n];
  for (const auto& v : verbs) ++w.Words[1][v];
  for (const auto& a : adjectives) ++w.Words[2][a];
  w.Instances.insert(instances.begin(), instances.end());
  return w;
}

FormEvidence Evidence(std::vector<std::string> words) {
  FormEvidence e;
  e.Words.insert(words.begin(), words.end());
  return e;
}

class EvidenceFormsTest : public ::testing::Test {
 protected:
  // The installed lists are shared state that outlives the fixture, so without this reset one
  // test's entries would answer in the next.
  void TearDown() override { InstallWordLists(nullptr); }
  // Adds the forms, then installs the lists as a reader would see them.
  FormsAdded Add(const SenseWords& words, const FormEvidence& evidence,
                 const CuratedForms& curated = {},
                 const std::map<std::string, IrregularVerb>& irregular = {}) {
    // Works on the members in place: what a test put into lists_ and stems_ beforehand is input,
    // and what it reads from them afterwards is the result.
    const FormsAdded added =
        AddEvidenceForms(words, evidence, curated, irregular, lists_, stems_);
    std::array<std::string, 3> texts;
    // Every text starts with a semicolon, so even an empty list gives ";" and not an empty text.
    for (int k = 0; k < 3; ++k) texts[k] = std::string(";").append(ListText(lists_[k]));
    std::string stems;
    // Each stem is closed by a semicolon, the last one too: a lone TALL becomes "TALL;".
    for (const auto& s : stems_) stems += s + ";";
    InstallWordLists(WordLists::FromTexts(std::move(texts), std::move(stems)));
    return added;
  }
  // Entries pair a base key with one of its forms, both in capitals, as in GOOD and BEST. A base
  // with several forms has several entries.
  std::array<std::vector<ListEntry>, 3> lists_;
  std::vector<std::string> stems_;
};

TEST_F(EvidenceFormsTest, TheFormsTheEvidenceKnowsGoIntoTheLists) {
  const SenseWords words =
      Words({"helmsman", "human", "tidings", "stomach", "beginning", "swimming", "German",
             "Lincoln", "fashion plate", "box"},
            {"scam", "visit", "agree", "flip-flop", "chum up"}, {"tall", "golden", "best"},
            {"Lincoln"});
  // Some forms are left out on purpose. There is no "swimmings", so swimming gets no plural, and
  // no "flip-flopped" or "fashion plates": those must come from flop and plate, the last parts.
  const FormEvidence evidence = Evidence(
      {"helmsman", "helmsmen", "human", "humans", "tidings", "stomach", "stomachs", "beginning",
       "beginnings", "swimming", "Germans", "plate", "plates", "box", "boxes", "scam", "scammed",
       "scamming", "scams", "visit", "visited", "visiting", "visits", "agree", "agreed",
       "agreeing", "agrees", "flop", "flopped", "flopping", "flops", "chum", "chummed",
       "chumming", "chums", "tall", "taller", "tallest", "golden", "best"});
  CuratedForms curated;
  curated.MoreMost = {"golden"};
  // GOLDEN is also curated as more-most, so Add must take it out of the stems, while TALL stays
  // and still gives "taller".
  stems_ = {"GOLDEN", "TALL"};
  // BEST is listed as a form of GOOD, and the cases below expect "best" to stay as it is in both
  // degrees.
  lists_[2] = {{"GOOD", "BETTER"}, {"GOOD", "BEST"}};
  const FormsAdded added = Add(words, evidence, curated);
  EXPECT_EQ(added.StemsRemoved, 1u);
  EXPECT_EQ(stems_, std::vector<std::string>{"TALL"});

  // An empty form means that the morphology must give none, as for the plural of swimming.
  struct Case {
    const char* word;
    InflectionKind kind;
    const char* form;
  };
  const Case cases[] = {
      {"helmsman", Plural, "helmsmen"},     {"human", Plural, "humans"},
      {"tidings", Plural, "tidings"},       {"stomach", Plural, "stomachs"},
      {"beginning", Plural, "beginnings"},  {"swimming", Plural, ""},
      {"German", Plural, "Germans"},        {"Lincoln", Plural, "Lincoln"},
      {"fashion plate", Plural, "fashion plates"}, {"box", Plural, "boxes"},
      {"scam", PastForm, "scammed"},        {"scam", IngForm, "scamming"},
      {"scam", ThirdPerson, "scams"},       {"visit", PastForm, "visited"},
      {"agree", IngForm, "agreeing"},       {"agree", PastForm, "agreed"},
      {"flip-flop", PastForm, "flip-flopped"}, {"chum up", IngForm, "chumming up"},
      {"tall", Comparative, "taller"},      {"golden", Comparative, "more golden"},
      {"best", Comparative, "best"},        {"best", Superlative, "best"},
  };
  for (const Case& c : cases) {
    std::string form;
    // Kinds other than Plural and the two degrees fall through to VerbForm, so a case of a new
    // kind needs its own branch.
    if (c.kind == Plural) form = PluralForm(c.word);
    else if (c.kind == Comparative || c.kind == Superlative) form = ComparisonForm(c.word, c.kind);
    else form = VerbForm(c.word, c.kind);
    EXPECT_EQ(form, c.form) << c.word;
  }
  // Forms the rules get right take no entry: the lists hold only what they would get wrong.
  for (const auto& list : lists_)
    for (const ListEntry& e : list)
      EXPECT_TRUE(e.Key != "BOX" && e.Key != "VISIT" && e.Key != "HUMAN" && e.Key != "TALL")
          << e.Key << " " << e.Value;

  const InflectionCoverage m = MeasureInflections(words, evidence);
  EXPECT_EQ(m.Unknown, 0u);
  EXPECT_EQ(m.WithoutForm, 0u);
  // The lookup by at() throws when the label is absent, so these texts must match the measure's
  // labels letter for letter.
  EXPECT_EQ(m.Uninflected.at("nouns in -ing without a plural (gerunds)"), 1u);  // swimming
  EXPECT_EQ(m.Uninflected.at("proper names, kept as they are"), 1u);           // Lincoln
}

TEST_F(EvidenceFormsTest, AnEntryIsWrittenOnlyWhenItSuitsEveryWordOfItsKey) {
  // ELF (an abbreviation, kept) and elf share the key ELF: the abbreviation takes no plural
  // of another word, so elves suits both. Rhizobium (a genus, kept) and rhizobium share
  // RHIZOBIUM, and rhizobia would make the genus "Rhizobia". hitman and hit man want the same
  // plural.
  const SenseWords words =
      Words({"ELF", "elf", "Rhizobium", "rhizobium", "hitman", "hit man"}, {}, {});
  // "hit men" is not among these words: its plural has to come from man and men.
  const FormEvidence evidence = Evidence(
      {"elf", "elves", "rhizobium", "rhizobia", "hitman", "hitmen", "man", "men"});
  const FormsAdded added = Add(words, evidence);
  EXPECT_EQ(PluralForm("elf"), "elves");
  EXPECT_EQ(PluralForm("ELF"), "ELF");
  EXPECT_EQ(PluralForm("rhizobium"), "rhizobiums");  // no entry
  EXPECT_EQ(PluralForm("Rhizobium"), "Rhizobium");
  EXPECT_EQ(PluralForm("hitman"), "hitmen");
  EXPECT_EQ(PluralForm("hit man"), "hit men");
  // Three keys are shared here, ELF, RHIZOBIUM and HITMAN, but only RHIZOBIUM is left without an
  // entry, and the count is 1.
  EXPECT_EQ(added.KeysShared, 1u);
}

TEST_F(EvidenceFormsTest, CompoundVerbsAndVerbPhrasesOfTheTable) {
  // sublet comes with its -ing form only (as from verb.exc), so its past was made from it.
  lists_[1] = {{"FREEZE", "FROZE"},       {"FREEZE", "FROZEN"},       {"FREEZE", "FREEZING"},
               {"RUN", "RAN"},            {"RUN", "RUN"},             {"RUN", "RUNNING"},
               {"SUBLET", "SUBLETTED"},   {"SUBLET", "SUBLETTED"},    {"SUBLET", "SUBLETTING"}};
  // After the base come the past forms and then the participles; fit has two of each. The last
  // list is empty for all six verbs.
  const std::map<std::string, IrregularVerb> irregular = {
      {"ride", {"ride", {"rode"}, {"ridden"}, {}}},
      {"let", {"let", {"let"}, {"let"}, {}}},
      {"fit", {"fit", {"fitted", "fit"}, {"fitted", "fit"}, {}}},
      {"bet", {"bet", {"bet"}, {"bet"}, {}}},
      {"freeze", {"freeze", {"froze"}, {"frozen"}, {}}},
      {"run", {"run", {"ran"}, {"run"}, {}}}};
  CuratedForms curated;
  // These phrases inflect their last word. "not in wordnet" is missing from the words below and
  // must be passed over without being reported as skipped.
  curated.VerbLast = {"black market", "deep freeze", "single crochet", "not in wordnet"};
  curated.VerbEach = {"wine and dine"};
  // "run out" is in neither curated list, so its first word takes the ending: "ran out".
  const SenseWords words = Words({}, {"sublet", "joyride", "comfit", "abet", "black market",
                                      "deep freeze", "single crochet", "wine and dine",
                                      "run out"},
                                 {});
  // A compound needs its own evidence to follow its irregular ending. "joyrode" is here, so
  // joyride follows ride; comfit has no past here and stays regular, and "abetted" keeps abet from
  // following bet.
  const FormEvidence evidence =
      Evidence({"sublet", "subletting", "joyride", "joyrode", "joyridden", "comfit", "abet",
                "abetted", "abetting", "market", "marketed", "freeze", "froze", "crochet",
                "crocheted", "wine", "wined", "dine", "dined", "run", "ran"});
  const FormsAdded added = Add(words, evidence, curated, irregular);
  struct Case {
    const char* verb;
    InflectionKind kind;
    const char* form;
  };
  const Case cases[] = {
      {"sublet", PastForm, "sublet"},        {"sublet", IngForm, "subletting"},
      {"joyride", PastForm, "joyrode"},      {"joyride", IngForm, "joyriding"},
      {"comfit", PastForm, "comfited"},      {"abet", PastForm, "abetted"},
      {"black market", PastForm, "black marketed"},
      {"black market", ThirdPerson, "black markets"},
      {"black market", IngForm, "black marketing"},
      {"Black Market", PastForm, "black marketed"},
      {"deep freeze", PastForm, "deep froze"}, {"deep freeze", IngForm, "deep freezing"},
      {"wine and dine", PastForm, "wined and dined"},
      {"wine and dine", ThirdPerson, "wines and dines"},
      {"wine and dine", IngForm, "wining and dining"},
      {"run out", PastForm, "ran out"},
      // An "ing" in its letters would be read as the -ing form: left to the rules, named.
      {"single crochet", PastForm, "singled crochet"},
  };
  for (const Case& c : cases) EXPECT_EQ(VerbForm(c.verb, c.kind), c.form) << c.verb;
  EXPECT_EQ(added.CompoundVerbs, 2u);  // sublet, joyride
  // black market, deep freeze, and wine and dine.
  EXPECT_EQ(added.VerbPhrases, 3u);
  EXPECT_EQ(added.PhrasesSkipped, std::vector<std::string>{"single crochet"});
}

TEST_F(EvidenceFormsTest, NoEvidenceAddsOnlyTheCuratedForms) {
  CuratedForms curated;
  curated.Plurals = {{"man-of-war", "men-of-war"}};
  curated.MoreMost = {"golden"};
  stems_ = {"GOLDEN"};
  const FormsAdded added = Add(Words({"cat"}, {"scam"}, {"golden"}), FormEvidence{}, curated);
  // The spaced spelling finds the hyphenated entry, and the answer keeps the hyphens of the
  // curated plural.
  EXPECT_EQ(PluralForm("man of war"), "men-of-war");
  // Doubling the consonant takes evidence: with "scammed" known, the first test gets that form
  // instead.
  EXPECT_EQ(VerbForm("scam", PastForm), "scamed");  // the rules' form
  EXPECT_EQ(ComparisonForm("golden", Comparative), "more golden");
  // man-of-war is not among the words given, yet its curated plural is still entered.
  EXPECT_EQ(added.Entries[0], 1u);
  EXPECT_EQ(added.Entries[1], 0u);
}

TEST(CuratedForms, ParsesItsTableAndNamesBadLines) {
  const CuratedForms c = ParseCuratedForms(
      "# comment\n\nplural\tcat-o'-nine-tails\tcat-o'-nine-tails\ning\tdye\tdyeing\n"
      "more-most\tgolden\nuncompared\tupper\nverb-last\tblack market\n"
      "verb-each\twine and dine\n",
      "forms");
  EXPECT_EQ(c.Plurals.at("cat-o'-nine-tails"), "cat-o'-nine-tails");
  EXPECT_EQ(c.IngForms.at("dye"), "dyeing");
  EXPECT_EQ(c.MoreMost, std::vector<std::string>{"golden"});
  EXPECT_EQ(c.Uncompared, std::vector<std::string>{"upper"});
  EXPECT_EQ(c.VerbLast, std::vector<std::string>{"black market"});
  EXPECT_EQ(c.VerbEach, std::vector<std::string>{"wine and dine"});
  // In turn: no plural given, an unknown kind, no word, no -ing form, and a verb-last phrase of a
  // single word.
  for (const char* bad : {"plural\tcat\n", "colour\tred\n", "more-most\n", "ing\tdye\n",
                          "verb-last\tmarket\n"}) {
    try {
      ParseCuratedForms(bad, "forms");
      // Reached only when the bad line was accepted without an exception.
      ADD_FAILURE() << bad;
    } catch (const InputError& e) {
      // The message must carry the name passed in and the line number, counted from 1.
      EXPECT_NE(std::string(e.what()).find("forms:1:"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tavimor::mkdb
