// The seam to the metafile recorder: on a metafile DC every state and
// drawing call that a metafile records is handed, with its arguments as the
// application gave them, to the DC's recorder instead of being drawn. A
// recorder may read GDI objects but must not create or delete any from
// within these calls: DeleteObject tells every metafile DC while it walks
// the object table.
#ifndef W16_GDI_META_RECORDER_H
#define W16_GDI_META_RECORDER_H

#include <windows.h>

#include <memory>

namespace w16::gdi {

class MetaRecorder {
 public:
  virtual ~MetaRecorder() = default;

  // State.
  virtual void SetBkColor(COLORREF colour) = 0;
  virtual void SetTextColor(COLORREF colour) = 0;
  virtual void SetBkMode(int mode) = 0;
  virtual void SetROP2(int rop2) = 0;
  virtual void SetPolyFillMode(int mode) = 0;
  virtual void SetStretchBltMode(int mode) = 0;
  virtual void SetTextAlign(UINT align) = 0;
  virtual void SetMapMode(int mode) = 0;
  virtual void SetWindowOrg(int x, int y) = 0;
  virtual void SetWindowExt(int cx, int cy) = 0;
  virtual void SetViewportOrg(int x, int y) = 0;
  virtual void SetViewportExt(int cx, int cy) = 0;
  virtual void OffsetWindowOrg(int dx, int dy) = 0;
  virtual void SaveDC() = 0;
  virtual void RestoreDC(int level) = 0;
  virtual void IntersectClipRect(int left, int top, int right, int bottom) = 0;
  virtual void ExcludeClipRect(int left, int top, int right, int bottom) = 0;
  virtual void SelectClipRgn(HRGN rgn) = 0;

  // Objects. SelectObject returns the previously selected object of the
  // kind; DeleteObject is told of every object deleted while the DC lives.
  virtual HGDIOBJ SelectObject(HGDIOBJ obj) = 0;
  virtual void DeleteObject(HGDIOBJ obj) = 0;
  virtual HPALETTE SelectPalette(HPALETTE pal, BOOL forceBackground) = 0;
  virtual UINT RealizePalette() = 0;
  // Told when a palette selected into the DC changes its entries.
  virtual void SetPaletteEntries(HPALETTE pal, UINT start, UINT count,
                                 const PALETTEENTRY* entries) = 0;

  // Drawing.
  virtual void MoveTo(int x, int y) = 0;
  virtual BOOL LineTo(int x, int y) = 0;
  virtual BOOL Polyline(const POINT* points, int count) = 0;
  virtual BOOL Polygon(const POINT* points, int count) = 0;
  virtual BOOL Rectangle(int left, int top, int right, int bottom) = 0;
  virtual BOOL Ellipse(int left, int top, int right, int bottom) = 0;
  virtual BOOL Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) = 0;
  virtual BOOL Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) = 0;
  virtual COLORREF SetPixel(int x, int y, COLORREF colour) = 0;
  virtual BOOL FloodFill(int x, int y, COLORREF border) = 0;
  virtual BOOL PatBlt(int x, int y, int w, int h, DWORD rop) = 0;
  virtual BOOL TextOut(int x, int y, LPCSTR text, int count) = 0;
  virtual BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, LPCSTR text, UINT count,
                          const int* dx) = 0;
  virtual BOOL FillRgn(HRGN rgn, HBRUSH brush) = 0;
  virtual BOOL PaintRgn(HRGN rgn) = 0;
  // Recorded as selects and PatBlts.
  virtual int FillRect(const RECT* r, HBRUSH brush) = 0;
  virtual int FrameRect(const RECT* r, HBRUSH brush) = 0;
  virtual void InvertRect(const RECT* r) = 0;
  virtual void DrawFocusRect(const RECT* r) = 0;
  // A source blit carries a DIB of the source (GetDIBits of src's bitmap).
  virtual BOOL BitBlt(int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) = 0;
  virtual BOOL StretchBlt(int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs,
                          DWORD rop) = 0;
  virtual int StretchDIBits(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc,
                            int wSrc, int hSrc, const void* bits, const BITMAPINFO* info,
                            UINT usage, DWORD rop) = 0;
  virtual int SetDIBitsToDevice(int xDest, int yDest, int cx, int cy, int xSrc, int ySrc,
                                UINT startScan, UINT scanLines, const void* bits,
                                const BITMAPINFO* info, UINT usage) = 0;
};

// A DC that records into `recorder` (which it owns); 0 when the table is
// full. DeleteDC destroys the recorder; TakeMetaRecorder deletes the DC and
// hands the recorder back (CloseMetaFile).
HDC CreateMetafileDC(std::unique_ptr<MetaRecorder> recorder);
MetaRecorder* GetMetaRecorder(HDC hdc);
std::unique_ptr<MetaRecorder> TakeMetaRecorder(HDC hdc);

}  // namespace w16::gdi

#endif  // W16_GDI_META_RECORDER_H
