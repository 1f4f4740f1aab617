/*
 * Turns the command line into a rewritten help file. RunHelpmap checks all the arguments before it
 * opens a file, then reads the input whole, has HelpFile replace the context map and writes the
 * result. A HelpFileError from those last steps ends as a message on err and status 2.
 */
#include "tools/helpmap/tool.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/helpmap/help_file.h"

namespace tavimor::helpmap {

namespace {

const char* const kUsage =
    "Usage: tavimor-helpmap IN.HLP OUT.HLP NUMBER=TOPIC...\n"
    "Writes OUT.HLP, a copy of the Windows Help file IN.HLP whose context map (|CTXOMAP) opens\n"
    "the topic named TOPIC (a Halibut \\cfg{winhelp-topic}) at context NUMBER.\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HelpFileError(path + ": cannot be opened");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw HelpFileError(path + ": cannot be read");
  return bytes;
}

// Through a file beside the target, so that a failed write leaves no half-written help file.
void WriteFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show up only here. A failed open
    // is caught by the same test.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      throw HelpFileError(path + ": cannot be written");
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw HelpFileError(path + ": cannot be replaced");
  }
}

}  // namespace

int RunHelpmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  if (args.size() < 3) {
    err << kUsage;
    return 2;
  }
  std::vector<NumberedTopic> topics;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::optional<NumberedTopic> topic = ParseNumberedTopic(args[i]);
    if (!topic) {
      err << "tavimor-helpmap: '" << args[i] << "' is not NUMBER=TOPIC\n";
      return 2;
    }
    // One topic may have several numbers, but a number stands for one topic: 5=a 6=a passes here,
    // 5=a 5=b ends with status 2.
    for (const NumberedTopic& earlier : topics) {
      if (earlier.Number == topic->Number) {
        err << "tavimor-helpmap: context " << topic->Number << " is given twice\n";
        return 2;
      }
    }
    topics.push_back(*topic);
  }
  try {
    // The input is fully in memory before the output is opened, which lets both arguments name the
    // same file.
    HelpFile file(ReadFile(args[0]));
    file.SetContextMap(ResolveContexts(file, topics));
    WriteFile(args[1], file.Bytes());
  } catch (const HelpFileError& e) {
    err << "tavimor-helpmap: " << args[0] << ": " << e.what() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace tavimor::helpmap
