/*
 * Checks how a command line becomes options: ParseOptions takes the arguments and either returns
 * the options or returns nothing and puts a message in error. The first test reads the fields of
 * accepted lines, where clicks of different kinds share one list in the order typed. The second
 * pairs each refused line with its exact message, so a new wording in the parser must be changed
 * here too.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavimor::cli {
namespace {

using Args = std::vector<std::string>;

TEST(OptionsTest, ParsesTheWordAndTheClicksInOrder) {
  std::string error;
  const auto options =
      ParseOptions({"ice", "cream", "--tab", "Hypernyms", "--pos=VERB", "--sense", "adverb:12",
                    "--json", "--roots-only", "--db", "/data/db"},
                   error);
  // An ASSERT, because the lines below dereference the result and must not run without one.
  ASSERT_TRUE(options) << error;
  // Separate arguments are joined with one blank, so ice and cream make one entry to look up.
  EXPECT_EQ(options->Word, "ice cream");
  ASSERT_EQ(options->Clicks.size(), 3u);
  EXPECT_EQ(options->Clicks[0].What, Click::kTab);
  EXPECT_EQ(options->Clicks[0].TabName, "Hypernyms");
  EXPECT_EQ(options->Clicks[1].What, Click::kPos);
  // Pos counts from 0 in the order noun, verb, adjective, adverb: VERB, in capitals here, gives 1,
  // and adverb below gives 3.
  EXPECT_EQ(options->Clicks[1].Pos, 1);
  EXPECT_EQ(options->Clicks[2].What, Click::kSense);
  EXPECT_EQ(options->Clicks[2].Pos, 3);
  // Unlike Pos, the sense number is kept as typed, counting from 1.
  EXPECT_EQ(options->Clicks[2].Sense, 12);
  EXPECT_TRUE(options->Json);
  EXPECT_TRUE(options->RootsOnly);
  EXPECT_EQ(options->DatabaseDirectory, "/data/db");

  // After "--" everything is the word, even what looks like an option.
  const auto dashed = ParseOptions({"--", "--json"}, error);
  ASSERT_TRUE(dashed);
  EXPECT_EQ(dashed->Word, "--json");
  EXPECT_FALSE(dashed->Json);
  const auto help = ParseOptions({"--help"}, error);
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->Help);
  const auto version = ParseOptions({"--version"}, error);
  ASSERT_TRUE(version);
  EXPECT_TRUE(version->Version);

  // "-" alone: the words come from standard input; "--" makes it a word again.
  const auto batch = ParseOptions({"--json", "-", "--tab", "antonyms"}, error);
  ASSERT_TRUE(batch) << error;
  EXPECT_TRUE(batch->Batch);
  EXPECT_EQ(batch->Word, "");
  // An option after the - is still parsed as an option, so the tab click is kept.
  EXPECT_EQ(batch->Clicks.size(), 1u);
  const auto word_dash = ParseOptions({"--", "-"}, error);
  ASSERT_TRUE(word_dash);
  EXPECT_FALSE(word_dash->Batch);
  EXPECT_EQ(word_dash->Word, "-");

  // A sense number of any size parses; numbers beyond int stay the largest one.
  const auto far = ParseOptions({"cat", "--sense", "noun:99999999999999999999", "--pick"}, error);
  ASSERT_TRUE(far) << error;
  // The value is held at the largest 32-bit int instead of wrapping round or being refused.
  EXPECT_EQ(far->Clicks[0].Sense, 2147483647);
  EXPECT_TRUE(far->Pick);
}

TEST(OptionsTest, RejectsWhatIsNotAValidCommandLine) {
  const struct {
    Args args;
    const char* message;
  } cases[] = {
      {{}, "no word to look up"},
      {{"--json"}, "no word to look up"},
      {{"cat", "--bogus"}, "unknown option --bogus"},
      {{"cat", "--pos"}, "option --pos needs a value"},
      {{"cat", "--pos", "pronoun"}, "--pos takes noun, verb, adjective or adverb, not 'pronoun'"},
      {{"cat", "--sense", "verb"}, "--sense takes POS:N, such as noun:1 or verb:2, not 'verb'"},
      {{"cat", "--sense", "verb:0"}, "--sense takes POS:N, such as noun:1 or verb:2, not 'verb:0'"},
      {{"cat", "--sense", "verb:x1"},
       "--sense takes POS:N, such as noun:1 or verb:2, not 'verb:x1'"},
      {{"cat", "--sense", "thing:1"},
       "--sense takes POS:N, such as noun:1 or verb:2, not 'thing:1'"},
      {{"cat", "--db", ""}, "option --db needs a directory"},
      {{"cat", "--tab="}, "option --tab needs a tab name"},
      {{"cat", "--json=yes"}, "option --json takes no value"},
      {{"cat", "-"}, "words come either from standard input (-) or from the command line, not "
                     "both"},
      {{"--pick", "-"}, "--pick takes one word, not the words of standard input"},
      {{"cat", "--sense", "noun:-1"}, "--sense takes POS:N, such as noun:1 or verb:2, not "
                                      "'noun:-1'"},
  };
  for (const auto& c : cases) {
    // A new string for each case, so that a message left by the case before cannot match.
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, error));
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
}  // namespace tavimor::cli
