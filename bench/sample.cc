/*
 * Stores the sample as plain text and loads it back as one group per name in kGroupNames. Writer
 * and reader share one line format: the reader drops the "#" header lines that the writer adds.
 */
#include "bench/sample.h"

#include <fstream>
#include <stdexcept>

namespace tavimor::bench {

std::vector<SampleGroup> LoadSample(const std::string& directory) {
  std::vector<SampleGroup> groups;
  for (std::string_view name : kGroupNames) {
    const std::string path = directory + "/" + std::string(name) + ".txt";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the sample file " + path);
    SampleGroup group{std::string(name), {}};
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      // Without a TAB, find gives npos and the whole line is kept; "mice\tirregular noun of mouse"
      // gives "mice".
      group.Words.push_back(line.substr(0, line.find('\t')));
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

void WriteSampleFile(const std::string& path, const std::vector<std::string>& header,
                     const std::vector<std::string>& lines) {
  // Opening truncates an existing file, so a rerun replaces the old list.
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + path);
  for (const std::string& h : header) out << "# " << h << "\n";
  for (const std::string& l : lines) out << l << "\n";
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace tavimor::bench
