// Small pictures of attribute values: line styles and ends, fills, plot
// types, patterns, symbols, bar alignments, axis breaks, graph families and
// plot formats, as monochrome bitmaps the caller owns.
#include <gp_model.h>
#include <lorva.h>

#include <cctype>

namespace {

HBITMAP Load(UINT id) { return LoadBitmap(GPLibraryInstance(), MAKEINTRESOURCE(id)); }

UINT Ranged(WORD value, UINT base, WORD last) {
  return value >= 1 && value <= last ? base + value : 0;
}

UINT PairPicture(const WORD (*table)[3], int n, WORD value, WORD selector) {
  for (int i = 0; i < n; ++i)
    if (table[i][0] == value && table[i][1] == selector) return table[i][2];
  return 0;
}

// Two characters in the variable-width font, black on white, in a bitmap as
// large as their text.
HBITMAP TextPicture(const char* text, int length) {
  HDC screen = GetDC(HWND());
  if (!screen) return HBITMAP();
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP picture{};
  if (dc) {
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    DWORD extent = GetTextExtent(dc, text, length);
    int w = LOWORD(extent), h = HIWORD(extent);
    if (w > 0 && h > 0) picture = CreateCompatibleBitmap(screen, w, h);
    if (picture) {
      HGDIOBJ oldBitmap = SelectObject(dc, picture);
      PatBlt(dc, 0, 0, w, h, WHITENESS);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, RGB(255, 255, 255));
      TextOut(dc, 0, 0, text, length);
      SelectObject(dc, oldBitmap);
    }
    SelectObject(dc, oldFont);
    DeleteDC(dc);
  }
  ReleaseDC(HWND(), screen);
  return picture;
}

// Draws the overlay over the picture with destination = NOT (source XOR
// destination), so black marks of the overlay invert the picture.
void Overlay(HBITMAP picture, UINT overlayId, int y) {
  HBITMAP overlay = Load(overlayId);
  if (!overlay) return;
  HDC screen = GetDC(HWND());
  HDC target = screen ? CreateCompatibleDC(screen) : HDC();
  HDC source = screen ? CreateCompatibleDC(screen) : HDC();
  if (target && source) {
    BITMAP bm{};
    GetObject(overlay, sizeof bm, &bm);
    HGDIOBJ oldTarget = SelectObject(target, picture);
    HGDIOBJ oldSource = SelectObject(source, overlay);
    BitBlt(target, 0, y, bm.bmWidth, bm.bmHeight, source, 0, 0, 0x00990066);
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
  }
  if (source) DeleteDC(source);
  if (target) DeleteDC(target);
  if (screen) ReleaseDC(HWND(), screen);
  DeleteObject(overlay);
}

HBITMAP SymbolPicture(WORD value) {
  BYTE shape = LOBYTE(value);
  HBITMAP picture{};
  if (shape >= 1 && shape <= 7) {
    picture = Load(((value & 0x200) ? 2080 : 2060) + shape);
  } else if (std::isalnum(shape)) {
    // The high byte is a second character only from the blank up; below it
    // holds the fill flags.
    char text[3] = {static_cast<char>(shape), static_cast<char>(HIBYTE(value)), 0};
    int length = HIBYTE(value) >= 0x20 ? 2 : 1;
    picture = TextPicture(text, length);
  }
  if (!picture) return picture;
  int y = shape == 4 ? 1 : 0;
  if (value & 0x800)
    Overlay(picture, 2059, y);
  else if (value & 0x400)
    Overlay(picture, 2058, y);
  return picture;
}

const WORD kGraphPictures[][3] = {{1, 1, 3007}, {1, 2, 3006}, {1, 3, 3005}, {1, 4, 3004},
                                  {2, 5, 3002}, {2, 6, 3003}, {3, 7, 3001}};
const WORD kPlotPictures[][3] = {
    {1, 1, 3117}, {1, 4, 3116}, {1, 5, 3115}, {1, 6, 3114}, {1, 7, 3113}, {1, 8, 3112},
    {2, 2, 3110}, {2, 3, 3111}, {2, 4, 3109}, {2, 5, 3108}, {3, 3, 3107}, {3, 2, 3106},
    {4, 4, 3105}, {4, 5, 3104}, {5, 1, 3103}, {6, 1, 3102}, {7, 1, 3101}};

}  // namespace

extern "C" DWORD GPATTRIBUTEBITMAP(WORD wAttr, WORD selector, WORD value) {
  UINT id = 0;
  switch (wAttr) {
    case 0x115: id = PairPicture(kGraphPictures, 7, value, selector); break;
    case 0x246: id = PairPicture(kPlotPictures, 17, value, selector); break;
    case 0x301: id = Ranged(value, 2020, 4); break;
    case 0x318: id = Ranged(value, 2030, 6); break;
    case 0x337: id = Ranged(value, 2100, 3); break;
    case 0x43A: id = Ranged(value, 1024, 4); break;
    case 0x602: id = Ranged(value, 2000, 8); break;
    case 0x607: id = Ranged(value, 2010, 4); break;
    case 0x608: id = Ranged(value, 2015, 4); break;
    case 0x702: return static_cast<WORD>(SymbolPicture(value));
    case 0x801: id = Ranged(value, 2040, 8); break;
    default: break;
  }
  return id ? static_cast<WORD>(Load(id)) : 0;
}
