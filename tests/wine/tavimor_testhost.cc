// tavimor-testhost: the end-to-end tests' own host of Revodiv32Ivu95.dll. Its main thread loads
// the DLL and calls the exports, as a host program does; a second thread drives the windows the
// way a user would, through window messages only (clicks on list items, tabs and buttons, keys,
// menu commands), and reports what the windows show.
//
//   tavimor-testhost SCENARIO [ARGS...]
//
// Each line of output is "ok NAME", "FAIL NAME: WHY" or information; the exit status is the
// number of failed checks (3 for a run that timed out). The "view" scenario prints the window's
// contents as JSON between the lines "BEGIN VIEW" and "END VIEW", in the keys and form of the
// command-line host's --json output, so that the two can be compared.
//
// Screenshots: with TAVIMOR_SHOT_DIR set (a Windows path), "--shot NAME" makes the driver
// create NAME.ready there when the window is ready and wait for NAME.done, which the test
// script creates once it has taken the picture.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/json.h"

namespace {

// The view is printed with the command-line host's JSON strings, so that both read alike.
using tavimor::cli::JsonString;
using tavimor::cli::JsonStringArray;
using ShowTavimorFn = UINT_PTR(__stdcall*)(const char*, UINT_PTR);
using ShowModalTavimorFn = short(__stdcall*)(const char*, char*, short, UINT_PTR);

constexpr const char* kUntouched = "(untouched)";
constexpr UINT kSyncMessage = WM_APP + 0x3A0;     // thread message: the driver's queue marker
constexpr UINT kCommandMessage = WM_APP + 0x3A1;  // thread message: a command for the main loop
constexpr int kTimeoutMs = 20000;

DWORD main_thread = 0;
HHOOK sync_hook = nullptr;
std::atomic<long> synced{0};
long sync_token = 0;
int failures = 0;
std::vector<std::string> args;

ShowTavimorFn show = nullptr;
ShowModalTavimorFn show_modal = nullptr;

// ---- Output --------------------------------------------------------------------------------

void Say(const char* format, ...) {
  va_list list;
  va_start(list, format);
  std::vprintf(format, list);
  va_end(list);
  std::fflush(stdout);
}

void Check(const std::string& name, bool ok, const std::string& why = "") {
  if (ok) {
    Say("ok %s\n", name.c_str());
  } else {
    ++failures;
    Say("FAIL %s: %s\n", name.c_str(), why.c_str());
  }
}

void CheckEqual(const std::string& name, const std::string& got, const std::string& want) {
  Check(name, got == want, "got \"" + got + "\", want \"" + want + "\"");
}


std::string Arg(const std::string& name, const std::string& fallback = "") {
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) return args[i + 1];
  return fallback;
}

// ---- Windows of the main thread ---------------------------------------------------------------

std::string ClassOf(HWND hwnd) {
  char name[128] = "";
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

std::string TextOf(HWND hwnd) {
  int length = static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  int n = static_cast<int>(
      SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  text.resize(std::clamp(n, 0, length));
  return text;
}

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lparam) {
  reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> ThreadWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(main_thread, CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

HWND FindTopLevel(const std::string& class_name, HWND other_than = nullptr) {
  for (HWND hwnd : ThreadWindows())
    if (hwnd != other_than && IsWindowVisible(hwnd) && ClassOf(hwnd) == class_name) return hwnd;
  return nullptr;
}

bool WaitUntil(const std::function<bool()>& done, int ms = kTimeoutMs) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    Sleep(20);
  }
  return done();
}

HWND WaitForWindow(const std::string& class_name, HWND other_than = nullptr) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindTopLevel(class_name, other_than)) != nullptr; });
  if (!found) Check("window " + class_name + " appears", false, "not found in time");
  return found;
}

// All child windows of a window, depth first, in window order.
std::vector<HWND> Descendants(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&children));
  return children;
}

HWND Child(HWND parent, const std::string& class_name, const char* text = nullptr) {
  for (HWND hwnd : Descendants(parent)) {
    if (_stricmp(ClassOf(hwnd).c_str(), class_name.c_str()) != 0) continue;
    if (text && TextOf(hwnd) != text) continue;
    return hwnd;
  }
  return nullptr;
}

// The definition box: the multi-line edit of the lookup window (the combo box's edit is not).
HWND DefinitionBox(HWND form) {
  for (HWND hwnd : Descendants(form))
    if (ClassOf(hwnd) == "Edit" && (GetWindowLongA(hwnd, GWL_STYLE) & ES_MULTILINE)) return hwnd;
  return nullptr;
}

HWND FocusOfMain() {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(main_thread, &info)) return nullptr;
  return info.hwndFocus;
}

// ---- Waiting for the main thread ----------------------------------------------------------------

// Messages posted to the main thread are taken in order: once the marker posted after them
// arrives, those before it have been handled. Twice, for the characters that handling keys
// posts in turn.
void Sync() {
  for (int round = 0; round < 2; ++round) {
    long token = ++sync_token;
    PostThreadMessageA(main_thread, kSyncMessage, static_cast<WPARAM>(token), 0);
    if (!WaitUntil([&] { return synced.load() >= token; }, 10000)) {
      Check("main thread answers", false, "no answer in time");
      return;
    }
  }
}

LRESULT CALLBACK SyncHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    MSG* msg = reinterpret_cast<MSG*>(lparam);
    if (msg->hwnd == nullptr && msg->message == kSyncMessage) {
      synced.store(static_cast<long>(msg->wParam));
      msg->message = WM_NULL;
    }
  }
  return CallNextHookEx(sync_hook, code, wparam, lparam);
}

// ---- User actions -----------------------------------------------------------------------------

void PostClick(HWND hwnd, int x, int y, bool double_click = false) {
  LPARAM at = MAKELPARAM(x, y);
  PostMessageA(hwnd, WM_MOUSEMOVE, 0, at);
  PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(hwnd, WM_LBUTTONUP, 0, at);
  if (double_click) {
    PostMessageA(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(hwnd, WM_LBUTTONUP, 0, at);
  }
  Sync();
}

void ClickButton(HWND button) {
  PostMessageA(button, BM_CLICK, 0, 0);
  Sync();
}

void PostKey(HWND target, int key, bool alt = false) {
  UINT scan = MapVirtualKeyA(key, 0);
  LPARAM down = 1 | (scan << 16) | (alt ? (1 << 29) : 0);
  LPARAM up = down | (1u << 30) | (1u << 31);
  PostMessageA(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
  PostMessageA(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, up);
  Sync();
}

// Typed characters, as the keyboard's translation delivers them to the focused window.
void TypeText(HWND target, const std::string& text) {
  for (char c : text) PostMessageA(target, WM_CHAR, static_cast<unsigned char>(c), 1);
  Sync();
}

std::string StripAccelerator(const std::string& caption) {
  std::string out;
  for (char c : caption)
    if (c != '&') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> TabCaptions(HWND tabs) {
  std::vector<std::string> captions;
  int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
    captions.push_back(text);
  }
  return captions;
}

bool SelectTab(HWND tabs, const std::string& name) {
  std::vector<std::string> captions = TabCaptions(tabs);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    if (StripAccelerator(captions[i]) != StripAccelerator(name)) continue;
    RECT r{};
    SendMessageA(tabs, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    PostClick(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
  }
  return false;
}

std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    int length = static_cast<int>(SendMessageA(list, LB_GETTEXTLEN, i, 0));
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::max(length, 0));
    items.push_back(text);
  }
  return items;
}

void ClickListItem(HWND list, int index, bool double_click = false) {
  SendMessageA(list, LB_SETTOPINDEX, index, 0);
  RECT r{};
  SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  PostClick(list, r.left + 8, (r.top + r.bottom) / 2, double_click);
}

// Selects text of the definition box with the mouse: press at one character, scroll so that
// the other comes into view (as dragging past the edge does), release at the other.
void DragSelect(HWND memo, int from, int to) {
  auto point_of = [&](int position) {
    LRESULT p = SendMessageA(memo, EM_POSFROMCHAR, position, 0);
    return MAKELPARAM(LOWORD(p) + 1, HIWORD(p) + 4);
  };
  PostMessageA(memo, WM_LBUTTONDOWN, MK_LBUTTON, point_of(from));
  Sync();
  int line = static_cast<int>(SendMessageA(memo, EM_LINEFROMCHAR, to, 0));
  int first = static_cast<int>(SendMessageA(memo, EM_GETFIRSTVISIBLELINE, 0, 0));
  if (line > first + 3) SendMessageA(memo, EM_LINESCROLL, 0, line - first - 3);
  PostMessageA(memo, WM_MOUSEMOVE, MK_LBUTTON, point_of(to));
  PostMessageA(memo, WM_LBUTTONUP, 0, point_of(to));
  Sync();
}

// Clicks the number of a sense ("verb:2": sense 2 of the verb block) in the definition box.
bool ClickSenseNumber(HWND memo, const std::string& which) {
  std::size_t colon = which.find(':');
  if (colon == std::string::npos) return false;
  std::string pos = which.substr(0, colon);
  static const std::map<std::string, std::string> kHeaders = {
      {"noun", "Noun:"}, {"verb", "Verb:"}, {"adjective", "Adjective:"}, {"adverb", "Adverb:"}};
  auto header = kHeaders.find(pos);
  if (header == kHeaders.end()) return false;
  std::string text = TextOf(memo);
  std::size_t block = text.rfind(header->second, 0) == 0 ? 0 : text.find("\r\n" + header->second);
  if (block == std::string::npos) return false;
  std::size_t line = text.find("\r\n " + which.substr(colon + 1) + ". ", block);
  if (line == std::string::npos) return false;
  int digit = static_cast<int>(line + 3);
  // Bring the line into view, then click on its number.
  int line_number = static_cast<int>(SendMessageA(memo, EM_LINEFROMCHAR, digit, 0));
  int first = static_cast<int>(SendMessageA(memo, EM_GETFIRSTVISIBLELINE, 0, 0));
  SendMessageA(memo, EM_LINESCROLL, 0, line_number - first);
  LRESULT at = SendMessageA(memo, EM_POSFROMCHAR, digit, 0);
  PostClick(memo, LOWORD(at) + 2, HIWORD(at) + 4);
  return true;
}

// ---- Menus ----------------------------------------------------------------------------------

struct MenuEntry {
  HMENU menu = nullptr;
  UINT id = 0;
  bool found = false;
};

MenuEntry FindMenuItem(HMENU menu, const std::string& caption) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    std::string label = text;
    label = label.substr(0, label.find('\t'));
    if (HMENU sub = GetSubMenu(menu, i)) {
      MenuEntry inner = FindMenuItem(sub, caption);
      if (inner.found) return inner;
    } else if (label == caption) {
      return MenuEntry{menu, GetMenuItemID(menu, i), true};
    }
  }
  return {};
}

bool ChooseMenuItem(HWND form, const std::string& caption) {
  MenuEntry entry = FindMenuItem(GetMenu(form), caption);
  if (!entry.found) return false;
  PostMessageA(form, WM_COMMAND, MAKEWPARAM(entry.id, 0), 0);
  Sync();
  return true;
}

bool MenuChecked(HWND form, const std::string& caption) {
  MenuEntry entry = FindMenuItem(GetMenu(form), caption);
  return entry.found && (GetMenuState(entry.menu, entry.id, MF_BYCOMMAND) & MF_CHECKED);
}

// ---- Hints -----------------------------------------------------------------------------------

HWND VisibleHintWindow() {
  for (HWND hwnd : ThreadWindows())
    if (IsWindowVisible(hwnd) && ClassOf(hwnd) == TOOLTIPS_CLASSA) return hwnd;
  return nullptr;
}

// Puts the mouse beside a control, on a part of the window without a hint.
void MoveCursorBeside(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  SetCursorPos(r.left - 60, (r.top + r.bottom) / 2);
  Sleep(300);
}

// Rests the mouse on a control and returns the hint that appears ("" if none does).
std::string HintOver(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  POINT client = centre;
  ScreenToClient(control, &client);
  std::string hint;
  // One move starts the hint's delay; further moves would start it again. A round that sees no
  // hint (a busy machine can lose the display's pointer events) leaves the control and comes
  // back, so that the next one enters it afresh.
  for (int round = 0; round < 5 && hint.empty(); ++round) {
    MoveCursorBeside(control);
    SetCursorPos(centre.x, centre.y);
    // The display's own pointer events may still carry an earlier position.
    POINT now{};
    GetCursorPos(&now);
    if (now.x != centre.x || now.y != centre.y) SetCursorPos(centre.x, centre.y);
    PostMessageA(control, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    for (int waited = 0; waited < 1500 && hint.empty(); waited += 100) {
      Sleep(100);
      if (HWND tip = VisibleHintWindow()) hint = TextOf(tip);
    }

  }
  return hint;
}

// ---- Settings, clipboard, screenshots ---------------------------------------------------------

// The settings file as it is on disk now (read past the profile functions and their cache).
std::map<std::string, std::string> SettingsOnDisk() {
  char directory[MAX_PATH] = "";
  GetWindowsDirectoryA(directory, sizeof directory);
  std::string path = std::string(directory) + "\\KPZ.INI";
  std::map<std::string, std::string> values;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return values;
  char line[512];
  bool in_section = false;
  while (std::fgets(line, sizeof line, file)) {
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (!s.empty() && s[0] == '[') {
      in_section = _stricmp(s.c_str(), "[Tavimor]") == 0;
      continue;
    }
    std::size_t eq = s.find('=');
    if (in_section && eq != std::string::npos) values[s.substr(0, eq)] = s.substr(eq + 1);
  }
  std::fclose(file);
  return values;
}

std::string ClipboardText() {
  std::string text;
  for (int attempt = 0; attempt < 50 && !OpenClipboard(nullptr); ++attempt) Sleep(20);
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* chars = static_cast<const char*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void Screenshot(const std::string& name) {
  const char* directory = std::getenv("TAVIMOR_SHOT_DIR");
  if (!directory || name.empty()) return;
  std::string base = std::string(directory) + "\\" + name;
  Sleep(300);  // let the window finish painting
  if (FILE* ready = std::fopen((base + ".ready").c_str(), "wb")) std::fclose(ready);
  bool taken = WaitUntil([&] { return GetFileAttributesA((base + ".done").c_str()) !=
                                      INVALID_FILE_ATTRIBUTES; }, 30000);
  Check("screenshot " + name, taken, "the picture was not taken in time");
}

// ---- The lookup window as the user sees it ----------------------------------------------------

struct Lookup {
  HWND form = nullptr, combo = nullptr, memo = nullptr, tabs = nullptr, list = nullptr;
  HWND search = nullptr, copy = nullptr, close = nullptr;
  HWND pos[4] = {};
};

Lookup Parts(HWND form) {
  Lookup w;
  w.form = form;
  w.combo = Child(form, "ComboBox");
  w.memo = DefinitionBox(form);
  w.tabs = Child(form, "SysTabControl32");
  w.list = Child(form, "ListBox");
  w.search = Child(form, "Button", "Search");
  w.copy = Child(form, "Button", "&Copy");
  w.close = Child(form, "Button", "Close");
  const char* letters[4] = {"N", "V", "A", "R"};
  for (int p = 0; p < 4; ++p) w.pos[p] = Child(form, "Button", letters[p]);
  return w;
}

std::string ViewJson(const Lookup& w) {
  static const char* const kButtonNames[4] = {"NounButton", "VerbButton", "AdjButton",
                                              "AdvButton"};
  std::vector<std::string> tabs = TabCaptions(w.tabs);
  int tab = static_cast<int>(SendMessageA(w.tabs, TCM_GETCURSEL, 0, 0));
  std::vector<std::string> pos;
  for (int p = 0; p < 4; ++p)
    if (w.pos[p] && IsWindowEnabled(w.pos[p])) pos.push_back(kButtonNames[p]);
  std::string out = "{\n";
  out += "  \"caption\": " + JsonString(TextOf(w.form)) + ",\n";
  out += "  \"definition\": " + JsonString(TextOf(w.memo)) + ",\n";
  out += "  \"tabs\": " + JsonStringArray(tabs) + ",\n";
  out += "  \"tab\": " + (tab >= 0 && tab < static_cast<int>(tabs.size()) ? JsonString(tabs[tab])
                                                                            : std::string("null")) +
         ",\n";
  out += "  \"list\": " + JsonStringArray(ListItems(w.list)) + ",\n";
  out += "  \"pos\": " + JsonStringArray(pos) + "\n}";
  return out;
}

// ---- Main-thread side -------------------------------------------------------------------------

HWND MakeParentWindow(const char* title, int x) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "TavimorTestParent";
    RegisterClassA(&wc);
    registered = true;
  }
  HWND hwnd = CreateWindowExA(0, "TavimorTestParent", title, WS_OVERLAPPEDWINDOW, x, 20, 300, 200,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

struct ModalResult {
  short result = -1;
  std::string word;
};

ModalResult CallModal(const char* word, bool return_mode, HWND parent = nullptr) {
  char buffer[256];
  std::strcpy(buffer, kUntouched);
  ModalResult r;
  r.result = show_modal(word, buffer, return_mode ? 1 : 0, reinterpret_cast<UINT_PTR>(parent));
  r.word = buffer;
  Say("result: %d\nword: %s\n", r.result, r.word.c_str());
  return r;
}

// Commands that the driver asks the main thread's message loop to run.
std::map<WPARAM, std::function<void()>> main_commands;

void RunMainLoopUntilStopped() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.hwnd == nullptr && msg.message == kCommandMessage) {
      if (msg.wParam == 0) break;
      auto it = main_commands.find(msg.wParam);
      if (it != main_commands.end()) it->second();
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void RunOnMain(WPARAM command) {
  PostThreadMessageA(main_thread, kCommandMessage, command, 0);
  Sync();
}

// ---- Scenarios --------------------------------------------------------------------------------

// Each scenario has a main-thread part (the host's calls) and a driver part (the user).
struct Scenario {
  std::function<void()> main;
  std::function<void()> driver;
  bool load_in_main = true;
};

std::string g_word;

Scenario ViewScenario() {
  return {[] { CallModal(g_word.c_str(), true); },
          [] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            std::string tab = Arg("--tab");
            std::string pos = Arg("--pos");
            std::string sense = Arg("--sense");
            if (!sense.empty()) Check("sense " + sense + " clicked", ClickSenseNumber(w.memo, sense));
            if (!pos.empty()) {
              int p = pos == "noun" ? 0 : pos == "verb" ? 1 : pos == "adjective" ? 2 : 3;
              ClickButton(w.pos[p]);
            }
            if (!tab.empty()) Check("tab " + tab + " offered", SelectTab(w.tabs, tab));
            Say("BEGIN VIEW\n%s\nEND VIEW\n", ViewJson(w).c_str());
            Screenshot(Arg("--shot"));
            ClickButton(w.close);
          }};
}

// The host's side of a modal call in return mode that the user ends by copying the word chosen.
void ExpectChosenWordReturned(const std::string& chosen) {
  ModalResult r = CallModal(g_word.c_str(), true);
  Check("Copy ends the call with 1", r.result == 1, "result " + std::to_string(r.result));
  CheckEqual("the buffer holds the clicked word", r.word, chosen);
}

// The user clicks the second word of the list, which Copy then hands back; the word clicked.
std::string ClickSecondWord(const Lookup& w, const std::vector<std::string>& items) {
  ClickListItem(w.list, 1);
  Check("a click on a word enables Copy", IsWindowEnabled(w.copy) != FALSE);
  return items[1];
}

Scenario ReturnWordScenario() {
  static std::string chosen;
  return {[] { ExpectChosenWordReturned(chosen); },
          [] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            std::vector<std::string> items = ListItems(w.list);
            Check("the list has words", items.size() > 1);
            if (items.size() < 2) return ClickButton(w.close);
            chosen = ClickSecondWord(w, items);
            ClickButton(w.copy);
          }};
}

Scenario ReturnTextScenario(bool long_text) {
  static std::string selected;
  return {[] {
            ModalResult r = CallModal(g_word.c_str(), true);
            Check("Copy ends the call with 1", r.result == 1, "result " + std::to_string(r.result));
            CheckEqual("the buffer holds the selected text", r.word, selected);
          },
          [long_text] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            std::string text = TextOf(w.memo);
            // From the fifth character of the first sense line, so that no sense is selected.
            std::size_t line = text.find("\r\n 1. ");
            int from = static_cast<int>(line == std::string::npos ? 0 : line + 2 + 5);
            int to = long_text ? from + 400 : from + 8;
            to = std::min<int>(to, static_cast<int>(text.size()));
            DragSelect(w.memo, from, to);
            DWORD start = 0, end = 0;
            SendMessageA(w.memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            Check("the drag selected text", end > start + 1,
                  std::to_string(start) + ".." + std::to_string(end));
            selected = text.substr(start, std::min<DWORD>(end - start, 255));
            if (long_text)
              Check("the selection is longer than 255 characters", end - start > 255,
                    std::to_string(end - start));
            Check("a selection enables Copy", IsWindowEnabled(w.copy) != FALSE);
            ClickButton(w.copy);
          }};
}

Scenario CloseScenario() {
  return {[] {
            ModalResult r = CallModal(g_word.c_str(), true);
            Check("Close ends the call with 0", r.result == 0);
            CheckEqual("Close leaves the buffer untouched", r.word, kUntouched);
          },
          [] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            ClickListItem(w.list, 0);
            ClickButton(w.close);
          }};
}

Scenario CopyModeScenario() {
  return {[] {
            ModalResult r = CallModal(g_word.c_str(), false);
            Check("copy mode returns 0", r.result == 0);
            CheckEqual("copy mode leaves the buffer untouched", r.word, kUntouched);
          },
          [] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            std::vector<std::string> items = ListItems(w.list);
            if (items.empty()) return Check("the list has words", false);
            ClickListItem(w.list, 0);
            ClickButton(w.copy);
            CheckEqual("Copy puts the word on the clipboard", ClipboardText(), items[0]);
            Check("the dialogue stays open", IsWindow(form) && IsWindowVisible(form));
            // A double click on a word searches it.
            ClickListItem(w.list, 0, /*double_click=*/true);
            CheckEqual("a double click searches the word", TextOf(form),
                       "Tavimor - '" + items[0] + "'");
            ClickButton(w.close);
          }};
}

Scenario InitialScenario(const std::string& kind) {
  return {[kind] {
            const char* word = kind == "null"    ? nullptr
                               : kind == "empty" ? ""
                                                 : reinterpret_cast<const char*>(1);
            ModalResult r = CallModal(word, true);
            Check("closing returns 0", r.result == 0);
          },
          [kind] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            Sync();
            CheckEqual("no search: plain caption", TextOf(form), "Tavimor");
            Check("no search: empty list", ListItems(w.list).empty());
            CheckEqual("no search: empty definition box", TextOf(w.memo), "");
            if (kind == "one") {
              Check("the window opens minimised", WaitUntil([&] { return IsIconic(form) != 0; }));
              PostMessageA(form, WM_CLOSE, 0, 0);
              Sync();
              return;
            }
            Check("the window is not minimised", !IsIconic(form));
            HWND focus = FocusOfMain();
            Check("the focus is in the look-up field", focus && (focus == w.combo || IsChild(w.combo, focus)));
            // A user types a word and presses Enter.
            TypeText(focus, "tree");
            Check("typing enables Search", IsWindowEnabled(w.search) != FALSE);
            PostKey(FocusOfMain(), VK_RETURN);
            CheckEqual("Enter searches the typed word", TextOf(form), "Tavimor - 'tree'");
            Check("the search fills the list", !ListItems(w.list).empty());
            // The window sees keys first: with Search enabled, Enter in the definition box
            // searches too.
            TypeText(FocusOfMain(), "walk");
            LRESULT at = SendMessageA(w.memo, EM_POSFROMCHAR, 12, 0);
            PostClick(w.memo, LOWORD(at) + 1, HIWORD(at) + 4);
            Check("a click puts the focus in the definition box", FocusOfMain() == w.memo);
            PostKey(w.memo, VK_RETURN);
            CheckEqual("Enter in the definition box searches", TextOf(form), "Tavimor - 'walk'");
            ClickButton(w.close);
          }};
}

Scenario ParentsScenario() {
  static HWND parents[2] = {};
  return {[] {
            parents[0] = MakeParentWindow("first host", 10);
            parents[1] = MakeParentWindow("second host", 330);
            for (int i = 0; i < 2; ++i) {
              ModalResult r = CallModal("walk", true, parents[i]);
              Check("call " + std::to_string(i + 1) + " returns 0", r.result == 0);
              Check("the host window is enabled again", IsWindowEnabled(parents[i]) != FALSE);
            }
          },
          [] {
            HWND previous = nullptr;
            for (int i = 0; i < 2; ++i) {
              std::string n = std::to_string(i + 1);
              HWND form = WaitForWindow("DictBox", previous);
              if (!form) return;
              Check("window " + n + " is owned by host window " + n,
                    GetWindow(form, GW_OWNER) == parents[i]);
              Check("host window " + n + " is disabled while the dialogue runs",
                    !IsWindowEnabled(parents[i]));
              Check("window " + n + " is a pop-up window",
                    (GetWindowLongA(form, GWL_STYLE) & WS_POPUP) != 0);
              ClickButton(Parts(form).close);
              WaitUntil([&] { return !IsWindow(form); });
              previous = form;
            }
          }};
}

Scenario ModelessScenario() {
  static HWND handle = nullptr, second = nullptr;
  main_commands[1] = [] { handle = reinterpret_cast<HWND>(show(g_word.c_str(), 0)); };
  main_commands[2] = [] { second = reinterpret_cast<HWND>(show("tree", 0)); };
  return {[] { RunMainLoopUntilStopped(); },
          [] {
            RunOnMain(1);
            HWND form = handle;
            Check("ShowTavimor returns a live window handle", form && IsWindow(form));
            if (!form) return RunOnMain(0);
            CheckEqual("its class", ClassOf(form), "DictBox");
            Check("it is shown", IsWindowVisible(form) != FALSE);
            CheckEqual("it has searched the word", TextOf(form), "Tavimor - '" + g_word + "'");
            Lookup w = Parts(form);

            // Tab in the host's own message loop: from the list to the definition box, then
            // past the disabled Copy button to Close.
            Check("the list has the focus", FocusOfMain() == w.list);
            PostKey(FocusOfMain(), VK_TAB);
            Check("Tab moves to the definition box", FocusOfMain() == w.memo);
            PostKey(FocusOfMain(), VK_TAB);
            Check("Tab moves on to Close", FocusOfMain() == w.close);
            // A shortcut: Alt+N filters to nouns (the View menu's item takes the check mark).
            PostKey(FocusOfMain(), 'N', /*alt=*/true);
            Check("Alt+N filters to nouns", MenuChecked(form, "&Nouns"));
            PostKey(FocusOfMain(), 'N', /*alt=*/true);
            Check("Alt+N again shows all parts", !MenuChecked(form, "&Nouns"));

            ClickButton(w.close);
            Check("Close hides the window", WaitUntil([&] { return !IsWindowVisible(form); }));
            Check("the hidden window's handle stays valid", IsWindow(form) != FALSE);

            ShowWindow(form, SW_SHOWNORMAL);
            SetWindowPos(form, nullptr, 123, 87, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            Sync();
            PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0);
            Sync();
            Check("a close from the system menu frees the window",
                  WaitUntil([&] { return !IsWindow(form); }));
            std::map<std::string, std::string> ini = SettingsOnDisk();
            CheckEqual("Start Pos X saved", ini["Start Pos X"], "123");
            CheckEqual("Start Pos Y saved", ini["Start Pos Y"], "87");

            RunOnMain(2);
            Check("a second window opens", second && IsWindow(second));
            if (second) {
              RECT r{};
              GetWindowRect(second, &r);
              Check("the second window opens where the first was left",
                    r.left == 123 && r.top == 87,
                    std::to_string(r.left) + "," + std::to_string(r.top));
              PostMessageA(second, WM_SYSCOMMAND, SC_CLOSE, 0);
              Sync();
              WaitUntil([&] { return !IsWindow(second); });
            }
            RunOnMain(0);
          }};
}

Scenario OptionsScenario() {
  return {[] { CallModal(g_word.c_str(), true); },
          [] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            bool topmost = Arg("--expect-on-top") == "1";
            Check("the window's stay-on-top state is the stored one",
                  ((GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) == topmost);
            Check("the menu shows it", MenuChecked(form, "Stay on &top") == topmost);
            if (Arg("--toggle") != "1") return ClickButton(w.close);

            Check("Stay on top chosen", ChooseMenuItem(form, "Stay on &top"));
            CheckEqual("On Top written at once", SettingsOnDisk()["On Top"], topmost ? "0" : "1");
            LONG ex_style = GetWindowLongA(form, GWL_EXSTYLE);
            Check("the window's style follows", ((ex_style & WS_EX_TOPMOST) != 0) == !topmost,
                  "extended style " + std::to_string(ex_style));
            Check("hints start off", !MenuChecked(form, "Show &hints"));
            Check("no hint while hints are off", HintOver(w.pos[0]).empty());
            Check("Show hints chosen", ChooseMenuItem(form, "Show &hints"));
            std::string hints = MenuChecked(form, "Show &hints") ? "1" : "0";
            CheckEqual("Show Hints written at once", SettingsOnDisk()["Show Hints"], hints);
            CheckEqual("the noun button's hint shows", HintOver(w.pos[0]), "Show nouns");
            Screenshot(Arg("--hint-shot"));
            MoveCursorBeside(w.pos[0]);
            Check("Show roots only chosen", ChooseMenuItem(form, "Show &roots only"));
            std::string roots = MenuChecked(form, "Show &roots only") ? "1" : "0";
            CheckEqual("Roots Only written at once", SettingsOnDisk()["Roots Only"], roots);
            Check("roots only toggled back", ChooseMenuItem(form, "Show &roots only"));

            Check("About chosen", ChooseMenuItem(form, "&About"));
            HWND about = WaitForWindow("AboutBox");
            if (about) {
              Check("the About box is stay-on-top like the window",
                    ((GetWindowLongA(about, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) == !topmost);
              Check("the About box's OK button", Child(about, "Button", "OK") != nullptr);
              Screenshot(Arg("--shot"));
              ClickButton(Child(about, "Button", "OK"));
              Check("OK closes the About box", WaitUntil([&] { return !IsWindow(about) ||
                                                                      !IsWindowVisible(about); }));
            }
            ClickButton(w.close);
          }};
}

// A start-up that cannot find the database: the error form asks for the directory.
Scenario ErrorFormScenario() {
  return {[] {
            HMODULE dll = LoadLibraryA("Revodiv32Ivu95.dll");
            MSG msg;
            bool quit = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
            std::string typed = Arg("--type");
            if (typed.empty()) {
              Check("Cancel makes the load fail", dll == nullptr);
              Check("Cancel posts the quit message", quit);
            } else {
              Check("a typed directory that holds the files lets the library load",
                    dll != nullptr);
              CheckEqual("the typed directory is stored", SettingsOnDisk()["Directory"], typed);
            }
            if (dll) FreeLibrary(dll);
          },
          [] {
            HWND form = WaitForWindow("ErrorForm");
            if (!form) return;
            HWND edit = Child(form, "Edit");
            // The form's first edit in window order is the directory field (the notice is a
            // disabled one).
            for (HWND hwnd : Descendants(form))
              if (ClassOf(hwnd) == "Edit" && IsWindowEnabled(hwnd)) edit = hwnd;
            CheckEqual("the error form's caption", TextOf(form), "Error opening Tavimor");
            Screenshot(Arg("--shot"));
            std::string typed = Arg("--type");
            if (typed.empty()) {
              if (Arg("--escape") == "1")
                PostKey(edit, VK_ESCAPE);  // Esc cancels
              else
                ClickButton(Child(form, "Button", "Cancel"));
              // The failure of the load is reported in a message box.
              HWND box = WaitForWindow("#32770");
              if (box) {
                std::string message;
                for (HWND hwnd : Descendants(box))
                  if (ClassOf(hwnd) == "Static" && TextOf(hwnd).size() > message.size())
                    message = TextOf(hwnd);
                Say("message: %s\n", message.c_str());
                Check("the failed start-up is reported", !message.empty());
                ClickButton(Child(box, "Button"));
              }
              return;
            }
            // First a directory without the files: the form comes back showing it.
            const std::string wrong = "C:\\no such directory";
            SendMessageA(edit, EM_SETSEL, 0, -1);
            TypeText(edit, wrong);
            ClickButton(Child(form, "Button", "OK"));
            Check("the wrong directory is stored at once",
                  WaitUntil([&] { return SettingsOnDisk()["Directory"] == wrong; }));
            HWND again = nullptr;
            WaitUntil([&] {
              again = FindTopLevel("ErrorForm");
              return again && again != form;
            });
            if (!again) again = WaitForWindow("ErrorForm");
            if (!again) return;
            HWND edit2 = nullptr;
            for (HWND hwnd : Descendants(again))
              if (ClassOf(hwnd) == "Edit" && IsWindowEnabled(hwnd)) edit2 = hwnd;
            CheckEqual("the form comes back with the typed text", TextOf(edit2), wrong);
            SendMessageA(edit2, EM_SETSEL, 0, -1);
            TypeText(edit2, typed);
            PostKey(edit2, VK_RETURN);  // Enter confirms
          },
          /*load_in_main=*/false};
}

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// The place of a control in its parent's client area, as "left,top widthxheight".
std::string PlaceOf(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return RectText(r);
}

std::string FontOf(HWND control) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  LOGFONTA lf{};
  if (!font || !GetObjectA(font, sizeof lf, &lf)) return "(none)";
  return std::string(lf.lfFaceName) + " " + std::to_string(lf.lfHeight) +
         (lf.lfWeight >= FW_BOLD ? " bold" : "");
}

std::vector<std::string> MenuTexts(HMENU menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[256] = "";
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    texts.push_back(text);
  }
  return texts;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : "|") + item;
  return out;
}

// The lookup window's controls are the native controls of their kinds, at their places.
Scenario LayoutScenario() {
  return {[] {
            ModalResult r = CallModal(nullptr, true);
            Check("the quit message gives the cancel result", r.result == 0);
            MSG msg;
            bool quit = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
            Check("the quit message is posted again for the host", quit && msg.wParam == 7);
          },
          [] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            RECT client{};
            GetClientRect(form, &client);
            CheckEqual("client area", RectText(client), "0,0 439x308");
            LONG style = GetWindowLongA(form, GWL_STYLE);
            Check("a pop-up window with title bar, system menu and minimise box, fixed size",
                  (style & WS_POPUP) && (style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) &&
                      (style & WS_MINIMIZEBOX) && !(style & WS_MAXIMIZEBOX) && !(style & WS_THICKFRAME));
            Check("no owner without a host window", GetWindow(form, GW_OWNER) == nullptr);

            CheckEqual("label", PlaceOf(Child(form, "Static", "Loo&k up:")).substr(0, 4), "8,16");
            CheckEqual("look-up field place", PlaceOf(w.combo), "72,8 265x24");
            Check("look-up field is a drop-down combo box",
                  (GetWindowLongA(w.combo, GWL_STYLE) & 3) == CBS_DROPDOWN);
            HWND combo_edit = Child(w.combo, "Edit");
            Check("look-up field takes at most 40 characters",
                  combo_edit && SendMessageA(combo_edit, EM_GETLIMITTEXT, 0, 0) == 40);
            CheckEqual("definition box place", PlaceOf(w.memo), "8,40 329x89");
            LONG memo = GetWindowLongA(w.memo, GWL_STYLE);
            Check("definition box: read-only multi-line, wrapping, vertical scroll bar, "
                  "selection kept visible",
                  (memo & ES_MULTILINE) && (memo & ES_READONLY) && (memo & WS_VSCROLL) &&
                      (memo & ES_NOHIDESEL) && !(memo & ES_AUTOHSCROLL) && !(memo & WS_HSCROLL));
            Check("definition box has a 3-D border",
                  (GetWindowLongA(w.memo, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0);
            CheckEqual("tabs place", PlaceOf(w.tabs), "8,130 329x175");
            Check("tabs in several rows", (GetWindowLongA(w.tabs, GWL_STYLE) & TCS_MULTILINE) != 0);
            Check("tabs are no tab stop", !(GetWindowLongA(w.tabs, GWL_STYLE) & WS_TABSTOP));
            Check("the list sits on the tab control", GetParent(w.list) == w.tabs);
            CheckEqual("tab font", FontOf(w.tabs), "MS Sans Serif -11");
            CheckEqual("list font", FontOf(w.list), "System -13");
            CheckEqual("look-up field font", FontOf(w.combo), "System -13");
            CheckEqual("list place before the first search", PlaceOf(w.list), "4,24 321x144");
            const char* tops[4] = {"136", "160", "184", "208"};
            for (int p = 0; p < 4; ++p) {
              CheckEqual(std::string("speed button ") + "NVAR"[p], PlaceOf(w.pos[p]),
                         std::string("344,") + tops[p] + " 21x21");
              Check(std::string("speed button ") + "NVAR"[p] + " starts disabled",
                    !IsWindowEnabled(w.pos[p]));
            }
            CheckEqual("Search place", PlaceOf(w.search), "344,8 89x25");
            CheckEqual("Copy place", PlaceOf(w.copy), "344,248 89x25");
            CheckEqual("Close place", PlaceOf(w.close), "344,280 89x25");
            Check("Search and Copy start disabled",
                  !IsWindowEnabled(w.search) && !IsWindowEnabled(w.copy));
            Check("the buttons draw their pictures",
                  (GetWindowLongA(w.search, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW);

            HMENU bar = GetMenu(form);
            CheckEqual("main menu", Joined(MenuTexts(bar)), "Vie&w|Wor&ds|&Options|Help");
            CheckEqual("View menu", Joined(MenuTexts(GetSubMenu(bar, 0))),
                       "&Nouns\tAlt+N|&Verbs\tAlt+V|&Adjectives\tAlt+A|Adve&rbs\tAlt+R");
            CheckEqual("Help menu", Joined(MenuTexts(GetSubMenu(bar, 3))),
                       "&Contents\tF1||&About");
            CheckEqual("Options menu", Joined(MenuTexts(GetSubMenu(bar, 2))),
                       "Show &roots only||Show &hints|Stay on &top");
            Check("View and Words start disabled",
                  (GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED) &&
                      (GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED));
            CheckEqual("Words menu before a search: only hidden items",
                       Joined(MenuTexts(GetSubMenu(bar, 1))), "");

            // A quit message ends the dialogue with the cancel result; it is posted again for
            // the host (the main part checks that).
            PostThreadMessageA(main_thread, WM_QUIT, 7, 0);
            Check("a quit message ends the dialogue", WaitUntil([&] { return !IsWindow(form); }));
          }};
}

// The selection of the definition box as [start, end).
std::pair<int, int> SelectionOf(HWND memo) {
  DWORD start = 0, end = 0;
  SendMessageA(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

std::string SelectionText(HWND memo) {
  auto [start, end] = SelectionOf(memo);
  return std::to_string(start) + ".." + std::to_string(end);
}

// The user moves with Tab from the list through the definition box to Close, clicks a word and
// presses Alt+C: Tab selects nothing in the definition box, and the host gets the word.
Scenario TabCopyScenario() {
  static std::string chosen;
  return {[] { ExpectChosenWordReturned(chosen); },
          [] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            std::vector<std::string> items = ListItems(w.list);
            if (items.size() < 2) return Check("the list has words", false);
            Check("the list has the focus", FocusOfMain() == w.list);
            PostKey(FocusOfMain(), VK_TAB);
            Check("Tab moves to the definition box", FocusOfMain() == w.memo);
            auto [start, end] = SelectionOf(w.memo);
            Check("Tab selects nothing in the definition box", start == end, SelectionText(w.memo));
            Check("and leaves the caret at its start", start == 0, SelectionText(w.memo));
            Check("Copy stays disabled", !IsWindowEnabled(w.copy));
            PostKey(FocusOfMain(), VK_TAB);
            Check("Tab moves on to Close", FocusOfMain() == w.close);
            chosen = ClickSecondWord(w, items);
            PostKey(FocusOfMain(), 'C', /*alt=*/true);
            if (IsWindow(form)) ClickButton(w.close);
          }};
}

// Enter on the text of a sense line selects the sense and keeps its whole line highlighted.
Scenario EnterSenseScenario() {
  return {[] { CallModal(g_word.c_str(), true); },
          [] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            std::string text = TextOf(w.memo);
            std::size_t verbs = text.find("\r\nVerb:");
            std::size_t line = verbs == std::string::npos ? verbs : text.find("\r\n 2. ", verbs + 2);
            if (line == std::string::npos) return Check("walk has a second verb sense", false);
            const int start = static_cast<int>(line + 2);
            std::size_t cr = text.find('\r', static_cast<std::size_t>(start));
            const int end = static_cast<int>(cr == std::string::npos ? text.size() : cr);
            // A click on the definition's text (past the number) puts the caret there.
            int line_number = static_cast<int>(SendMessageA(w.memo, EM_LINEFROMCHAR, start, 0));
            int first = static_cast<int>(SendMessageA(w.memo, EM_GETFIRSTVISIBLELINE, 0, 0));
            SendMessageA(w.memo, EM_LINESCROLL, 0, line_number - first);
            LRESULT at = SendMessageA(w.memo, EM_POSFROMCHAR, start + 8, 0);
            PostClick(w.memo, LOWORD(at) + 1, HIWORD(at) + 4);
            auto clicked = SelectionOf(w.memo);
            Check("the click puts the caret in the sense line",
                  clicked.first == clicked.second && clicked.first > start && clicked.first < end,
                  SelectionText(w.memo));
            std::vector<std::string> before = ListItems(w.list);
            PostKey(w.memo, VK_RETURN);
            auto selected = SelectionOf(w.memo);
            Check("Enter highlights the sense's whole line",
                  selected.first == start && selected.second == end,
                  SelectionText(w.memo) + ", want " + std::to_string(start) + ".." +
                      std::to_string(end));
            Check("Enter selects the sense: the list shows its words", ListItems(w.list) != before);
            CheckEqual("the caption stays", TextOf(form), "Tavimor - '" + g_word + "'");
            ClickButton(w.close);
          }};
}

// Searches word after word in one lookup window, as a user does, while other programs search
// the same database: every search shows its word and no error.
Scenario SearchLoopScenario() {
  return {[] { CallModal("walk", true); },
          [] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            HWND edit = Child(w.combo, "Edit");
            if (!edit) return Check("the look-up field has an edit", false);
            static const char* const kWords[] = {"tree", "walked", "happier", "leaves", "run"};
            const int rounds = std::atoi(Arg("--rounds", "100").c_str());
            int failed = 0;
            std::string first_failure;
            for (int i = 0; i < rounds; ++i) {
              const std::string word = kWords[i % 5];
              SendMessageA(edit, EM_SETSEL, 0, -1);
              TypeText(edit, word);
              ClickButton(w.search);
              std::string problem;
              for (HWND hwnd : ThreadWindows()) {
                if (!IsWindowVisible(hwnd) || ClassOf(hwnd) != "#32770") continue;
                problem = "a message box: ";
                problem += TextOf(hwnd);
                for (HWND child : Descendants(hwnd))
                  if (ClassOf(child) == "Static" && !TextOf(child).empty())
                    problem.append(" ").append(TextOf(child));
                PostMessageA(hwnd, WM_CLOSE, 0, 0);
                Sync();
              }
              if (problem.empty() && TextOf(form) != "Tavimor - '" + word + "'")
                problem = "caption " + TextOf(form);
              if (!problem.empty() && failed++ == 0)
                first_failure = "search " + std::to_string(i + 1) + " (" + word + "): " + problem;
            }
            Check(std::to_string(rounds) + " searches, each shows its word", failed == 0,
                  std::to_string(failed) + " failed, first " + first_failure);
            ClickButton(w.close);
          }};
}

// Another program that holds a database file open for reading, sharing it fully, for a while.
Scenario HoldScenario() {
  return {[] {
            const std::string name = Arg("--file", "TAVIMOR.DAT");
            HANDLE file = CreateFileA(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            Check("another program holds " + name + " open", file != INVALID_HANDLE_VALUE);
            const std::string stop = Arg("--until");
            for (int waited = 0; waited < 60000; waited += 100) {
              if (!stop.empty() && GetFileAttributesA(stop.c_str()) != INVALID_FILE_ATTRIBUTES)
                break;
              Sleep(100);
            }
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
          },
          [] {},
          /*load_in_main=*/false};
}

DWORD WINAPI RunJob(void* job) {
  (*static_cast<std::function<void()>*>(job))();
  return 0;
}

// A host that loads the library, calls it, frees it and ends the thread, again and again, on a
// worker thread and on its main thread. Each real load runs start-up (which stores the
// database's directory in a settings file removed before the load), each real unload runs
// shutdown (which unregisters the window classes); a load while loaded runs neither.
Scenario LoadPatternScenario() {
  return {[] {
            char windows[MAX_PATH] = "";
            GetWindowsDirectoryA(windows, sizeof windows);
            const std::string ini = std::string(windows) + "\\KPZ.INI";
            const int rounds = std::atoi(Arg("--rounds", "100").c_str());
            struct Round {
              std::string failure;
            };
            auto one_round = [&ini](Round& r) {
              DeleteFileA(ini.c_str());
              HMODULE dll = LoadLibraryA("Revodiv32Ivu95.dll");
              if (!dll) return void(r.failure = "load failed");
              if (SettingsOnDisk()["Directory"].empty())
                return void(r.failure = "start-up did not run at the load");
              DeleteFileA(ini.c_str());
              HMODULE again = LoadLibraryA("Revodiv32Ivu95.dll");
              if (again != dll || !SettingsOnDisk().empty())
                r.failure = "a second load of the loaded library ran start-up";
              FreeLibrary(again);
              if (GetModuleHandleA("Revodiv32Ivu95.dll") != dll)
                r.failure = "one free of two loads unloaded the library";
              auto show_fn = reinterpret_cast<ShowTavimorFn>(
                  reinterpret_cast<void*>(GetProcAddress(dll, "ShowTavimor")));
              HWND form = show_fn ? reinterpret_cast<HWND>(show_fn("walk", 0)) : nullptr;
              if (!form || TextOf(form) != "Tavimor - 'walk'") r.failure = "the call failed";
              if (form) PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0);
              for (int waited = 0; form && IsWindow(form) && waited < 5000; waited += 10) {
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                  TranslateMessage(&msg);
                  DispatchMessageA(&msg);
                }
                Sleep(10);
              }
              if (form && IsWindow(form)) r.failure = "the window was not freed";
              WNDCLASSEXA info{};
              info.cbSize = sizeof info;
              const bool registered = GetClassInfoExA(dll, "DictBox", &info) != FALSE;
              if (!registered) r.failure = "the window class was not registered";
              FreeLibrary(dll);
              if (GetModuleHandleA("Revodiv32Ivu95.dll") != nullptr)
                return void(r.failure = "FreeLibrary did not unload the library");
              if (GetClassInfoExA(dll, "DictBox", &info)) r.failure = "shutdown did not run";
            };
            for (const char* where : {"worker", "main"}) {
              std::string first_failure;
              int failed = 0;
              for (int i = 0; i < rounds; ++i) {
                Round r;
                if (std::string(where) == "worker") {
                  std::function<void()> job = [&] { one_round(r); };
                  HANDLE thread = CreateThread(nullptr, 0, RunJob, &job, 0, nullptr);
                  if (!thread || WaitForSingleObject(thread, 20000) != WAIT_OBJECT_0)
                    r.failure = "the worker thread did not end";
                  if (thread) CloseHandle(thread);
                } else {
                  one_round(r);
                }
                if (!r.failure.empty()) {
                  if (failed++ == 0) first_failure = "round " + std::to_string(i + 1) + ": " + r.failure;
                }
              }
              Check(std::to_string(rounds) + " rounds of load, call, free on the " + where +
                        " thread",
                    failed == 0, std::to_string(failed) + " failed, first " + first_failure);
            }
            DeleteFileA(ini.c_str());
          },
          [] {},
          /*load_in_main=*/false};
}

// A new load opens its first window at the position stored in the settings.
Scenario PositionScenario() {
  return {[] { CallModal("walk", true); },
          [] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            RECT r{};
            GetWindowRect(form, &r);
            CheckEqual("the window opens at the stored position",
                       std::to_string(r.left) + "," + std::to_string(r.top), Arg("--expect"));
            ClickButton(Parts(form).close);
          }};
}

// Acts on the lookup window of another program (the launcher host), found by its class.
Scenario PokeScenario() {
  return {[] {},
          [] {
            HWND form = nullptr;
            WaitUntil([&] {
              form = FindWindowA("DictBox", nullptr);
              return form && IsWindowVisible(form);
            });
            Check("the launcher's window appears", form != nullptr);
            if (!form) return;
            CheckEqual("the launcher's window searched the word", TextOf(form),
                       "Tavimor - '" + g_word + "'");
            Sleep(500);
            if (Arg("--action") == "close-button") {
              HWND close = FindWindowExA(form, nullptr, "Button", "Close");
              Check("the Close button", close != nullptr);
              PostMessageA(close, BM_CLICK, 0, 0);
            } else {
              PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
          },
          /*load_in_main=*/false};
}

// ---- Help ---------------------------------------------------------------------------------

// The help viewer is another program (Wine's winhlp32): its main window, by class, and the
// text of the topic it shows (its rich edit control; the topic's title is the first line).
HWND HelpViewer() {
  HWND viewer = FindWindowA("MS_WINHELP", nullptr);
  return viewer && IsWindowVisible(viewer) ? viewer : nullptr;
}

std::string HelpTopicTitle(HWND viewer) {
  for (HWND hwnd : Descendants(viewer)) {
    if (ClassOf(hwnd).rfind("RichEdit", 0) != 0) continue;
    std::string text = TextOf(hwnd);
    return text.substr(0, text.find_first_of("\r\n"));
  }
  return "";
}

// A topic title as Halibut writes it: the title, after "Chapter 4: " for a numbered one.
bool IsTopicTitle(const std::string& shown, const std::string& title) {
  return shown == title || (shown.size() > title.size() + 2 &&
                            shown.compare(shown.size() - title.size() - 2, std::string::npos,
                                          ": " + title) == 0);
}

// Checks that the viewer opens at the topic of that title, takes the screenshot (with the viewer
// moved above the lookup window, so that both show), and closes the viewer as a user would.
void CheckHelpOpens(HWND form, const std::string& how, const std::string& title,
                    const std::string& shot) {
  HWND viewer = nullptr;
  const DWORD asked = GetTickCount();
  WaitUntil([&] { return (viewer = HelpViewer()) != nullptr; });
  Check(how + " opens the help viewer", viewer != nullptr, "no MS_WINHELP window");
  if (!viewer) return;
  Say("the viewer showed after %lu ms\n", static_cast<unsigned long>(GetTickCount() - asked));
  RECT r{};
  GetWindowRect(form, &r);
  const int height = r.top >= 160 ? static_cast<int>(r.top) - 2 : 360;
  SetWindowPos(viewer, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  std::string shown;
  WaitUntil([&] { return IsTopicTitle(shown = HelpTopicTitle(viewer), title); });
  Check(how + " opens the topic \"" + title + "\"", IsTopicTitle(shown, title),
        "the viewer shows \"" + shown + "\"");
  Screenshot(shot);
  PostMessageA(viewer, WM_CLOSE, 0, 0);
  Check("the help viewer closes", WaitUntil([] { return HelpViewer() == nullptr; }));
}

// Without a help file the call shows nothing: no viewer, and no message of the window's own.
void CheckHelpSilent(const std::string& how) {
  Sleep(3000);  // the viewer, when it comes, shows within a second
  Check(how + " without a help file opens no viewer", HelpViewer() == nullptr);
  Check(how + " without a help file shows no message", FindTopLevel("#32770") == nullptr);
}

// The lookup window still searches: a word typed into the look-up field and Enter.
void CheckStillSearches(const Lookup& w, const std::string& word, const std::string& after) {
  HWND edit = Child(w.combo, "Edit");
  SendMessageA(edit, EM_SETSEL, 0, -1);
  TypeText(edit, word);
  PostKey(edit, VK_RETURN);
  CheckEqual("after " + after + " the window still searches", TextOf(w.form),
             "Tavimor - '" + word + "'");
}

Scenario HelpScenario() {
  return {[] {
            ModalResult r = CallModal(g_word.c_str(), true);
            Check("the dialogue ends with Close as usual", r.result == 0);
          },
          [] {
            HWND form = WaitForWindow("DictBox");
            if (!form) return;
            Lookup w = Parts(form);
            const bool with_file = Arg("--help-file") != "none";
            auto opens = [&](const std::string& how, const std::string& title,
                             const std::string& shot) {
              if (with_file) CheckHelpOpens(form, how, title, shot);
              else CheckHelpSilent(how);
            };

            PostKey(w.list, VK_F1);
            opens("F1 in the word list", "Tavimor Help", "help-f1");
            CheckStillSearches(w, "tree", "F1");

            Check("Help > Contents chosen", ChooseMenuItem(form, "&Contents"));
            opens("Help > Contents", "Tavimor Help", "help-contents");
            CheckStillSearches(w, "walk", "Help > Contents");

            Check("About chosen", ChooseMenuItem(form, "&About"));
            HWND about = WaitForWindow("AboutBox");
            if (!about) return ClickButton(w.close);
            HWND second = Child(about, "Button", "&Riradiv Eru...");
            Check("the About box's second button", second != nullptr);
            ClickButton(second);
            opens("the About box's second button", "About Tavimor", "help-about");
            Check("the About box stays open", IsWindow(about) && IsWindowVisible(about));
            ClickButton(Child(about, "Button", "OK"));
            Check("OK closes the About box",
                  WaitUntil([&] { return !IsWindow(about) || !IsWindowVisible(about); }));
            CheckStillSearches(w, "happy", "the About box");
            ClickButton(w.close);
          }};
}

std::map<std::string, std::function<Scenario()>> Scenarios() {
  return {
      {"view", ViewScenario},
      {"return-word", ReturnWordScenario},
      {"return-text", [] { return ReturnTextScenario(false); }},
      {"return-long-text", [] { return ReturnTextScenario(true); }},
      {"close", CloseScenario},
      {"copy-mode", CopyModeScenario},
      {"initial-null", [] { return InitialScenario("null"); }},
      {"initial-empty", [] { return InitialScenario("empty"); }},
      {"initial-one", [] { return InitialScenario("one"); }},
      {"parents", ParentsScenario},
      {"modeless", ModelessScenario},
      {"options", OptionsScenario},
      {"error-form", ErrorFormScenario},
      {"poke", PokeScenario},
      {"layout", LayoutScenario},
      {"position", PositionScenario},
      {"help", HelpScenario},
      {"tab-copy", TabCopyScenario},
      {"enter-sense", EnterSenseScenario},
      {"load-pattern", LoadPatternScenario},
      {"search-loop", SearchLoopScenario},
      {"hold", HoldScenario},
  };
}

HANDLE driver_done = nullptr;
HANDLE driver_started = nullptr;
Scenario current;

DWORD WINAPI DriverThread(void*) {
  // Everything the driver calls is loaded and set up before the main thread loads the DLL: the
  // loader is busy with the DLL's start-up (and its error form) until the driver has acted.
  FindTopLevel("none");
  TextOf(GetDesktopWindow());
  Descendants(GetDesktopWindow());
  FocusOfMain();
  SetEvent(driver_started);
  current.driver();
  SetEvent(driver_done);
  return 0;
}

// Ends a run that hangs, naming what the main thread shows. The limit is for a hang, not for
// speed: the longest scenarios (a hundred rounds of load, show and free; two processes
// searching against a third holding the data file) took 70 to 95 seconds on a loaded machine,
// and the second up to 225 seconds on an idle one on another day, about 1.5 seconds a round
// of the test's own typing and waiting, and must not be cut off there.
HANDLE watchdog_started = nullptr;

DWORD WINAPI Watchdog(void*) {
  ThreadWindows();
  SetEvent(watchdog_started);
  Sleep(600000);
  Say("FAIL timeout: the scenario did not finish; windows of the main thread:\n");
  for (HWND hwnd : ThreadWindows())
    if (IsWindowVisible(hwnd))
      Say("  %s \"%s\"\n", ClassOf(hwnd).c_str(), TextOf(hwnd).c_str());
  ExitProcess(3);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: tavimor-testhost SCENARIO [WORD] [--OPTION VALUE]...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
  g_word = (!args.empty() && args[0].rfind("--", 0) != 0) ? args[0] : "walk";
  auto scenarios = Scenarios();
  auto it = scenarios.find(argv[1]);
  if (it == scenarios.end()) {
    std::fprintf(stderr, "tavimor-testhost: unknown scenario '%s'\n", argv[1]);
    return 2;
  }
  main_thread = GetCurrentThreadId();
  MSG peek;
  PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here on
  sync_hook = SetWindowsHookExA(WH_GETMESSAGE, SyncHook, nullptr, main_thread);
  current = it->second();
  driver_done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  driver_started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  watchdog_started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
  WaitForSingleObject(watchdog_started, 10000);
  // The driver runs before the DLL loads: a thread that starts while the loader runs the DLL's
  // start-up waits for the loader.
  HANDLE driver = CreateThread(nullptr, 0, DriverThread, nullptr, 0, nullptr);
  WaitForSingleObject(driver_started, 10000);

  HMODULE dll = nullptr;
  if (current.load_in_main) {
    dll = LoadLibraryA("Revodiv32Ivu95.dll");
    if (!dll) {
      Say("FAIL load: Revodiv32Ivu95.dll did not load (error %lu)\n", GetLastError());
      return 1;
    }
    show = reinterpret_cast<ShowTavimorFn>(reinterpret_cast<void*>(GetProcAddress(dll, "ShowTavimor")));
    show_modal = reinterpret_cast<ShowModalTavimorFn>(
        reinterpret_cast<void*>(GetProcAddress(dll, "ShowModalTavimor")));
    if (!show || !show_modal) {
      Say("FAIL exports: missing\n");
      return 1;
    }
  }
  current.main();
  // Keep answering the driver until it has finished.
  while (WaitForSingleObject(driver_done, 0) != WAIT_OBJECT_0) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(1, &driver_done, FALSE, 100, QS_ALLINPUT);
  }
  WaitForSingleObject(driver, 5000);
  if (dll) FreeLibrary(dll);
  if (sync_hook) UnhookWindowsHookEx(sync_hook);
  Say("%d failed\n", failures);
  return failures;
}
