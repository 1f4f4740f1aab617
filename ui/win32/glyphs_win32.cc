// The pictures are drawn once into small bitmaps at run time, on a background colour that the
// image list turns into a mask, in a normal and a disabled image each.
#include "ui/win32/glyphs_win32.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ui::win32 {
namespace {

// Pure magenta becomes the transparent area in the image list, so no picture may use exactly this
// colour for something that should be visible.
constexpr COLORREF kBackground = RGB(255, 0, 255);
// Counts from zero up to Cancel, so Cancel has to stay the last enumerator; a glyph added after it
// would get no images.
constexpr int kGlyphCount = static_cast<int>(Glyph::Cancel) + 1;

// Null until the first draw builds the list, and null again after ReleaseGlyphs.
HIMAGELIST images = nullptr;

// Selects a new pen for the length of a scope. The destructor puts the old pen back first, because
// a GDI object should not be deleted while it is selected.
struct Pen {
  Pen(HDC dc, COLORREF colour, int width = 1)
      : dc_(dc), pen_(CreatePen(PS_SOLID, width, colour)), old_(SelectObject(dc, pen_)) {}
  ~Pen() {
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }
  HDC dc_;
  HPEN pen_;
  // Must stay declared after pen_: members are initialised in declaration order, and this one
  // selects pen_.
  HGDIOBJ old_;
};

struct Brush {
  Brush(HDC dc, COLORREF colour)
      : dc_(dc), brush_(CreateSolidBrush(colour)), old_(SelectObject(dc, brush_)) {}
  ~Brush() {
    SelectObject(dc_, old_);
    DeleteObject(brush_);
  }
  HDC dc_;
  HBRUSH brush_;
  HGDIOBJ old_;
};

// Rectangle leaves out the right and bottom coordinates: Box(dc, 1, 3, 5, 15, ...) covers columns
// 1 to 4 and rows 3 to 14, edge included.
void Box(HDC dc, int left, int top, int right, int bottom, COLORREF fill,
         COLORREF edge = RGB(0, 0, 0)) {
  Pen pen(dc, edge);
  Brush brush(dc, fill);
  Rectangle(dc, left, top, right, bottom);
}

// LineTo does not draw its end point, so a one pixel wide line from x 2 to x 4 colours columns 2
// and 3.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int width = 1) {
  Pen pen(dc, colour, width);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Three books standing on a shelf, the last one leaning.
void DrawBooks(HDC dc) {
  Box(dc, 1, 3, 5, 15, RGB(0, 0, 160));
  Line(dc, 2, 5, 4, 5, RGB(255, 255, 0));
  Line(dc, 2, 12, 4, 12, RGB(255, 255, 0));
  Box(dc, 5, 1, 9, 15, RGB(176, 0, 0));
  Line(dc, 6, 3, 8, 3, RGB(255, 255, 0));
  Line(dc, 6, 12, 8, 12, RGB(255, 255, 0));
  POINT leaning[] = {{9, 14}, {12, 3}, {15, 4}, {12, 15}};
  {
    Pen pen(dc, RGB(0, 0, 0));
    Brush brush(dc, RGB(0, 128, 0));
    Polygon(dc, leaning, 4);
  }
  Line(dc, 11, 7, 13, 7, RGB(255, 255, 0));
  Line(dc, 0, 15, 16, 15, RGB(96, 64, 0));
}

// A clipboard with a page going onto it.
void DrawClipboard(HDC dc) {
  Box(dc, 1, 2, 11, 15, RGB(160, 96, 32));
  Box(dc, 4, 0, 8, 4, RGB(192, 192, 192));
  Box(dc, 3, 4, 9, 13, RGB(255, 255, 255), RGB(128, 128, 128));
  // The page, half on the board.
  Box(dc, 7, 6, 15, 16, RGB(255, 255, 255));
  // Gives three lines of text, at y 8, 10 and 12.
  for (int y = 8; y <= 13; y += 2) Line(dc, 9, y, 14, y, RGB(0, 0, 128));
}

// An open door in its frame.
void DrawDoor(HDC dc) {
  Box(dc, 3, 0, 13, 16, RGB(0, 0, 0), RGB(64, 32, 0));
  Box(dc, 4, 1, 12, 16, RGB(32, 32, 64), RGB(32, 32, 64));
  POINT door[] = {{4, 1}, {9, 3}, {9, 16}, {4, 15}};
  {
    Pen pen(dc, RGB(64, 32, 0));
    Brush brush(dc, RGB(192, 128, 64));
    Polygon(dc, door, 4);
  }
  Box(dc, 7, 8, 9, 10, RGB(255, 224, 0), RGB(128, 96, 0));
  Line(dc, 0, 15, 16, 15, RGB(96, 96, 96));
}

void DrawLetter(HDC dc, char letter) {
  // Antialiasing is off because smoothed edges would blend with the background colour; those
  // pixels would no longer match the mask and would show as a pinkish fringe.
  HFONT font = CreateFontA(-14, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 128));
  RECT r{0, 0, kGlyphSize, kGlyphSize};
  char text[2] = {letter, 0};
  DrawTextA(dc, text, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

void DrawOk(HDC dc) {
  POINT tick[] = {{2, 8}, {6, 12}, {14, 3}};
  Pen pen(dc, RGB(0, 128, 0), 3);
  Polyline(dc, tick, 3);
}

void DrawCancel(HDC dc) {
  Line(dc, 3, 3, 13, 13, RGB(192, 0, 0), 3);
  Line(dc, 13, 3, 3, 13, RGB(192, 0, 0), 3);
}

void DrawPicture(HDC dc, Glyph glyph) {
  switch (glyph) {
    case Glyph::None: break;
    case Glyph::Books: DrawBooks(dc); break;
    case Glyph::Clipboard: DrawClipboard(dc); break;
    case Glyph::Door: DrawDoor(dc); break;
    case Glyph::LetterN: DrawLetter(dc, 'N'); break;
    case Glyph::LetterV: DrawLetter(dc, 'V'); break;
    case Glyph::LetterA: DrawLetter(dc, 'A'); break;
    case Glyph::LetterR: DrawLetter(dc, 'R'); break;
    case Glyph::Ok: DrawOk(dc); break;
    case Glyph::Cancel: DrawCancel(dc); break;
  }
}

// A 32-bit top-down bitmap whose pixels can be read and written.
struct Canvas {
  Canvas() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kGlyphSize;
    // A negative height puts the top row first in memory, which at() relies on. With 32 bits per
    // pixel the rows need no padding either.
    info.bmiHeader.biHeight = -kGlyphSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits),
                              nullptr, 0);
    ReleaseDC(nullptr, screen);
  }
  // The pixel memory belongs to the bitmap, so bits is invalid once this has run.
  ~Canvas() { DeleteObject(bitmap); }
  // Pixels as 0x00RRGGBB.
  std::uint32_t& at(int x, int y) { return bits[y * kGlyphSize + x]; }
  void Fill(COLORREF colour) {
    // COLORREF keeps red in the low byte while the bitmap keeps blue there, so the channels are
    // swapped: RGB(255, 0, 0) is 0x0000FF and is stored as 0xFF0000.
    std::uint32_t value = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (int i = 0; i < kGlyphSize * kGlyphSize; ++i) bits[i] = value;
  }
  HBITMAP bitmap = nullptr;
  std::uint32_t* bits = nullptr;
};

// kBackground in the byte order of the canvas; the two must be changed together.
constexpr std::uint32_t kBackgroundPixel = 0xFF00FF;

void Paint(Canvas& canvas, Glyph glyph) {
  canvas.Fill(kBackground);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, canvas.bitmap);
  DrawPicture(dc, glyph);
  // GDI may batch drawing calls, and MakeDisabled reads the pixels straight from memory, so they
  // have to be finished here.
  GdiFlush();
  // Frees the bitmap from this context before it is handed to the image list or deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
}

// The disabled image: the darker pixels of the picture become a grey shape with a white copy
// one pixel below and to the right, as disabled pictures of the system look.
void MakeDisabled(Canvas& normal, Canvas& disabled) {
  std::vector<bool> ink(kGlyphSize * kGlyphSize, false);
  for (int y = 0; y < kGlyphSize; ++y) {
    for (int x = 0; x < kGlyphSize; ++x) {
      // The top byte carries no colour and is dropped so that the comparison with the background
      // holds.
      std::uint32_t p = normal.at(x, y) & 0xFFFFFF;
      if (p == kBackgroundPixel) continue;
      int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Weighted brightness from 0 to 255. Yellow gives (7650 + 15045) / 100 = 226 and is left
      // out, as is light grey at exactly 192; the brown of the clipboard gives 108 and counts as
      // ink.
      ink[y * kGlyphSize + x] = (r * 30 + g * 59 + b * 11) / 100 < 192;
    }
  }
  // White goes down first and grey second, so grey wins where the shape and its shifted copy
  // overlap. The white loops stop one short to keep x + 1 and y + 1 inside the bitmap.
  disabled.Fill(kBackground);
  for (int y = 0; y + 1 < kGlyphSize; ++y)
    for (int x = 0; x + 1 < kGlyphSize; ++x)
      if (ink[y * kGlyphSize + x]) disabled.at(x + 1, y + 1) = 0xFFFFFF;
  for (int y = 0; y < kGlyphSize; ++y)
    for (int x = 0; x < kGlyphSize; ++x)
      if (ink[y * kGlyphSize + x]) disabled.at(x, y) = 0x808080;
}

// Builds the list on first use and returns the same one until ReleaseGlyphs.
HIMAGELIST Images() {
  if (images) return images;
  images = ImageList_Create(kGlyphSize, kGlyphSize, ILC_COLOR24 | ILC_MASK, kGlyphCount * 2, 0);
  // None gets a blank pair too, which keeps the position of each pair equal to twice the
  // enumerator value.
  for (int i = 0; i < kGlyphCount; ++i) {
    Canvas normal, disabled;
    Paint(normal, static_cast<Glyph>(i));
    MakeDisabled(normal, disabled);
    // The list copies the pixels, so both canvases can go at the end of the pass. Normal is added
    // before disabled, as DrawGlyph expects.
    ImageList_AddMasked(images, normal.bitmap, kBackground);
    ImageList_AddMasked(images, disabled.bitmap, kBackground);
  }
  return images;
}

}  // namespace

void DrawGlyph(HDC dc, Glyph glyph, int x, int y, bool enabled) {
  if (glyph == Glyph::None) return;
  // Normal images sit at even positions and disabled ones right after: enumerator value 3 uses 6
  // when enabled and 7 when not.
  int index = static_cast<int>(glyph) * 2 + (enabled ? 0 : 1);
  ImageList_Draw(Images(), index, dc, x, y, ILD_TRANSPARENT);
}

// Clearing the handle makes a second call harmless and lets a later DrawGlyph build the list
// again.
void ReleaseGlyphs() {
  if (images) ImageList_Destroy(images);
  images = nullptr;
}

}  // namespace ui::win32
