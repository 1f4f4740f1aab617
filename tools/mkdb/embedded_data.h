// The project's data files, built into the tool (data/irregular_verbs.tsv and
// data/direct_entries.txt as they were when the tool was built).
#pragma once

namespace tavimor::mkdb {
extern const char* const kEmbeddedIrregularVerbs;
extern const char* const kEmbeddedDirectEntries;
}  // namespace tavimor::mkdb
