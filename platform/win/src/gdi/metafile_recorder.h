// The recorder behind CreateMetaFile: each call a metafile DC receives goes
// into a MetafileWriter, and GDI handles map onto the metafile's object
// slots the first time they are selected.
#ifndef W16_GDI_METAFILE_RECORDER_H
#define W16_GDI_METAFILE_RECORDER_H

#include "gdi/meta_recorder.h"
#include "gdi/metafile_writer.h"

#include <windows.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace w16::gdi {

// Sits between GDI-style calls and the MetafileWriter that builds the bytes. Calls made only of
// numbers and returning nothing go straight through, while calls that name an object need its
// handle turned into a slot, because the file knows no handles. The writer holds the bytes and the
// failure flag; this class adds the handle-to-slot map and the current pen, brush, font and
// palette. An object's create record has to come before a record that uses its slot. Finish
// empties the writer but leaves the map as it is.
class MetafileRecorder final : public MetaRecorder {
 public:
  MetafileRecorder();

  // The finished metafile; empty when memory ran out.
  std::vector<uint8_t> Finish() noexcept { return writer_.Finish(); }

  void SetBkColor(COLORREF c) override { writer_.SetBkColor(c); }
  void SetTextColor(COLORREF c) override { writer_.SetTextColor(c); }
  void SetBkMode(int mode) override { writer_.SetBkMode(mode); }
  void SetROP2(int rop2) override { writer_.SetROP2(rop2); }
  void SetPolyFillMode(int mode) override { writer_.SetPolyFillMode(mode); }
  void SetStretchBltMode(int mode) override { writer_.SetStretchBltMode(mode); }
  void SetTextAlign(UINT align) override { writer_.SetTextAlign(align); }
  void SetMapMode(int mode) override { writer_.SetMapMode(mode); }
  void SetWindowOrg(int x, int y) override { writer_.SetWindowOrg(x, y); }
  void SetWindowExt(int cx, int cy) override { writer_.SetWindowExt(cx, cy); }
  void SetViewportOrg(int x, int y) override { writer_.SetViewportOrg(x, y); }
  void SetViewportExt(int cx, int cy) override { writer_.SetViewportExt(cx, cy); }
  void OffsetWindowOrg(int dx, int dy) override { writer_.OffsetWindowOrg(dx, dy); }
  void SaveDC() override { writer_.SaveDC(); }
  void RestoreDC(int level) override { writer_.RestoreDC(level); }
  void IntersectClipRect(int l, int t, int r, int b) override {
    writer_.IntersectClipRect(l, t, r, b);
  }
  void ExcludeClipRect(int l, int t, int r, int b) override { writer_.ExcludeClipRect(l, t, r, b); }
  // The writer has two forms for this: a select record with a region's slot, and one without an
  // index for a null region.
  void SelectClipRgn(HRGN rgn) override;

  HGDIOBJ SelectObject(HGDIOBJ obj) override;
  // A freed slot goes to a later create once it is the lowest free one, so a handle still mapped
  // to it would then name a different object.
  void DeleteObject(HGDIOBJ obj) override;
  // The writer's select record holds only the palette's slot, so forceBackground has no place in
  // the file.
  HPALETTE SelectPalette(HPALETTE pal, BOOL forceBackground) override;
  UINT RealizePalette() override;
  // The writer's record names no palette and acts on the one selected at playback, so this record
  // alone cannot express a change to another palette.
  void SetPaletteEntries(HPALETTE pal, UINT start, UINT count,
                         const PALETTEENTRY* entries) override;

  void MoveTo(int x, int y) override { writer_.MoveTo(x, y); }
  BOOL LineTo(int x, int y) override;
  BOOL Polyline(const POINT* points, int count) override;
  BOOL Polygon(const POINT* points, int count) override;
  BOOL Rectangle(int l, int t, int r, int b) override;
  BOOL Ellipse(int l, int t, int r, int b) override;
  BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) override;
  BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) override;
  COLORREF SetPixel(int x, int y, COLORREF colour) override;
  BOOL FloodFill(int x, int y, COLORREF border) override;
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) override;
  BOOL TextOut(int x, int y, LPCSTR text, int count) override;
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, LPCSTR text, UINT count,
                  const int* dx) override;
  BOOL FillRgn(HRGN rgn, HBRUSH brush) override;
  BOOL PaintRgn(HRGN rgn) override;
  // The writer has no method for FillRect, FrameRect, InvertRect or DrawFocusRect, so these four
  // have to be expressed through other records.
  int FillRect(const RECT* r, HBRUSH brush) override;
  int FrameRect(const RECT* r, HBRUSH brush) override;
  void InvertRect(const RECT* r) override;
  void DrawFocusRect(const RECT* r) override;
  BOOL BitBlt(int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) override;
  BOOL StretchBlt(int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs,
                  DWORD rop) override;
  int StretchDIBits(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                    int hSrc, const void* bits, const BITMAPINFO* info, UINT usage,
                    DWORD rop) override;
  int SetDIBitsToDevice(int xDest, int yDest, int cx, int cy, int xSrc, int ySrc, UINT startScan,
                        UINT scanLines, const void* bits, const BITMAPINFO* info,
                        UINT usage) override;

 private:
  // The slot of an object, writing its create record the first time.
  WORD SlotOf(HGDIOBJ obj);
  // A brush that lives only for one call: a slot to select, freed after.
  WORD TempBrush(HBRUSH brush, bool* temporary);
  void WithBrush(HBRUSH brush, const RECT& r, DWORD rop, bool frame);
  WORD RegionSlot(HRGN rgn);
  // Reports only the writer's failure flag, which stays set until Finish. A point list over the
  // limit or a full slot table does not set it, so those results need their own check.
  BOOL Ok() const { return writer_.Failed() ? FALSE : TRUE; }

  MetafileWriter writer_;
  std::unordered_map<WORD, WORD> slots_;  // handle -> slot
  // These have no initialisers here, so the constructor must set them before one is read.
  HGDIOBJ pen_, brush_, font_;
  HPALETTE palette_;
};

}  // namespace w16::gdi

#endif  // W16_GDI_METAFILE_RECORDER_H
