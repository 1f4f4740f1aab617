/*
 * Checks the building blocks of the database builder on small inputs held in memory. Pointer
 * symbols are mapped to relation codes and long link lists are cut to fit a count and a byte
 * limit. Entries are encoded to bytes, and those bytes are then arranged in a bucket so that a
 * search for one head cannot stop inside another entry. The word list tests feed parsed irregular
 * verbs and exception forms to the list builders and compare the resulting text. The parser tests
 * cover accepted lines and the InputError that malformed ones raise.
 */
#include <gtest/gtest.h>

#include "database/format.h"
#include "database/key_compression.h"
#include "tools/mkdb/builder.h"
#include "tools/mkdb/errors.h"
#include "tools/mkdb/word_lists_builder.h"
#include "tools/mkdb/wordnet.h"

namespace tavimor::mkdb {
namespace {

TEST(RelationOfPointer, MapsWordNetPointersByMeaning) {
  // Several symbols fold into one code: the member, substance and part variants of % and # lose
  // their letter, and the instance forms @i and ~i count as plain @ and ~.
  const std::pair<const char*, int> cases[] = {
      {"!", kAntonym},   {"=", kAttribute}, {">", kCause},     {"+", kDerived},
      {"\\", kDerived},  {"*", kEntails},   {"%m", kMeronym},  {"%s", kMeronym},
      {"%p", kMeronym},  {"@", kHypernym},  {"@i", kHypernym}, {"~", kHyponym},
      {"~i", kHyponym},  {"#m", kHolonym},  {"#s", kHolonym},  {"#p", kHolonym},
      {"<", kParticiple}, {"^", kSeeAlso},  {"&", kSimilar},
  };
  for (const auto& [symbol, code] : cases) {
    ASSERT_TRUE(RelationOfPointer(symbol).has_value()) << symbol;
    EXPECT_EQ(*RelationOfPointer(symbol), code) << symbol;
  }
  // Symbols without a relation give an empty result instead of throwing, and an unknown one such
  // as ? is treated the same way.
  for (const char* none : {"$", ";c", "-c", ";r", "-r", ";u", "-u", "?"})
    EXPECT_FALSE(RelationOfPointer(none).has_value()) << none;
}

// Turns runs of relation and count into links. Targets are numbered on across the runs, so after a
// cut a link's TargetOffset still tells its original position.
std::vector<SenseLink> Links(std::initializer_list<std::pair<RelationCode, int>> runs) {
  std::vector<SenseLink> out;
  std::uint32_t n = 0;
  for (const auto& [rel, count] : runs)
    for (int k = 0; k < count; ++k) {
      SenseLink l;
      l.Relation = rel;
      l.TargetOffset = n++;
      out.push_back(l);
    }
  return out;
}

std::vector<std::uint32_t> Targets(const std::vector<SenseLink>& links) {
  std::vector<std::uint32_t> out;
  for (const auto& l : links) out.push_back(l.TargetOffset);
  return out;
}

TEST(CapLinks, DropsSurplusHyponymsFirstThenMeronymsAndHolonyms) {
  // 10 hypernyms (0..9), 200 hyponyms (10..209), 30 meronyms, 30 holonyms, 5 antonyms.
  const auto all = Links({{kHypernym, 10}, {kHyponym, 200}, {kMeronym, 30}, {kHolonym, 30},
                          {kAntonym, 5}});
  {  // Only the count cap: the last 20 hyponyms go.
    auto l = all;
    // The second argument is a limit in bytes, far too large to matter here. Of 275 links 255 may
    // stay, so 20 go.
    EXPECT_EQ(CapLinks(l, 100000), 20u);
    ASSERT_EQ(l.size(), 255u);
    EXPECT_EQ(l[189].TargetOffset, 189u);  // the last hyponym kept
    // 10 hypernyms and 180 hyponyms fill places 0 to 189, and the survivors keep their order.
    EXPECT_EQ(l[190].TargetOffset, 210u);  // the first meronym
  }
  {  // Room for 50 links: every hyponym, then holonyms and meronyms from the end.
    auto l = all;
    // The 3 spare bytes are less than a link and buy nothing. Dropping 200 hyponyms leaves 75, so
    // 25 more must go; they are the last holonyms, 245 to 269.
    EXPECT_EQ(CapLinks(l, 50 * kLinkSize + 3), 225u);
    ASSERT_EQ(l.size(), 50u);
    const auto t = Targets(l);
    EXPECT_EQ(t.front(), 0u);
    EXPECT_EQ(t[10], 210u);             // meronyms follow the hypernyms
    EXPECT_EQ(t[44], 244u);             // five holonyms kept
    EXPECT_EQ(t[45], 270u);             // the antonyms all kept
  }
  {  // Room for 10: only then do other relations go, from the end.
    auto l = all;
    // 200 hyponyms and 60 meronyms and holonyms still leave 15, so the 5 antonyms at the end go
    // too.
    EXPECT_EQ(CapLinks(l, 10 * kLinkSize), 265u);
    EXPECT_EQ(Targets(l), std::vector<std::uint32_t>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  }
  {  // Nothing to drop.
    auto l = Links({{kHyponym, 3}});
    EXPECT_EQ(CapLinks(l, 1000), 0u);
    EXPECT_EQ(l.size(), 3u);
  }
}

TEST(EntryBytes, WritesHeadsAndItems) {
  IndexEntryModel cat;
  cat.Items.push_back({'N', 0, {0x010203, 0x0000FF}, ""});
  cat.Items.push_back({'V', 1, {0x000005}, ""});
  // The first three letters of the key are left out, so CAT has only the blank 0x20 as its head.
  // An item with several senses has a lower-case letter and a count byte: 0x6E, then 2. A single
  // sense keeps the capital, here 0x56, without a count. Offsets take three bytes, lowest first,
  // so 0x010203 becomes 03 02 01.
  EXPECT_EQ(EntryBytes("CAT", cat),
            std::string("\x20\x6E\x02\x03\x02\x01\xFF\x00\x00\x56\x05\x00\x00", 13));

  IndexEntryModel catcher;
  catcher.Items.push_back({'N', 0, {0x000007}, ""});
  // The rest of the key, CHER, packs into two bytes ahead of the blank.
  EXPECT_EQ(EntryBytes("CATCHER", catcher), std::string("\x9A\x97\x20\x4E\x07\x00\x00", 7));

  IndexEntryModel leaves;
  leaves.Items.push_back({'O', 0, {}, "LEAF"});
  leaves.Items.push_back({'W', 1, {}, ItemBaseText("go_on")});
  // Form items carry their base word, ended by a zero byte, instead of offsets. The string needs
  // its explicit length because of those zeros.
  EXPECT_EQ(EntryBytes("LEAVES", leaves), CompressKey("ves") + std::string(" OLEAF\0WGO ON\0", 14));

  IndexEntryModel against;
  // Direct text follows the letter D, starts with its class letter p and has no closing byte.
  against.Direct = "pin opposition to";
  EXPECT_EQ(EntryBytes("AGAINST", against), CompressKey("inst") + " Dpin opposition to");
}

TEST(LayOutBucket, MovesAnEntryThatAnOffsetByteWouldHide) {
  // CATA holds the offset bytes FF 9A 20, which read like "0xFF + head of CATCH".
  IndexEntryModel cata, catch_;
  // Written lowest byte first, 0x209AFF gives FF 9A 20: the separator, the code for CH and the
  // blank that closes the head.
  cata.Items.push_back({'N', 0, {0x209AFF}, ""});
  catch_.Items.push_back({'N', 0, {0x000001}, ""});
  std::vector<std::pair<std::string, std::string>> members = {
      {"CATA", EntryBytes("CATA", cata)}, {"CATCH", EntryBytes("CATCH", catch_)}};
  std::size_t moved = 0;
  const std::string bytes = LayOutBucket(members, moved);
  EXPECT_EQ(moved, 1u);
  EXPECT_EQ(members[0].first, "CATCH");
  // With CATCH in front, a search meets its true head before the misleading bytes. The members are
  // reordered in place to match.
  EXPECT_EQ(bytes, EntryBytes("CATCH", catch_) + "\xFF" + EntryBytes("CATA", cata));

  // A two- or three-letter key must stay first; if its own bytes hide a later head, give up.
  IndexEntryModel cat;
  cat.Items.push_back({'N', 0, {0x209AFF}, ""});
  members = {{"CAT", EntryBytes("CAT", cat)}, {"CATCH", EntryBytes("CATCH", catch_)}};
  EXPECT_THROW(LayOutBucket(members, moved), InputError);
}

TEST(WordListsBuilder, VerbListPutsPastThenParticipleThenTheRest) {
  const auto table = ParseIrregularVerbs(
      "# comment\nbe\twas,were\tbeen\tis,am,are\nsee\tsaw\tseen\ncome\tcame\tcome\n"
      "bet\tbet,betted\tbet,betted\n",
      "t");
  std::map<std::string, std::vector<std::string>> forms = {
      {"be", {"am", "are", "been", "is", "was", "were"}},
      {"see", {"seen", "saw"}},
      {"stop", {"stopping", "stopped"}},
      {"die", {"dying"}},
      {"overcome", {"overcame", "overcoming"}},
      {"abet", {"abetted", "abetting"}},  // a regular verb that only ends like bet
  };
  const std::set<std::string> verbs = {"be", "see", "stop", "die", "overcome", "come", "abet"};
  const VerbListResult r = BuildVerbList(forms, table, verbs);
  // come has no exception forms but is in the verb set and the table, so it is listed. bet is in
  // the table only, so it is not. For die the past DIED is made by rule, as the forms hold just
  // dying.
  EXPECT_EQ(ListText(r.Entries),
            "ABET\tABETTED;ABET\tABETTED;ABET\tABETTING;"
            "BE\tWAS;BE\tBEEN;BE\tIS;BE\tAM;BE\tARE;BE\tWERE;"
            "COME\tCAME;COME\tCOME;"
            "DIE\tDIED;DIE\tDIED;DIE\tDYING;"
            "OVERCOME\tOVERCAME;OVERCOME\tOVERCOME;OVERCOME\tOVERCOMING;"
            "SEE\tSAW;SEE\tSEEN;"
            "STOP\tSTOPPED;STOP\tSTOPPED;STOP\tSTOPPING;");
  // overcome is over plus the table verb come, which supplies the participle OVERCOME that its own
  // forms lack.
  EXPECT_EQ(r.PrefixedVerbs, 1u);
  EXPECT_EQ(r.HeuristicVerbs, 3u);  // stop, die, abet
}

TEST(WordListsBuilder, AdjectiveListPairsComparativeAndSuperlative) {
  std::map<std::string, std::vector<std::string>> forms = {
      {"good", {"better", "best"}},
      {"big", {"biggest", "bigger"}},
      {"bad", {"worse", "worst"}},
      {"red", {"redder"}},        // superlative made by the rule
      {"halfway", {"halfways"}},  // no partner
  };
  const AdjectiveListResult r = BuildAdjectiveList(forms);
  // The comparative comes first whatever order the forms arrive in, as big shows. A word that is
  // neither form, such as halfways, goes to Unpaired and stays out of the list.
  EXPECT_EQ(ListText(r.Entries),
            "BAD\tWORSE;BAD\tWORST;BIG\tBIGGER;BIG\tBIGGEST;GOOD\tBETTER;GOOD\tBEST;"
            "RED\tREDDER;RED\tREDDEST;");
  EXPECT_EQ(r.Unpaired, std::vector<std::string>({"halfways"}));
}

TEST(WordListsBuilder, SuffixedComparisonFollowsTheInflectionRule) {
  // A final e is not doubled, y turns to i after a consonant but stays after a vowel, and careful
  // shows that the rule looks at spelling alone, not at whether the form is in use.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"tall", "taller", "tallest"}, {"large", "larger", "largest"},
      {"happy", "happier", "happiest"}, {"gray", "grayer", "grayest"},
      {"careful", "carefuler", "carefulest"}};
  for (const auto& [a, c, s] : cases) {
    EXPECT_EQ(SuffixedComparison(a, false), c);
    EXPECT_EQ(SuffixedComparison(a, true), s);
  }
}

TEST(DataFiles, RejectMalformedLines) {
  // In turn: a missing participle, a capital letter, a line with one field, a verb given twice and
  // an empty past.
  const char* bad_verbs[] = {"go\twent\n", "Go\twent\tgone\n", "go\twent\tgone\nGO\n",
                             "go\twent\tgone\ngo\twent\tgone\n", "go\t\tgone\n"};
  for (const char* t : bad_verbs) EXPECT_THROW(ParseIrregularVerbs(t, "v"), InputError) << t;

  const auto ok = ParseDirectEntries("# c\nhim\tO\the;objective case of he\nvia\tp\tby way of\n", "d");
  ASSERT_EQ(ok.size(), 2u);
  // Text joins the class letter and the definition without a separator.
  EXPECT_EQ(ok[0].Text, "Ohe;objective case of he");
  EXPECT_EQ(ok[1].Text, "pby way of");
  const char* bad_direct[] = {
      "him\tO\tobjective case\n",         // upper case without a headword
      "via\tx\tby way of\n",              // unknown class
      "a\tp\tone letter\n",               // key too short
      "via\tp\ta;b;c;d;e\n",              // five definitions
      "via\tp\tby way of; through\n",     // blank after ';'
      "y'all\to\tyou\nyall\to\tyou\n",    // same key twice
      "via\tp\n",                         // missing field
  };
  for (const char* t : bad_direct) EXPECT_THROW(ParseDirectEntries(t, "d"), InputError) << t;
}

TEST(WordNetLines, ParseAndRejectMalformed) {
  // The 2 says which part of speech the file holds, and s is accepted there as an adjective. The
  // last argument is the line number for error messages.
  const WnSynset s = ParseDataLine(
      "00001000 00 s 02 galore(ip) 0 big(a) 1 002 & 00001100 a 0000 + 00000500 n 0102 | in "
      "abundance; \"whiskey galore\"  ",
      2, "data.adj", 7);
  EXPECT_EQ(s.Offset, 1000u);
  EXPECT_EQ(s.Words, std::vector<std::string>({"galore", "big"}));
  ASSERT_EQ(s.Pointers.size(), 2u);
  EXPECT_EQ(s.Pointers[1].Symbol, "+");
  // The target's part of speech comes from the pointer and not from the line: n gives 0. The field
  // 0102 splits into source word 1 and target word 2.
  EXPECT_EQ(s.Pointers[1].TargetPos, 0);
  EXPECT_EQ(s.Pointers[1].SourceWord, 1);
  EXPECT_EQ(s.Pointers[1].TargetWord, 2);
  EXPECT_EQ(s.Gloss, "in abundance; \"whiskey galore\"");

  const WnIndexLine i = ParseIndexLine("cat n 2 2 @ ~ 2 1 00000100 00000200  ", "index.noun", 3);
  EXPECT_EQ(i.Lemma, "cat");
  EXPECT_EQ(i.Offsets, std::vector<std::uint32_t>({100, 200}));

  // Two words are announced but one is given; next, a verb line stands in the noun file; last,
  // three senses are announced with one offset.
  EXPECT_THROW(ParseDataLine("00001000 00 n 02 cat 0 | x", 0, "data.noun", 1), InputError);
  EXPECT_THROW(ParseDataLine("00001000 00 v 01 cat 0 000 | x", 0, "data.noun", 1), InputError);
  EXPECT_THROW(ParseIndexLine("cat n 3 0 1 0 00000100", "index.noun", 1), InputError);
  try {
    ParseDataLine("0000x000 00 n 01 cat 0 000 | x", 0, "data.noun", 12);
    // Reached only if the parser accepts the bad offset, which would otherwise let the test pass
    // without checking the message.
    FAIL();
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("data.noun:12"), std::string::npos);
  }
}

}  // namespace
}  // namespace tavimor::mkdb
