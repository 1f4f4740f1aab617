/*
 * Turns a command line into one run: parse the options, gather the input texts into a BuildInputs,
 * read WordNet, build the database in memory, then write it, verify a directory against it, or
 * both. The model is built even when nothing is written, because verification compares the files
 * with it. Reports go to out and complaints to err. Writing comes before verifying, so one call
 * can check the files it has just produced.
 */
#include "tools/mkdb/tool.h"

#include <chrono>
#include <filesystem>

#include "tools/mkdb/builder.h"
#include "tools/mkdb/embedded_data.h"
#include "tools/mkdb/errors.h"
#include "tools/mkdb/ranks_builder.h"
#include "tools/mkdb/verify.h"
#include "tools/mkdb/wordnet.h"

namespace tavimor::mkdb {
namespace {

// Goes to out for --help, where it is the answer, and to err after a bad or missing option. The
// defaults it names are set by the code below, so a change there needs one here.
constexpr const char* kUsage =
    "Usage: tavimor-mkdb --out DIR [options]\n"
    "       tavimor-mkdb --verify DIR [options]\n"
    "Builds TAVIMOR.IDX and TAVIMOR.DAT (and TAVIMOR.RNK, how common each word is, for the\n"
    "order of spelling suggestions) from WordNet database files, or checks a built pair\n"
    "through the library's own readers.\n"
    "\n"
    "  --out DIR       write TAVIMOR.IDX and TAVIMOR.DAT into DIR (created if missing)\n"
    "  --verify DIR    read the database in DIR back and compare it with the sources;\n"
    "                  exit status 1 on any difference (may be combined with --out)\n"
    "  --wordnet DIR   WordNet database files (default /usr/share/wordnet)\n"
    "  --words FILE    common-word list for the -er/-est stems, one word a line; may be\n"
    "                  given more than once (default: Debian's SCOWL english-words and\n"
    "                  american-words of sizes 10 to 50 under /usr/share/dict/scowl)\n"
    "  --form-words FILE\n"
    "                  word list that judges inflected forms, one word a line; may be given\n"
    "                  more than once (default: every SCOWL list of sizes up to 80 under\n"
    "                  /usr/share/dict/scowl)\n"
    "  --forms FILE    inflection table (default: data/inflection_forms.tsv, built in)\n"
    "  --verbs FILE    irregular-verb table (default: data/irregular_verbs.tsv, built in)\n"
    "  --direct FILE   direct entries (default: data/direct_entries.txt, built in)\n"
    "  --help          this text\n"
    "\n"
    "Exit status: 0 done, 1 verification found differences, 2 bad input or options.\n";

}  // namespace

// Tries english before american and the sizes in rising order, from english-words.10 to
// american-words.50. Lists that are not installed are skipped, so the result may be empty; RunMkdb
// turns that into an InputError.
std::vector<std::string> DefaultWordFiles() {
  std::vector<std::string> out;
  for (const char* variety : {"english", "american"})
    for (int size : {10, 20, 35, 40, 50}) {
      const std::string path = std::string("/usr/share/dict/scowl/") + variety + "-words." +
                               std::to_string(size);
      if (std::filesystem::exists(path)) out.push_back(path);
    }
  return out;
}

int RunMkdb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string wordnet_dir = "/usr/share/wordnet";
  std::vector<std::string> word_files;
  std::vector<std::string> evidence_files;
  std::string out_dir, verify_dir, verbs_file, direct_file, forms_file;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    // Takes the argument after the option as its value and moves k past it, so that the loop does
    // not read it as an option. A missing or empty value is reported and gives false, which the
    // callers turn into status 2.
    auto value = [&](std::string& dst) {
      if (k + 1 >= args.size() || args[k + 1].empty()) {
        err << "tavimor-mkdb: " << a << " needs a value\n" << kUsage;
        return false;
      }
      dst = args[++k];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else if (a == "--wordnet") {
      if (!value(wordnet_dir)) return 2;
    } else if (a == "--words") {
      if (!value(v)) return 2;
      // Repeatable options collect into a list; the single ones assign to a string, so the last
      // one given wins.
      word_files.push_back(v);
    } else if (a == "--form-words") {
      if (!value(v)) return 2;
      evidence_files.push_back(v);
    } else if (a == "--forms") {
      if (!value(forms_file)) return 2;
    } else if (a == "--out") {
      if (!value(out_dir)) return 2;
    } else if (a == "--verify") {
      if (!value(verify_dir)) return 2;
    } else if (a == "--verbs") {
      if (!value(verbs_file)) return 2;
    } else if (a == "--direct") {
      if (!value(direct_file)) return 2;
    } else {
      err << "tavimor-mkdb: unknown argument '" << a << "'\n" << kUsage;
      return 2;
    }
  }
  if (out_dir.empty() && verify_dir.empty()) {
    err << "tavimor-mkdb: --out DIR is required (or --verify DIR)\n" << kUsage;
    return 2;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    if (!std::filesystem::is_directory(wordnet_dir))
      throw InputError("WordNet directory " + wordnet_dir + " does not exist");
    BuildInputs inputs;
    inputs.IrregularVerbs = verbs_file.empty() ? kEmbeddedIrregularVerbs : ReadFileOrThrow(verbs_file);
    inputs.DirectEntries = direct_file.empty() ? kEmbeddedDirectEntries : ReadFileOrThrow(direct_file);
    // The ranks of the suggestions take SCOWL's lists of every size, unless the word lists
    // were given (then the sense counts alone).
    if (word_files.empty()) {
      for (const auto& [size, path] : DefaultSizedWordFiles())
        inputs.SizedWordLists.emplace_back(size, ReadFileOrThrow(path));
    }
    // The sense counts are optional: without this file the build goes on with SenseCounts as it
    // was.
    const std::string counts = wordnet_dir + "/cntlist.rev";
    if (std::filesystem::exists(counts)) inputs.SenseCounts = ReadFileOrThrow(counts);
    // Must stay below the sized lists: they take an empty word_files to mean that --words was not
    // given, and this block fills it with the defaults.
    if (word_files.empty()) {
      word_files = DefaultWordFiles();
      if (word_files.empty())
        throw InputError("no SCOWL word list under /usr/share/dict/scowl (install the scowl "
                         "package, or give --words FILE)");
    }
    for (const auto& f : word_files) AddWords(ReadFileOrThrow(f), inputs.CommonWords);
    inputs.InflectionForms = forms_file.empty() ? kEmbeddedInflectionForms : ReadFileOrThrow(forms_file);
    if (evidence_files.empty()) evidence_files = DefaultEvidenceFiles();
    {
      // Pools the words of all the evidence files. With no file at all the pointer is still set
      // but holds no words, which is why CheckInflections tests for both cases.
      auto evidence = std::make_shared<FormEvidence>();
      for (const auto& f : evidence_files) {
        std::set<std::string> words;
        AddWords(ReadFileOrThrow(f), words);
        evidence->Words.insert(words.begin(), words.end());
      }
      inputs.Evidence = std::move(evidence);
    }
    const WordNet wn = ReadWordNet(wordnet_dir);
    Database db = BuildDatabase(wn, inputs);
    if (!out_dir.empty()) {
      WriteDatabase(db, out_dir);
      // Set before FormatReport reads the statistics. The time runs from before the inputs were
      // read until the files are written.
      db.Stats.Seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      out << "tavimor-mkdb: built " << out_dir << " from " << wordnet_dir << "\n"
          << FormatReport(db.Stats);
    }
    if (!verify_dir.empty()) {
      const auto vstart = std::chrono::steady_clock::now();
      const VerifyResult r = VerifyDatabase(wn, db, verify_dir);
      const double secs =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - vstart).count();
      if (!r.Ok()) {
        err << "tavimor-mkdb: verification of " << verify_dir << " FAILED: "
            << r.DifferenceCount << " differences in " << r.Checks << " checks; the first:\n";
        for (const auto& d : r.Differences) err << "  " << d << "\n";
        if (r.Inflections.Forms) err << FormatCoverage(r.Inflections);
        return 1;
      }
      if (r.Inflections.Forms) out << FormatCoverage(r.Inflections);
      // The cast cuts the time to two decimals: 1.239 s becomes 123, then 1.23.
      out << "tavimor-mkdb: verified " << verify_dir << ": " << r.Checks
          << " checks, no differences (" << static_cast<int>(secs * 100) / 100.0 << " s)\n";
    }
  } catch (const InputError& e) {
    err << "tavimor-mkdb: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    // Other exceptions, such as a filesystem error from is_directory, end as status 2 as well;
    // status 1 is kept for differences found.
    err << "tavimor-mkdb: " << e.what() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace tavimor::mkdb
