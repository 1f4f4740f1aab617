// A Windows Help file in memory: its internal files found through the directory, the topic
// offsets of named topics from |CONTEXT, and the context map |CTXOMAP, which the help viewer
// reads to open a topic by number and which this code can rewrite.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavimor::helpmap {

// The file is not a help file this code can read, or a request cannot be met (a topic that
// the file does not name, a topic name with characters that names may not use).
class HelpFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ContextMapEntry {
  std::uint32_t Number = 0;
  std::int32_t TopicOffset = 0;
  bool operator==(const ContextMapEntry&) const = default;
};

// A context number and the name of the topic it opens.
struct NumberedTopic {
  std::uint32_t Number = 0;
  std::string Topic;
};

// The hash under which |CONTEXT keeps a topic name. Throws HelpFileError for an empty name or
// a character other than letters, digits, "." and "_".
std::uint32_t TopicHash(std::string_view name);

class HelpFile {
 public:
  // Takes the whole file; checks its header and reads its directory. Throws HelpFileError.
  explicit HelpFile(std::string bytes);

  const std::string& Bytes() const { return bytes_; }

  // An internal file: where its header lies and its two sizes.
  struct InternalFile {
    std::string Name;
    std::uint32_t Offset = 0;      // of the internal file's header
    std::uint32_t Reserved = 0;    // bytes from Offset, the header included
    std::uint32_t Used = 0;        // bytes after the header
    std::uint8_t Flags = 0;
  };
  // In directory order.
  const std::vector<InternalFile>& Files() const { return files_; }
  std::optional<InternalFile> Find(std::string_view name) const;
  // The used bytes of an internal file. Throws HelpFileError if there is no such file.
  std::string_view Data(std::string_view name) const;

  // The topic offset that |CONTEXT holds for a topic name; none if the name is not there.
  std::optional<std::int32_t> TopicOffset(std::string_view topic_name) const;

  std::vector<ContextMapEntry> ContextMap() const;
  // Writes |CTXOMAP anew with these entries, in this order. The map is rewritten where it
  // lies when it is the last thing in the file or its reserved room holds the new one;
  // otherwise it is appended and the directory points there.
  void SetContextMap(const std::vector<ContextMapEntry>& entries);

 private:
  struct DirectoryEntry {
    std::size_t ValueAt = 0;  // where the entry's file offset lies in bytes_
  };
  void ReadDirectory();
  InternalFile ReadInternalFile(const std::string& name, std::uint32_t offset) const;
  // Calls visit(page bytes, entry count, the page's offset in tree) for every leaf page of the
  // B-tree that tree holds (an internal file's data), in order.
  template <typename Visit>
  void ForEachLeaf(std::string_view tree, const char* what, Visit visit) const;

  std::string bytes_;
  std::vector<InternalFile> files_;
  std::vector<DirectoryEntry> entries_;  // parallel to files_
};

// The context map for numbered topics: each number with the offset of its topic. Throws
// HelpFileError naming the first topic that the file lacks.
std::vector<ContextMapEntry> ResolveContexts(const HelpFile& file,
                                             const std::vector<NumberedTopic>& topics);

// "NUMBER=TOPIC" as the command line gives it; none if it does not read so.
std::optional<NumberedTopic> ParseNumberedTopic(std::string_view text);

}  // namespace tavimor::helpmap
