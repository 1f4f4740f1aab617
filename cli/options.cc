/*
 * Turns the argument list into an Options value in one pass, then checks the combination once
 * every argument has been seen. Clicks are appended as they are met, which keeps command-line
 * order, while plain words are gathered apart and joined at the end. A failure sets error and
 * returns nothing; on success error is left as it was. A request for help or the version needs no
 * word, yet a bad option anywhere in the list still fails first.
 */
#include "cli/options.h"

#include <cctype>
#include <limits>

#include "database/format.h"

namespace tavimor::cli {


// The option names listed here are compared as literals in ParseOptions, so a change to one must
// be made in both places.
const char* const kUsage =
    "Usage: tavimor WORD [OPTIONS]\n"
    "       tavimor [OPTIONS] -          (the words from standard input, one a line)\n"
    "       tavimor --pick WORD [OPTIONS]\n"
    "Looks WORD up in the Tavimor thesaurus and dictionary and prints what the lookup window\n"
    "shows: its caption, the definition box, the tabs (the selected one in brackets) and the\n"
    "word list. The options click in the window, in the order given. A word that is not\n"
    "found gets suggestions: \"Did you mean: ...?\" on standard error.\n"
    "\n"
    "  --pos noun|verb|adjective|adverb  click that part-of-speech button\n"
    "  --tab NAME          pick the tab with that caption (\"&\" and case ignored), e.g.\n"
    "                      --tab hypernyms\n"
    "  --sense POS:N       click the number of sense N in the POS block of the definitions,\n"
    "                      e.g. --sense verb:2\n"
    "  --roots-only        list words as stored, not inflected like WORD (this run only; the\n"
    "                      settings stay as they are)\n"
    "  --db DIR            use the database in DIR for this run (nothing is stored)\n"
    "  --json              print one JSON object a word, on one line (version 1 of the\n"
    "                      schema in docs/JSON.md)\n"
    "  -                   read the words from standard input, one a line, and answer each\n"
    "                      in turn; the options apply to every word\n"
    "  --pick              show the list's words (or the suggestions) numbered on the\n"
    "                      terminal, take a number or a word there, and print the chosen\n"
    "                      word alone; Escape or an empty answer chooses nothing\n"
    "  --version           print the version and the database this run would use\n"
    "  --help              print this help\n"
    "\n"
    "Exit status: 0 the word was found (in batch: every word; with --pick: a word was\n"
    "chosen), 1 it was refused or not found, a click was not possible or nothing was\n"
    "chosen, 2 a usage or database error, or the output could not be written.\n"
    "Database: the one given with --db, else the directory stored in the settings, else the\n"
    "program's own directory, else PREFIX/share/tavimor for a program in PREFIX/bin.\n"
    "Settings: KPZ.INI in $TAVIMOR_WINDIR, else in $XDG_CONFIG_HOME/tavimor (~/.config/tavimor).\n";

// The result is an index into kPosWords, so the order of that table decides the codes. Only the
// input is lowered, which means the table itself must be in lower case. The match is on the whole
// name: "Verb" is found, "verbs" gives -1.
int PosFromName(const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int p = 0; p < 4; ++p) {
    if (lower == kPosWords[static_cast<std::size_t>(p)]) return p;
  }
  return -1;
}

namespace {

// Splits at the first colon, so "verb:2" gives the code of verb and sense 2, while "verb:2:3"
// fails at the second colon, which is no digit. click may be partly filled when this returns
// false; the caller then drops it.
bool ParseSense(const std::string& value, Click& click) {
  const std::size_t colon = value.find(':');
  if (colon == std::string::npos) return false;
  click.Pos = PosFromName(value.substr(0, colon));
  const std::string number = value.substr(colon + 1);
  if (click.Pos < 0 || number.empty()) return false;
  // Any number of digits: a number past the senses is the window's to refuse, whatever its
  // size.
  click.Sense = 0;
  for (char c : number) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // The test comes before the multiplication, because overflow of an int is undefined. With a
    // 32-bit int the limit is 214748363: times 10 plus 9 that is 2147483639, which still fits.
    // Anything larger becomes the maximum and stays there for the digits that follow.
    click.Sense = click.Sense > (std::numeric_limits<int>::max() - 9) / 10
                      ? std::numeric_limits<int>::max()
                      : click.Sense * 10 + (c - '0');
  }
  // Senses count from 1, so "noun:0" and "noun:00" are refused here.
  return click.Sense >= 1;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  std::vector<std::string> words;
  bool only_words = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-" && !only_words) {
      options.Batch = true;
      continue;
    }
    // An empty argument joins the words; given alone it leaves Word empty and ends in the "no
    // word" error below.
    if (only_words || arg.empty() || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_words = true;
      continue;
    }
    // "--opt=value" and "--opt value" both work.
    std::string name = arg, value;
    bool has_value = false;
    // Only the first '=' splits, so "--tab=a=b" has the value "a=b". "--db=" counts as having a
    // value, an empty one, which the option's own check then refuses.
    if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    auto take_value = [&]() -> bool {
      if (has_value) return true;
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      // Moves the loop's index too, so the value is not parsed again as an argument. It is taken
      // whatever it looks like: "--tab --json" asks for a tab named "--json".
      value = args[++i];
      return true;
    };
    auto no_value = [&]() -> bool {
      if (!has_value) return true;
      error = "option " + name + " takes no value";
      return false;
    };
    if (name == "--help" || name == "-h") {
      if (!no_value()) return std::nullopt;
      options.Help = true;
    } else if (name == "--version") {
      if (!no_value()) return std::nullopt;
      options.Version = true;
    } else if (name == "--pick") {
      if (!no_value()) return std::nullopt;
      options.Pick = true;
    } else if (name == "--json") {
      if (!no_value()) return std::nullopt;
      options.Json = true;
    } else if (name == "--roots-only") {
      if (!no_value()) return std::nullopt;
      options.RootsOnly = true;
    } else if (name == "--db") {
      if (!take_value()) return std::nullopt;
      if (value.empty()) {
        error = "option --db needs a directory";
        return std::nullopt;
      }
      options.DatabaseDirectory = value;
    } else if (name == "--pos") {
      if (!take_value()) return std::nullopt;
      Click click;
      click.What = Click::kPos;
      click.Pos = PosFromName(value);
      if (click.Pos < 0) {
        error = "--pos takes noun, verb, adjective or adverb, not '" + value + "'";
        return std::nullopt;
      }
      options.Clicks.push_back(click);
    } else if (name == "--tab") {
      if (!take_value()) return std::nullopt;
      if (value.empty()) {
        error = "option --tab needs a tab name";
        return std::nullopt;
      }
      Click click;
      click.What = Click::kTab;
      click.TabName = value;
      options.Clicks.push_back(click);
    } else if (name == "--sense") {
      if (!take_value()) return std::nullopt;
      Click click;
      click.What = Click::kSense;
      // Kept as typed, since Sense may have been capped and could not give the user's number back.
      click.Given = value;
      if (!ParseSense(value, click)) {
        error = "--sense takes POS:N, such as noun:1 or verb:2, not '" + value + "'";
        return std::nullopt;
      }
      options.Clicks.push_back(click);
    } else {
      error = "unknown option " + name;
      return std::nullopt;
    }
  }
  // Returns before the words are joined, so Word is empty here and the conflict checks below do
  // not apply.
  if (options.Help || options.Version) return options;
  // Unquoted arguments make one entry: ice cream becomes "ice cream".
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) options.Word += ' ';
    options.Word += words[i];
  }
  if (options.Batch) {
    if (!options.Word.empty()) {
      error = "words come either from standard input (-) or from the command line, not both";
      return std::nullopt;
    }
    if (options.Pick) {
      error = "--pick takes one word, not the words of standard input";
      return std::nullopt;
    }
    return options;
  }
  if (options.Word.empty()) {
    error = "no word to look up";
    return std::nullopt;
  }
  return options;
}

}  // namespace tavimor::cli
