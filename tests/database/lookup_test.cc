// Word lookup over fixture indexes: entries, inflection items, direct entries, the base-form
// fallback and the bucket reads a search costs.
#include <gtest/gtest.h>

#include "database/index.h"
#include "tests/support/fixture_db.h"

namespace tavimor {
namespace {

using fixture::FixtureDb;
using fixture::Senses;

using Outcome = fixture::LookupOutcome;

class LookupTest : public ::testing::Test {
 protected:
  // Writes db_ and opens a search over it.
  void Open() {
    db_.WriteTo(dir_.Path());
    index_ = fixture::LoadIndex(dir_.Path());
    index_->OpenIndex();
  }
  // The window's call: the typed word with a blank appended, morphology on.
  Outcome Look(std::string_view typed, bool use_morphology = true) {
    return fixture::LookUp(*index_, typed, use_morphology);
  }
  static std::vector<std::uint32_t> Offsets(const PosSenses& slot) {
    if (slot.Empty()) return {};
    return {slot.SenseOffsets.begin(), slot.SenseOffsets.begin() + slot.SenseCount};
  }

  FixtureDb db_;
  fixture::TempDir dir_;
  std::unique_ptr<TIndex> index_;
};

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST_F(LookupTest, CatCatchCatcherBucket) {
  db_.AddEntry("CAT", Senses('n', {0x010203, 0x040506}) + Senses('v', {0x070809}));
  db_.AddEntry("CATCH", Senses('n', {0x0A0B0C}));
  db_.AddEntry("CATCHER", Senses('n', {0x0D0E0F}));
  EXPECT_EQ(db_.BucketBytes("CAT"),
            Bytes({0x20, 0x6E, 0x02, 3, 2, 1, 6, 5, 4, 0x56, 9, 8, 7, 0xFF,  // cat
                   0x9A, 0x20, 0x4E, 0x0C, 0x0B, 0x0A, 0xFF,                 // catch
                   0x9A, 0x97, 0x20, 0x4E, 0x0F, 0x0E, 0x0D}));               // catcher
  Open();

  const Outcome cat = Look("Cat");
  EXPECT_TRUE(cat.found);
  EXPECT_EQ(Offsets(cat.result.Slots[0]), (std::vector<std::uint32_t>{0x010203, 0x040506}));
  EXPECT_EQ(Offsets(cat.result.Slots[1]), (std::vector<std::uint32_t>{0x070809}));
  EXPECT_EQ(cat.result.Slots[0].BaseKey, "CAT");
  EXPECT_TRUE(cat.result.Slots[2].Empty());
  EXPECT_EQ(cat.entry_inflection, 0);
  EXPECT_FALSE(cat.direct);

  EXPECT_EQ(Offsets(Look("catch").result.Slots[0]), (std::vector<std::uint32_t>{0x0A0B0C}));
  const Outcome catcher = Look("catcher");
  EXPECT_EQ(Offsets(catcher.result.Slots[0]), (std::vector<std::uint32_t>{0x0D0E0F}));
  EXPECT_EQ(catcher.result.Slots[0].BaseKey, "CATCHER");
  EXPECT_TRUE(catcher.result.Slots[1].Empty());

  EXPECT_FALSE(Look("catche").found);
  // catches: no entry; the noun stage finds CATCH, the verb stage finds no verb senses.
  const Outcome catches = Look("catches");
  EXPECT_TRUE(catches.found);
  EXPECT_EQ(Offsets(catches.result.Slots[0]), (std::vector<std::uint32_t>{0x0A0B0C}));
  EXPECT_EQ(catches.result.Slots[0].Inflection, Plural);
  EXPECT_EQ(catches.result.Slots[0].BaseKey, "CATCH");
  EXPECT_TRUE(catches.result.Slots[1].Empty());
}

TEST_F(LookupTest, ShortKeysOnlyAtTheStartOfTheirBucket) {
  db_.AddEntry("AX", Senses('n', {7}));
  db_.AddEntry("OX", Senses('n', {8, 9}));
  db_.AddEntry("DOGMA", Senses('n', {10}));  // bucket DOG holds no entry for DOG itself
  db_.SetBucket("EX", "x N\x01\x02\x03");    // starts with another tail, not a blank
  Open();
  EXPECT_EQ(Offsets(Look("ax").result.Slots[0]), (std::vector<std::uint32_t>{7}));
  EXPECT_EQ(Offsets(Look("OX").result.Slots[0]), (std::vector<std::uint32_t>{8, 9}));
  EXPECT_FALSE(Look("dog").found);
  EXPECT_TRUE(Look("dogma").found);
  EXPECT_FALSE(Look("ex").found);
}

TEST_F(LookupTest, ItemDetails) {
  // A count of 3 reads nine offset bytes whatever they hold; a later item for the same slot
  // wins; single-sense letters of every part of speech.
  db_.AddEntry("ODD", Senses('n', {0xFFFFFF, 0x000000, 0xFF00FF}) + Senses('r', {5}) +
                          Senses('a', {6}) + Senses('r', {0x00FF00}));
  db_.AddEntry("TWICE", Senses('v', {1}) + Senses('v', {2, 3}));
  Open();
  const Outcome odd = Look("odd", false);
  EXPECT_TRUE(odd.found);
  EXPECT_EQ(Offsets(odd.result.Slots[0]),
            (std::vector<std::uint32_t>{0xFFFFFF, 0x000000, 0xFF00FF}));
  EXPECT_EQ(Offsets(odd.result.Slots[2]), (std::vector<std::uint32_t>{6}));
  EXPECT_EQ(Offsets(odd.result.Slots[3]), (std::vector<std::uint32_t>{0x00FF00}));
  EXPECT_EQ(Offsets(Look("twice", false).result.Slots[1]),
            (std::vector<std::uint32_t>{2, 3}));
}

TEST_F(LookupTest, IrregularFormsThroughInflectionItems) {
  db_.AddEntry("LEAVES", fixture::Plural("LEAF") + fixture::VerbForm("LEAVE"));
  db_.AddEntry("LEAF", Senses('n', {101}));
  db_.AddEntry("LEAVE", Senses('v', {201, 202}) + Senses('n', {203}));
  db_.AddEntry("RAN", fixture::VerbForm("RUN"));
  db_.AddEntry("RUN", Senses('v', {301}) + Senses('n', {302}));
  db_.AddEntry("WAS", fixture::VerbForm("BE"));
  db_.AddEntry("BE", Senses('v', {401}));
  db_.AddEntry("BETTER", fixture::Compared("GOOD"));
  db_.AddEntry("BEST", fixture::Compared("GOOD"));
  db_.AddEntry("GOOD", Senses('a', {501}));
  db_.AddEntry("GOESON", fixture::VerbForm("GO ON"));
  db_.AddEntry("WENTON", fixture::VerbForm("GO ON"));
  db_.AddEntry("GOINGON", fixture::VerbForm("GO ON"));
  db_.AddEntry("GOON", Senses('v', {601}));
  // Forms that are words of their own: their own senses come after the inflection item.
  db_.AddEntry("BORE", fixture::VerbForm("BEAR") + Senses('v', {701}) + Senses('n', {702}));
  db_.AddEntry("BEAR", Senses('v', {801}));
  db_.AddEntry("SAW", fixture::VerbForm("SEE") + Senses('n', {901}));
  db_.AddEntry("SEE", Senses('v', {1001}));
  // Much longer than its base: an -s form by its last letter alone.
  db_.AddEntry("OVERSEES", fixture::VerbForm("SEE"));
  db_.AddIrregular(IrregularList::Verb, "GO", "WENT");  // in key order, as the builder writes
  db_.AddIrregular(IrregularList::Verb, "RUN", "RAN");
  db_.AddIrregular(IrregularList::Verb, "RUN", "RUN");
  db_.AddIrregular(IrregularList::Adjective, "GOOD", "BETTER");
  db_.AddIrregular(IrregularList::Adjective, "GOOD", "BEST");
  Open();

  struct Case {
    const char* typed;
    int slot;
    std::vector<std::uint32_t> offsets;
    const char* base_key;
    InflectionKind kind;
  };
  const Case cases[] = {
      {"leaves", 0, {101}, "LEAF", Plural},
      {"leaves", 1, {201, 202}, "LEAVE", ThirdPerson},  // the working word ends in "s"
      {"ran", 1, {301}, "RUN", PastForm},
      {"was", 1, {401}, "BE", ThirdPerson},
      {"better", 2, {501}, "GOOD", Comparative},
      {"best", 2, {501}, "GOOD", Superlative},
      {"goes on", 1, {601}, "GOON", ThirdPerson},  // by the -s test
      {"went on", 1, {601}, "GOON", PastForm},
      {"going on", 1, {601}, "GOON", IngForm},
      // Typed in capitals: the kind is told from the word in either case.
      {"GOING ON", 1, {601}, "GOON", IngForm},
      {"OVERSEES", 1, {1001}, "SEE", ThirdPerson},
      // The own senses that fill the slot after the item are base forms (bore, to drill).
      {"bore", 1, {701}, "BORE", Base},
      {"bore", 0, {702}, "BORE", Base},
      {"saw", 1, {1001}, "SEE", PastForm},  // the own senses are of another slot
      {"saw", 0, {901}, "SAW", Base},
  };
  for (const Case& c : cases) {
    const Outcome out = Look(c.typed);
    EXPECT_TRUE(out.found) << c.typed;
    const PosSenses& slot = out.result.Slots[c.slot];
    EXPECT_EQ(Offsets(slot), c.offsets) << c.typed;
    EXPECT_EQ(slot.BaseKey, c.base_key) << c.typed;
    EXPECT_EQ(slot.Inflection, c.kind) << c.typed;
  }
  // An inflection item copies only its own slot: RUN's noun senses do not come with "ran",
  // nor LEAVE's with "leaves".
  EXPECT_TRUE(Look("ran").result.Slots[0].Empty());
  EXPECT_EQ(Offsets(Look("leaves").result.Slots[0]), (std::vector<std::uint32_t>{101}));
}

// A form that is also a word of its own lists its own senses and keeps the word it is a form
// of; a slot reached from such a word (bored from bore, by the fallback or by an item) shows
// bore's senses and is no form of bear.
TEST_F(LookupTest, OwnSensesKeepTheWordTheyAreAFormOf) {
  db_.AddEntry("BORE", fixture::VerbForm("BEAR") + Senses('v', {701}) + Senses('n', {702}));
  db_.AddEntry("BEAR", Senses('v', {801, 802}) + Senses('n', {803}));
  db_.AddEntry("BORES", fixture::VerbForm("BORE") + fixture::Plural("BORE"));
  db_.AddEntry("TEETH", fixture::Plural("TOOTH") + Senses('n', {901}));
  db_.AddEntry("TOOTH", Senses('n', {1001}));
  db_.AddEntry("SAW", fixture::VerbForm("SEE") + Senses('n', {1101}));
  db_.AddEntry("SEE", Senses('v', {1201}));
  db_.AddEntry("ROVE", fixture::VerbForm("REEVE") + Senses('v', {1301}));  // no REEVE
  db_.AddEntry("BETTER", fixture::Compared("GOOD") + Senses('a', {1401}) + Senses('v', {1402}));
  db_.AddEntry("GOOD", Senses('a', {1501}));
  Open();

  struct Case {
    const char* typed;
    int slot;
    const char* base_key;
    InflectionKind kind;
    const char* form_of;  // "" when the slot names no other word
    InflectionKind form_of_kind;
    std::uint32_t form_of_sense;
  };
  const Case cases[] = {
      {"bore", 1, "BORE", Base, "BEAR", PastForm, 801},
      {"bore", 0, "BORE", Base, "", Base, 0},  // no inflection item for the noun slot
      {"teeth", 0, "TEETH", Base, "TOOTH", Plural, 1001},
      {"better", 2, "BETTER", Base, "GOOD", Comparative, 1501},
      {"better", 1, "BETTER", Base, "", Base, 0},
      {"saw", 1, "SEE", PastForm, "", Base, 0},  // the own senses are of another slot
      {"saw", 0, "SAW", Base, "", Base, 0},
      {"rove", 1, "ROVE", Base, "", Base, 0},  // the item found nothing to replace
      {"bored", 1, "BORE", PastForm, "", Base, 0},
      {"boring", 1, "BORE", IngForm, "", Base, 0},
      {"bores", 1, "BORE", ThirdPerson, "", Base, 0},
      {"bores", 0, "BORE", Plural, "", Base, 0},
  };
  for (const Case& c : cases) {
    const Outcome out = Look(c.typed);
    ASSERT_TRUE(out.found) << c.typed;
    const PosSenses& slot = out.result.Slots[c.slot];
    ASSERT_FALSE(slot.Empty()) << c.typed;
    EXPECT_EQ(slot.BaseKey, c.base_key) << c.typed;
    EXPECT_EQ(slot.Inflection, c.kind) << c.typed;
    EXPECT_EQ(slot.FormOfKey, c.form_of) << c.typed << " slot " << c.slot;
    EXPECT_EQ(slot.IsAlsoAForm(), *c.form_of != '\0') << c.typed;
    EXPECT_EQ(slot.FormOfInflection, c.form_of_kind) << c.typed;
    EXPECT_EQ(slot.FormOfFirstSense, c.form_of_sense) << c.typed;
  }
  // Clearing a result for the next search forgets the other word too.
  Outcome bore = Look("bore");
  bore.result.Clear();
  EXPECT_FALSE(bore.result.Slots[1].IsAlsoAForm());
}

TEST_F(LookupTest, RegularInflectionsThroughTheFallback) {
  db_.AddEntry("WALK", Senses('v', {11}) + Senses('n', {12}));
  db_.AddEntry("TALL", Senses('a', {21}));
  db_.AddEntry("BOX", Senses('n', {31}));
  db_.AddEntry("FOX", fixture::Direct("na small wild dog"));
  db_.AddEntry("RUN", Senses('v', {41}));
  Open();
  const Outcome walked = Look("walked");
  EXPECT_TRUE(walked.found);
  EXPECT_EQ(Offsets(walked.result.Slots[1]), (std::vector<std::uint32_t>{11}));
  EXPECT_EQ(walked.result.Slots[1].Inflection, PastForm);
  EXPECT_EQ(walked.result.Slots[1].BaseKey, "WALK");
  // The noun stage has no candidate for WALKED, so WALK's noun senses stay out.
  EXPECT_TRUE(walked.result.Slots[0].Empty());

  const Outcome taller = Look("taller");
  EXPECT_EQ(Offsets(taller.result.Slots[2]), (std::vector<std::uint32_t>{21}));
  EXPECT_EQ(taller.result.Slots[2].Inflection, Comparative);
  const Outcome boxes = Look("boxes");
  EXPECT_EQ(Offsets(boxes.result.Slots[0]), (std::vector<std::uint32_t>{31}));
  EXPECT_EQ(boxes.result.Slots[0].Inflection, Plural);

  // A candidate of two stages: WALK's lookup of the verb stage gave its noun senses too.
  const Outcome walks = Look("walks");
  EXPECT_EQ(Offsets(walks.result.Slots[1]), (std::vector<std::uint32_t>{11}));
  EXPECT_EQ(Offsets(walks.result.Slots[0]), (std::vector<std::uint32_t>{12}));
  EXPECT_EQ(walks.result.Slots[0].Inflection, Plural);
  // The noun stage finds RUN, a verb alone: the fallback's temporary starts each search with
  // the result's empty noun slot, not with WALK's nouns from the search before.
  const Outcome runs = Look("runs");
  EXPECT_EQ(Offsets(runs.result.Slots[1]), (std::vector<std::uint32_t>{41}));
  EXPECT_TRUE(runs.result.Slots[0].Empty());
  // FOX, the verb stage's last candidate, is a noun's direct entry: dropped there, it answers
  // the noun stage, whose first candidate it is again.
  const Outcome foxes = Look("foxes");
  EXPECT_TRUE(foxes.found);
  EXPECT_EQ(foxes.direct, "na small wild dog");
  EXPECT_EQ(foxes.entry_inflection, Plural);
  EXPECT_EQ(foxes.result.Slots[0].BaseKey, "FOX");

  // Without morphology only the exact word counts.
  EXPECT_FALSE(Look("walked", false).found);
}

TEST_F(LookupTest, DirectEntries) {
  db_.AddEntry("HELLO", fixture::Direct("iused as a greeting;an expression of greeting"));
  db_.AddEntry("GOODBYE", fixture::Direct("ia farewell"));
  db_.AddEntry("DARE", fixture::Direct("vto have the courage"));
  db_.AddEntry("LIKE", fixture::Direct("Plike;similar to"));
  db_.AddEntry("LIK", Senses('v', {41}));
  db_.AddEntry("MICE", fixture::Plural("MOUSE"));
  db_.AddEntry("MOUSE", fixture::Direct("na small rodent"));
  Open();

  // Reached from the typed word itself: the typed word, lower-cased, names the entry.
  const Outcome hello = Look("Hello");
  EXPECT_TRUE(hello.found);
  EXPECT_EQ(hello.direct, "iused as a greeting;an expression of greeting");
  EXPECT_EQ(hello.result.Slots[0].BaseKey, "hello");
  EXPECT_TRUE(hello.result.Slots[0].Empty());
  EXPECT_EQ(hello.entry_inflection, 0);
  EXPECT_EQ(Look("Good-bye").result.Slots[0].BaseKey, "good-bye");

  // A candidate of the verb stage that is a verb's direct entry answers the search.
  const Outcome dared = Look("dared");
  EXPECT_TRUE(dared.found);
  EXPECT_EQ(dared.direct, "vto have the courage");
  EXPECT_EQ(dared.entry_inflection, PastForm);
  EXPECT_EQ(dared.result.Slots[0].BaseKey, "DARE");

  // LIKE is a direct entry of another class: dropped, and the next candidate (LIK) is tried.
  const Outcome likes = Look("likes");
  EXPECT_TRUE(likes.found);
  EXPECT_FALSE(likes.direct);
  EXPECT_EQ(Offsets(likes.result.Slots[1]), (std::vector<std::uint32_t>{41}));
  EXPECT_EQ(likes.result.Slots[1].Inflection, ThirdPerson);
  EXPECT_EQ(likes.entry_inflection, 0);

  // Through an inflection item the base form's whole word names the entry.
  const Outcome mice = Look("mice");
  EXPECT_TRUE(mice.found);
  EXPECT_EQ(mice.direct, "na small rodent");
  EXPECT_EQ(mice.result.Slots[0].BaseKey, "mouse");
  EXPECT_EQ(mice.result.Slots[0].Inflection, Plural);
}

TEST_F(LookupTest, EmptyBucketLeavesEverythingAlone) {
  db_.AddEntry("AX", Senses('v', {51}));  // the verb stage of "axes" would find it
  Open();
  LookupResult result;
  result.Clear();
  result.Slots[3].SenseCount = 1;
  result.Slots[3].SenseOffsets[0] = 77;
  result.Slots[3].BaseKey = "KEEP";
  std::optional<std::string> direct = std::string("stale");
  std::uint8_t entry_inflection = 5;
  const auto reads = index_->BucketReads();
  EXPECT_FALSE(index_->LookupWord("axes ", result, direct, true, entry_inflection));
  EXPECT_EQ(index_->BucketReads(), reads);
  EXPECT_FALSE(direct);
  EXPECT_EQ(entry_inflection, 0);
  EXPECT_TRUE(result.Slots[1].Empty());
  EXPECT_EQ(result.Slots[3].BaseKey, "KEEP");
  EXPECT_EQ(result.Slots[3].SenseOffsets[0], 77u);
}

TEST_F(LookupTest, KeyLengthAndCharacters) {
  const std::string fifty(50, 'Q');
  db_.AddEntry(fifty, Senses('n', {61}));
  db_.AddEntry("QQQ", Senses('n', {62}));
  Open();
  EXPECT_TRUE(Look(fifty).found);
  const auto reads = index_->BucketReads();
  EXPECT_FALSE(Look(fifty + "Q").found);  // refused, not cut
  EXPECT_FALSE(Look("q").found);
  EXPECT_FALSE(Look("").found);
  EXPECT_FALSE(Look("q1q").found);
  EXPECT_FALSE(Look("\xC9t\xC9").found);
  EXPECT_EQ(index_->BucketReads(), reads);
  EXPECT_TRUE(Look("q-q q").found);  // separators are not part of the key
}

TEST_F(LookupTest, OneBucketReadPerDistinctPrefix) {
  db_.AddEntry("LEAVES", fixture::Plural("LEAF") + fixture::VerbForm("LEAVE"));
  db_.AddEntry("LEAF", Senses('n', {1}));
  db_.AddEntry("LEAVE", Senses('v', {2}));
  db_.AddEntry("WENTON", fixture::VerbForm("GO ON"));
  db_.AddEntry("GOON", Senses('v', {3}));
  // axes: AXE (the word), AXI (its plural item), AXE again (verb candidate AXE).
  db_.AddEntry("AXES", fixture::Plural("AXIS"));
  db_.AddEntry("AXIS", Senses('n', {4}));
  db_.AddEntry("AXE", Senses('v', {5}));
  Open();

  struct Case {
    const char* typed;
    std::uint64_t reads;
  };
  const Case cases[] = {{"leaves", 1}, {"went on", 2}, {"axes", 2}};
  for (const Case& c : cases) {
    index_->CloseIndex();
    index_->OpenIndex();
    const auto before = index_->BucketReads();
    const Outcome out = Look(c.typed);
    EXPECT_TRUE(out.found) << c.typed;
    EXPECT_EQ(index_->BucketReads() - before, c.reads) << c.typed;
    // Within the same search the buckets come from the cache.
    Look(c.typed);
    EXPECT_EQ(index_->BucketReads() - before, c.reads) << c.typed;
  }
  const Outcome axes = Look("axes");
  EXPECT_EQ(Offsets(axes.result.Slots[0]), (std::vector<std::uint32_t>{4}));
  EXPECT_EQ(Offsets(axes.result.Slots[1]), (std::vector<std::uint32_t>{5}));
  EXPECT_EQ(axes.result.Slots[1].Inflection, ThirdPerson);

  // A new search starts with an empty cache.
  index_->CloseIndex();
  index_->OpenIndex();
  const auto before = index_->BucketReads();
  Look("leaves");
  EXPECT_EQ(index_->BucketReads() - before, 1u);
}

// An entry whose items name bases in more buckets than the cache keeps: the cache lets its own
// bucket go while its items are still being read, and the items after that are read from it all
// the same. The cache lets the oldest bucket go first, so that the word looked up again before
// the index is closed finds none of them there.
TEST_F(LookupTest, ItemsReadOnAfterTheCacheLetsTheirBucketGo) {
  // Each base's bucket longer than the word's, so that bytes read into the word's room in its
  // place would cover all of the word's entry.
  const std::vector<std::uint32_t> filler(90, 1);
  std::string items;
  for (int i = 0; i < 40; ++i) {
    const std::string base = {'B', static_cast<char>('A' + i / 26),
                              static_cast<char>('A' + i % 26)};
    db_.AddEntry(base, Senses('v', {static_cast<std::uint32_t>(100 + i)}));
    db_.AddEntry(base + "Q", Senses('n', filler));
    items += fixture::VerbForm(base);
  }
  db_.AddEntry("AAAA", items + Senses('n', {7, 8}));
  Open();
  const auto before = index_->BucketReads();
  for (int search = 1; search <= 2; ++search) {
    const Outcome out = Look("aaaa", false);
    EXPECT_TRUE(out.found);
    EXPECT_EQ(Offsets(out.result.Slots[0]), (std::vector<std::uint32_t>{7, 8}));
    EXPECT_EQ(Offsets(out.result.Slots[1]), (std::vector<std::uint32_t>{139}));  // the last base
    EXPECT_EQ(out.result.Slots[1].BaseKey, "BBN");
    EXPECT_EQ(index_->BucketReads() - before, 41u * search);
  }
}

}  // namespace
}  // namespace tavimor
