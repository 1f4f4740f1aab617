#include "cli/host.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cli/error_prompt.h"
#include "cli/json.h"
#include "library/error_form.h"
#include "library/startup.h"
#include "library/state.h"
#include "ui/errors.h"
#include "ui/headless/headless_platform.h"
#include "ui/headless/user_actions.h"
#include "ui/scope_exit.h"

namespace tavimor::cli {

namespace {

std::string WithoutAccessMark(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

std::string Join(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

std::vector<std::string> LogicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

std::array<ui::SpeedButton*, kPosCount> PosButtons(TDictBox& w) {
  return {w.NounButton, w.VerbButton, w.AdjButton, w.AdvButton};
}

bool PerformClick(TDictBox& w, const cli::Click& click, TextOut& err) {
  switch (click.What) {
    case Click::kPos: {
      const char* name = kPosOptionNames[click.Pos];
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
        err << "tavimor: --sense " << kPosOptionNames[click.Pos] << ":" << click.Sense
            << ": the definitions show no such sense\n";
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
  const std::string number = " " + std::to_string(n) + ".";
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
    for (const std::string& line : LogicalLines(text)) {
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
  const auto items = w.Synonyms->Items();
  out << "Words (" << items.size() << "):\n";
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    out << (i == w.Synonyms->ItemIndex() ? "> " : "  ") << items[static_cast<std::size_t>(i)]
        << "\n";
  }
}

void PrintWindowJson(TDictBox& w, TextOut& out) {
  const auto tabs = w.ViewTabs->Tabs();
  const int tab = w.ViewTabs->TabIndex();
  std::vector<std::string> pos;
  const auto buttons = PosButtons(w);
  for (ui::SpeedButton* b : buttons) {
    if (b->Enabled()) pos.push_back(b->Name());
  }
  out << "{\n";
  out << "  \"caption\": " << JsonString(w.Form().Caption()) << ",\n";
  out << "  \"definition\": " << JsonString(w.DefBox->Text()) << ",\n";
  out << "  \"tabs\": " << JsonStringArray(tabs) << ",\n";
  out << "  \"tab\": "
      << (tab >= 0 && tab < static_cast<int>(tabs.size())
              ? JsonString(tabs[static_cast<std::size_t>(tab)])
              : std::string("null"))
      << ",\n";
  out << "  \"list\": " << JsonStringArray(w.Synonyms->Items()) << ",\n";
  out << "  \"pos\": " << JsonStringArray(pos) << ",\n";
  out << "  \"senses\": [";
  for (std::size_t i = 0; i < w.Senses.size(); ++i) {
    const TDatItem& s = *w.Senses[i];
    const char* pos_name = s.PosIndex < kPosCount ? kPosOptionNames[s.PosIndex] : "";
    out << (i == 0 ? "\n" : ",\n") << "    {\"pos\": " << JsonString(pos_name)
        << ", \"words\": " << JsonStringArray(s.Words) << ", \"gloss\": " << JsonString(s.Gloss)
        << "}";
  }
  out << (w.Senses.empty() ? "]\n" : "\n  ]\n");
  out << "}\n";
}

int RunHost(const Options& options, LineIn& in, TextOut& out, TextOut& err, bool interactive) {
  ui::headless::HeadlessPlatform platform;
  ui::SetPlatform(&platform);
  const ui::ScopeExit restore([] {
    SetDatabaseDirectoryOverride(std::nullopt);
    ui::SetPlatform(nullptr);
  });

  // Message boxes come to the terminal; any of them during the run means a failure.
  int message_boxes = 0;
  platform.SetMessageBoxHook([&](const std::string& text, const std::string& title, unsigned) {
    err << title << ": " << text << "\n";
    ++message_boxes;
    return ui::headless::kIdOk;
  });
  // The error form asks at the terminal; any other dialogue is closed at once.
  platform.SetModalDriver([&](ui::Form& form) {
    if (ui::headless::AsHeadless(form).Name() == kErrorFormName) {
      AnswerErrorForm(form, in, err, interactive, platform.SettingsFilePath(kSettingsFile));
    }
  });

  SetDatabaseDirectoryOverride(options.DatabaseDirectory);
  try {
    Startup();
  } catch (const ui::EAbort&) {
    err << "tavimor: start-up cancelled: the database files were not found\n";
    return kExitError;
  } catch (const std::exception& e) {
    err << "tavimor: cannot open the database: " << e.what() << "\n";
    return kExitError;
  }
  const ui::ScopeExit shutdown_at_end([] { Shutdown(); });

  // This run only: the settings on disk stay as they are (the window would otherwise store
  // its position when it goes).
  if (options.RootsOnly) Library().RootsOnly = 1;
  platform.SetProfileWritesEnabled(false);

  int status = kExitFound;
  auto window = std::make_unique<TDictBox>();
  TDictBox& w = *window;
  // As a modeless window of a host: the system window exists, the window is shown.
  w.Form().Handle();
  w.Form().Show();
  w.ModalMode = false;

  const int typed = ui::headless::ReplaceText(*w.KeyWord, options.Word);
  if (typed < static_cast<int>(options.Word.size())) {
    err << "tavimor: the look-up field takes " << typed << " characters; looking up '"
        << w.KeyWord->Text() << "'\n";
  }
  const int boxes_before = message_boxes;
  if (!w.SearchButton->Enabled()) {
    err << "tavimor: '" << w.KeyWord->Text()
        << "' cannot be looked up: a word needs two or more letters A to Z\n";
    status = kExitNotFound;
  } else {
    const std::size_t history = w.KeyWord->Items().size();
    ui::headless::ClickButton(*w.SearchButton);
    if (message_boxes > boxes_before) {
      status = kExitError;
    } else if (w.KeyWord->Items().size() == history) {
      err << "tavimor: '" << w.SearchWord
          << "' cannot be looked up: a word needs two or more letters A to Z\n";
      status = kExitNotFound;
    } else if (w.DefBox->Text().empty()) {
      err << "tavimor: '" << w.SearchWord << "' was not found\n";
      status = kExitNotFound;
    } else {
      for (const cli::Click& click : options.Clicks) {
        if (!PerformClick(w, click, err)) status = kExitNotFound;
      }
      if (message_boxes > boxes_before) status = kExitError;
    }
  }

  if (options.Json) {
    PrintWindowJson(w, out);
  } else {
    PrintWindow(w, out);
  }
  window.reset();
  return status;
}

}  // namespace tavimor::cli
