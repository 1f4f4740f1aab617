// Suggestions on the database built from WordNet, through the host as a script uses it: a list
// of common misspellings in one batch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fixture_db.h"
#include "tests/support/run_program.h"

namespace tavimor::cli {
namespace {

// The strings of the JSON array after "key": in one line of the host's output (the host writes
// plain ASCII words there).
std::vector<std::string> ArrayOf(const std::string& line, const std::string& key) {
  std::vector<std::string> items;
  std::size_t at = line.find("\"" + key + "\": [");
  if (at == std::string::npos) return items;
  at = line.find('[', at) + 1;
  while (at < line.size() && line[at] != ']') {
    if (line[at] == '"') {
      const std::size_t end = line.find('"', at + 1);
      items.push_back(line.substr(at + 1, end - at - 1));
      at = end + 1;
    } else {
      ++at;
    }
  }
  return items;
}

bool Found(const std::string& line) {
  return line.find("\"definition\": \"\"") == std::string::npos;
}

TEST(SuggestionsTest, CommonMisspellingsGetTheWordMeantAmongTheFirstThree) {
  const std::string db = TAVIMOR_SHARE_DB;
  if (!std::filesystem::exists(db + "/TAVIMOR.RNK")) GTEST_SKIP() << "no database in " << db;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::ifstream list(TAVIMOR_MISSPELLINGS);
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string typed, meant;
    fields >> typed >> meant;
    pairs.emplace_back(typed, meant);
  }
  ASSERT_GT(pairs.size(), 150u);

  // The misspellings and the words meant, in one batch.
  fixture::TempDir work;
  std::string input;
  for (const auto& [typed, meant] : pairs) input += typed + "\n" + meant + "\n";
  fixture::WriteFileBytes(work.File("in"), input);
  // The host's settings in the test's directory, and nothing else of the test's environment.
  ASSERT_GE(fixture::RunProgram({.Args = {TAVIMOR_CLI_PROGRAM, "--json", "--db", db, "-"},
                                 .Env = {"TAVIMOR_WINDIR=" + work.Path()},
                                 .InheritEnvironment = false,
                                 .InFile = work.File("in"),
                                 .OutFile = work.File("out"),
                                 .ErrFile = "/dev/null"}),
            0);

  std::istringstream out(fixture::ReadFileBytes(work.File("out")));
  std::size_t first_three = 0;
  std::string misses;
  for (const auto& [typed, meant] : pairs) {
    std::string typed_line, meant_line;
    ASSERT_TRUE(std::getline(out, typed_line) && std::getline(out, meant_line)) << typed;
    // The list is sound: the misspelling is not found, the word meant is.
    EXPECT_TRUE(Found(meant_line)) << meant << " is not found";
    EXPECT_FALSE(Found(typed_line)) << typed << " is found";
    const std::vector<std::string> suggestions = ArrayOf(typed_line, "suggestions");
    bool hit = false;
    for (std::size_t i = 0; i < suggestions.size() && i < 3; ++i) hit = hit || suggestions[i] == meant;
    if (hit) {
      ++first_three;
    } else {
      misses += " " + typed + " (" + meant + ")";
    }
  }
  const double share = static_cast<double>(first_three) / static_cast<double>(pairs.size());
  EXPECT_GE(share, 0.90) << first_three << " of " << pairs.size() << "; missed:" << misses;
  std::printf("the word meant among the first three: %zu of %zu (%.1f%%); missed:%s\n",
              first_three, pairs.size(), 100 * share, misses.c_str());
}

}  // namespace
}  // namespace tavimor::cli
