// The fixed sample of the benchmarks, kept as text files in bench/sample/ (written by
// tavimor-bench-sample from WordNet's own files): one word or phrase a line, as a user types
// it; anything after a TAB is a note for the reader, and lines starting with "#" are comments.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tavimor::bench {

struct SampleGroup {
  std::string Name;  // base, inflected, phrases, absent
  std::vector<std::string> Words;
};

// The four groups in this order: base forms, inflected forms, phrases, words not in the
// database.
inline constexpr std::array<std::string_view, 4> kGroupNames = {"base", "inflected", "phrases",
                                                                "absent"};

// Reads directory/NAME.txt for every group. Raises std::runtime_error for a missing file.
std::vector<SampleGroup> LoadSample(const std::string& directory);
// Writes a group file: header lines (each written as a "#" comment), then one line per entry.
void WriteSampleFile(const std::string& path, const std::vector<std::string>& header,
                     const std::vector<std::string>& lines);

}  // namespace tavimor::bench
