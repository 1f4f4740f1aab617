// Reading a directory of WordNet database files (data.*, index.*, *.exc): WordNet 3.0 as
// Debian's wordnet-base installs it, or any directory in the same format.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/format.h"

namespace tavimor::mkdb {

// Part of speech 0..3 (noun, verb, adjective, adverb) of a WordNet letter n v a s r; -1 if none.
int PosOfLetter(char letter);

struct WnPointer {
  std::string Symbol;         // "@", "~i", "%p", ...
  std::uint32_t Target = 0;   // synset offset in the target's data file
  int TargetPos = 0;          // 0..3
  std::uint8_t SourceWord = 0;  // 0 for a semantic pointer
  std::uint8_t TargetWord = 0;
};

struct WnSynset {
  std::uint32_t Offset = 0;        // byte offset in data.POS (the synset's id)
  int Pos = 0;                     // 0..3; satellites ("s") are adjectives (2)
  std::vector<std::string> Words;  // as in the file, adjective markers removed
  std::vector<WnPointer> Pointers; // in file order
  std::string Gloss;               // everything after "| ", trailing blanks removed
  int Line = 0;                    // line number in data.POS (for messages)
};

struct WnIndexLine {
  std::string Lemma;                   // lower case, underscores for blanks
  std::vector<std::uint32_t> Offsets;  // synset offsets in WordNet's sense order
};

struct WnException {
  std::string Form;                // inflected form, underscores for blanks
  std::vector<std::string> Bases;  // base forms in file order
};

struct WordNet {
  std::string Directory;
  std::array<std::vector<WnSynset>, kPosCount> Synsets;     // sorted by Offset
  std::array<std::vector<WnIndexLine>, kPosCount> Index;    // in file order
  std::array<std::vector<WnException>, 3> Exceptions;       // noun.exc, verb.exc, adj.exc

  // Index into Synsets[pos] of the synset with this offset, or nullopt.
  std::optional<std::size_t> Find(int pos, std::uint32_t offset) const;
};

// Removes an adjective marker "(a)", "(p)" or "(ip)" from the end of a word.
std::string StripAdjectiveMarker(std::string_view word);

// Parsers of single lines, exposed for tests. They throw InputError naming file and line.
WnSynset ParseDataLine(std::string_view line, int pos, std::string_view file, int line_no);
WnIndexLine ParseIndexLine(std::string_view line, std::string_view file, int line_no);
WnException ParseExceptionLine(std::string_view line, std::string_view file, int line_no);

// Reads data.{noun,verb,adj,adv}, index.{noun,verb,adj,adv} and {noun,verb,adj}.exc from
// directory. A missing exception file counts as empty; a missing data or index file, or a
// malformed line, throws InputError.
WordNet ReadWordNet(const std::string& directory);

// Reads a whole file; throws InputError when it cannot.
std::string ReadFileOrThrow(const std::string& path);

// The RelationCode of a WordNet pointer symbol, by meaning; nullopt for pointers that have no
// relation in the format (verb group "$", the domain pointers ";c" "-c" ";r" "-r" ";u" "-u").
std::optional<RelationCode> RelationOfPointer(std::string_view symbol);

}  // namespace tavimor::mkdb
