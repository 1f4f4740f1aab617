// The host program as a user runs it, on a small database of its own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixture_db.h"

extern char** environ;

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
    db.AddEntry("CAT", fixture::Senses('n', {cat, guy}) + fixture::Senses('v', {vomit}));
    db.AddEntry("FELINE", fixture::Senses('n', {feline}));
    db.WriteTo(db_.Path());
  }

  // Runs the host with args, its settings in the test's directory, its input from nowhere.
  Outcome Tavimor(std::vector<std::string> args) {
    args.insert(args.begin(), TAVIMOR_CLI_PROGRAM);
    const std::string out_file = work_.File("out"), err_file = work_.File("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::string(*e).rfind("TAVIMOR_WINDIR=", 0) != 0) env.push_back(*e);
    }
    env.push_back("TAVIMOR_WINDIR=" + settings_.Path());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    Outcome run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = fixture::ReadFileBytes(out_file);
    run.err = fixture::ReadFileBytes(err_file);
    return run;
  }

  std::string Db() const { return db_.Path(); }
  std::string SettingsFile() const { return settings_.File("KPZ.INI"); }

  fixture::TempDir db_, settings_, work_;
};

TEST_F(EndToEndTest, JsonShowsTheWindowAfterTheSearch) {
  const Outcome run = Tavimor({"cat", "--db", Db(), "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "{\n"
            "  \"caption\": \"Tavimor - 'cat'\",\n"
            "  \"definition\": \"Noun: cat\\r\\n 1. feline mammal\\r\\n 2. an informal term for "
            "a youth or man\\r\\n\\r\\nVerb: cat\\r\\n 1. eject the contents of the stomach\",\n"
            "  \"tabs\": [\"&Hypernyms\", \"&Synonyms\"],\n"
            "  \"tab\": \"&Synonyms\",\n"
            "  \"list\": [\"guy\", \"true cat\", \"vomit\"],\n"
            "  \"pos\": [\"NounButton\", \"VerbButton\"],\n"
            "  \"senses\": [\n"
            "    {\"pos\": \"noun\", \"words\": [\"true cat\"], \"gloss\": \"feline mammal\"},\n"
            "    {\"pos\": \"noun\", \"words\": [\"guy\"], \"gloss\": \"an informal term for a "
            "youth or man\"},\n"
            "    {\"pos\": \"verb\", \"words\": [\"vomit\"], \"gloss\": \"eject the contents of "
            "the stomach\"}\n"
            "  ]\n"
            "}\n");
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

TEST_F(EndToEndTest, ClicksFollowTheCommandLine) {
  // The verb button: only the verb's words.
  Outcome run = Tavimor({"cat", "--db", Db(), "--pos", "verb", "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"list\": [\"vomit\"],"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"tabs\": [\"&Synonyms\"],"), std::string::npos) << run.out;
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
  fixture::WriteFileBytes(SettingsFile(), "[Tavimor]\nDirectory=" + Db() + "/gone\n");
  const Outcome run = Tavimor({"cat"});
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

}  // namespace
}  // namespace tavimor::cli
