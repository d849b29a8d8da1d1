// Recording a metafile: one method per recorded call, each appending its
// record in the Windows layout. Parameters are stored in reverse order of the
// call's arguments except where a record says otherwise (text, polygons,
// objects). The writer knows no GDI handles: objects come as their logical
// descriptions and live in slots of the metafile's object table, which the
// DC side maps its handles onto.
#ifndef W16_GDI_METAFILE_WRITER_H
#define W16_GDI_METAFILE_WRITER_H

#include "gdi/metafile_format.h"
#include "gdi/metafile_slots.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace w16::gdi {

class MetafileWriter {
 public:
  static constexpr WORD kNoSlot = 0xFFFF;

  MetafileWriter() noexcept;

  // State.
  void SetBkColor(COLORREF c) noexcept { Colour(META_SETBKCOLOR, c); }
  void SetTextColor(COLORREF c) noexcept { Colour(META_SETTEXTCOLOR, c); }
  void SetBkMode(int mode) noexcept { Value(META_SETBKMODE, mode); }
  void SetMapMode(int mode) noexcept { Value(META_SETMAPMODE, mode); }
  void SetROP2(int rop2) noexcept { Value(META_SETROP2, rop2); }
  void SetPolyFillMode(int mode) noexcept { Value(META_SETPOLYFILLMODE, mode); }
  void SetStretchBltMode(int mode) noexcept { Value(META_SETSTRETCHBLTMODE, mode); }
  void SetTextAlign(UINT align) noexcept { Value(META_SETTEXTALIGN, int(align)); }
  void SetWindowOrg(int x, int y) noexcept { Point(META_SETWINDOWORG, x, y); }
  void SetWindowExt(int x, int y) noexcept { Point(META_SETWINDOWEXT, x, y); }
  void SetViewportOrg(int x, int y) noexcept { Point(META_SETVIEWPORTORG, x, y); }
  void SetViewportExt(int x, int y) noexcept { Point(META_SETVIEWPORTEXT, x, y); }
  void OffsetWindowOrg(int dx, int dy) noexcept { Point(META_OFFSETWINDOWORG, dx, dy); }
  void SaveDC() noexcept;
  void RestoreDC(int saved) noexcept { Value(META_RESTOREDC, saved); }
  void IntersectClipRect(int l, int t, int r, int b) noexcept {
    Box(META_INTERSECTCLIPRECT, l, t, r, b);
  }
  void ExcludeClipRect(int l, int t, int r, int b) noexcept {
    Box(META_EXCLUDECLIPRECT, l, t, r, b);
  }
  // SelectClipRgn with a region made by CreateRegion.
  void SelectClipRegion(WORD regionSlot) noexcept;
  // SelectClipRgn(NULL): the record without a region index.
  void ClearClipRegion() noexcept;

  // Drawing.
  void MoveTo(int x, int y) noexcept { Point(META_MOVETO, x, y); }
  void LineTo(int x, int y) noexcept { Point(META_LINETO, x, y); }
  // Point lists hold at most 32767 points; a longer one records nothing and
  // gives false.
  bool Polyline(std::span<const POINT> points) noexcept { return Poly(META_POLYLINE, points); }
  bool Polygon(std::span<const POINT> points) noexcept { return Poly(META_POLYGON, points); }
  void Rectangle(int l, int t, int r, int b) noexcept { Box(META_RECTANGLE, l, t, r, b); }
  void Ellipse(int l, int t, int r, int b) noexcept { Box(META_ELLIPSE, l, t, r, b); }
  void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) noexcept {
    Radial(META_ARC, l, t, r, b, x1, y1, x2, y2);
  }
  void Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) noexcept {
    Radial(META_PIE, l, t, r, b, x1, y1, x2, y2);
  }
  void SetPixel(int x, int y, COLORREF c) noexcept { PointColour(META_SETPIXEL, x, y, c); }
  void FloodFill(int x, int y, COLORREF border) noexcept {
    PointColour(META_FLOODFILL, x, y, border);
  }
  void PatBlt(int x, int y, int w, int h, DWORD rop) noexcept;
  // Text is bytes (Windows-1252), at most 32767 of them; more are cut.
  void TextOut(int x, int y, std::string_view text) noexcept;
  // The rectangle is kept only with ETO_OPAQUE or ETO_CLIPPED (and then it
  // must be given); dx, when not empty, has one advance per character.
  void ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text,
                  std::span<const int> dx) noexcept;
  void FillRegion(WORD regionSlot, WORD brushSlot) noexcept;
  void PaintRegion(WORD regionSlot) noexcept { Index(META_PAINTREGION, regionSlot); }

  // Bitmaps, each carrying a packed DIB. A blit's DIB stands for its source
  // DC's bitmap, with RGB colours; xs and ys are positions in that DIB (0, 0
  // when only the source rectangle was copied into it).
  void DibBitBlt(int xd, int yd, int w, int h, int xs, int ys, DWORD rop,
                 const MetaDib& dib) noexcept;
  void DibStretchBlt(int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, DWORD rop,
                     const MetaDib& dib) noexcept;
  void StretchDib(int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, UINT usage,
                  DWORD rop, const MetaDib& dib) noexcept;
  // The DIB holds the scans that were given, numScans of them from startScan.
  void SetDibToDevice(int xd, int yd, int w, int h, int xs, int ys, UINT startScan, UINT numScans,
                      UINT usage, const MetaDib& dib) noexcept;

  // Palettes. SetPalEntries changes the palette selected when played.
  WORD CreatePalette(std::span<const PALETTEENTRY> entries) noexcept;
  void SelectPalette(WORD slot) noexcept { Index(META_SELECTPALETTE, slot); }
  void RealizePalette() noexcept;
  void SetPalEntries(UINT start, std::span<const PALETTEENTRY> entries) noexcept;

  // Objects. Each create record takes the lowest free slot and returns it, or
  // kNoSlot when the table is full or memory ran out.
  WORD CreatePenIndirect(const MetaPen& pen) noexcept;
  WORD CreateBrushIndirect(const MetaBrush& brush) noexcept;
  WORD CreateFontIndirect(const LOGFONT& font) noexcept;
  // style kMetaBrushPattern (a bitmap brush: RGB colours) or
  // kMetaBrushDibPattern (a DIB brush with its own usage).
  WORD CreatePatternBrush(WORD style, UINT usage, const MetaDib& dib) noexcept;
  // A region as its disjoint rectangles in bands: sorted by top, then left,
  // rectangles of one band sharing top and bottom.
  WORD CreateRegion(std::span<const RECT> rects) noexcept;
  void SelectObject(WORD slot) noexcept { Index(META_SELECTOBJECT, slot); }
  // Writes the delete record and frees the slot; a free slot does nothing.
  void DeleteObject(WORD slot) noexcept;
  bool SlotInUse(WORD slot) const noexcept { return slots_.InUse(slot); }

  // Appends the EOF record, writes the header and hands over the bytes; the
  // writer is then empty. Nothing (an empty vector) when memory ran out.
  std::vector<uint8_t> Finish() noexcept;
  bool Failed() const noexcept { return failed_; }
  // Bytes so far, header included (its fields are filled by Finish).
  std::span<const uint8_t> Bytes() const noexcept { return bytes_; }

 private:
  // Builds one record: Begin, parameter words, End.
  bool Begin(WORD function) noexcept;
  void Word(WORD w) noexcept;
  void Short(long long v) noexcept { Word(WORD(MetaSaturate(v))); }
  void Dword(DWORD d) noexcept {
    Word(WORD(d & 0xFFFF));
    Word(WORD(d >> 16));
  }
  void Raw(std::span<const uint8_t> b) noexcept;  // padded to a whole word
  void End() noexcept;

  void Colour(WORD function, COLORREF c) noexcept;
  void Value(WORD function, int v) noexcept;
  void Point(WORD function, int x, int y) noexcept;
  void Box(WORD function, int l, int t, int r, int b) noexcept;
  void Radial(WORD function, int l, int t, int r, int b, int x1, int y1, int x2, int y2) noexcept;
  void PointColour(WORD function, int x, int y, COLORREF c) noexcept;
  void Index(WORD function, WORD slot) noexcept;
  bool Poly(WORD function, std::span<const POINT> points) noexcept;
  void Dib(const MetaDib& dib) noexcept;
  void Entries(std::span<const PALETTEENTRY> entries) noexcept;
  WORD TakeSlot() noexcept;
  WORD Created(WORD slot) noexcept;  // ends a create record

  std::vector<uint8_t> bytes_;
  MetaSlotTable slots_{kNoSlot};  // slots 0 to 0xFFFE
  size_t recordStart_ = 0;
  DWORD maxRecordWords_ = 0;
  bool failed_ = false;
};

}  // namespace w16::gdi

#endif  // W16_GDI_METAFILE_WRITER_H
