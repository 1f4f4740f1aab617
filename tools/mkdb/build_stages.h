// The stages of BuildDatabase, in the order it runs them. Each stage works on the database
// being built and its report (BuildState::Db, Db.Stats), reading the sources and what the
// stages before it left in the state, so that a test can run the stages up to one and look at
// what that one did. Every stage throws InputError for bad input or a limit of the format.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/mkdb/builder.h"

namespace tavimor::mkdb {

struct BuildState {
  BuildState(const WordNet& wn, const BuildInputs& inputs) : Wn(wn), Inputs(inputs) {}

  const WordNet& Wn;
  const BuildInputs& Inputs;
  Database Db;

  // Left by LayOutRecords: the order of each section's records (indexes into Wn.Synsets) and
  // every record's words and definition as compressed for the data file.
  std::array<std::vector<std::size_t>, kPosCount> Placement;
  std::array<std::vector<std::string>, kPosCount> Words, Glosses;
  // Left by CollectLemmaSenses: the SenseOffsets of every searchable lemma's key by part of
  // speech (at most kMaxSenseCount each).
  std::map<std::string, std::array<std::vector<std::uint32_t>, kPosCount>> LemmaSenses;
  // Left by AddIrregularForms: the exception-list pairs (form, base) that were taken, for the
  // noun, verb and adjective lists, in file order.
  std::array<std::vector<std::pair<std::string, std::string>>, 3> AcceptedForms;
};

// TAVIMOR.DAT
// Every synset as a record: its words and gloss made plain, its pointers as links (each target
// still an index into its section's synsets); unmapped and dangling pointers are counted.
void ReadSenseRecords(BuildState& state);
// Compresses the texts, cuts glosses and caps links to fit a record, places the records of
// each section (the senses of a word together) and gives each its SenseOffset.
void LayOutRecords(BuildState& state);
// Turns link targets into SenseOffsets and writes the records into Db.DataFile, section by
// section; sets the section starts of Db.Layout.
void WriteDataFile(BuildState& state);

// Index entries
// The senses of every searchable lemma from WordNet's index files, cut to kMaxSenseCount.
void CollectLemmaSenses(BuildState& state);
// The inflection items of WordNet's exception lists, without chains that would loop, and
// their entries in Db.Entries; fails when a chain grows longer than readers follow.
void AddIrregularForms(BuildState& state);
// The sense items of every lemma, after the inflection items of its entry.
void AddLemmaEntries(BuildState& state);
// The entries of data/direct_entries.txt whose key has no entry yet.
void AddDirectEntries(BuildState& state);

// Word lists
void BuildNounList(BuildState& state);       // plurals of the exception list
void BuildVerbList(BuildState& state);       // irregular verbs: past, participle, forms
void BuildAdjectiveList(BuildState& state);  // irregular comparatives and superlatives
void BuildStemList(BuildState& state);       // adjectives that take -er and -est
// The forms the rules would get wrong or not make, chosen from the evidence (SCOWL's lists and
// data/inflection_forms.tsv) into the lists, new single-word forms as inflection items of
// their own; measures the forms the lists give every word of every sense.
void AddEvidenceForms(BuildState& state);

// TAVIMOR.IDX
// Lays out every bucket, then writes the prefix table, buckets, lists and layout trailer into
// Db.IndexFile; records both files' sizes in the report.
void WriteIndexFile(BuildState& state);

// TAVIMOR.RNK
// Every key of Db.Entries with how common its word is (ranks_builder.h), into Db.RankFile.
void WriteRankFile(BuildState& state);

}  // namespace tavimor::mkdb
