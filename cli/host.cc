#include "cli/host.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/error_prompt.h"
#include "cli/json.h"
#include "database/ranks.h"
#include "database/suggestions.h"
#include "library/error_form.h"
#include "library/startup.h"
#include "library/state.h"
#include "ui/errors.h"
#include "ui/headless/headless_platform.h"
#include "ui/headless/user_actions.h"
#include "ui/text.h"

namespace tavimor::cli {

const char* const kVersion = TAVIMOR_VERSION;

namespace {

#ifndef TAVIMOR_VERSION
#define TAVIMOR_VERSION "0.0.0"
#endif

using ui::Join;
using ui::WithoutAccessMark;

// The lines of a text, views into it.
std::vector<std::string_view> LogicalLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A tab's name for programs: its caption without the access mark, in lower case (what --tab
// takes).
std::string TabName(const std::string& caption) { return LowerCase(WithoutAccessMark(caption)); }

std::array<ui::SpeedButton*, kPosCount> PosButtons(TDictBox& w) {
  return {w.NounButton, w.VerbButton, w.AdjButton, w.AdvButton};
}

bool PerformClick(TDictBox& w, const cli::Click& click, TextOut& err) {
  switch (click.What) {
    case Click::kPos: {
      const char* name = kPosWords[click.Pos];
      if (!ui::headless::ClickSpeedButton(*PosButtons(w)[static_cast<std::size_t>(click.Pos)])) {
        err << "tavimor: --pos " << name << ": the window has no " << name
            << " senses (its button is disabled)\n";
        return false;
      }
      return true;
    }
    case Click::kTab: {
      if (!ui::headless::PickTab(*w.ViewTabs, std::string_view(click.TabName))) {
        err << "tavimor: --tab " << click.TabName << ": no such tab;";
        const auto tabs = w.ViewTabs->Tabs();
        if (tabs.empty()) err << " there are no tabs";
        for (std::size_t i = 0; i < tabs.size(); ++i) {
          err << (i == 0 ? " the tabs are " : ", ") << WithoutAccessMark(tabs[i]);
        }
        err << "\n";
        return false;
      }
      return true;
    }
    case Click::kSense: {
      const int position = SenseNumberPosition(w, click.Pos, click.Sense);
      if (position < 0 || !ui::headless::ClickMemoAt(*w.DefBox, position)) {
        err << "tavimor: --sense " << click.Given << ": the definitions show no such sense\n";
        return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

int SenseNumberPosition(TDictBox& w, int pos, int n) {
  ui::Memo& memo = *w.DefBox;
  const std::string number = std::string(" ").append(std::to_string(n)).append(".");
  std::size_t block = 0;  // blocks are separated by one empty line
  for (int i = 0; i < memo.LineCount(); ++i) {
    const std::string line = memo.Line(i);
    if (line.empty()) {
      ++block;
      continue;
    }
    if (block < w.BlockPos.size() && w.BlockPos[block] == pos && line.rfind(number, 0) == 0) {
      return memo.LineIndex(i) + 1;  // on the first digit
    }
  }
  return -1;
}

void PrintWindow(TDictBox& w, TextOut& out) {
  out << w.Form().Caption() << "\n\n";
  const std::string text = w.DefBox->Text();
  if (!text.empty()) {
    // Lines that the box shows selected are marked, as a selected sense is.
    const int sel_start = w.DefBox->SelStart(), sel_end = sel_start + w.DefBox->SelLength();
    int position = 0;
    for (const std::string_view line : LogicalLines(text)) {
      const int end = position + static_cast<int>(line.size());
      const bool selected =
          sel_end > sel_start && sel_start < std::max(end, position + 1) && sel_end > position;
      out << (selected ? "> " : "  ") << line << "\n";
      position = end + 2;
    }
    out << "\n";
  }
  const auto tabs = w.ViewTabs->Tabs();
  std::vector<std::string> shown;
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    if (tabs[static_cast<std::size_t>(i)].empty()) continue;  // not a tab a user can pick
    const std::string caption = WithoutAccessMark(tabs[static_cast<std::size_t>(i)]);
    shown.push_back(i == w.ViewTabs->TabIndex() ? "[" + caption + "]" : caption);
  }
  out << "Tabs: " << (shown.empty() ? "(none)" : Join(shown, "  ")) << "\n";
  std::vector<std::string> parts;
  const auto buttons = PosButtons(w);
  for (int p = 0; p < kPosCount; ++p) {
    const ui::SpeedButton& b = *buttons[static_cast<std::size_t>(p)];
    if (!b.Enabled()) continue;
    const std::string name(PosNames[static_cast<std::size_t>(p)]);
    parts.push_back(b.Down() ? "[" + name + "]" : name);
  }
  out << "Parts of speech: " << (parts.empty() ? "(none)" : Join(parts, "  ")) << "\n";
  // The lines of a long list (hundreds for some relations) go out in one piece, written from
  // the box's own texts.
  const ui::headless::HeadlessListBox& list = ui::headless::AsHeadless(*w.Synonyms);
  const int count = list.Count();
  out << "Words (" << count << "):\n";
  const int selected = list.ItemIndex();
  // They gather in a buffer of the stack, which goes out whenever the next line might not fit:
  // a few writes for hundreds of lines, and no room taken for them on the heap.
  char lines[2048];
  std::size_t size = 0;
  for (int i = 0; i < count; ++i) {
    const std::string_view item = list.ItemView(i);
    if (size + item.size() + 3 > sizeof lines) {
      out << std::string_view(lines, size);
      size = 0;
      if (item.size() + 3 > sizeof lines) {  // a line longer than the buffer goes out alone
        out << (i == selected ? "> " : "  ") << item << "\n";
        continue;
      }
    }
    std::memcpy(lines + size, i == selected ? "> " : "  ", 2);
    std::memcpy(lines + size + 2, item.data(), item.size());
    lines[size + 2 + item.size()] = '\n';
    size += item.size() + 3;
  }
  out << std::string_view(lines, size);
}

namespace {

// The definition box as blocks: each part of speech (or word class of a direct entry) with its
// headword and its numbered senses, and the words of each sense as the list shows them.
std::string BlocksJson(TDictBox& w) {
  const std::string text = w.DefBox->Text();
  if (text.empty()) return "[]";
  std::string out = "[";
  std::size_t block = 0;
  bool open = false;
  std::string headword;
  std::string form_of;  // of the header line just read; a block without one names none
  int pos = -1;
  int sense_count = 0;
  auto begin_block = [&](const std::string& pos_name) {
    if (block > 0) out += ", ";
    out += "{\"pos\": " + JsonString(pos_name) + ", \"headword\": " + JsonString(headword);
    if (!form_of.empty()) out += ", \"form_of\": " + JsonString(form_of);
    out += ", \"senses\": [";
    open = true;
    sense_count = 0;
  };
  for (const std::string_view view : LogicalLines(text)) {
    const std::string line(view);
    if (line.empty()) {
      if (open) out += "]}";
      open = false;
      ++block;
      continue;
    }
    if (line[0] != ' ') {
      // A header line: "Noun: cat", or a direct entry's word class.
      const std::size_t colon = line.find(": ");
      const std::string name = colon == std::string::npos ? "" : LowerCase(line.substr(0, colon));
      headword = colon == std::string::npos ? line : line.substr(colon + 2);
      pos = block < w.BlockPos.size() ? w.BlockPos[block] : -1;
      form_of = pos >= 0 && pos < kPosCount && !w.DirectEntry
                    ? w.HeaderFormOf[static_cast<std::size_t>(pos)]
                    : std::string();
      // The headword is the header's word without the note that names the other word.
      if (const std::string note = FormOfNote(form_of);
          !form_of.empty() && headword.size() > note.size() &&
          headword.compare(headword.size() - note.size(), note.size(), note) == 0)
        headword.resize(headword.size() - note.size());
      begin_block(name);
      continue;
    }
    if (!open) {
      // A block whose first sense does not hold the word has no header; its headword is the
      // one shown last.
      pos = block < w.BlockPos.size() ? w.BlockPos[block] : -1;
      form_of.clear();
      begin_block(pos >= 0 && pos < kPosCount ? kPosWords[pos] : "");
    }
    const std::size_t dot = line.find(". ");
    const std::string number = dot == std::string::npos ? "" : line.substr(1, dot - 1);
    int n = 0;
    for (char c : number) {
      if (c >= '0' && c <= '9' && n < 100000) n = n * 10 + (c - '0');
    }
    std::vector<std::string> words;
    if (pos >= 0 && pos < kPosCount && !w.DirectEntry) {
      const auto& records = w.SenseLineRecords[static_cast<std::size_t>(pos)];
      if (n >= 1 && static_cast<std::size_t>(n) <= records.size()) {
        const int i = records[static_cast<std::size_t>(n - 1)];
        if (i >= 0 && static_cast<std::size_t>(i) < w.Senses.size()) {
          words = WordStrings(*w.Senses[static_cast<std::size_t>(i)]);
        }
      }
    }
    out += std::string(sense_count++ > 0 ? ", " : "") + "{\"number\": " + std::to_string(n) +
           ", \"text\": " + JsonString(dot == std::string::npos ? line : line.substr(dot + 2)) +
           ", \"words\": " + JsonStringArray(words) + "}";
  }
  if (open) out += "]}";
  out += "]";
  return out;
}

std::string TabJson(const std::string& caption) {
  return "{\"name\": " + JsonString(TabName(caption)) + ", \"caption\": " + JsonString(caption) +
         "}";
}

}  // namespace

void PrintWindowJson(TDictBox& w, const std::vector<std::string>& suggestions, TextOut& out) {
  // The tabs a user can pick: a window that has looked nothing up shows none (its tab control
  // may hold one without a caption).
  std::vector<std::string> tabs;
  int tab = -1;
  const auto all_tabs = w.ViewTabs->Tabs();
  for (std::size_t i = 0; i < all_tabs.size(); ++i) {
    if (all_tabs[i].empty()) continue;
    if (static_cast<int>(i) == w.ViewTabs->TabIndex()) tab = static_cast<int>(tabs.size());
    tabs.push_back(all_tabs[i]);
  }
  std::vector<std::string> pos;
  const auto buttons = PosButtons(w);
  for (int p = 0; p < kPosCount; ++p) {
    if (buttons[static_cast<std::size_t>(p)]->Enabled()) pos.push_back(kPosWords[p]);
  }
  out << "{\"version\": " << kJsonVersion;
  out << ", \"word\": " << JsonString(w.KeyWord->Text());
  out << ", \"caption\": " << JsonString(w.Form().Caption());
  out << ", \"definition\": " << JsonString(w.DefBox->Text());
  out << ", \"pos\": " << JsonStringArray(pos);
  out << ", \"blocks\": " << BlocksJson(w);
  out << ", \"tabs\": [";
  for (std::size_t i = 0; i < tabs.size(); ++i) out << (i > 0 ? ", " : "") << TabJson(tabs[i]);
  out << "], \"tab\": "
      << (tab >= 0 && tab < static_cast<int>(tabs.size())
              ? JsonString(TabName(tabs[static_cast<std::size_t>(tab)]))
              : std::string("null"));
  out << ", \"list\": " << JsonStringArray(w.Synonyms->Items());
  out << ", \"senses\": [";
  for (std::size_t i = 0; i < w.Senses.size(); ++i) {
    const TDatItem& s = *w.Senses[i];
    const char* pos_name = s.PosIndex < kPosCount ? kPosWords[s.PosIndex] : "";
    out << (i == 0 ? "" : ", ") << "{\"pos\": " << JsonString(pos_name)
        << ", \"words\": " << JsonStringArray(WordStrings(s)) << ", \"gloss\": " << JsonString(s.Gloss)
        << "}";
  }
  out << "], \"suggestions\": " << JsonStringArray(suggestions) << "}\n";
}

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.pop_back();
  }
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.substr(start);
}

// --pick: the words numbered on the terminal, the answer read there, the chosen word alone on
// out. A number picks that word; anything else typed is taken as the word itself.
int PickWord(const std::string& title, const std::vector<std::string>& words,
             const Terminal& terminal, TextOut& out, TextOut& err) {
  if (terminal.In == nullptr || terminal.Out == nullptr) {
    err << "tavimor: --pick needs a terminal (/dev/tty) to offer the words on\n";
    return kExitError;
  }
  TextOut& tty = *terminal.Out;
  if (words.empty()) {
    tty << "No words to pick for " << title << ".\n";
    tty.Flush();
    return kExitNotFound;
  }
  tty << title << ":\n";
  const int width = static_cast<int>(std::to_string(words.size()).size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    tty << std::string(static_cast<std::size_t>(width) - number.size() + 2, ' ') << number << "  "
        << words[i] << "\n";
  }
  for (;;) {
    tty << "Number or word (Enter or Escape: none): ";
    tty.Flush();
    std::string answer;
    if (!terminal.In->ReadLine(answer)) return kExitNotFound;  // Escape or the end of input
    answer = Trimmed(answer);
    if (answer.empty()) return kExitNotFound;
    if (!AllDigits(answer)) {
      out << answer << "\n";
      return kExitFound;
    }
    const std::size_t n = answer.size() > 9 ? 0 : std::stoul(answer);
    if (n >= 1 && n <= words.size()) {
      out << words[n - 1] << "\n";
      return kExitFound;
    }
    tty << "No word has the number " << answer << ".\n";
  }
}

// One process's run of the library: the headless platform, start-up, and a window for each
// word looked up.
class Session {
 public:
  Session(const Options& options, LineIn& in, TextOut& err, bool interactive)
      : options_(options), err_(err) {
    ui::SetPlatform(&platform_);
    // Message boxes come to the terminal; any of them during a look-up means a failure.
    platform_.SetMessageBoxHook([this](const std::string& text, const std::string& title,
                                       unsigned) {
      err_ << title << ": " << text << "\n";
      ++message_boxes_;
      return ui::headless::kIdOk;
    });
    // The error form asks at the terminal; any other dialogue is closed at once.
    platform_.SetModalDriver([this, &in, interactive](ui::Form& form) {
      if (ui::headless::AsHeadless(form).Name() == kErrorFormName) {
        AnswerErrorForm(form, in, err_, interactive, platform_.SettingsFilePath(kSettingsFile));
      }
    });
  }
  ~Session() {
    if (started_) Shutdown();
    SetDatabaseDirectoryOverride(std::nullopt);
    ui::SetPlatform(nullptr);
  }

  // Start-up as the library does it; false (with the message given) when it fails.
  bool Start(bool store_nothing) {
    if (store_nothing) platform_.SetProfileWritesEnabled(false);
    SetDatabaseDirectoryOverride(options_.DatabaseDirectory);
    try {
      Startup();
    } catch (const ui::EAbort&) {
      err_ << "tavimor: start-up cancelled: the database files were not found\n";
      return false;
    } catch (const std::exception& e) {
      err_ << "tavimor: cannot open the database: " << e.what() << "\n";
      return false;
    }
    started_ = true;
    // The directory found or typed is used all the same; the user learns why it is not stored.
    if (!platform_.ProfileWriteFailure().empty())
      err_ << "tavimor: the database directory was not stored: "
           << platform_.ProfileWriteFailure() << "\n";
    // This run only: the settings on disk stay as they are (the window would otherwise store
    // its position when it goes).
    if (options_.RootsOnly) Library().RootsOnly = 1;
    platform_.SetProfileWritesEnabled(false);
    return true;
  }

  // Looks word up in a new window, performs the clicks, and prints the window (or, with
  // --pick, offers its words).
  int LookUp(const std::string& word, TextOut& out, const Terminal& terminal) {
    int status = kExitFound;
    auto window = std::make_unique<TDictBox>();
    TDictBox& w = *window;
    // As a modeless window of a host: the system window exists, the window is shown.
    w.Form().Handle();
    w.Form().Show();
    w.ModalMode = false;

    const int typed = ui::headless::ReplaceText(*w.KeyWord, word);
    if (typed < static_cast<int>(word.size())) {
      err_ << "tavimor: the look-up field takes " << typed << " characters; looking up '"
           << w.KeyWord->Text() << "'\n";
    }
    std::vector<std::string> suggestions;
    const int boxes_before = message_boxes_;
    if (!w.SearchButton->Enabled()) {
      err_ << "tavimor: '" << w.KeyWord->Text()
           << "' cannot be looked up: a word needs two or more letters A to Z\n";
      status = kExitNotFound;
    } else {
      const std::size_t history = w.KeyWord->Items().size();
      ui::headless::ClickButton(*w.SearchButton);
      if (message_boxes_ > boxes_before) {
        status = kExitError;
      } else if (w.KeyWord->Items().size() == history) {
        err_ << "tavimor: '" << w.SearchWord
             << "' cannot be looked up: a word needs two or more letters A to Z\n";
        status = kExitNotFound;
      } else if (w.DefBox->Text().empty()) {
        status = kExitNotFound;
        suggestions = Suggest(w.SearchWord);
        err_ << "tavimor: '" << w.SearchWord << "' was not found\n";
        if (!suggestions.empty()) {
          err_ << "Did you mean: " << Join(suggestions, ", ") << "?\n";
        }
      } else {
        for (const cli::Click& click : options_.Clicks) {
          if (!PerformClick(w, click, err_)) status = kExitNotFound;
        }
        if (message_boxes_ > boxes_before) status = kExitError;
      }
    }

    if (options_.Pick) {
      if (status == kExitError) return status;
      const bool found = !w.DefBox->Text().empty();
      std::string title = "'" + w.SearchWord + "'";
      const int tab = w.ViewTabs->TabIndex();
      const auto tabs = w.ViewTabs->Tabs();
      if (found && tab >= 0 && tab < static_cast<int>(tabs.size())) {
        title = WithoutAccessMark(tabs[static_cast<std::size_t>(tab)]) + " of " + title;
      } else if (!found) {
        title = "Suggestions for " + title;
      }
      status = PickWord(title, found ? w.Synonyms->Items() : suggestions, terminal, out, err_);
    } else if (options_.Json) {
      PrintWindowJson(w, suggestions, out);
    } else {
      PrintWindow(w, out);
    }
#if TAVIMOR_LAST_WINDOW_LEFT_TO_EXIT
    // A one-word process ends after this: the system takes the window's memory back with the
    // rest, and tearing it down would change nothing that anyone sees (its settings are not
    // stored). Kept in reach, not lost; the sanitizer builds tear it down, so that their leak
    // check covers everything else.
    if (!options_.Batch) {
      static TDictBox* const left_to_exit = window.release();
      static_cast<void>(left_to_exit);
      return status;
    }
#endif
    window.reset();
    return status;
  }

  std::string DatabaseDirectory() const { return Library().TheIndex->IndexDirectory(); }

 private:
  std::vector<std::string> Suggest(const std::string& word) {
    try {
      if (!speller_) {
        const LibraryState& lib = Library();
        const std::string directory = lib.TheIndex->IndexDirectory() + "/";
        speller_ = std::make_unique<Speller>(*lib.TheIndex, directory + kIndexFileName,
                                             lib.DataFilePath, directory + kRankFileName);
      }
      return speller_->Suggest(word, kSuggestionCount);
    } catch (const std::exception& e) {
      // Suggestions are a help, not the answer: a database without them still answers.
      err_ << "tavimor: no suggestions: " << e.what() << "\n";
      return {};
    }
  }

  static constexpr std::size_t kSuggestionCount = 5;
  const Options& options_;
  TextOut& err_;
  ui::headless::HeadlessPlatform platform_;
  int message_boxes_ = 0;
  bool started_ = false;
  std::unique_ptr<Speller> speller_;  // made at the first word not found
};

}  // namespace

int RunHost(const Options& options, LineIn& in, TextOut& out, TextOut& err, bool interactive,
            const Terminal& terminal) {
  // The words of a batch come from standard input, which then cannot answer the error form.
  Session session(options, in, err, interactive && !options.Batch && !options.Version);
  if (options.Version) {
    out << "tavimor " << kVersion << "\n";
    if (session.Start(/*store_nothing=*/true)) {
      out << "database: " << session.DatabaseDirectory() << "\n";
    } else {
      out << "database: none found\n";
    }
    return kExitFound;
  }
  if (!session.Start(/*store_nothing=*/false)) return kExitError;
  if (!options.Batch) return session.LookUp(options.Word, out, terminal);

  // One answer for every line, an empty one included, so that answers and lines pair up.
  int status = kExitFound;
  std::string line;
  bool first = true;
  while (in.ReadLine(line) && !out.Failed()) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!first && !options.Json) out << "\n";
    first = false;
    status = std::max(status, session.LookUp(line, out, terminal));
  }
  return status;
}

}  // namespace tavimor::cli
