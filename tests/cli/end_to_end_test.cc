// The host program as a user runs it, on a small database of its own.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "database/ranks.h"
#include "tests/support/fixture_db.h"
#include "tests/support/run_program.h"

namespace tavimor::cli {
namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

class EndToEndTest : public ::testing::Test {
 protected:
  EndToEndTest() {
    // cat: two noun senses (the first with a hypernym) and a verb sense; feline: a noun.
    fixture::FixtureDb db;
    const auto feline = db.AddRecord(0, {{"feline", "felid"}, {}, "any of various lithe-bodied mammals"});
    SenseLink hypernym;
    hypernym.Relation = kHypernym;
    hypernym.TargetOffset = feline;
    hypernym.TargetPos = 'n';
    const auto cat = db.AddRecord(0, {{"cat", "true cat"}, {hypernym}, "feline mammal"});
    const auto guy = db.AddRecord(0, {{"cat", "guy"}, {}, "an informal term for a youth or man"});
    const auto vomit = db.AddRecord(1, {{"cat", "vomit"}, {}, "eject the contents of the stomach"});
    const auto car = db.AddRecord(0, {{"car", "auto"}, {}, "a motor vehicle"});
    db.AddEntry("CAR", fixture::Senses('n', {car}));
    db.AddEntry("CAT", fixture::Senses('n', {cat, guy}) + fixture::Senses('v', {vomit}));
    db.AddEntry("FELINE", fixture::Senses('n', {feline}));
    db.WriteTo(db_.Path());
  }

  // Runs the host with args, its settings in the test's directory, its input from input (none:
  // from nowhere), its output to a file (or to the file named by out_path).
  Outcome Tavimor(std::vector<std::string> args, const std::string& input = "",
                  const std::string& program = TAVIMOR_CLI_PROGRAM, std::string out_path = "") {
    args.insert(args.begin(), program);
    const std::string in_file = work_.File("in"), err_file = work_.File("err");
    const std::string out_file = out_path.empty() ? work_.File("out") : out_path;
    fixture::WriteFileBytes(in_file, input);
    Outcome run;
    // A session of its own: the host has no controlling terminal, as under a script.
    run.status = fixture::RunProgram({.Args = std::move(args),
                                      .Env = {"TAVIMOR_WINDIR=" + settings_.Path()},
                                      .InFile = input.empty() ? "" : in_file,
                                      .OutFile = out_file,
                                      .ErrFile = err_file,
                                      .NewSession = true});
    if (out_path.empty()) run.out = fixture::ReadFileBytes(out_file);
    run.err = fixture::ReadFileBytes(err_file);
    return run;
  }

  // Runs the host with its controlling terminal a pseudo-terminal that the test plays: once the
  // host asks ("Number or word"), the test types keys. Standard output goes to a file of its own;
  // out receives it and err what the terminal showed.
  Outcome AtTerminal(std::vector<std::string> args, const std::string& keys) {
    args.insert(args.begin(), TAVIMOR_CLI_PROGRAM);
    const std::string out_file = work_.File("out");
    const std::string settings = settings_.Path();
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::setenv("TAVIMOR_WINDIR", settings.c_str(), 1);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    Outcome run;
    std::string shown;
    bool typed = false;
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) break;
      char chunk[4096];
      const ssize_t n = ::read(master, chunk, sizeof chunk);
      if (n <= 0) break;  // the host has ended
      shown.append(chunk, static_cast<std::size_t>(n));
      if (!typed && shown.find("Number or word") != std::string::npos) {
        typed = true;
        for (char c : keys) {
          // One key at a time, as typed.
          if (::write(master, &c, 1) != 1) break;
          ::usleep(2000);
        }
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ::close(master);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = fixture::ReadFileBytes(out_file);
    run.err = shown;
    return run;
  }

  std::string Db() const { return db_.Path(); }
  // A copy of the program in a directory of the test's, far from any database.
  std::string LonelyProgram() {
    const std::string copy = program_.Path() + "/bin/tavimor";
    std::filesystem::create_directories(program_.Path() + "/bin");
    std::filesystem::copy_file(TAVIMOR_CLI_PROGRAM, copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy;
  }
  std::string SettingsFile() const { return settings_.File("KPZ.INI"); }

  fixture::TempDir db_, settings_, work_, program_;
};

TEST_F(EndToEndTest, JsonShowsTheWindowAfterTheSearch) {
  const Outcome run = Tavimor({"cats", "--db", Db(), "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "{\"version\": 1, \"word\": \"cats\", \"caption\": \"Tavimor - 'cats'\", "
            "\"definition\": \"Noun: cat\\r\\n 1. feline mammal\\r\\n 2. an informal term for "
            "a youth or man\\r\\n\\r\\nVerb: cat\\r\\n 1. eject the contents of the stomach\", "
            "\"pos\": [\"noun\", \"verb\"], "
            "\"blocks\": [{\"pos\": \"noun\", \"headword\": \"cat\", \"senses\": ["
            "{\"number\": 1, \"text\": \"feline mammal\", \"words\": [\"true cats\"]}, "
            "{\"number\": 2, \"text\": \"an informal term for a youth or man\", \"words\": "
            "[\"guys\"]}]}, "
            "{\"pos\": \"verb\", \"headword\": \"cat\", \"senses\": [{\"number\": 1, \"text\": "
            "\"eject the contents of the stomach\", \"words\": [\"vomits\"]}]}], "
            "\"tabs\": [{\"name\": \"hypernyms\", \"caption\": \"&Hypernyms\"}, "
            "{\"name\": \"synonyms\", \"caption\": \"&Synonyms\"}], \"tab\": \"synonyms\", "
            "\"list\": [\"guys\", \"true cats\", \"vomits\"], "
            "\"senses\": [{\"pos\": \"noun\", \"words\": [\"true cats\"], \"gloss\": \"feline "
            "mammal\"}, {\"pos\": \"noun\", \"words\": [\"guys\"], \"gloss\": \"an informal term "
            "for a youth or man\"}, {\"pos\": \"verb\", \"words\": [\"vomits\"], \"gloss\": "
            "\"eject the contents of the stomach\"}], \"suggestions\": []}\n");
  // A refused word and a word not found: no tabs, no tab, no blocks; suggestions for the one
  // not found.
  const Outcome refused = Tavimor({"x", "--db", Db(), "--json"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("\"pos\": [], \"blocks\": [], \"tabs\": [], \"tab\": null, "
                             "\"list\": [], \"senses\": [], \"suggestions\": []}"),
            std::string::npos)
      << refused.out;
  const Outcome missing = Tavimor({"cst", "--db", Db(), "--json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("\"tabs\": [], \"tab\": null, \"list\": [], \"senses\": [], "
                             "\"suggestions\": [\"cat\"]}"),
            std::string::npos)
      << missing.out;
}

TEST_F(EndToEndTest, TextShowsTheClickedTabAndItsList) {
  const Outcome run = Tavimor({"cat", "--db", Db(), "--tab", "hypernyms"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Tavimor - 'cat'\n"
            "\n"
            "  Noun: cat\n"
            "   1. feline mammal\n"
            "   2. an informal term for a youth or man\n"
            "  \n"
            "  Verb: cat\n"
            "   1. eject the contents of the stomach\n"
            "\n"
            "Tabs: [Hypernyms]  Synonyms\n"
            "Parts of speech: Noun  Verb\n"
            "Words (2):\n"
            "  felid\n"
            "  feline\n");
}

TEST(EndToEndListTest, AListLongerThanAWritePieceIsPrintedWhole) {
  // A word with forty hyponyms of sixty letters or more: the list's lines, about 2.6 KB, go
  // out in more than one piece, and each line whole, in order, once.
  fixture::FixtureDb db;
  std::vector<SenseLink> links;
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    const std::string number = std::string(i < 10 ? "0" : "").append(std::to_string(i));
    const std::string word = "kind" + number + std::string(56 + i % 7, 'x');
    SenseLink link;
    link.Relation = kHyponym;
    link.TargetOffset = db.AddRecord(0, {{word}, {}, "a kind"});
    link.TargetPos = 'n';
    links.push_back(link);
    expected += "  " + word + "\n";
  }
  const auto tree = db.AddRecord(0, {{"tree"}, links, "a tall plant"});
  db.AddEntry("TREE", fixture::Senses('n', {tree}));
  fixture::TempDir dir, settings, work;
  db.WriteTo(dir.Path());
  const std::string out = work.File("out"), err = work.File("err");
  const int status = fixture::RunProgram(
      {.Args = {TAVIMOR_CLI_PROGRAM, "tree", "--db", dir.Path(), "--tab", "hyponyms"},
       .Env = {"TAVIMOR_WINDIR=" + settings.Path()},
       .OutFile = out,
       .ErrFile = err,
       .NewSession = true});
  EXPECT_EQ(status, 0) << fixture::ReadFileBytes(err);
  const std::string text = fixture::ReadFileBytes(out);
  const std::string head = "Words (40):\n";
  ASSERT_NE(text.find(head), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.find(head) + head.size()), expected);
}

TEST_F(EndToEndTest, ClicksFollowTheCommandLine) {
  // The verb button: only the verb's words.
  Outcome run = Tavimor({"cat", "--db", Db(), "--pos", "verb", "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"tabs\": [{\"name\": \"synonyms\", \"caption\": \"&Synonyms\"}], "
                         "\"tab\": \"synonyms\", \"list\": [\"vomit\"],"),
            std::string::npos)
      << run.out;
  // The number of the second noun sense: that sense is selected and lists its own words.
  run = Tavimor({"cat", "--db", Db(), "--sense", "noun:2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(">  2. an informal term for a youth or man\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Words (1):\n  guy\n"), std::string::npos) << run.out;
  // Clicks that the window does not offer are reported, and the window is still shown.
  const struct {
    std::vector<std::string> click;
    const char* message;
  } impossible[] = {
      {{"--pos", "adverb"}, "tavimor: --pos adverb: the window has no adverb senses"},
      {{"--tab", "antonyms"}, "tavimor: --tab antonyms: no such tab; the tabs are Hypernyms, "
                              "Synonyms"},
      {{"--sense", "verb:2"}, "tavimor: --sense verb:2: the definitions show no such sense"},
  };
  for (const auto& c : impossible) {
    std::vector<std::string> args = {"cat", "--db", Db()};
    args.insert(args.end(), c.click.begin(), c.click.end());
    run = Tavimor(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out.rfind("Tavimor - 'cat'\n", 0), 0u);
  }
}

// A form that is also a word of its own (bore, a form of bear, and to drill): its own senses
// with their words as stored, and the header names the other word as its sense spells it, in
// the text and in the JSON, whose headword stays the word itself.
TEST_F(EndToEndTest, AFormThatIsAWordOfItsOwnNamesTheOtherWord) {
  fixture::FixtureDb db;
  const auto carry = db.AddRecord(1, {{"Bear", "carry"}, {}, "move while supporting"});
  const auto drill = db.AddRecord(1, {{"bore", "drill"}, {}, "make a hole"});
  db.AddEntry("BEAR", fixture::Senses('v', {carry}));
  db.AddEntry("BORE", fixture::VerbForm("BEAR") + fixture::Senses('v', {drill}));
  fixture::TempDir dir;
  db.WriteTo(dir.Path());

  const Outcome text = Tavimor({"bore", "--db", dir.Path(), "--sense", "verb:1"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\n  Verb: bore (also a form of Bear)\n>  1. make a hole\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Words (1):\n  drill\n"), std::string::npos) << text.out;

  const Outcome json = Tavimor({"bore", "--db", dir.Path(), "--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"blocks\": [{\"pos\": \"verb\", \"headword\": \"bore\", "
                          "\"form_of\": \"Bear\", \"senses\": [{\"number\": 1, "
                          "\"text\": \"make a hole\", \"words\": [\"drill\"]}]}]"),
            std::string::npos)
      << json.out;
  // The other word itself names none.
  const Outcome bear = Tavimor({"bear", "--db", dir.Path(), "--json"});
  EXPECT_EQ(bear.out.find("form_of"), std::string::npos) << bear.out;
  EXPECT_NE(bear.out.find("\"headword\": \"Bear\", \"senses\""), std::string::npos)
      << bear.out;
}

TEST_F(EndToEndTest, RootsOnlyHoldsForThisRunAndLeavesTheSettingsAlone) {
  const std::string settings = "; other programs' settings\n[Editor]\nFont=9\n[Tavimor]\nRoots Only=0\n";
  fixture::WriteFileBytes(SettingsFile(), settings);
  Outcome inflected = Tavimor({"cats", "--db", Db(), "--json"});
  EXPECT_EQ(inflected.status, 0) << inflected.err;
  EXPECT_NE(inflected.out.find("\"guys\""), std::string::npos) << inflected.out;
  Outcome roots = Tavimor({"cats", "--db", Db(), "--json", "--roots-only"});
  EXPECT_EQ(roots.status, 0) << roots.err;
  EXPECT_NE(roots.out.find("\"list\": [\"guy\", \"true cat\", \"vomit\"],"), std::string::npos)
      << roots.out;
  EXPECT_EQ(fixture::ReadFileBytes(SettingsFile()), settings);
}

TEST_F(EndToEndTest, ExitStatusTellsFoundRefusedNotFoundAndErrors) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;  // on stderr
  } cases[] = {
      {{"feline", "--db", Db()}, 0, ""},
      {{"dog", "--db", Db()}, 1, "tavimor: 'dog' was not found"},
      {{"x", "--db", Db()}, 1, "tavimor: 'x' cannot be looked up"},
      {{"c,at", "--db", Db()}, 1, "tavimor: 'c,at' cannot be looked up"},
      {{"ing", "--db", Db()}, 1, "tavimor: 'ing' cannot be looked up"},
      {{}, 2, "tavimor: no word to look up"},
      {{"cat", "--pos", "noun-ish", "--db", Db()}, 2, "tavimor: --pos takes"},
      {{"cat", "--db", Db() + "/nowhere"}, 2, "tavimor: cannot open the database: "},
  };
  for (const auto& c : cases) {
    const Outcome run = Tavimor(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  const Outcome help = Tavimor({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tavimor WORD [OPTIONS]\n", 0), 0u);
}

TEST_F(EndToEndTest, WithoutADatabaseAndWithoutATerminalTheErrorFormCancels) {
  // The program in a place of its own, with no database beside it or in ../share/tavimor
  // (the build tree has one there).
  fixture::WriteFileBytes(SettingsFile(), "[Tavimor]\nDirectory=" + Db() + "/gone\n");
  const Outcome run = Tavimor({"cat"}, "", LonelyProgram());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Error opening Tavimor\n  Tavimor couldn't find its database files.\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("no terminal to ask for the database directory"), std::string::npos);
  EXPECT_NE(run.err.find("tavimor: start-up cancelled"), std::string::npos);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(fixture::ReadFileBytes(SettingsFile()).find("Directory=" + Db() + "/gone"),
            std::string::npos);
}


TEST_F(EndToEndTest, AWordNotFoundGetsSuggestionsInItsInflection) {
  const struct {
    const char* word;
    const char* suggestions;  // the line on stderr
  } cases[] = {
      {"cst", "Did you mean: cat?\n"},
      {"cax", "Did you mean: car, cat?\n"},  // equally near: in key order without ranks
      {"cets", "Did you mean: cats?\n"},  // the typed plural kept
      {"felline", "Did you mean: feline?\n"},
      {"zzzzzz", ""},
  };
  for (const auto& c : cases) {
    const Outcome run = Tavimor({c.word, "--db", Db()});
    EXPECT_EQ(run.status, 1) << c.word;
    EXPECT_EQ(run.err, std::string("tavimor: '") + c.word + "' was not found\n" + c.suggestions);
  }
  // Ranks put the common word first, from the records the builder writes or from the text
  // file of an older database; a rank file of another version is ignored.
  RankFileEncoder ranks;
  ranks.Add("CAR", 5);
  ranks.Add("CAT", 90);
  ranks.Add("FELINE", 0);
  fixture::WriteFileBytes(db_.File("TAVIMOR.RNK"), ranks.Bytes());
  EXPECT_EQ(Tavimor({"cax", "--db", Db()}).err,
            "tavimor: 'cax' was not found\nDid you mean: cat, car?\n");
  fixture::WriteFileBytes(db_.File("TAVIMOR.RNK"), "TAVIMOR RANKS 1\nCAR\t5\nCAT\t90\nFELINE\n");
  EXPECT_EQ(Tavimor({"cax", "--db", Db()}).err,
            "tavimor: 'cax' was not found\nDid you mean: cat, car?\n");
  // A damaged rank file costs the suggestions, not the answer.
  std::string damaged = ranks.Bytes();
  RankRecords records;
  ASSERT_TRUE(RankFileBody(damaged, records));
  damaged[records.HeadOffset(1)] = 7;  // CAT keeps seven characters of CAR
  fixture::WriteFileBytes(db_.File("TAVIMOR.RNK"), damaged);
  const Outcome run = Tavimor({"cax", "--db", Db()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tavimor: no suggestions: The rank file " + db_.File("TAVIMOR.RNK") +
                         " is damaged at byte " + std::to_string(records.HeadOffset(1)) +
                         "\ntavimor: 'cax' was not found\n");
  fixture::WriteFileBytes(db_.File("TAVIMOR.RNK"), "TAVIMOR RANKS 9\nCAT\t90\n");
  EXPECT_EQ(Tavimor({"cax", "--db", Db()}).err,
            "tavimor: 'cax' was not found\nDid you mean: car, cat?\n");
}

TEST_F(EndToEndTest, BatchAnswersEveryLineInOneProcess) {
  const Outcome json = Tavimor({"--json", "--db", Db(), "-", "--tab", "hypernyms"},
                               "cat\n\nfeline\ncst\r\n");
  EXPECT_EQ(json.status, 1);  // one word refused, one not found
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < json.out.size();) {
    const std::size_t lf = json.out.find('\n', at);
    lines.push_back(json.out.substr(at, lf - at));
    at = lf + 1;
  }
  ASSERT_EQ(lines.size(), 4u) << json.out;
  EXPECT_NE(lines[0].find("\"word\": \"cat\""), std::string::npos);
  EXPECT_NE(lines[0].find("\"tab\": \"hypernyms\", \"list\": [\"felid\", \"feline\"]"),
            std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"word\": \"\""), std::string::npos);
  EXPECT_NE(lines[2].find("\"word\": \"feline\""), std::string::npos);
  EXPECT_NE(lines[3].find("\"suggestions\": [\"cat\"]"), std::string::npos) << lines[3];
  // feline has no hypernyms tab: the click fails for that word alone.
  EXPECT_NE(json.err.find("tavimor: --tab hypernyms: no such tab; the tabs are Synonyms"),
            std::string::npos) << json.err;

  // Each answer of a batch is what a run of its own prints, whatever came before it.
  const std::vector<std::string> words = {"cat", "cats", "feline", "x", "cst", "cat"};
  for (const std::vector<std::string>& clicks :
       {std::vector<std::string>{"--pos", "verb"}, {"--sense", "noun:2", "--tab", "synonyms"},
        {"--roots-only", "--tab", "hypernyms"}}) {
    std::string input, expected;
    for (const std::string& w : words) {
      input += w + "\n";
      std::vector<std::string> args = {w, "--json", "--db", Db()};
      args.insert(args.end(), clicks.begin(), clicks.end());
      expected += Tavimor(args).out;
    }
    std::vector<std::string> args = {"--json", "--db", Db(), "-"};
    args.insert(args.end(), clicks.begin(), clicks.end());
    EXPECT_EQ(Tavimor(args, input).out, expected) << clicks[0];
  }

  const Outcome text = Tavimor({"--db", Db(), "-"}, "feline\ncat");
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Words (1):\n  felid\n\nTavimor - 'cat'\n"), std::string::npos)
      << text.out;
}

TEST_F(EndToEndTest, VersionNamesTheDatabaseARunWouldUse) {
  Outcome run = Tavimor({"--version", "--db", Db()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string("tavimor ") + TAVIMOR_VERSION + "\ndatabase: " + Db() + "\n");
  // An installed program: its database in PREFIX/share/tavimor, found without settings.
  const std::string program = LonelyProgram();
  run = Tavimor({"--version"}, "", program);
  EXPECT_EQ(run.out, std::string("tavimor ") + TAVIMOR_VERSION + "\ndatabase: none found\n");
  const std::string installed = program_.Path() + "/share/tavimor";
  std::filesystem::create_directories(installed);
  for (const char* file : {"TAVIMOR.IDX", "TAVIMOR.DAT"}) {
    std::filesystem::copy_file(db_.File(file), installed + "/" + file);
  }
  run = Tavimor({"--version"}, "", program);
  EXPECT_EQ(run.out, std::string("tavimor ") + TAVIMOR_VERSION + "\ndatabase: " + installed + "\n");
  run = Tavimor({"feline"}, "", program);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));  // nothing stored
}

TEST_F(EndToEndTest, OutputThatCannotBeWrittenAndSensesPastTheEndAreRefused) {
  const Outcome full = Tavimor({"cat", "--db", Db()}, "", TAVIMOR_CLI_PROGRAM, "/dev/full");
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err, "tavimor: cannot write the output: No space left on device\n");
  const Outcome batch = Tavimor({"--json", "--db", Db(), "-"}, std::string(3000, 'c') + "\ncat\n",
                                TAVIMOR_CLI_PROGRAM, "/dev/full");
  EXPECT_EQ(batch.status, 2);
  EXPECT_NE(batch.err.find("tavimor: cannot write the output: No space left on device\n"),
            std::string::npos);
  // A sense past the block's end, whatever the number's size, is one refused click.
  for (const char* sense : {"noun:3", "noun:9999", "noun:100000", "noun:99999999999999999999"}) {
    const Outcome run = Tavimor({"cat", "--db", Db(), "--sense", sense});
    EXPECT_EQ(run.status, 1) << sense;
    EXPECT_EQ(run.err, std::string("tavimor: --sense ") + sense +
                           ": the definitions show no such sense\n");
  }
}


TEST_F(EndToEndTest, PickOffersTheWordsAtTheTerminalAndPrintsTheOneChosen) {
  const struct {
    std::vector<std::string> args;
    const char* keys;
    int status;
    const char* out;
  } cases[] = {
      {{"--pick", "cat"}, "3\r", 0, "vomit\n"},
      {{"--pick", "cats"}, "1\r", 0, "guys\n"},                 // in the typed inflection
      {{"--pick", "cat", "--tab", "hypernyms"}, "2\r", 0, "feline\n"},
      {{"--pick", "cst"}, "1\r", 0, "cat\n"},                   // the suggestions
      {{"--pick", "cat"}, "kitty\r", 0, "kitty\n"},             // a word of one's own
      {{"--pick", "cat"}, "ki\x7f\x7f" "guy\r", 0, "guy\n"},    // Backspace erases
      {{"--pick", "cat"}, "7\r2\r", 0, "true cat\n"},           // no such number: asked again
      {{"--pick", "cat"}, "\x1b", 1, ""},                       // Escape
      {{"--pick", "cat"}, "\r", 1, ""},                         // an empty answer
      {{"--pick", "cat"}, "\x04", 1, ""},                       // end of input
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--db", Db()});
    const Outcome run = AtTerminal(args, c.keys);
    EXPECT_EQ(run.status, c.status) << args[1] << " " << c.keys << "\n" << run.err;
    EXPECT_EQ(run.out, c.out) << args[1] << " " << c.keys;
  }
  // What the terminal shows: the numbered words under the tab's name.
  const Outcome shown = AtTerminal({"--pick", "cat", "--db", Db()}, "\r");
  EXPECT_NE(shown.err.find("Synonyms of 'cat':\r\n  1  guy\r\n  2  true cat\r\n  3  vomit\r\n"),
            std::string::npos)
      << shown.err;
  // Without a terminal (a session of its own has none) nothing can be offered.
  const Outcome alone = Tavimor({"--pick", "cat", "--db", Db()});
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.out, "");
  EXPECT_NE(alone.err.find("tavimor: --pick needs a terminal (/dev/tty)"), std::string::npos);
}

}  // namespace
}  // namespace tavimor::cli
