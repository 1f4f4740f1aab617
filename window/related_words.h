// RelatedWords: the words that a relation list takes from its related senses. The window notes
// the related senses in link order; their records are then read once each, in the order they lie
// in the data file, so that neighbouring records come from one read of the file, and only their
// words are expanded, all into one text; the lists take the words in link order again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "database/dict_data.h"

namespace tavimor {

class FormatError;

// The failure of a link that names word `number` of a related sense with `words` words, at
// position: a fault of the data file.
FormatError DamagedLinkError(int number, std::size_t words, std::uint64_t position);

class RelatedWords {
 public:
  // Notes a related sense for list `list`: the record at position (absolute), and which of its
  // words the list takes (1-based; 0 for all of them).
  void Note(int list, std::uint64_t position, std::uint8_t word);
  // Room for count notes more (growing as push_back grows, so that many small calls cost no
  // more than one).
  void Reserve(std::size_t count);
  bool Empty() const { return notes_.empty(); }
  // The number of words that the lists take in all, at most; after Read.
  std::size_t WordCount() const;

  // Reads each noted record once, in file order. A record that cannot be read does not stop
  // the others: its failure is kept and raised by Words for the first note of it.
  void Read(TDictData& reader);

  // The words that list `list` takes, in the order of its notes, as views into this object;
  // after Read.
  // Raises the failure of a record that could not be read, or FormatError for a word number
  // past the end of its record, at the first note that meets one (as reading the records one
  // note after the other would raise it).
  void Words(int list, std::vector<std::string_view>& into) const;
  // Frees the notes and the records' places, keeping the words that Words gave: a caller done
  // with Words lets what follows (a sort of the words) take their room rather than new pages.
  void ReleaseNotes();

 private:
  struct NoteOf {
    std::uint64_t Position = 0;
    std::uint8_t Word = 0;
    std::uint8_t List = 0;
    std::uint32_t Record = 0;  // index into records_, set by Read
  };
  struct Record {
    std::uint64_t Position = 0;
    std::uint32_t FirstWord = 0;  // index into words_
    std::uint32_t WordCount = 0;
    std::exception_ptr Failure;
  };
  struct WordAt {
    std::uint32_t Start = 0;  // in text_
    std::uint32_t Size = 0;
  };

  std::vector<NoteOf> notes_;
  std::vector<Record> records_;
  std::string text_;            // the words of every record, each closed by a NUL
  std::vector<WordAt> words_;  // every word of text_
};

}  // namespace tavimor
