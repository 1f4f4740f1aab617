// The two functions that the library exports to its hosts, and the reporter of their failures.
//
//   ShowTavimor (ordinal 1): opens a modeless lookup window for InitialWord and returns its
//     window handle at once; the window then lives on the host's message loop.
//   ShowModalTavimor (ordinal 2): runs a lookup window as a modal dialogue. In return mode
//     (ReturnMode non-zero) the Copy action ends it and the chosen word comes back in
//     ResultBuffer (at least 256 bytes) with the result 1; otherwise the result is 0 and the
//     buffer is not touched. InitialWord may be null, empty, or the value 1 (open minimised).
//
// Both are stdcall and exported undecorated by the module definition file; the window handles
// are plain pointer-sized integers here, so that this file needs no platform header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

#if defined(_WIN32)
#define TAVIMOR_STDCALL __stdcall
#else
#define TAVIMOR_STDCALL
#endif

namespace tavimor {

// The text of an export's failure report is built in a buffer of this size.
inline constexpr std::size_t kExportErrorBuffer = 301;
// The result buffer of the modal call takes a word of at most this many characters.
inline constexpr std::size_t kMaxChosenWord = 255;

// Reports a failure of an exported call in a warning box titled "Could not show Tavimor".
void ShowExportError(const std::exception& failure);

}  // namespace tavimor

extern "C" {
std::uintptr_t TAVIMOR_STDCALL ShowTavimor(const char* InitialWord, std::uintptr_t ParentWindow);
std::int16_t TAVIMOR_STDCALL ShowModalTavimor(const char* InitialWord, char* ResultBuffer,
                                              std::int16_t ReturnMode,
                                              std::uintptr_t ParentWindow);
}
