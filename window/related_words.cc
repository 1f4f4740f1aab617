#include "window/related_words.h"

#include <algorithm>
#include <cstring>

#include "database/errors.h"

namespace tavimor {

namespace {

// What a read takes for one related record: all but about one record in five hundred of
// WordNet's are shorter (the longer ones are read again whole), and a read of 2 KB for each,
// most of it other records, cost about a tenth of a relation list in copying alone.
constexpr std::uint64_t kRecordRead = 384;

}  // namespace

FormatError DamagedLinkError(int number, std::size_t words, std::uint64_t position) {
  return FormatError("Damaged link: word " + std::to_string(number) + " of a sense with " +
                     std::to_string(words) + " words (record at " + std::to_string(position) +
                     ")");
}

void RelatedWords::Note(int list, std::uint64_t position, std::uint8_t word) {
  NoteOf note;
  note.Position = position;
  note.Word = word;
  note.List = static_cast<std::uint8_t>(list);
  notes_.push_back(note);
}

void RelatedWords::Reserve(std::size_t count) {
  if (notes_.size() + count > notes_.capacity())
    notes_.reserve(std::max(notes_.size() + count, 2 * notes_.capacity()));
}

void RelatedWords::Read(TDictData& reader) {
  // The notes by position; a related sense that several senses share is one record. The
  // positions are sorted beside the notes' numbers, so that a comparison looks at no note.
  struct NoteAt {
    std::uint64_t Position;
    std::uint32_t Note;
  };
  std::vector<NoteAt> by_position;
  by_position.reserve(notes_.size());
  for (std::size_t n = 0; n < notes_.size(); ++n)
    by_position.push_back({notes_[n].Position, static_cast<std::uint32_t>(n)});
  std::sort(by_position.begin(), by_position.end(),
            [](const NoteAt& a, const NoteAt& b) { return a.Position < b.Position; });
  records_.reserve(notes_.size());
  for (const NoteAt& at : by_position) {
    NoteOf& note = notes_[at.Note];
    if (records_.empty() || records_.back().Position != note.Position) {
      Record record;
      record.Position = note.Position;
      records_.push_back(std::move(record));
    }
    note.Record = static_cast<std::uint32_t>(records_.size() - 1);
  }
  // Freed before the words take room, which can then be its room (no new page).
  std::vector<NoteAt>().swap(by_position);
  // Room for what a record holds, taken once: a sense has two words of about ten letters on
  // average.
  words_.reserve(2 * notes_.size());
  text_.reserve(24 * notes_.size());

  // Every record is read, however long the list: the records of a long list lie all over the
  // file, a page or more apart, and a read of one costs less than the first look at its page
  // through a mapping of the file (0.43 us against about 2.4 us here, where a page fault maps
  // the pages around it too and dropping the mapping then unmaps them all).
  std::size_t last = 0;  // the last record that a read from the current one would still serve
  for (std::size_t r = 0; r < records_.size(); ++r) {
    Record& record = records_[r];
    // Records that lie close after this one come with its read, as long as the room of the
    // last of them fits in one read of the reader; a record alone is read for its own room.
    last = std::max(last, r);
    while (last + 1 < records_.size() &&
           records_[last + 1].Position + kRecordRead - record.Position <= TDictData::kWindowSize)
      ++last;
    const auto read_size =
        static_cast<std::size_t>(records_[last].Position + kRecordRead - record.Position);
    record.FirstWord = static_cast<std::uint32_t>(words_.size());
    const std::size_t begin = text_.size();
    try {
      reader.AppendWords(record.Position, text_, read_size);
    } catch (...) {
      record.Failure = std::current_exception();
    }
    // The record's words, each closed by a NUL.
    const char* const base = text_.data();
    const char* const end = base + text_.size();
    for (const char* word = base + begin; word < end;) {
      const auto* nul = static_cast<const char*>(std::memchr(word, '\0', end - word));
      words_.push_back(
          {static_cast<std::uint32_t>(word - base), static_cast<std::uint32_t>(nul - word)});
      word = nul + 1;
    }
    record.WordCount = static_cast<std::uint32_t>(words_.size() - record.FirstWord);
  }
}

std::size_t RelatedWords::WordCount() const {
  std::size_t count = 0;
  for (const NoteOf& note : notes_) count += note.Word != 0 ? 1 : records_[note.Record].WordCount;
  return count;
}

void RelatedWords::Words(int list, std::vector<std::string_view>& into) const {
  const auto word_at = [this](std::uint32_t w) {
    return std::string_view(text_.data() + words_[w].Start, words_[w].Size);
  };
  for (const NoteOf& note : notes_) {
    if (note.List != list) continue;
    const Record& record = records_[note.Record];
    if (record.Failure) std::rethrow_exception(record.Failure);
    if (note.Word == 0) {
      for (std::uint32_t w = 0; w < record.WordCount; ++w)
        into.push_back(word_at(record.FirstWord + w));
    } else if (note.Word <= record.WordCount) {
      into.push_back(word_at(record.FirstWord + note.Word - 1u));
    } else {
      throw DamagedLinkError(note.Word, record.WordCount, record.Position);
    }
  }
}

void RelatedWords::ReleaseNotes() {
  std::vector<NoteOf>().swap(notes_);
  std::vector<Record>().swap(records_);
  std::vector<WordAt>().swap(words_);
}

}  // namespace tavimor
