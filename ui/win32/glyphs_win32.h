// The pictures of the buttons, drawn by the backend itself with GDI.
#pragma once

#include "ui/types.h"
#include "ui/win32/win32.h"

namespace ui::win32 {

inline constexpr int kGlyphSize = 16;

// Draws the picture with its top left corner at x, y: the normal image, or the disabled one
// (an embossed grey outline). Glyph::None draws nothing.
void DrawGlyph(HDC dc, Glyph glyph, int x, int y, bool enabled);
// Frees the images (they are made again when next drawn).
void ReleaseGlyphs();

}  // namespace ui::win32
