// The command line of the tavimor host: a word and the clicks that follow its search.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavimor::cli {

// One user action after the search, in command-line order.
struct Click {
  enum Kind { kPos, kTab, kSense } What = kPos;
  int Pos = 0;            // kPos, kSense: part of speech 0..3
  std::string TabName;    // kTab: the caption without its "&"
  std::string Given;      // kSense: the option's value as given, for messages
  int Sense = 0;          // kSense: the number of the sense in its block, from 1 (numbers
                          // past any block's reach are kept as the largest int)
};

struct Options {
  std::string Word;  // the words given, joined by blanks
  std::vector<Click> Clicks;
  bool RootsOnly = false;
  std::optional<std::string> DatabaseDirectory;
  bool Json = false;
  bool Help = false;
  bool Version = false;
  // "-" in place of the word: the words come from standard input, one a line.
  bool Batch = false;
  // Offer the list's words at the terminal and print the one chosen.
  bool Pick = false;
};

// Parses the arguments after the program name. Returns the options, or sets error to a
// message for the user (a usage error).
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The part of speech named noun, verb, adjective or adverb (any case); -1 for anything else.
int PosFromName(const std::string& name);

extern const char* const kUsage;

}  // namespace tavimor::cli
