/*
 * Builds a small database on disk once per test program and gives each test a headless platform,
 * reset library state and helpers that drive a window. Fixture writes the files on its first call,
 * and SetUp hands their directory to UseDatabase, so tests share the files but not the platform or
 * settings. The helpers then act on windows that NewWindow creates and the test object owns.
 * TearDown takes everything down in an order that keeps the platform and index alive until the
 * windows are gone.
 */
#include "tests/window/window_env.h"

#include <cstdlib>

#include "library/state.h"
#include "ui/platform.h"
#include "ui/text.h"

namespace tavimor::window_test {

namespace {

using fixture::Record;

SenseLink Link(RelationCode relation, std::uint32_t target, char target_pos,
               std::uint8_t source_word = 0, std::uint8_t target_word = 0) {
  return SenseLink{relation, target, target_pos, source_word, target_word};
}

// A link needs the value AddRecord returned for its target, so targets are added before the
// records that point to them. The section numbers 0, 1 and 2 given to AddRecord must agree with
// the letters n, v and a given to Senses and Link.
void BuildFixture(const std::string& directory) {
  fixture::FixtureDb db;

  // ---- cat ----
  const auto feline = db.AddRecord(
      0, {{"feline", "felid"}, {}, "any of various lithe-bodied roundheaded fissiped mammals"});
  const auto kitten = db.AddRecord(0, {{"kitten", "kitty"}, {}, "young domestic cat"});
  const auto man = db.AddRecord(0, {{"man", "adult male"}, {}, "an adult person who is male"});
  const auto tails = db.AddRecord(0, {{"tails"}, {}, "the reverse side of a coin"});
  const auto cat0 = db.AddRecord(
      0, {{"cat", "true cat"},
          {Link(kHypernym, feline, 'n'), Link(kHyponym, kitten, 'n')},
          "feline mammal usually having thick soft fur and no ability to roar: domestic cats; "
          "wildcats"});
  // The gloss starts with "1990s", which would run into the sense number as " 2. 1990s slang".
  // CatText therefore expects the hypernym's "adult male, " in between. The searched word is also
  // not the first word here.
  const auto cat1 = db.AddRecord(0, {{"guy", "cat", "hombre", "bozo"},
                                     {Link(kHypernym, man, 'n')},
                                     "1990s slang for a youth or man"});
  const auto cat2 = db.AddRecord(0, {{"cat", "computerized tomography", "scan"}, {}, ""});
  const auto cat3 = db.AddRecord(0, {{"cat"}, {Link(kHypernym, feline, 'n', 0, 2)}, ""});
  // With no gloss, link or other word this sense yields no line, and it takes no number either:
  // cat5, the sixth sense, is expected as " 5. ".
  const auto cat4 = db.AddRecord(0, {{"cat"}, {}, ""});
  // Source word 2 ties the link to "cat-o'-nine-tails", not to the searched "cat".
  const auto cat5 = db.AddRecord(0, {{"cat", "cat-o'-nine-tails"},
                                     {Link(kDerived, tails, 'n', 2, 0)},
                                     "a whip with nine knotted cords"});
  const auto eject = db.AddRecord(1, {{"eject", "expel"}, {}, "put out or expel from a place"});
  const auto retch = db.AddRecord(1, {{"retch"}, {}, "make an unsuccessful effort to vomit"});
  const auto vcat0 = db.AddRecord(1, {{"cat", "vomit", "puke"},
                                      {Link(kHypernym, eject, 'v'), Link(kEntails, retch, 'v')},
                                      "eject the contents of the stomach through the mouth"});
  const auto vcat1 = db.AddRecord(1, {{"cat"}, {}, "beat with a cat-o'-nine-tails"});
  // The order in each list is the order of the displayed senses, and the noun block comes before
  // the verb block.
  db.AddEntry("CAT", fixture::Senses('n', {cat0, cat1, cat2, cat3, cat4, cat5}) +
                         fixture::Senses('v', {vcat0, vcat1}));
  db.AddIrregular(IrregularList::Noun, "MAN", "MEN");

  // ---- happy ----
  const auto cheerful = db.AddRecord(2, {{"cheerful"}, {}, "being full of or promoting cheer"});
  const auto unhappy = db.AddRecord(2, {{"unhappy"}, {}, "experiencing or marked by sorrow"});
  // The record cheerful is the target of two links, so the same word turns up under two relations.
  const auto happy = db.AddRecord(2, {{"happy", "glad"},
                                      {Link(kSimilar, cheerful, 'a'), Link(kAntonym, unhappy, 'a'),
                                       Link(kSeeAlso, cheerful, 'a')},
                                      "enjoying or showing or marked by joy or pleasure"});
  db.AddEntry("HAPPY", fixture::Senses('a', {happy}));
  db.AddEntry("HAPPIER", fixture::Compared("HAPPY"));

  // ---- direct entries ----
  db.AddEntry("OF", fixture::Direct("pbelonging to;from;about"));
  // The first character is the class letter and not part of the text: "PAmid" is P followed by
  // "Amid".
  db.AddEntry("AMID", fixture::Direct("PAmid;in the middle of;among"));
  db.AddEntry("HMM", fixture::Direct("Xhmm;a sound of thinking"));
  db.AddEntry("SHUSH", fixture::Direct("vquiet;hush"));

  // ---- line: twelve senses ----
  std::vector<std::uint32_t> line_senses;
  // The added words run from "stranda" to "strandl", so each sense has a synonym of its own, and
  // senses 10 to 12 have two-digit numbers.
  for (int k = 0; k < 12; ++k) {
    line_senses.push_back(
        db.AddRecord(0, {{"line", std::string("strand") + static_cast<char>('a' + k)},
                         {},
                         "sense number " + std::to_string(k + 1) + " of line"}));
  }
  db.AddEntry("LINE", fixture::Senses('n', line_senses));

  // ---- long: 101 senses of 120 characters each ----
  std::vector<std::uint32_t> long_senses;
  for (int k = 0; k < 101; ++k) {
    std::string gloss = "meaning " + std::to_string(k + 1) + " ";
    while (gloss.size() < 120) gloss += "and so on ";
    // Trims the overshoot, which depends on the digits in the number. Sense 1 reaches exactly 120
    // characters, sense 10 reaches 121 and sense 101 reaches 122. The glosses alone then total 101
    // * 120 = 12,120 characters.
    gloss.resize(120);
    long_senses.push_back(db.AddRecord(0, {{"long"}, {}, gloss}));
  }
  db.AddEntry("LONG", fixture::Senses('n', long_senses));

  // ---- 500 and 501 synonyms ----
  std::vector<std::uint32_t> many;
  for (int r = 0; r < 5; ++r) {
    std::vector<std::string> words;
    for (int w = 0; w < 100; ++w) {
      // Numbers run on across the records, so no word repeats: r = 3 and w = 7 give 307, spelled
      // "w307". The last word is "w499".
      const int n = r * 100 + w;
      words.push_back(std::string("w").append(1, static_cast<char>('0' + n / 100))
                          .append(1, static_cast<char>('0' + n / 10 % 10))
                          .append(1, static_cast<char>('0' + n % 10)));
    }
    many.push_back(db.AddRecord(0, {words, {}, "one of many"}));
  }
  db.AddEntry("FIVEHUNDRED", fixture::Senses('n', many));
  // Must follow the FIVEHUNDRED entry, which is built from the five records held until now.
  // Counting starts at w000, so w500 is the 501st word.
  many.push_back(db.AddRecord(0, {{"w500"}, {}, "one more"}));
  db.AddEntry("FIVEHUNDREDONE", fixture::Senses('n', many));

  // ---- data faults ----
  const auto broken =
      db.AddRecord(0, {{"broken", "smashed"}, {Link(kHypernym, man, 'n', 0, 7)}, "in pieces"});
  db.AddEntry("BROKEN", fixture::Senses('n', {broken}));
  // Unlike broken, this sense has no gloss and no second word, so its label depends on the link
  // with the word number out of range.
  const auto shattered = db.AddRecord(0, {{"shattered"}, {Link(kHypernym, man, 'n', 0, 9)}, ""});
  db.AddEntry("SHATTERED", fixture::Senses('n', {shattered}));

  // ---- grammar: a gloss that names another header ----
  const auto grammar0 =
      db.AddRecord(0, {{"grammar"}, {}, "the word classes, as in Adverb: slowly"});
  const auto grammar1 = db.AddRecord(0, {{"grammar", "grammar book"}, {}, "a book on grammar"});
  db.AddEntry("GRAMMAR", fixture::Senses('n', {grammar0, grammar1}));

  // ---- glance: a verb sense labelled by a hypernym in the noun section ----
  const auto glance = db.AddRecord(1, {{"glance"}, {Link(kHypernym, man, 'n')}, ""});
  db.AddEntry("GLANCE", fixture::Senses('v', {glance}));

  // ---- grin: synonyms only as a noun; a verb sense without words of its own ----
  const auto smile = db.AddRecord(1, {{"smile"}, {}, "change one's facial expression"});
  // Added before the noun because the noun's Derived link needs its number. The entry below still
  // lists the noun first.
  const auto vgrin = db.AddRecord(1, {{"grin"}, {Link(kHypernym, smile, 'v')}, "draw back the lips"});
  const auto ngrin = db.AddRecord(
      0, {{"grin", "smirk"}, {Link(kDerived, vgrin, 'v', 1, 1)}, "a broad smile"});
  db.AddEntry("GRIN", fixture::Senses('n', {ngrin}) + fixture::Senses('v', {vgrin}));

  // ---- rook: the senses spell the searched word differently, one of them twice ----
  const auto rook0 = db.AddRecord(0, {{"rook", "castle"}, {}, "a chessman"});
  const auto rook1 = db.AddRecord(0, {{"chess piece", "Rook"}, {}, "a piece of chess"});
  const auto rook2 = db.AddRecord(0, {{"rook", "Rook"}, {}, "a crow"});
  db.AddEntry("ROOK", fixture::Senses('n', {rook0, rook1, rook2}));

  // ---- falcon: senses of many words, the searched one among them, last, or alone ----
  const auto falcon0 = db.AddRecord(
      0, {{"hawk", "tercel", "falcon", "peregrine", "merlin", "hobby", "saker", "lanner", "kestrel"},
          {},
          "a bird of prey"});
  // "gyrfalcon" and "falconet" contain the searched word without being it; only the last word,
  // "Falcon", matches, and only when case is ignored.
  const auto falcon1 = db.AddRecord(
      0, {{"hunter", "raptor", "gyrfalcon", "sparrowhawk", "kite", "falconet", "Falcon"},
          {},
          "a bird hunted with"});
  const auto falcon2 = db.AddRecord(0, {{"falcon"}, {}, "a light cannon"});
  db.AddEntry("FALCON", fixture::Senses('n', {falcon0, falcon1, falcon2}));

  db.WriteTo(directory);
}

}  // namespace

// Both statics are set up on the first call, and later calls return the same files. The directory
// is shared by the tests of the program, so a test that needs other contents should pass its own
// directory to UseDatabase.
const FixtureFiles& Fixture() {
  static fixture::TempDir dir;  // removed when the test program ends
  static const FixtureFiles files = [] {
    BuildFixture(dir.Path());
    return FixtureFiles{dir.Path()};
  }();
  return files;
}

std::string Join(const std::vector<std::string>& lines) { return ui::Join(lines, "\r\n"); }

std::string CatText() {
  return Join({
      "Noun: cat",
      " 1. feline mammal usually having thick soft fur and no ability to roar: domestic cats; "
      "wildcats",
      " 2. adult male, 1990s slang for a youth or man",
      " 3. computerized tomography",
      " 4. felid",
      " 5. a whip with nine knotted cords",
      "",
      "Verb: cat",
      " 1. eject the contents of the stomach through the mouth",
      " 2. beat with a cat-o'-nine-tails",
  });
}

void WindowTest::SetUp() {
  settings_dir_ = std::make_unique<fixture::TempDir>();
  ::setenv("TAVIMOR_WINDIR", settings_dir_->Path().c_str(), 1);
  platform_ = std::make_unique<ui::headless::HeadlessPlatform>();
  ui::SetPlatform(platform_.get());
  // This state outlives a single test, so values that an earlier test changed are put back here.
  LibraryState& lib = Library();
  lib.RootsOnly = 0;
  lib.ShowHintsSetting = 0;
  lib.OnTop = 0;
  lib.StartPosX = 0;
  lib.StartPosY = 0;
  lib.HostWindow = 0;
  UseDatabase(Fixture().Directory);
}

// Index and data path change together because index entries refer to records in that data file. A
// derived fixture may call this after SetUp to switch databases, before it searches.
void WindowTest::UseDatabase(const std::string& directory) {
  LibraryState& lib = Library();
  lib.TheIndex = fixture::LoadIndex(directory);
  lib.DataFilePath = directory + kPathSeparator + kDataFileName;
  lib.HelpFilePath = directory + kPathSeparator + kHelpFileName;
}

// Windows go first, while the platform and index they use still exist, and messages left in the
// queue are then processed. The global platform pointer is cleared before the platform is
// destroyed, so it never points to a dead object.
void WindowTest::TearDown() {
  windows_.clear();
  platform_->ProcessMessages();
  Library().TheIndex.reset();
  ui::SetPlatform(nullptr);
  platform_.reset();
  ::unsetenv("TAVIMOR_WINDIR");
  settings_dir_.reset();
}

// The vector holds pointers, so a returned reference stays valid when more windows are added,
// until TearDown.
TDictBox& WindowTest::NewWindow() {
  windows_.push_back(std::make_unique<TDictBox>());
  return *windows_.back();
}

bool WindowTest::Search(TDictBox& box, std::string_view word) {
  ui::headless::ReplaceText(*box.KeyWord, word);
  // Checked after the text is replaced, so the button's state is the one that belongs to the new
  // word.
  if (!box.SearchButton->Enabled()) return false;
  return ui::headless::ClickButton(*box.SearchButton);
}

// Returns the first match from the top, so " 1. " in the text of cat finds the noun sense, not the
// verb's. A line shorter than the prefix does not match.
int WindowTest::LineOf(TDictBox& box, std::string_view prefix) {
  for (int i = 0; i < box.DefBox->LineCount(); ++i) {
    if (box.DefBox->Line(i).compare(0, prefix.size(), prefix) == 0) return i;
  }
  return -1;
}

bool WindowTest::ClickLine(TDictBox& box, std::string_view prefix, int column) {
  const int line = LineOf(box, prefix);
  if (line < 0) return false;
  return ui::headless::ClickMemoAtLine(*box.DefBox, line, column);
}

const std::vector<ui::headless::MessageBoxRecord>& WindowTest::MessageBoxes() const {
  return platform_->MessageBoxes();
}

std::string WindowTest::Setting(const std::string& key) {
  return platform_->GetProfileString(kSettingsSection, key, "", 256, kSettingsFile);
}

// Gives an empty string when no tab is selected or the index is past the end. With three tabs, 0
// to 2 give a name while -1 and 3 give none.
std::string WindowTest::SelectedTab(const ui::TabControl& tabs) {
  const int index = tabs.TabIndex();
  const std::vector<std::string> all = tabs.Tabs();
  return index < 0 || index >= static_cast<int>(all.size()) ? std::string()
                                                            : all[static_cast<std::size_t>(index)];
}

std::vector<std::string> WindowTest::VisibleWordsItems(TDictBox& box) {
  std::vector<std::string> names;
  // The bound is inclusive, as the synonyms view is itself one of the items.
  for (int v = 0; v <= kSynonymsViewNumber; ++v) {
    if (box.ViewMenu->Item(v).Visible()) names.push_back(box.ViewMenu->Item(v).Name());
  }
  return names;
}

}  // namespace tavimor::window_test
