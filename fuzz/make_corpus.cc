// Writes the seed corpora of the fuzz targets: tavimor-fuzz-corpus DIR writes DIR/<target>/<seed>
// for every target (scripts/test-fuzz.sh checks that fuzz/corpus/ is what this program writes).
// Each seed is a small input in the chunk layout of chunks.h that leads its target into one
// region of the readers: well-formed entries and records, and each kind of damage the readers
// must survive.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "database/coding.h"
#include "database/format.h"
#include "fuzz/chunks.h"
#include "fuzz/index_input.h"
#include "fuzz/window_input.h"
#include "tests/support/fixture_db.h"

namespace tavimor::fuzz {
namespace {

namespace fs = std::filesystem;
using fixture::Compared;
using fixture::Direct;
using fixture::Offset24;
using fixture::Plural;
using fixture::Senses;
using fixture::VerbForm;

std::string Entry(std::string_view key, std::string_view body) {
  std::string out(key);
  out += '\0';
  out += body;
  return out;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// One byte, and a 16-bit little-endian number.
std::string B(int value) { return std::string(1, static_cast<char>(value)); }
std::string W16(int value) {
  std::string out;
  PutFixed16(out, static_cast<std::uint16_t>(value));
  return out;
}

// The payload of an L chunk: which list (0..2 irregular forms, 3 stems), then its text.
std::string List(int which, std::string_view text) {
  return static_cast<char>(which) + std::string(text);
}

class Writer {
 public:
  explicit Writer(fs::path root) : root_(std::move(root)) {}
  void Put(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path dir = root_ / target;
    fs::create_directories(dir);
    std::FILE* f = std::fopen((dir / name).string().c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      std::perror((dir / name).string().c_str());
      std::exit(1);
    }
    std::fclose(f);
  }

 private:
  fs::path root_;
};

// ---- fuzz_index ---------------------------------------------------------------------------

// A small well-formed index: the bucket CAT holding cat, catch and catcher; leaves with its
// two inflection items; a few irregular forms and stems; direct entries.
std::string GoodIndex() {
  std::string in;
  PutChunk(in, 'E', Entry("cat", Senses('n', {10, 20}) + Senses('v', {30})));
  PutChunk(in, 'E', Entry("catch", Senses('n', {40})));
  PutChunk(in, 'E', Entry("catcher", Senses('n', {50})));
  PutChunk(in, 'E', Entry("leaves", Plural("LEAF") + VerbForm("LEAVE")));
  PutChunk(in, 'E', Entry("leaf", Senses('n', {60})));
  PutChunk(in, 'E', Entry("leave", Senses('v', {70, 80})));
  PutChunk(in, 'E', Entry("ran", VerbForm("RUN")));
  PutChunk(in, 'E', Entry("run", Senses('v', {90, 100, 110})));
  PutChunk(in, 'E', Entry("better", Compared("GOOD")));
  PutChunk(in, 'E', Entry("good", Senses('a', {120})));
  PutChunk(in, 'E', Entry("goes on", VerbForm("GO ON")));
  PutChunk(in, 'E', Entry("go on", Senses('v', {130})));
  PutChunk(in, 'E', Entry("walk", Senses('v', {140}) + Senses('n', {150})));
  PutChunk(in, 'E', Entry("ox", Senses('n', {160})));
  PutChunk(in, 'E', Entry("of", Direct("pof;belonging to")));
  PutChunk(in, 'E', Entry("amid", Direct("Pamid;in the middle of")));
  PutChunk(in, 'E', Entry("shush", Direct("Ishush;be quiet")));
  PutChunk(in, 'L', List(0, "LEAF\tLEAVES;OX\tOXEN;"));
  PutChunk(in, 'L', List(1, "RUN\tRAN;RUN\tRUN;RUN\tRUNS;LEAVE\tLEFT;GO ON\tWENT ON;"));
  PutChunk(in, 'L', List(2, "GOOD\tBETTER;GOOD\tBEST;"));
  PutChunk(in, 'L', List(3, "TALL;HAPPI;LARG;"));
  for (const char* w : {"cats", "catches", "walked", "walking", "walks", "taller", "oxen",
                        "left", "went on", "shushed", "best"})
    PutChunk(in, 'W', w);
  return in;
}

void IndexSeeds(Writer& w) {
  const std::string good = GoodIndex();
  w.Put("fuzz_index", "good", good);

  // The section boundaries of the good index, from the same assembly the target runs.
  const IndexInput built = AssembleIndex(ParseChunks(
      reinterpret_cast<const std::uint8_t*>(good.data()), good.size()));
  const std::size_t size = built.File.size();
  const DatabaseLayout layout = DecodeTrailer(
      reinterpret_cast<const std::uint8_t*>(built.File.data()) + size - kTrailerSize);
  const std::vector<std::pair<const char*, std::size_t>> cuts = {
      {"cut-in-prefix-table", kPrefixTableSize / 2},
      {"cut-after-prefix-table", kPrefixTableSize},
      {"cut-in-buckets", (kPrefixTableSize + layout.ListStart) / 2},
      {"cut-before-lists", layout.ListStart},
      {"cut-after-noun-list", layout.ListStart + layout.ListSizes[0]},
      {"cut-after-verb-list", layout.ListStart + layout.ListSizes[0] + layout.ListSizes[1]},
      {"cut-before-stems", layout.ListsEnd() - layout.StemListSize},
      {"cut-before-trailer", layout.ListsEnd()},
      {"cut-in-trailer", size - 5},
  };
  for (const auto& [name, at] : cuts) {
    std::string in = good;
    PutChunk(in, 'X', Le32(static_cast<std::uint32_t>(at)));
    w.Put("fuzz_index", name, in);
  }

  // Damaged trailers: the version, the size, the opening magic, lists past the end.
  const std::vector<std::tuple<const char*, std::uint32_t, std::string>> trailer = {
      {"trailer-version", 8, Bytes({2, 0})},
      {"trailer-size", 6, Bytes({40, 0})},
      {"trailer-magic", 48, "TVLX"},
      {"trailer-list-start", 44, Le32(100)},
      {"trailer-lists-huge", 40, Le32(0x7FFFFFFF)},
      {"trailer-sections", 24, Le32(5) + Le32(1)},
  };
  for (const auto& [name, distance, bytes] : trailer) {
    std::string in = good;
    PutChunk(in, 'T', Le32(distance) + bytes);
    w.Put("fuzz_index", name, in);
  }

  // Damaged prefix table: the entry of CAT pointing past the lists, backwards, into itself.
  const int cat = fixture::PrefixBucket("CAT");
  for (const auto& [name, offset] : std::vector<std::pair<const char*, std::uint32_t>>{
           {"table-past-end", 0xFFFFFF}, {"table-into-table", 12}, {"table-backwards", 0}}) {
    std::string in = good;
    PutChunk(in, 'P', Le32(3 * cat) + Offset24(offset));
    w.Put("fuzz_index", name, in);
  }

  // Inflection items that loop, chain deep, or fan out.
  {
    std::string in;
    PutChunk(in, 'E', Entry("abba", VerbForm("ABBE")));
    PutChunk(in, 'E', Entry("abbe", Plural("ABBA") + VerbForm("ABBE")));
    PutChunk(in, 'E', Entry("self", Compared("SELF")));
    std::string chain;
    for (int i = 0; i < 12; ++i) {
      const std::string key = std::string("CHAIN") + static_cast<char>('A' + i);
      const std::string next = std::string("CHAIN") + static_cast<char>('A' + i + 1);
      PutChunk(in, 'E', Entry(key, VerbForm(next)));
    }
    std::string fan;
    for (int i = 0; i < 20; ++i) fan += Plural(std::string("FANA") + static_cast<char>('A' + i));
    PutChunk(in, 'E', Entry("fan", fan));
    for (int i = 0; i < 20; ++i)
      PutChunk(in, 'E', Entry(std::string("fana") + static_cast<char>('a' + i), fan));
    PutChunk(in, 'W', "chaina");
    w.Put("fuzz_index", "looping-items", in);
  }

  // Bad counts and cut items: a count of 0, above 101, offsets cut by the bucket's end, an
  // unknown letter, a base form without its NUL, a direct entry running to the bucket's end.
  {
    std::string in;
    PutChunk(in, 'B', "CAT" + std::string(" n\x00", 3) + "\xFF\x9A n" + "\xC8" + Offset24(1));
    PutChunk(in, 'B', "DOG" + std::string(" n\x03") + Offset24(5) + "\x01");
    PutChunk(in, 'B', "EEL" + std::string(" Q") + Offset24(5));
    PutChunk(in, 'B', "FOX" + std::string(" OFOXES"));
    PutChunk(in, 'B', "GNU" + std::string(" Dnno end"));
    PutChunk(in, 'B', std::string("HE\x00", 3) + " N" + Offset24(7) + "\xFF");
    PutChunk(in, 'B', "IVY" + std::string(" n\x65") + std::string(3 * 101, '\xFF'));
    for (const char* w : {"cat", "cats", "catch", "dog", "eel", "fox", "gnu", "he", "ivy"})
      PutChunk(in, 'W', w);
    w.Put("fuzz_index", "bad-items", in);
  }

  // A bucket longer than 65535 bytes, and the last bucket (ZZZ), which ends at the lists.
  {
    std::string in;
    const std::string head = "BIG" + std::string(" N") + Offset24(1);
    PutChunk(in, 'B', head);
    PutChunk(in, 'F', "BIG" + Le32(6600) + "0123456789");
    PutChunk(in, 'B', "\x19\x19\x1A" + std::string(" N") + Offset24(2) + "\xFF\xFF\xFF");
    PutChunk(in, 'W', "big");
    PutChunk(in, 'W', "zzz");
    w.Put("fuzz_index", "big-and-last-bucket", in);
  }

  // Hostile words over the good index.
  {
    std::string in = good;
    for (const std::string& word :
         {std::string(), std::string("a"), std::string(" - _ '"), std::string(255, 'a'),
          std::string(256, 'b'), std::string(300, 'c'), std::string("caf\xE9"),
          std::string("c\x01\x7F" "at", 5), std::string("ca\0t", 4), std::string("ING"),
          std::string(51, 'd'), std::string(50, 'e'), std::string("walked\xFF")})
      PutChunk(in, 'W', word);
    w.Put("fuzz_index", "hostile-words", in);
  }

  // The classic layout without a trailer, and raw files: tiny, a lone trailer, a lone magic.
  {
    std::string in;
    PutChunk(in, 'C', "");
    PutChunk(in, 'E', Entry("cat", Senses('n', {1, 2})));
    PutChunk(in, 'L', List(0, "LEAF\tLEAVES;"));
    w.Put("fuzz_index", "classic", in);
  }
  {
    std::string in;
    PutChunk(in, 'R', "TVLT");
    w.Put("fuzz_index", "raw-magic", in);
    std::uint8_t t[kTrailerSize];
    DatabaseLayout l;
    l.ListStart = kPrefixTableSize;
    EncodeTrailer(l, t);
    in.clear();
    PutChunk(in, 'R', std::string(reinterpret_cast<const char*>(t), kTrailerSize));
    w.Put("fuzz_index", "raw-trailer", in);
  }
}

// ---- fuzz_data ----------------------------------------------------------------------------

std::string Record(std::vector<std::string> words, std::vector<SenseLink> links,
                   std::string gloss, bool compressed = true) {
  fixture::Record r;
  r.Words = std::move(words);
  r.Links = std::move(links);
  r.Gloss = std::move(gloss);
  r.Compressed = compressed;
  return fixture::EncodeRecord(r);
}

void DataSeeds(Writer& w) {
  const SenseLink hyper{kHypernym, 0, 'n', 0, 0};
  const SenseLink derived{kDerived, 40, 'v', 2, 1};
  const SenseLink antonym{kAntonym, 80, 'a', 1, 3};
  {
    std::string in;
    PutChunk(in, 'R', Record({"ice cream", "dessert"}, {hyper, derived},
                             "frozen dessert containing cream and sugar"));
    PutChunk(in, 'R', Record({"cat", "true cat"}, {}, "feline mammal usually having thick fur"));
    PutChunk(in, 'R', Record({"happy"}, {antonym, {kSimilar, 0, 'a', 0, 0}},
                             "enjoying or showing or marked by joy", false));
    PutChunk(in, 'R', Record({"_under", "x"}, {}, ""));
    PutChunk(in, 'K', Bytes({0, 1, 2, 3}));
    w.Put("fuzz_data", "records", in);
  }
  {
    // Damage: links past the end, no closing 0xFF, words that run to the end, words and a
    // gloss that expand past 1600 characters, a relation code past 11, positions past the end.
    std::string in;
    PutChunk(in, 'R', Record({"a"}, {}, "fine"));
    PutChunk(in, 'R', std::string("cut\0\x09", 5) + std::string(20, 'l'));
    PutChunk(in, 'R', std::string("noend\0\0", 7) + "no closing byte");
    PutChunk(in, 'R', std::string(200, '\x96') + std::string("\0\0", 2) + "\xFF");
    PutChunk(in, 'R', std::string("long\0\0", 6) + std::string(190, '\x96') + "\xFF");
    PutChunk(in, 'R', std::string("rel\0\x01", 5) + Bytes({200, 1, 0, 0, 'q', 9, 9}) + "\xFF");
    PutChunk(in, 'D', "words only, no NUL");
    PutChunk(in, 'Q', Le32(0) + Le32(3) + Le32(0xFFFFFFFF) + Le32(1000000));
    w.Put("fuzz_data", "damaged", in);
  }
  {
    std::string in;
    PutChunk(in, 'E', Bytes({0x7B, 0x8D, 0x7C}));
    PutChunk(in, 'E', Bytes({0x95, 0x96}));
    PutChunk(in, 'E', Bytes({0x9A, 'i', 'l', 'd'}));
    PutChunk(in, 'E', Bytes({0x80, 0x8E, 0xFF, 0xFF}));
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    PutChunk(in, 'E', all);
    PutChunk(in, 'E', std::string("a\0b", 3));
    w.Put("fuzz_data", "texts", in);
  }
  // A bare data file: records back to back, no chunks.
  w.Put("fuzz_data", "bare-file",
        Record({"dog"}, {hyper}, "a member of the genus Canis") +
            Record({"domestic dog", "Canis familiaris"}, {}, "", false));
}

// ---- fuzz_morphology ----------------------------------------------------------------------

std::string StandardLists() {
  std::string in;
  PutChunk(in, 'N', "LEAF\tLEAVES;CHILD\tCHILDREN;GOD\tGODS;MOUSE\tMICE;OX\tOXEN;");
  PutChunk(in, 'V',
           "GO\tWENT;GO\tGONE;GO\tGOES;GO\tGOING;RUN\tRAN;RUN\tRUN;RUN\tRUNS;RUN\tRUNNING;"
           "BE\tWAS;BE\tBEEN;BE\tIS;GIVE UP\tGAVE UP;GIVE UP\tGIVEN UP;RID\tRID;RID\tRID;"
           "RID\tRIDDING;");
  PutChunk(in, 'A', "GOOD\tBETTER;GOOD\tBEST;BAD\tWORSE;BAD\tWORST;");
  PutChunk(in, 'S', "TALL;HAPPI;LARG;BIG;");
  return in;
}

void MorphologySeeds(Writer& w) {
  {
    std::string in = StandardLists();
    for (const char* word : {"walked", "walking", "walks", "happier", "happiest", "larger",
                             "tallest", "boxes", "churches", "flies", "cats", "went", "ridding",
                             "gave up", "goes on", "more cheerful", "less happy", "most able",
                             "rock 'n' roll", "Jack-in-the-box", "set_up", "ice cream"})
      PutChunk(in, 'W', word);
    PutChunk(in, 'H', "cat");
    w.Put("fuzz_morphology", "words", in);
  }
  {
    // Damaged lists: no leading ";", entries without TAB or ";", longer than 70 characters,
    // a NUL inside, a comparative that ends the list, an empty key and value.
    std::string in;
    PutChunk(in, 'n', "LEAF\tLEAVES;NOTAB;" + std::string(100, 'K') + "\tV;");
    PutChunk(in, 'V', "GO\tWENT;GO;GO\t;\tWENT;RUN\tRAN" + std::string(1, '\0') + ";RUN\tRUNS;");
    PutChunk(in, 'A', "GOOD\tBETTER;GOOD\tBEST;BAD\tWORSE");
    PutChunk(in, 'S', ";;TALL");
    for (const char* word : {"leaf", "go", "went", "run", "good", "bad", "tall", "notab", ""})
      PutChunk(in, 'W', word);
    PutChunk(in, 'P', Le32(0) + Le32(5) + Le32(17) + Le32(200));
    w.Put("fuzz_morphology", "damaged-lists", in);
  }
  {
    // Hostile words over the standard lists.
    std::string in = StandardLists();
    for (const std::string& word :
         {std::string(), std::string(" "), std::string("-'_ "), std::string(255, 'y'),
          std::string(256, 's'), std::string("\xE9t\xE9"), std::string("ing"),
          std::string("e"), std::string("ies"), std::string("more "), std::string("less  "),
          std::string("a\0b", 3), std::string("\x01\x02\x7F"), std::string(60, 'i') + "est"})
      PutChunk(in, 'W', word);
    w.Put("fuzz_morphology", "hostile-words", in);
  }
  w.Put("fuzz_morphology", "bare-word", "strolled");
}

// ---- fuzz_profile -------------------------------------------------------------------------

void ProfileSeeds(Writer& w) {
  const std::string shared =
      "; settings of several programs\r\n[Editor]\r\nDirectory=C:\\EDITOR\r\n\r\n"
      "[Tavimor]\r\n  directory = /old/place  \r\nOn Top=1\r\n; comment\r\n\r\n"
      "[Speller]\r\nLang=en\r\n";
  std::string in;
  PutChunk(in, 'F', shared);
  PutChunk(in, 'K', B(0) + "/new/place");
  PutChunk(in, 'K', B(4) + "-40");
  PutChunk(in, 'K', B(1) + "1");
  w.Put("fuzz_profile", "shared-file", in);

  in.clear();
  PutChunk(in, 'F', "[tavimor]\nOn Top=0");  // no line end at the end
  PutChunk(in, 'K', B(2) + "1");
  PutChunk(in, 'K', B(3) + "1");
  w.Put("fuzz_profile", "no-last-line-end", in);

  in.clear();
  PutChunk(in, 'F', "[Tavimor]\nRoots Only=\"1\"\n[Tavimor]\nRoots Only=2\n[ Tavimor ]junk\n"
                    "=3\nRoots Only\n[\n]\n\rOn Top=0x10\rShow Hints=0b101\n");
  PutChunk(in, 'K', B(1) + "0");
  PutChunk(in, 'N', "  -0x7FFFFFFF9");
  PutChunk(in, 'N', "99999999999999999999");
  w.Put("fuzz_profile", "odd-lines", in);

  w.Put("fuzz_profile", "bare-garbage", std::string("\x00\xFF[\x01]\n=\n\r\r\n[Tavimor\n", 16));
}

// ---- fuzz_window --------------------------------------------------------------------------

std::string Search(std::string_view word) { return ActText(kReplace, word) + Act(kSearch); }

void WindowSeeds(Writer& w) {
  // Browsing a word: tabs, Words items, part-of-speech buttons, a sense by click and by keys.
  w.Put("fuzz_window", "browse-cat",
        Search("cat") + Act(kPickTab, B(0)) + Act(kPickTab, B(1)) + Act(kWordsItem, B(6)) +
            Act(kWordsItem, B(12)) + Act(kPosButton, B(1)) + Act(kPosButton, B(1)) +
            Act(kPartItem, B(0)) + Act(kClickLine, B(1) + B(1)) + Act(kKey, B(2)) +
            Act(kKey, B(2)) + Act(kKey, B(1)) + Act(kWordsItem, B(7)) + Act(kKey, B(3)) +
            Act(kClickText, W16(12) + B(0)) + Act(kKey, B(0)) + Act(kFocus, B(1)) +
            Act(kKey, B(6)) + Act(kCopy));
  // Inflected words and the roots-only option, a listed word chosen, the history.
  w.Put("fuzz_window", "inflected",
        Search("walked") + Act(kPickTab, B(0)) + Act(kRootsOnly) + Act(kRootsOnly) +
            Search("happier") + Act(kWordsItem, B(11)) + Act(kRootsOnly) + Act(kListClick, B(0)) +
            Act(kCopy) + Act(kListDoubleClick, B(1)) + Act(kListEnter) + Act(kHistory, B(0)) +
            Act(kSearch) + Search("leaves") + Act(kPosButton, B(0)) + Act(kPosButton, B(1)) +
            Act(kRootsOnly));
  // Direct entries, words that are refused, a sense selection followed by a cleared field.
  w.Put("fuzz_window", "direct-and-refused",
        Search("of") + Act(kClickLine, B(1) + B(1)) + Search("amid") + Act(kListClick, B(0)) +
            Search("ing") + Search("x") + Search("cat") + Act(kClickLine, B(1) + B(1)) +
            ActText(kReplace, "c") + Act(kRootsOnly) + Act(kKey, B(3)) + Act(kFocus, B(1)) +
            Act(kKey, B(3)) + Act(kRootsOnly));
  // Hostile words from the host.
  std::string hostile;
  for (const std::string& word :
       {std::string(), std::string(1, 'a'), std::string(255, 'a'), std::string(256, 'b'),
        std::string("caf\xE9 au lait"), std::string("c\x01\x02" "at\t\r\n", 8),
        std::string(" -'_ _- "), std::string(51, 'q'), std::string(60, 'z') + "s",
        std::string("dog\0cat", 7), std::string("\xFF\xFE\x80")})
    hostile += ActText(kHostWord, word) + Act(kClickText, W16(5) + B(0));
  hostile += Act(kHostRepeat, "a" + B(0xA0) + B(0x86) + B(0x01));  // 100000 times "a"
  hostile += Act(kHostRepeat, "\xE9" + B(0xFF) + B(0x00) + B(0x00));
  w.Put("fuzz_window", "hostile-host-words", hostile);
  // Typed text: past the field's 40 characters, control characters, separators only.
  w.Put("fuzz_window", "typed",
        ActText(kType, std::string(45, 'k')) + Act(kSearch) + ActText(kReplace, "\t\x7F\x1B") +
            Act(kSearch) + ActText(kReplace, "  --  ") + Act(kSearch) +
            ActText(kType, "run") + Act(kKey, B(0)) + Act(kDragText, W16(3) + B(20)) + Act(kCopy) +
            Act(kDragText, W16(30) + B(0xF0)) + Act(kKey, B(9)));
}

}  // namespace
}  // namespace tavimor::fuzz

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR   (writes DIR/<target>/<seed>)\n", argv[0]);
    return 2;
  }
  using namespace tavimor::fuzz;
  Writer w(argv[1]);
  IndexSeeds(w);
  DataSeeds(w);
  MorphologySeeds(w);
  ProfileSeeds(w);
  WindowSeeds(w);
  return 0;
}
