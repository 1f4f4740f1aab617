// The Win32 backend of the window layer: every control on the native control of its kind.
// The module that holds the backend (the DLL, or a test program) initialises it once and
// installs its platform services with ui::SetPlatform(&ui::win32::Services()).
#pragma once

#include "ui/platform.h"

namespace ui::win32 {

// Registers the window classes of the forms and panels in the given module (an HINSTANCE;
// nullptr means the executable) and the common controls the forms use.
void Initialize(void* module_instance);
// Undoes Initialize: removes the keyboard hook of the calling thread, unregisters the classes.
void Finalize();

// The platform services of Windows: message boxes, clipboard, help, profile files, the host's
// executable, the quit message; CreateForm makes native windows.
Platform& Services();

}  // namespace ui::win32
