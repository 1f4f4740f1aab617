// The project's data files, built into the tool (data/irregular_verbs.tsv,
// data/direct_entries.txt and data/inflection_forms.tsv as they were when the tool was built).
#pragma once

namespace tavimor::mkdb {
extern const char* const kEmbeddedIrregularVerbs;
extern const char* const kEmbeddedDirectEntries;
extern const char* const kEmbeddedInflectionForms;
}  // namespace tavimor::mkdb
