// The database builder: WordNet (plus the project's own data and a common-word list) in,
// the bytes of TAVIMOR.IDX and TAVIMOR.DAT out, with a report of what was built and dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/format.h"
#include "tools/mkdb/inflection_forms.h"
#include "tools/mkdb/word_lists_builder.h"
#include "tools/mkdb/wordnet.h"

namespace tavimor::mkdb {

// What the build reads besides WordNet, as texts (the tool fills them from files).
struct BuildInputs {
  std::string IrregularVerbs;   // data/irregular_verbs.tsv
  std::string DirectEntries;    // data/direct_entries.txt
  std::set<std::string> CommonWords;  // the SCOWL words
  // For TAVIMOR.RNK, how common words are: SCOWL lists with their size (10 to 95), and
  // WordNet's cntlist.rev (may be empty).
  std::vector<std::pair<int, std::string>> SizedWordLists;
  std::string SenseCounts;
  std::string InflectionForms;  // data/inflection_forms.tsv
  // Every word the SCOWL lists know: the evidence for inflected forms (none: only the
  // curated forms are added and nothing is measured).
  std::shared_ptr<const FormEvidence> Evidence = std::make_shared<FormEvidence>();
};

struct DropNote {
  std::string Sense;     // "n:entity" style label of the sense
  std::size_t Count = 0;
};

struct Report {
  std::size_t Entries = 0, Senses = 0, Links = 0, DirectEntries = 0, IrregularForms = 0;
  std::size_t FormsThatAreLemmas = 0;  // inflection item before the form's own senses
  std::size_t LongestChain = 0;         // inflection items followed from one form
  std::size_t LargestBucket = 0;
  std::string LargestBucketName;
  std::uint64_t IndexSize = 0, DataSize = 0, RankSize = 0;
  std::size_t RankedWords = 0;           // keys of TAVIMOR.RNK with a rank above 0
  std::array<std::size_t, 3> ListEntries{};
  std::size_t Stems = 0;
  std::array<std::uint64_t, 4> ListBytes{};  // noun, verb, adjective lists and ErEstStems
  FormsAdded EvidenceForms;         // list entries chosen from the evidence
  InflectionCoverage Inflections;   // how well the lists serve the words of the senses
  // Dropped or changed.
  std::size_t CharactersReplaced = 0;
  std::size_t LinksDropped = 0;
  std::vector<DropNote> LinksDroppedFrom;
  std::map<std::string, std::size_t> UnmappedPointers;  // symbol -> count
  std::size_t DanglingPointers = 0;      // target synset missing, or word number out of range
  std::size_t GlossesTruncated = 0;
  std::vector<std::string> SensesCut;    // "pos:KEY (n senses)"
  std::size_t UnsearchableLemmas = 0;    // key not 2..50 letters A-Z
  std::size_t ExceptionsSelf = 0;        // form equal to its base
  std::size_t ExceptionsNoBase = 0;      // base without senses of that part of speech
  std::size_t ExceptionsUnsearchable = 0;
  std::vector<std::string> CyclesDropped;  // "FORM -> BASE"
  std::size_t PrefixedVerbs = 0;
  std::size_t HeuristicVerbs = 0;
  std::vector<std::string> UncertainVerbForms;
  std::vector<std::string> UnpairedAdjectiveForms;
  std::size_t ListEntriesSkipped = 0;    // too long (70), or not a plain single word
  std::size_t DirectEntriesSkipped = 0;  // the key has senses or forms in WordNet
  std::vector<std::string> DirectEntriesNotWritten;
  std::size_t EntriesMoved = 0;          // reordered so that no offset byte fakes an entry head
  double Seconds = 0;
};

// One item of an index entry body.
struct IndexItem {
  char Letter = 0;                     // 'N' 'V' 'A' 'R' (pos items), 'O' 'W' 'B'
  int Pos = 0;                         // 0..3 for pos items and the slot of O/W/B
  std::vector<std::uint32_t> Offsets;  // SenseOffsets of a pos item
  std::string Base;                    // upper-case base of an inflection item
};

struct IndexEntryModel {
  std::vector<IndexItem> Items;        // inflection items first, then noun..adverb
  std::optional<std::string> Direct;   // DirectText of a direct entry
};

struct SenseRecord {
  std::uint32_t WordNetOffset = 0;
  std::vector<std::string> Words;      // plain, underscores for blanks
  std::string Gloss;                   // plain
  std::vector<SenseLink> Links;
  std::uint32_t Offset = 0;            // SenseOffset in its section
  std::string Bytes;                   // the record as written
};

struct Database {
  std::array<std::vector<SenseRecord>, kPosCount> Records;  // by WordNet offset
  std::map<std::string, IndexEntryModel> Entries;           // by key
  std::array<std::vector<ListEntry>, 3> Lists;              // noun, verb, adjective
  std::vector<std::string> Stems;
  DatabaseLayout Layout;
  std::string IndexFile;  // TAVIMOR.IDX bytes
  std::string DataFile;   // TAVIMOR.DAT bytes
  std::string RankFile;   // TAVIMOR.RNK bytes (ranks_builder.h); not written when empty
  Report Stats;
  std::shared_ptr<const FormEvidence> Evidence;  // as given in the inputs
};

// Builds everything in memory. Throws InputError for bad input or limits of the format.
Database BuildDatabase(const WordNet& wn, const BuildInputs& inputs);

// The links of a sense after the caps (at most kMaxLinks, and room in a kMaxRecordSize-byte
// record for room_bytes bytes of links): surplus hyponyms go first, from the end, then
// meronyms and holonyms, then (only if still needed) any other link from the end. Returns the
// number dropped.
std::size_t CapLinks(std::vector<SenseLink>& links, std::size_t room_bytes);

// The bytes of one index entry (head and body, without the closing 0xFF) for key.
std::string EntryBytes(const std::string& key, const IndexEntryModel& entry);

// The bytes of one bucket: the entries (key, EntryBytes) separated by 0xFF, in the given order
// except where an offset byte 0xFF followed by other bytes would look like a later entry's
// head to the lookup; such an entry is moved before the entry holding the false match, and
// moved counts the moves. Throws InputError when no order works.
std::string LayOutBucket(std::vector<std::pair<std::string, std::string>>& members,
                         std::size_t& moved);

// The upper-case text of a base form as an inflection item holds it ("GO ON").
std::string ItemBaseText(std::string_view base);

// Writes the files into directory (created if missing): each to a temporary file first,
// then renamed. Throws InputError when it cannot.
void WriteDatabase(const Database& db, const std::string& directory);

// Prints the report.
std::string FormatReport(const Report& r);

}  // namespace tavimor::mkdb
