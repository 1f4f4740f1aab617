// Builds a database from a tiny WordNet-format directory and reads it back through the
// library's readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "database/dict_data.h"
#include "database/ranks.h"
#include "database/index.h"
#include "morphology/word_lists.h"
#include "tests/support/fixture_db.h"
#include "tools/mkdb/build_stages.h"
#include "tools/mkdb/builder.h"
#include "tools/mkdb/ranks_builder.h"
#include "tools/mkdb/text_compressor.h"
#include "tools/mkdb/tool.h"
#include "tools/mkdb/verify.h"
#include "tools/mkdb/verify_stages.h"
#include "tools/mkdb/wordnet.h"

namespace tavimor::mkdb {
namespace {

// A few synsets with pointers, index lines and exception lines, in WordNet's file formats.
void WriteTinyWordNet(const fixture::TempDir& dir) {
  // The eight-digit numbers in these texts are labels, not byte positions: the line of synset
  // 00000100 does not start at byte 100. A synset is matched by its number, so an index line or
  // pointer has to repeat the number of its data line exactly.
  auto put = [&](const char* name, const std::string& text) {
    fixture::WriteFileBytes(dir.File(name), text);
  };
  // Five synsets, after a header line that must not count as one. Cat has four pointers, but $ has
  // no relation here, so its record ends up with three links. In 0101 the first 01 is the source
  // word and the second the target word; 0000 joins whole synsets. The braces and the underscore
  // in the gloss of house_cat exercise the replacement of characters.
  put("data.noun",
      "  1 This is a licence header line\n"
      "00000100 05 n 02 cat 0 true_cat 0 004 @ 00000300 n 0000 ~ 00000400 n 0000 + 00000500 v 0101 "
      "$ 00000500 v 0000 | feline mammal usually having thick soft fur; \"the cat sat\"  \n"
      "00000200 05 n 01 mouse 0 001 @ 00000300 n 0000 | small rodent having being here  \n"
      "00000300 05 n 01 animal 0 002 ~ 00000100 n 0000 ~ 00000200 n 0000 | a living organism\n"
      "00000400 05 n 01 house_cat 0 001 @ 00000100 n 0000 | a domestic cat {pet}; see also "
      "wild_cat\n"
      "00000600 06 n 01 saw 0 000 | a hand tool for cutting\n");
  // Verb cat has to stay the first line: the damage tests take Records[1][0] to be synset 500.
  // Verb saw stands here beside the noun saw and the irregular form of see, which gives the key
  // SAW three items.
  put("data.verb",
      "00000500 30 v 01 cat 0 001 + 00000100 n 0101 01 + 02 00 | to vomit\n"
      "00000700 39 v 01 see 0 000 01 + 02 00 | perceive by sight\n"
      "00000800 35 v 01 saw 0 000 01 + 02 00 | cut with a saw\n"
      "00000900 38 v 02 stop 0 halt 0 000 01 + 02 00 | come to a halt\n");
  // The marker (a) after big must not reach the stored word. Tall has type s here but a in
  // index.adj, and still has to be found as an adjective.
  put("data.adj",
      "00001000 00 a 01 big(a) 0 001 ! 00001100 a 0101 | large in size\n"
      "00001100 00 a 01 small 0 001 ! 00001000 a 0101 | little in size\n"
      "00001200 00 s 01 tall 0 001 & 00001000 a 0000 | great in height\n");
  put("data.adv", "00001300 02 r 01 quickly 0 000 | with speed\n");
  put("index.noun",
      "  1 licence\n"
      "animal n 1 1 ~ 1 0 00000300\n"
      "cat n 1 3 @ ~ + 1 0 00000100\n"
      "house_cat n 1 1 @ 1 0 00000400\n"
      "mouse n 1 1 @ 1 0 00000200\n"
      "saw n 1 0 1 0 00000600\n"
      "true_cat n 1 1 @ 1 0 00000100\n");
  put("index.verb",
      "cat v 1 1 + 1 0 00000500\n"
      "halt v 1 0 1 0 00000900\n"
      "saw v 1 0 1 0 00000800\n"
      "see v 1 0 1 0 00000700\n"
      "stop v 1 0 1 0 00000900\n");
  put("index.adj",
      "big a 1 1 ! 1 0 00001000\n"
      "small a 1 1 ! 1 0 00001100\n"
      "tall a 1 1 & 1 0 00001200\n");
  put("index.adv", "quickly r 1 0 1 0 00001300\n");
  put("noun.exc", "mice mouse\n");
  // Saw is listed as a form of see although it is also a lemma, so it counts once in
  // FormsThatAreLemmas and keeps its own senses too.
  put("verb.exc", "saw see\nseen see\nstopped stop\nstopping stop\n");
  // "small small" names a word as its own form: it is counted in ExceptionsSelf and adds no pair
  // to the adjective list.
  put("adj.exc", "bigger big\nbiggest big\nsmall small\n");
}

BuildInputs TinyInputs() {
  BuildInputs in;
  in.IrregularVerbs = "see\tsaw\tseen\n";
  // Each line holds a word, a letter and a text, parted by tabs. Of the three, against and him are
  // written; cat is refused because its key already has senses, hence 2 direct entries and 1
  // skipped.
  in.DirectEntries =
      "against\tp\tin opposition to;touching\nhim\tO\the;objective case of he\n"
      "cat\tn\tnever written: the key has senses\n";
  // A stem is kept when both its -er and its -est form occur: taller and tallest give TALL,
  // smaller and smallest give SMALL. Bigger and quicker come without their partners, so neither
  // BIG nor QUICK becomes a stem.
  in.CommonWords = {"taller", "tallest", "smaller", "smallest", "bigger", "quicker"};
  return in;
}

// Keeps the source, the model and the written files of one build together, since verification
// needs all three. The directories are declared first and so are destroyed last, after the model
// and the parsed input.
struct Built {
  fixture::TempDir wordnet, out;
  WordNet wn;
  Database db;
};

// Runs the whole path from text files to database files: write the source, parse it, build the
// model in memory, write it to out. Nothing is verified here, so a test can damage the files or
// the model first.
std::unique_ptr<Built> BuildTiny() {
  auto b = std::make_unique<Built>();
  WriteTinyWordNet(b->wordnet);
  b->wn = ReadWordNet(b->wordnet.Path());
  b->db = BuildDatabase(b->wn, TinyInputs());
  WriteDatabase(b->db, b->out.Path());
  return b;
}

// Looks up one word without its blank; the blank LookupWord is given at the end is added here. The
// result has a slot for each part of speech: 0 noun, 1 verb, 2 adjective. When direct is given it
// is overwritten in any case, with nullopt if the lookup set no direct text.
LookupResult Look(TIndex& index, const std::string& word,
                  std::optional<std::string>* direct = nullptr) {
  LookupResult r;
  r.Clear();
  std::optional<std::string> d;
  std::uint8_t infl = 0;
  index.LookupWord(word + " ", r, d, false, infl);
  if (direct) *direct = d;
  return r;
}

// The stages one at a time: each adds its part and leaves the rest to the stages after it, and
// together they give what BuildDatabase gives.
TEST(BuildFixture, StagesOneByOne) {
  fixture::TempDir dir;
  WriteTinyWordNet(dir);
  const WordNet wn = ReadWordNet(dir.Path());
  const BuildInputs inputs = TinyInputs();
  BuildState state(wn, inputs);
  // A reference, not a copy: the checks below have to see what each stage adds to state.Db.
  const Database& db = state.Db;

  ReadSenseRecords(state);
  ASSERT_EQ(db.Records[0].size(), 5u);
  EXPECT_EQ(db.Records[0][0].Words, (std::vector<std::string>{"cat", "true_cat"}));
  EXPECT_EQ(db.Records[0][0].Links[0].TargetOffset, 2u);  // animal, by its index until laid out
  EXPECT_EQ(db.Stats.UnmappedPointers.at("$"), 1u);
  EXPECT_TRUE(db.DataFile.empty());

  // Layout fixes where each record goes and compresses its words, but leaves links as record
  // indexes: the link to animal is still 2, the third noun.
  LayOutRecords(state);
  EXPECT_EQ(state.Words[0][0], CompressText("cat true_cat"));
  EXPECT_EQ(db.Records[0][state.Placement[0][0]].Offset, 0u);
  EXPECT_EQ(db.Records[0][0].Links[0].TargetOffset, 2u);
  // Links turn into byte offsets in this stage, once the records have their places: the 2 that
  // meant animal becomes the Offset of Records[0][2].
  WriteDataFile(state);
  EXPECT_EQ(db.Records[0][0].Links[0].TargetOffset, db.Records[0][2].Offset);
  EXPECT_EQ(db.Stats.Senses, 13u);
  std::size_t noun_bytes = 0;
  for (const SenseRecord& r : db.Records[0]) noun_bytes += r.Bytes.size();
  // The verb section starts where the noun records end. The sum matches only because the noun
  // section starts at 0 and its records leave no gaps.
  EXPECT_EQ(db.Layout.PosSectionStart[1], noun_bytes);

  CollectLemmaSenses(state);
  // Keys are in capitals without blanks or underscores, so true_cat becomes TRUECAT. Both lemmas
  // lead to the same noun synset.
  EXPECT_EQ(state.LemmaSenses.at("TRUECAT")[0], state.LemmaSenses.at("CAT")[0]);
  EXPECT_TRUE(db.Entries.empty());

  // Has to run before AddLemmaEntries: items are appended in the order of the stages, and the form
  // of see must stand before saw's own senses.
  AddIrregularForms(state);
  EXPECT_EQ(db.Entries.at("MICE").Items.at(0).Base, "MOUSE");
  EXPECT_EQ(state.AcceptedForms[0],
            (std::vector<std::pair<std::string, std::string>>{{"mice", "mouse"}}));
  EXPECT_EQ(db.Stats.ExceptionsSelf, 1u);  // small small
  AddLemmaEntries(state);
  const auto& saw = db.Entries.at("SAW").Items;
  ASSERT_EQ(saw.size(), 3u);  // the form of see first, then its own noun and verb senses
  EXPECT_EQ(saw[0].Letter, kVerbFormItem);
  EXPECT_EQ(saw[1].Letter, 'N');
  // Comes after the lemma stage because it refuses keys that already have senses. Run earlier, it
  // would find no senses under CAT to refuse it for.
  AddDirectEntries(state);
  EXPECT_TRUE(db.Entries.at("AGAINST").Direct);
  EXPECT_FALSE(db.Entries.at("CAT").Direct);
  EXPECT_EQ(db.Stats.DirectEntriesNotWritten, std::vector<std::string>{"cat"});

  BuildNounList(state);
  BuildVerbList(state);
  BuildAdjectiveList(state);
  BuildStemList(state);
  EXPECT_EQ(db.Lists[0].size(), 1u);
  EXPECT_EQ(db.Stats.ListEntries[0], 1u);
  EXPECT_EQ(db.Stems, (std::vector<std::string>{"SMALL", "TALL"}));
  EXPECT_TRUE(db.IndexFile.empty());

  WriteIndexFile(state);
  EXPECT_TRUE(db.RankFile.empty());
  WriteRankFile(state);
  // The same input built in one call. Comparing all three files byte by byte shows that the single
  // stages leave nothing out and depend on no step that BuildDatabase does between them.
  const Database whole = BuildDatabase(wn, inputs);
  EXPECT_EQ(db.IndexFile, whole.IndexFile);
  EXPECT_EQ(db.DataFile, whole.DataFile);
  EXPECT_EQ(db.RankFile, whole.RankFile);
  EXPECT_EQ(db.Layout, whole.Layout);
  EXPECT_EQ(db.Stats.IndexSize, db.IndexFile.size());
}

// The rank file lists every key of the index in order, ranked by the smallest SCOWL size that
// holds the word and by its senses' tag counts.
TEST(BuildFixture, RanksFromWordListSizesAndSenseCounts) {
  fixture::TempDir dir;
  WriteTinyWordNet(dir);
  const WordNet wn = ReadWordNet(dir.Path());
  BuildInputs inputs = TinyInputs();
  // Cat is in the lists of size 95 and 10, and the smaller size counts although its list comes
  // later. Notaword is no key of the index, so it gets no rank and no record.
  inputs.SizedWordLists = {{95, "cat\nmouse\nsaw\n"}, {10, "cat\n"}, {50, "mice\nnotaword\n"}};
  // The counts of a word are added up over its parts of speech: 6 for the noun cat and 1 for the
  // verb make 7. The count of see is no number, so see stays at rank 0 and the ranked words are
  // CAT, MICE, MOUSE and SAW.
  inputs.SenseCounts = "cat%1:05:00:: 1 6\ncat%2:29:00:: 1 1\nsee%2:39:00:: 1 bad\n";
  const Database db = BuildDatabase(wn, inputs);
  RankFileEncoder expected;
  for (const auto& [key, entry] : db.Entries) {
    int rank = 0;
    if (key == "CAT") rank = WordRank(10, 7);    // 50 + 3 doublings of 4 = 62
    if (key == "MICE") rank = WordRank(50, 0);   // 30
    if (key == "MOUSE" || key == "SAW") rank = WordRank(95, 0);  // 5
    EXPECT_TRUE(expected.Add(key, rank)) << key;
  }
  EXPECT_EQ(db.RankFile, expected.Bytes());
  EXPECT_EQ(WordRank(10, 7), 62);
  EXPECT_EQ(WordRank(0, 0), 0);
  // The share of the counts is capped: 30 doublings of 4 on top of 50 would give 170, but the rank
  // stops at 90.
  EXPECT_EQ(WordRank(10, 1L << 30), 90);
  EXPECT_EQ(db.Stats.RankedWords, 4u);
  // Read back the way the host reads it: every key, in order, with its rank.
  RankRecords records;
  ASSERT_TRUE(RankFileBody(db.RankFile, records));
  std::map<std::string, int> read;
  std::string key;
  RankRecord record;
  // A record holds only what differs from the key before it, so records must be read from the
  // first one on, with key and tail_at carried over. For example, after AGAINST a Shared of 1 and
  // the tail NIMAL give ANIMAL. A returned tail_at of 0 means the record could not be read.
  for (std::size_t i = 0, tail_at = 0; i < records.Count; ++i) {
    tail_at = ReadRankRecord(records, i, tail_at, key.size(), record);
    ASSERT_NE(tail_at, 0u);
    key = key.substr(0, record.Shared) + std::string(record.Tail);
    read[key] = record.Rank();
  }
  // Keys decoded wrongly into the same string would fall together in the map and make it smaller
  // than the index.
  EXPECT_EQ(read.size(), db.Entries.size());
  EXPECT_EQ(read.at("CAT"), 62);
  // The tag counts belong to the word and not to the synset: true cat shares cat's noun sense but
  // gets nothing from its count.
  EXPECT_EQ(read.at("TRUECAT"), 0);
}

TEST(BuildFixture, ReadsBackThroughTheReaders) {
  auto b = BuildTiny();
  const Report& rep = b->db.Stats;
  // 5 nouns, 4 verbs, 3 adjectives and 1 adverb.
  EXPECT_EQ(rep.Senses, 13u);
  EXPECT_EQ(rep.DirectEntries, 2u);
  EXPECT_EQ(rep.DirectEntriesSkipped, 1u);
  EXPECT_EQ(rep.CharactersReplaced, 2u);        // { and }
  EXPECT_EQ(rep.UnmappedPointers.at("$"), 1u);  // verb group has no relation
  EXPECT_EQ(rep.ExceptionsSelf, 1u);            // small small
  EXPECT_EQ(rep.FormsThatAreLemmas, 1u);        // saw

  const VerifyResult v = VerifyDatabase(b->wn, b->db, b->out.Path());
  EXPECT_TRUE(v.Ok()) << (v.Differences.empty() ? "" : v.Differences[0]);
  EXPECT_GT(v.Checks, 50u);

  // The index is opened before the first lookup and closed after the last one. The word lists and
  // the layout are still used after CloseIndex.
  TIndex index(b->out.Path(), FileStream::OpenRead(b->out.File("TAVIMOR.IDX")));
  index.OpenIndex();
  // cat and true cat share the noun sense; cat also has a verb sense.
  const LookupResult cat = Look(index, "cat");
  EXPECT_EQ(cat.Slots[0].SenseCount, 1);
  EXPECT_EQ(cat.Slots[1].SenseCount, 1);
  EXPECT_EQ(Look(index, "true cat").Slots[0].SenseOffsets[0], cat.Slots[0].SenseOffsets[0]);
  // mice is the plural of mouse.
  const LookupResult mice = Look(index, "mice");
  EXPECT_EQ(mice.Slots[0].BaseKey, "MOUSE");
  EXPECT_EQ(mice.Slots[0].Inflection, Plural);
  // saw keeps its own verb sense (the W item for see stands before it); seen goes to see.
  const LookupResult saw = Look(index, "saw");
  EXPECT_EQ(saw.Slots[1].BaseKey, "SAW");
  EXPECT_EQ(saw.Slots[0].BaseKey, "SAW");
  EXPECT_EQ(Look(index, "seen").Slots[1].BaseKey, "SEE");
  EXPECT_EQ(Look(index, "bigger").Slots[2].BaseKey, "BIG");
  const std::uint32_t big_offset = Look(index, "big").Slots[2].SenseOffsets[0];
  std::optional<std::string> direct;
  Look(index, "him", &direct);
  // The letter of the direct entry is put in front of its text: O and "he;objective case of he"
  // come back as one string.
  EXPECT_EQ(direct, "Ohe;objective case of he");
  index.CloseIndex();

  // The lists, as the morphology reads them.
  const WordLists& lists = ActiveWordLists();
  EXPECT_EQ(lists.Lists[0], ";MOUSE\tMICE;");
  // STOPPED is expected twice, since the string is compared whole; dropping the repeated pair
  // would fail here. The pairs of see come from IrregularVerbs, those of stop from verb.exc alone.
  EXPECT_EQ(lists.Lists[1], ";SEE\tSAW;SEE\tSEEN;STOP\tSTOPPED;STOP\tSTOPPED;STOP\tSTOPPING;");
  EXPECT_EQ(lists.Lists[2], ";BIG\tBIGGER;BIG\tBIGGEST;");
  EXPECT_EQ(lists.ErEstStems, "SMALL;TALL;");  // quicker alone is not enough

  // Records: words with blanks restored, the full gloss, links with word numbers.
  TDictData data(b->out.File("TAVIMOR.DAT"));
  const auto& layout = index.Layout();
  // Sense offsets count from the start of their part of speech's section, so the section start is
  // added before reading. Link targets work the same way, with the section of the target's part of
  // speech.
  auto item = data.ReadItem(layout.PosSectionStart[0] + cat.Slots[0].SenseOffsets[0]);
  EXPECT_EQ(WordStrings(*item), std::vector<std::string>({"cat", "true cat"}));
  EXPECT_EQ(item->Gloss, "feline mammal usually having thick soft fur; \"the cat sat\"");
  // Three of the four pointers in the source, in their order there; the one with $ was dropped.
  ASSERT_EQ(item->LinkCount, 3);
  EXPECT_EQ(item->Links[0].Relation, kHypernym);
  EXPECT_EQ(item->Links[1].Relation, kHyponym);
  EXPECT_EQ(item->Links[2].Relation, kDerived);
  EXPECT_EQ(item->Links[2].TargetPos, 'v');
  EXPECT_EQ(item->Links[2].TargetOffset, cat.Slots[1].SenseOffsets[0]);
  EXPECT_EQ(item->Links[2].SourceWord, 1);
  EXPECT_EQ(item->Links[2].TargetWord, 1);
  auto house = data.ReadItem(layout.PosSectionStart[0] + item->Links[1].TargetOffset);
  EXPECT_EQ(WordStrings(*house), std::vector<std::string>({"house cat"}));
  // Braces become round brackets, and the underscore in wild_cat becomes a blank in the gloss as
  // it does in words.
  EXPECT_EQ(house->Gloss, "a domestic cat (pet); see also wild cat");
  auto mouse = data.ReadItem(layout.PosSectionStart[0] + mice.Slots[0].SenseOffsets[0]);
  EXPECT_EQ(mouse->Gloss, "small rodent having being here");
  auto big = data.ReadItem(layout.PosSectionStart[2] + big_offset);
  EXPECT_EQ(WordStrings(*big), std::vector<std::string>({"big"}));  // marker (a) removed
}

// The two builds use different temporary directories, so a path or any other trace of the single
// run in the index or data file would make them differ.
TEST(BuildFixture, SameInputSameBytes) {
  auto a = BuildTiny();
  auto b = BuildTiny();
  EXPECT_EQ(fixture::ReadFileBytes(a->out.File("TAVIMOR.IDX")),
            fixture::ReadFileBytes(b->out.File("TAVIMOR.IDX")));
  EXPECT_EQ(fixture::ReadFileBytes(a->out.File("TAVIMOR.DAT")),
            fixture::ReadFileBytes(b->out.File("TAVIMOR.DAT")));
}

TEST(BuildFixture, TheSensesOfAWordLieTogether) {
  // In WordNet's order the three senses of run lie apart, one of them shared with dash, which
  // has a sense of its own before them; tree is named by no index line.
  fixture::TempDir wordnet, out;
  auto put = [&](const char* name, const std::string& text) {
    fixture::WriteFileBytes(wordnet.File(name), text);
  };
  put("data.noun",
      "00000100 04 n 01 dash 0 000 | a quick race\n"
      "00000200 04 n 02 run 0 dash 0 000 | a short fast race\n"
      "00000300 05 n 01 tree 0 000 | a tall plant\n"
      "00000400 04 n 01 run 0 000 | a score in baseball\n"
      "00000500 04 n 01 run 0 000 | a ladder in a stocking\n");
  put("index.noun",
      "dash n 2 0 2 0 00000100 00000200\n"
      "run n 3 0 3 0 00000200 00000400 00000500\n");
  for (const char* name : {"data.verb", "data.adj", "data.adv", "index.verb", "index.adj",
                           "index.adv", "noun.exc", "verb.exc", "adj.exc"})
    put(name, "");
  const WordNet wn = ReadWordNet(wordnet.Path());
  const Database db = BuildDatabase(wn, BuildInputs{});
  WriteDatabase(db, out.Path());

  // The records in file order: run's three senses first, then dash's own, then tree.
  std::vector<std::uint32_t> wordnet_order;
  std::vector<const SenseRecord*> by_position;
  for (const SenseRecord& r : db.Records[0]) by_position.push_back(&r);
  // Records are sorted by Offset through pointers, because their order in db.Records is not their
  // order in the data file.
  std::sort(by_position.begin(), by_position.end(),
            [](const SenseRecord* a, const SenseRecord* b) { return a->Offset < b->Offset; });
  std::uint32_t next = 0;
  for (const SenseRecord* r : by_position) {
    EXPECT_EQ(r->Offset, next);  // one after the other, nothing between
    next += static_cast<std::uint32_t>(r->Bytes.size());
    wordnet_order.push_back(r->WordNetOffset);
  }
  // Run's senses 200, 400 and 500 are placed first. 200 is also a sense of dash, but it is stored
  // once, so only 100 is left for dash; 300 has no lemma and goes last.
  EXPECT_EQ(wordnet_order, (std::vector<std::uint32_t>{200, 400, 500, 100, 300}));

  // Read back, run's senses come from one read of the data file.
  EXPECT_TRUE(VerifyDatabase(wn, db, out.Path()).Ok());
  TIndex index(out.Path(), FileStream::OpenRead(out.File("TAVIMOR.IDX")));
  index.OpenIndex();
  const LookupResult run = Look(index, "run");
  index.CloseIndex();
  ASSERT_EQ(run.Slots[0].SenseCount, 3);
  TDictData data(out.File("TAVIMOR.DAT"));
  EXPECT_EQ(data.ReadItem(run.Slots[0].SenseOffsets[0])->Gloss, "a short fast race");
  EXPECT_EQ(data.ReadItem(run.Slots[0].SenseOffsets[1])->Gloss, "a score in baseball");
  EXPECT_EQ(data.ReadItem(run.Slots[0].SenseOffsets[2])->Gloss, "a ladder in a stocking");
  // The count covers everything read through data so far, so another ReadItem before this line
  // could change it. One read suffices because the three records lie next to each other.
  EXPECT_EQ(data.FileReads(), 1u);
}

TEST(BuildFixture, VerificationFindsADamagedFile) {
  auto b = BuildTiny();
  // The last text byte of the verb "cat" ("to vomit"), just before its closing 0xFF.
  const SenseRecord& r = b->db.Records[1][0];
  // Section start plus Offset plus size is one past the record; minus 1 is the closing 0xFF and
  // minus 2 the last byte of the gloss. Replacing that byte keeps the length, so all offsets stay
  // right and the gloss is what differs.
  const std::size_t at = b->db.Layout.PosSectionStart[1] + r.Offset + r.Bytes.size() - 2;
  std::string dat = fixture::ReadFileBytes(b->out.File("TAVIMOR.DAT"));
  ASSERT_LT(at, dat.size());
  dat[at] = 'X';
  fixture::WriteFileBytes(b->out.File("TAVIMOR.DAT"), dat);
  const VerifyResult v = VerifyDatabase(b->wn, b->db, b->out.Path());
  ASSERT_FALSE(v.Ok());
  EXPECT_NE(v.Differences[0].find("verb synset 500: gloss"), std::string::npos) << v.Differences[0];
}

// Each verification stage checks its own part: a record's damage is found by the record stage
// alone, a build model that differs from the file by the entry stage alone.
TEST(BuildFixture, VerificationStagesOneByOne) {
  auto b = BuildTiny();
  {
    // This run has a result of its own, so that the failed opening does not count in the stages
    // below. Opening a missing directory returns false and records one difference instead of
    // throwing.
    VerifyResult result;
    VerifyRun run(b->wn, b->db, result, 20);
    EXPECT_FALSE(OpenDatabase(run, b->out.File("missing")));
    ASSERT_EQ(result.Differences.size(), 1u);
    EXPECT_NE(result.Differences[0].find("cannot open the database"), std::string::npos);
  }
  const SenseRecord& r = b->db.Records[1][0];
  std::string dat = fixture::ReadFileBytes(b->out.File("TAVIMOR.DAT"));
  dat[b->db.Layout.PosSectionStart[1] + r.Offset + r.Bytes.size() - 2] = 'X';
  fixture::WriteFileBytes(b->out.File("TAVIMOR.DAT"), dat);
  // The first key's rank, in its head.
  std::string rnk = fixture::ReadFileBytes(b->out.File("TAVIMOR.RNK"));
  const std::size_t rank_at = kRankFileHeader.size() + kRankCountSize + 2;
  ASSERT_LT(rank_at, rnk.size());
  // Writes 7, or 8 where 7 already stands, so that the byte changes whatever it held.
  rnk[rank_at] = static_cast<char>(rnk[rank_at] == 7 ? 8 : 7);
  fixture::WriteFileBytes(b->out.File("TAVIMOR.RNK"), rnk);
  // A copy is changed, so b->db still describes the built files. The index file says MOUSE for
  // MICE while the model now says MOUSSE, which the entry stage has to notice.
  Database model = b->db;
  model.Entries.at("MICE").Items.at(0).Base = "MOUSSE";  // what the file does not say

  VerifyResult result;
  VerifyRun run(b->wn, model, result, 20);
  // Runs one stage and returns how many differences it added. It also demands that the stage made
  // at least one check, since a stage that looked at nothing would report 0 as well.
  auto differences_after = [&](auto&& stage) {
    const std::size_t before = result.DifferenceCount, checks = result.Checks;
    stage();
    EXPECT_GT(result.Checks, checks);
    return result.DifferenceCount - before;
  };
  ASSERT_TRUE(OpenDatabase(run, b->out.Path()));
  EXPECT_EQ(differences_after([&] { CheckLayout(run); }), 0u);
  EXPECT_EQ(differences_after([&] { CheckRecords(run); }), 1u);
  EXPECT_NE(result.Differences.back().find("verb synset 500: gloss"), std::string::npos);
  EXPECT_EQ(differences_after([&] { CheckLinks(run); }), 0u);
  ASSERT_TRUE(OpenSearch(run));
  // Finds nothing because the changed item belongs to an irregular form, not to a lemma's own
  // senses.
  EXPECT_EQ(differences_after([&] { CheckLemmas(run); }), 0u);
  EXPECT_GT(differences_after([&] { CheckEntries(run); }), 0u);
  EXPECT_NE(result.Differences.back().find("MICE"), std::string::npos) << result.Differences.back();
  run.Index->CloseIndex();
  EXPECT_EQ(differences_after([&] { CheckWordLists(run); }), 0u);
  EXPECT_EQ(differences_after([&] { CheckStems(run); }), 0u);
  EXPECT_EQ(differences_after([&] { CheckRanks(run, b->out.Path()); }), 1u);
  EXPECT_NE(result.Differences.back().find("TAVIMOR.RNK: key 0 "), std::string::npos)
      << result.Differences.back();
  // A missing rank file has to be reported as a single difference, not end the verification.
  std::remove(b->out.File("TAVIMOR.RNK").c_str());
  EXPECT_EQ(differences_after([&] { CheckRanks(run, b->out.Path()); }), 1u);
  EXPECT_NE(result.Differences.back().find("TAVIMOR.RNK: cannot be read"), std::string::npos)
      << result.Differences.back();
}

TEST(BuildFixture, CommandLine) {
  fixture::TempDir wordnet, out, words;
  WriteTinyWordNet(wordnet);
  fixture::WriteFileBytes(words.File("words"), "taller\ntallest\n");
  std::ostringstream o, e;
  const std::vector<std::string> args = {"--wordnet",         wordnet.Path(), "--words",
                                         words.File("words"), "--out",        out.Path(),
                                         "--verify",          out.Path()};
  EXPECT_EQ(RunMkdb(args, o, e), 0) << e.str();
  EXPECT_NE(o.str().find("senses:           13"), std::string::npos) << o.str();
  EXPECT_NE(o.str().find("no differences"), std::string::npos) << o.str();

  // These streams are shared by all the runs below, so the text looked for in e2 at the end may
  // follow messages of earlier runs.
  std::ostringstream o2, e2;
  // Exit code 2 stands for wrong arguments and for unusable input alike; 0 is for success and for
  // --help.
  EXPECT_EQ(RunMkdb({"--wordnet", wordnet.Path()}, o2, e2), 2);  // no --out
  EXPECT_EQ(RunMkdb({"--out"}, o2, e2), 2);
  EXPECT_EQ(RunMkdb({"--bogus"}, o2, e2), 2);
  EXPECT_EQ(RunMkdb({"--wordnet", wordnet.File("missing"), "--out", out.Path()}, o2, e2), 2);
  // Points quickly at synset 9999, which no data line has. The source directory is unusable from
  // here on, so runs that should succeed with it belong above.
  fixture::WriteFileBytes(wordnet.File("index.adv"), "quickly r 1 0 1 0 00009999\n");
  EXPECT_EQ(
      RunMkdb({"--wordnet", wordnet.Path(), "--words", words.File("words"), "--out", out.Path()},
              o2, e2),
      2);
  EXPECT_NE(e2.str().find("missing synset"), std::string::npos) << e2.str();
  EXPECT_EQ(RunMkdb({"--help"}, o2, e2), 0);
}

}  // namespace
}  // namespace tavimor::mkdb
