// tavimor-host: a small launcher for Revodiv32Ivu95.dll. It loads the DLL by name, calls one of
// its two exports with a word from the command line and prints what the call returned.
//
//   tavimor-host [--modal | --modeless] [--return | --copy] [--parent] [--null | --minimised]
//                [WORD]
//
//   --modal      ShowModalTavimor (the default); prints "result: N" and "word: TEXT"
//   --modeless   ShowTavimor; prints "handle: 0x..." and runs a message loop until the window
//                is closed or hidden
//   --return     return mode: Copy hands the chosen word back (the default); --copy: copy mode
//   --parent     first creates a plain window of its own and passes it as the parent window
//   --null       passes a null InitialWord; --minimised passes the value 1 (modal only)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using ShowTavimorFn = UINT_PTR(__stdcall*)(const char*, UINT_PTR);
using ShowModalTavimorFn = short(__stdcall*)(const char*, char*, short, UINT_PTR);

const char* const kUntouched = "(untouched)";

void Usage() {
  std::fprintf(stderr,
               "usage: tavimor-host [--modal|--modeless] [--return|--copy] [--parent] "
               "[--null|--minimised] [WORD]\n");
}

HWND MakeParentWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "TavimorHostParent";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "Tavimor host", WS_OVERLAPPEDWINDOW, 40, 40,
                              480, 320, nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  return hwnd;
}

// The host's own message loop while a modeless window is open: ends when the window is gone
// or hidden, or when a quit message arrives.
const char* RunUntilClosed(HWND window) {
  UINT_PTR timer = SetTimer(nullptr, 0, 100, nullptr);
  MSG msg;
  const char* how = "quit";
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (!IsWindow(window)) {
      how = "freed";
      break;
    }
    if (!IsWindowVisible(window)) {
      how = "hidden";
      break;
    }
  }
  KillTimer(nullptr, timer);
  return how;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  bool modal = true, return_mode = true, parent = false, null_word = false, minimised = false;
  std::string word;
  bool have_word = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--modal") modal = true;
    else if (arg == "--modeless") modal = false;
    else if (arg == "--return") return_mode = true;
    else if (arg == "--copy") return_mode = false;
    else if (arg == "--parent") parent = true;
    else if (arg == "--null") null_word = true;
    else if (arg == "--minimised") minimised = true;
    else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (arg.rfind("--", 0) == 0) {
      Usage();
      return 2;
    } else {
      word = have_word ? word + " " + arg : arg;
      have_word = true;
    }
  }

  HMODULE dll = LoadLibraryA("Revodiv32Ivu95.dll");
  if (!dll) {
    MSG msg;
    bool quit = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    std::printf("load: failed (error %lu)\n", GetLastError());
    std::printf("quit posted: %s\n", quit ? "yes" : "no");
    return 1;
  }
  std::printf("load: ok\n");
  auto show = reinterpret_cast<ShowTavimorFn>(reinterpret_cast<void*>(GetProcAddress(dll, "ShowTavimor")));
  auto show_modal = reinterpret_cast<ShowModalTavimorFn>(
      reinterpret_cast<void*>(GetProcAddress(dll, "ShowModalTavimor")));
  if (!show || !show_modal) {
    std::printf("exports: missing\n");
    return 1;
  }

  HWND parent_window = parent ? MakeParentWindow() : nullptr;
  const char* initial = null_word ? nullptr
                        : minimised ? reinterpret_cast<const char*>(1)
                                    : word.c_str();
  int status = 0;
  if (modal) {
    char buffer[256];
    std::strcpy(buffer, kUntouched);
    short result = show_modal(initial, buffer, return_mode ? 1 : 0,
                              reinterpret_cast<UINT_PTR>(parent_window));
    std::printf("result: %d\n", result);
    std::printf("word: %s\n", buffer);
  } else {
    HWND window = reinterpret_cast<HWND>(show(initial, reinterpret_cast<UINT_PTR>(parent_window)));
    std::printf("handle: %p\n", static_cast<void*>(window));
    if (window) std::printf("closed: %s\n", RunUntilClosed(window));
    else status = 1;
  }
  if (parent_window) DestroyWindow(parent_window);
  FreeLibrary(dll);
  return status;
}
