// The platform headers as the Win32 backend includes them. windows.h defines function-name
// macros (MessageBox, GetProfileString, ...) that collide with member names of the window
// layer's interface; they are removed here, and the backend calls the A functions by name.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef STRICT
#define STRICT
#endif

#include <windows.h>
#include <commctrl.h>

#undef MessageBox
#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString
#undef GetObject
#undef DrawText
#undef CreateWindow
#undef GetMessage
#undef SendMessage
#undef PostMessage
#undef DispatchMessage
