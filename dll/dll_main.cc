// The library's load and unload notifications: start-up when a process loads it, shutdown when
// it goes. A start-up that fails (the database cannot be found or read, or the user cancelled
// the error form) is reported and makes the load fail.
#include <exception>
#include <string>

#include "library/startup.h"
#include "ui/platform.h"
#include "ui/win32/backend.h"
#include "ui/win32/win32.h"

namespace {

void ReportStartupFailure(const char* text) {
  // A cancelled error form has posted the quit message; a message box would take it as its
  // own end and vanish unseen. The message is held back while the box is up.
  MSG quit;
  const bool had_quit = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  MessageBoxA(nullptr, text, "Tavimor", MB_OK | MB_ICONSTOP);
  if (had_quit) PostQuitMessage(static_cast<int>(quit.wParam));
}

BOOL Attach(HINSTANCE instance) {
  ui::win32::Initialize(instance);
  ui::SetPlatform(&ui::win32::Services());
  try {
    tavimor::Startup();
    return TRUE;
  } catch (const std::exception& failure) {
    ReportStartupFailure(failure.what());
  } catch (...) {
    ReportStartupFailure("Tavimor could not start");
  }
  ui::win32::Finalize();
  ui::SetPlatform(nullptr);
  return FALSE;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return Attach(instance);
    case DLL_PROCESS_DETACH:
      tavimor::Shutdown();
      // At process exit the system takes everything down; after FreeLibrary the backend's
      // hook and window classes must go, since their code goes with the module.
      if (reserved == nullptr) ui::win32::Finalize();
      return TRUE;
    default:  // thread notifications
      return TRUE;
  }
}
