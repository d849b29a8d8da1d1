// Recording into a metafile: objects get their slots on first select, the
// rectangle helpers become selects and PatBlts, source blits carry a DIB.
#include "gdi/metafile_recorder.h"

#include "gdi/dc.h"
#include "gdi/dib_header.h"
#include "gdi/gdi_api_util.h"
#include "gdi/gdi_objects.h"
#include "gdi/rop.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace w16::gdi {

namespace {

// Low byte first, as the file needs on any host. The vector must already be large enough.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A packed DIB of part of a surface: 1 bit with black and white for a mono
// bitmap, else 24 bits of its colours.
struct SurfaceDib {
  std::vector<uint8_t> info, bits;
  // The result points into info and bits, so this object must outlive every use of it.
  MetaDib dib() const { return MetaDib{info, bits}; }
};

SurfaceDib DibOf(const Surface& s, int x0, int y0, int w, int h) {
  SurfaceDib d;
  // A 1-bit surface with a colour table goes out as 24 bits, since its two colours need not be
  // black and white.
  const bool mono = s.bpp() == 1 && !s.hasTable();
  const int bpp = mono ? 1 : 24;
  // Rows are padded to 32 bits. A width of 10 takes 4 bytes in mono, and at 24 bits 240 bits round
  // up to 32 bytes.
  const size_t stride = (size_t(w) * size_t(bpp) + 31) / 32 * 4;
  // 40 bytes of header, plus two 4-byte colour entries for mono.
  d.info.assign(40 + (mono ? 8 : 0), 0);
  Put32(d.info, 0, 40);
  Put32(d.info, 4, uint32_t(w));
  Put32(d.info, 8, uint32_t(h));
  Put16(d.info, 12, 1);
  Put16(d.info, 14, uint32_t(bpp));
  Put32(d.info, 20, uint32_t(stride * size_t(h)));
  if (mono) {
    Put32(d.info, 32, 2);
    // The second colour becomes white; the first stays black from the zero fill.
    d.info[44] = d.info[45] = d.info[46] = 0xFF;
  }
  d.bits.assign(stride * size_t(h), 0);
  for (int y = 0; y < h; ++y) {
    // A positive height means a bottom-up DIB, so the top row of the surface goes last.
    uint8_t* row = d.bits.data() + size_t(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      // Pixels outside the surface keep the zero fill, which is black in both formats.
      if (sx < 0 || sy < 0 || sx >= s.width() || sy >= s.height()) continue;
      const uint32_t v = s.pixel(sx, sy);
      if (mono) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the second byte.
        if (v & 1) row[x / 8] |= uint8_t(0x80 >> (x % 8));
      } else {
        Rgb c = s.colorOf(v);
        // 24-bit DIB pixels are stored blue, green, red.
        row[3 * x] = c.b;
        row[3 * x + 1] = c.g;
        row[3 * x + 2] = c.r;
      }
    }
  }
  return d;
}

// The parts of a packed DIB given as header and bits; nullopt when the
// header fails the checks.
std::optional<MetaDib> DibParts(const BITMAPINFO* info, const void* bits, UINT usage, UINT scans) {
  if (!info || !bits) return std::nullopt;
  auto* p = reinterpret_cast<const uint8_t*>(info);
  // The pointer comes without a length, so only the 40 bytes of the info header are offered to the
  // parser.
  std::optional<DibHeader> h = ParseDibHeader(std::span<const uint8_t>(p, 40), usage);
  if (!h) return std::nullopt;
  // A scans of 0 asks for all rows; otherwise the smaller of the two counts is used, so 50 scans
  // of a 32-row DIB give 32. The absolute value is there for top-down DIBs, whose height is
  // negative.
  const uint64_t rows = scans ? std::min<uint64_t>(scans, uint64_t(std::abs(h->height)))
                              : uint64_t(std::abs(h->height));
  // Both spans point at the caller's memory and are valid only as long as that is.
  return MetaDib{
      std::span<const uint8_t>(p, size_t(h->HeaderAndTableBytes())),
      std::span<const uint8_t>(static_cast<const uint8_t*>(bits), size_t(h->stride * rows))};
}

}  // namespace

// Starts from the stock objects a new DC has selected. This gives the first select of each kind a
// previous object to return, and the rectangle helpers a brush to select back.
MetafileRecorder::MetafileRecorder() {
  GdiObjects& o = GdiObjects::Instance();
  pen_ = HGDIOBJ(o.Stock(BLACK_PEN));
  brush_ = HGDIOBJ(o.Stock(WHITE_BRUSH));
  font_ = HGDIOBJ(o.Stock(SYSTEM_FONT));
  palette_ = HPALETTE(HGDIOBJ(o.Stock(DEFAULT_PALETTE)));
}

// Writes the create record the first time a handle is used and answers from the map after that.
// The object is recorded as it is at that moment; later changes to it do not alter the record.
WORD MetafileRecorder::SlotOf(HGDIOBJ obj) {
  auto it = slots_.find(WORD(obj));
  if (it != slots_.end()) return it->second;
  GdiObject* o = GdiObjects::Instance().RawGet(WORD(obj));
  if (!o) return MetafileWriter::kNoSlot;
  // Stays kNoSlot for kinds not handled below. Regions are among them, as RegionSlot records those
  // afresh for each use.
  WORD slot = MetafileWriter::kNoSlot;
  if (auto* p = o->as<PenObject>()) {
    slot = writer_.CreatePenIndirect(
        MetaPen{WORD(p->lp.lopnStyle), short(p->lp.lopnWidth.x), p->lp.lopnColor});
  } else if (auto* b = o->as<BrushObject>()) {
    if (b->pattern) {
      // The pattern's pixels are copied out, and d has to live until the writer has taken them.
      SurfaceDib d = DibOf(*b->pattern, 0, 0, b->pattern->width(), b->pattern->height());
      slot = writer_.CreatePatternBrush(kMetaBrushDibPattern, DIB_RGB_COLORS, d.dib());
    } else {
      slot = writer_.CreateBrushIndirect(
          MetaBrush{WORD(b->lb.lbStyle), b->lb.lbColor, WORD(b->lb.lbHatch)});
    }
  } else if (auto* f = o->as<FontObject>()) {
    slot = writer_.CreateFontIndirect(f->lf);
  } else if (auto* pal = o->as<PaletteObject>()) {
    std::vector<PALETTEENTRY> e(pal->palette.Size());
    pal->palette.GetEntries(0, UINT(e.size()), e.data());
    slot = writer_.CreatePalette(e);
  }
  // Only a success is remembered, so a failed create is tried again at the next use.
  if (slot != MetafileWriter::kNoSlot) slots_[WORD(obj)] = slot;
  return slot;
}

HGDIOBJ MetafileRecorder::SelectObject(HGDIOBJ obj) {
  GdiObject* o = GdiObjects::Instance().RawGet(WORD(obj));
  if (!o) return HGDIOBJ();
  HGDIOBJ* current = nullptr;
  switch (o->kind()) {
    case ObjectKind::Pen:
      current = &pen_;
      break;
    case ObjectKind::Brush:
      current = &brush_;
      break;
    case ObjectKind::Font:
      current = &font_;
      break;
    case ObjectKind::Region:
      // A region is not kept as a current object. It becomes the clip region, and the result is a
      // region code in place of the previous handle.
      SelectClipRgn(HRGN(obj));
      return HGDIOBJ(WORD(SIMPLEREGION));
    default:
      return HGDIOBJ();
  }
  // The slot is found before the exchange, so a failure leaves the tracked selection as it was.
  WORD slot = SlotOf(obj);
  if (slot == MetafileWriter::kNoSlot) return HGDIOBJ();
  writer_.SelectObject(slot);
  return std::exchange(*current, obj);
}

void MetafileRecorder::DeleteObject(HGDIOBJ obj) {
  auto it = slots_.find(WORD(obj));
  // An object that was never recorded has no slot in the metafile, so there is nothing to write.
  if (it == slots_.end()) return;
  writer_.DeleteObject(it->second);
  // Handle values can be reused. Without the erase, a new object under the same handle would be
  // taken for the deleted one.
  slots_.erase(it);
}

// The record holds only the palette's index, so the background flag is dropped.
HPALETTE MetafileRecorder::SelectPalette(HPALETTE pal, BOOL) {
  WORD slot = SlotOf(HGDIOBJ(pal));
  if (slot == MetafileWriter::kNoSlot) return HPALETTE();
  writer_.SelectPalette(slot);
  return std::exchange(palette_, pal);
}

UINT MetafileRecorder::RealizePalette() {
  writer_.RealizePalette();
  return 0;
}

// The handle is not used: the record holds just the start and the entries, with no index to name a
// palette.
void MetafileRecorder::SetPaletteEntries(HPALETTE, UINT start, UINT count,
                                         const PALETTEENTRY* entries) {
  if (entries && count) writer_.SetPalEntries(start, std::span<const PALETTEENTRY>(entries, count));
}

// Records a new region on each call and does not enter it in slots_, so the caller must delete the
// slot once it has been used.
WORD MetafileRecorder::RegionSlot(HRGN rgn) {
  auto* r = GdiObjects::Instance().Get<RegionObject>(WORD(rgn));
  if (!r) return MetafileWriter::kNoSlot;
  std::vector<RECT> rects;
  r->region.forEachRect([&](const Rect& x) { rects.push_back(x.toRECT()); });
  return writer_.CreateRegion(rects);
}

void MetafileRecorder::SelectClipRgn(HRGN rgn) {
  if (!rgn) {
    writer_.ClearClipRegion();
    return;
  }
  // The DC keeps a copy of the region, so the metafile's lives for the call.
  WORD slot = RegionSlot(rgn);
  // A handle that is not a region writes nothing and leaves the clip region unchanged.
  if (slot == MetafileWriter::kNoSlot) return;
  writer_.SelectClipRegion(slot);
  writer_.DeleteObject(slot);
}

BOOL MetafileRecorder::LineTo(int x, int y) {
  writer_.LineTo(x, y);
  return Ok();
}
BOOL MetafileRecorder::Polyline(const POINT* p, int n) {
  // The count is tested before it is cast to size_t, where a negative value would become a huge
  // length.
  if (!p || n < 0) return FALSE;
  return writer_.Polyline(std::span<const POINT>(p, size_t(n))) ? Ok() : FALSE;
}
BOOL MetafileRecorder::Polygon(const POINT* p, int n) {
  if (!p || n < 0) return FALSE;
  return writer_.Polygon(std::span<const POINT>(p, size_t(n))) ? Ok() : FALSE;
}
BOOL MetafileRecorder::Rectangle(int l, int t, int r, int b) {
  writer_.Rectangle(l, t, r, b);
  return Ok();
}
BOOL MetafileRecorder::Ellipse(int l, int t, int r, int b) {
  writer_.Ellipse(l, t, r, b);
  return Ok();
}
BOOL MetafileRecorder::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  writer_.Arc(l, t, r, b, x1, y1, x2, y2);
  return Ok();
}
BOOL MetafileRecorder::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  writer_.Pie(l, t, r, b, x1, y1, x2, y2);
  return Ok();
}
COLORREF MetafileRecorder::SetPixel(int x, int y, COLORREF c) {
  writer_.SetPixel(x, y, c);
  // There is no surface to read back from while recording, so the requested colour is returned
  // rather than the one a device would have set.
  return c;
}
BOOL MetafileRecorder::FloodFill(int x, int y, COLORREF border) {
  writer_.FloodFill(x, y, border);
  return Ok();
}
BOOL MetafileRecorder::PatBlt(int x, int y, int w, int h, DWORD rop) {
  writer_.PatBlt(x, y, w, h, rop);
  return Ok();
}
BOOL MetafileRecorder::TextOut(int x, int y, LPCSTR text, int count) {
  // A null text is accepted when the count is 0; the empty literal below then stands in for the
  // pointer.
  if (count < 0 || (count > 0 && !text)) return FALSE;
  writer_.TextOut(x, y, std::string_view(text ? text : "", size_t(count)));
  return Ok();
}
BOOL MetafileRecorder::ExtTextOut(int x, int y, UINT options, const RECT* r, LPCSTR text,
                                  UINT count, const int* dx) {
  if (count > 0 && !text) return FALSE;
  // The reader takes these bits to mean that a rectangle precedes the text. Without one they must
  // be cleared, or the record would be misread.
  if ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !r) options &= ~UINT(ETO_OPAQUE | ETO_CLIPPED);
  // When dx is given it must hold count advances, as the span trusts that length.
  writer_.ExtTextOut(x, y, options, r, std::string_view(text ? text : "", count),
                     dx ? std::span<const int>(dx, count) : std::span<const int>());
  return Ok();
}
BOOL MetafileRecorder::FillRgn(HRGN rgn, HBRUSH brush) {
  bool temp = false;
  WORD b = TempBrush(brush, &temp);
  WORD r = RegionSlot(rgn);
  if (b != MetafileWriter::kNoSlot && r != MetafileWriter::kNoSlot) writer_.FillRegion(r, b);
  // The region was made for this call, so its slot is given back even when there was no brush to
  // fill with.
  if (r != MetafileWriter::kNoSlot) writer_.DeleteObject(r);
  if (temp) writer_.DeleteObject(b);
  return b != MetafileWriter::kNoSlot && r != MetafileWriter::kNoSlot ? Ok() : FALSE;
}
BOOL MetafileRecorder::PaintRgn(HRGN rgn) {
  WORD r = RegionSlot(rgn);
  if (r == MetafileWriter::kNoSlot) return FALSE;
  writer_.PaintRegion(r);
  // Deleted right after its use, which frees the slot for the next object.
  writer_.DeleteObject(r);
  return Ok();
}

// Sets temporary when the brush was made for this call and the caller has to delete its slot. A
// slot from SlotOf is shared through the map and must be left alone.
WORD MetafileRecorder::TempBrush(HBRUSH brush, bool* temporary) {
  *temporary = false;
  WORD v = WORD(brush);
  // Small values are not handles but a system colour index plus one: COLOR_WINDOW is 5, so 6 looks
  // up colour 5. The colour is fixed at recording time.
  if (v >= 1 && v <= SysColor::kCount) {
    *temporary = true;
    return writer_.CreateBrushIndirect(MetaBrush{BS_SOLID, SysColor::Get(v - 1), 0});
  }
  return SlotOf(HGDIOBJ(brush));
}

// The rectangle helpers become selects and PatBlts: the brush is selected
// for the blits and the one before it selected back.
void MetafileRecorder::WithBrush(HBRUSH brush, const RECT& r, DWORD rop, bool frame) {
  bool temp = false;
  WORD b = TempBrush(brush, &temp);
  if (b == MetafileWriter::kNoSlot) return;
  writer_.SelectObject(b);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (!frame) {
    writer_.PatBlt(r.left, r.top, w, h, rop);
  } else if (w > 0 && h > 0) {
    // Top and bottom take the full width and the sides only the rows between. A frame of 10 by 5
    // is two strips of 10 by 1 and two of 1 by 3.
    writer_.PatBlt(r.left, r.top, w, 1, rop);
    writer_.PatBlt(r.left, r.bottom - 1, w, 1, rop);
    if (h > 2) {
      writer_.PatBlt(r.left, r.top + 1, 1, h - 2, rop);
      writer_.PatBlt(r.right - 1, r.top + 1, 1, h - 2, rop);
    }
  }
  // brush_ was never changed here, so it still names the application's brush. If that brush has
  // not been recorded yet, this writes its create record first.
  WORD prev = SlotOf(brush_);
  if (prev != MetafileWriter::kNoSlot) writer_.SelectObject(prev);
  // Comes after the old brush is selected back, so that the brush being deleted is no longer
  // selected.
  if (temp) writer_.DeleteObject(b);
}

int MetafileRecorder::FillRect(const RECT* r, HBRUSH brush) {
  if (!r) return 0;
  WithBrush(brush, *r, PATCOPY, false);
  return 1;
}
int MetafileRecorder::FrameRect(const RECT* r, HBRUSH brush) {
  if (!r) return 0;
  WithBrush(brush, *r, PATCOPY, true);
  return 1;
}
void MetafileRecorder::InvertRect(const RECT* r) {
  // DSTINVERT uses no brush, so nothing needs to be selected.
  if (r) writer_.PatBlt(r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT);
}
void MetafileRecorder::DrawFocusRect(const RECT* r) {
  if (!r) return;
  // Every other pixel of the frame inverted: a checked brush under PATINVERT.
  std::vector<uint8_t> info(48, 0), bits(32, 0);
  // A hand-built mono DIB of 8 by 8: 40 bytes of header with two colours, black and white, and 8
  // rows of 4 bytes.
  Put32(info, 0, 40);
  Put32(info, 4, 8);
  Put32(info, 8, 8);
  Put16(info, 12, 1);
  Put16(info, 14, 1);
  Put32(info, 32, 2);
  info[44] = info[45] = info[46] = 0xFF;
  // Rows run bottom-up, hence 7 - y. 0xAA sets the even pixels of even rows and 0x55 the odd
  // pixels of odd rows, so a pixel is white where x + y is even.
  for (int y = 0; y < 8; ++y) bits[size_t(7 - y) * 4] = (y % 2) ? 0x55 : 0xAA;
  WORD b = writer_.CreatePatternBrush(kMetaBrushDibPattern, DIB_RGB_COLORS, MetaDib{info, bits});
  if (b == MetafileWriter::kNoSlot) return;
  writer_.SelectObject(b);
  const int w = r->right - r->left, h = r->bottom - r->top;
  if (w > 0 && h > 0) {
    // PATINVERT flips the pixels under white and keeps those under black, so drawing the same
    // frame again removes it. A pixel drawn twice in one call would cancel out, which is why the
    // edges must not overlap and thin rectangles skip the second one.
    writer_.PatBlt(r->left, r->top, w, 1, PATINVERT);
    if (h > 1) writer_.PatBlt(r->left, r->bottom - 1, w, 1, PATINVERT);
    if (h > 2) {
      writer_.PatBlt(r->left, r->top + 1, 1, h - 2, PATINVERT);
      if (w > 1) writer_.PatBlt(r->right - 1, r->top + 1, 1, h - 2, PATINVERT);
    }
  }
  WORD prev = SlotOf(brush_);
  if (prev != MetafileWriter::kNoSlot) writer_.SelectObject(prev);
  // The checked brush is not in slots_, so it has to be deleted here, after the old brush is
  // selected back.
  writer_.DeleteObject(b);
}

BOOL MetafileRecorder::BitBlt(int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  // Equal extents on both sides make StretchBlt choose the plain blit record.
  return StretchBlt(x, y, w, h, src, xs, ys, w, h, rop);
}

BOOL MetafileRecorder::StretchBlt(int x, int y, int w, int h, HDC src, int xs, int ys, int ws,
                                  int hs, DWORD rop) {
  const bool usesSource = rop3UsesSource(rop3Index(rop));
  DeviceContext* sdc = LookupDC(src);
  Surface* ss = DrawableSurface(sdc);
  // A rop that ignores the source is recorded as a PatBlt whatever src is. One that needs the
  // source fails when there is no surface to read.
  if (!usesSource || !ss) {
    if (!ss && usesSource) return FALSE;
    writer_.PatBlt(x, y, w, h, rop);
    return Ok();
  }
  // The source rectangle as it lies on the source's surface.
  POINT a = sdc->toSurface(xs, ys), b = sdc->toSurface(xs + ws, ys + hs);
  // The mapping may flip an axis, so the corners can arrive in either order. With x values 20 and
  // 10 the copy starts at 10 and is 10 wide.
  const int sx = std::min(a.x, b.x), sy = std::min(a.y, b.y);
  const int sw = std::abs(b.x - a.x), sh = std::abs(b.y - a.y);
  if (sw == 0 || sh == 0) return FALSE;
  SurfaceDib d = DibOf(*ss, sx, sy, sw, sh);
  // The DIB holds just the source part, so its origin is 0, 0 in both records. The stretch record
  // also needs the extents, given in the DIB's own pixels.
  if (ws == w && hs == h)
    writer_.DibBitBlt(x, y, w, h, 0, 0, rop, d.dib());
  else
    writer_.DibStretchBlt(x, y, w, h, 0, 0, sw, sh, rop, d.dib());
  return Ok();
}

int MetafileRecorder::StretchDIBits(int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                                    const void* bits, const BITMAPINFO* info, UINT usage,
                                    DWORD rop) {
  // A scans of 0 stores all rows, since the source rectangle may lie anywhere in the DIB.
  std::optional<MetaDib> d = DibParts(info, bits, usage, 0);
  if (!d) return 0;
  writer_.StretchDib(xd, yd, wd, hd, xs, ys, ws, hs, usage, rop, *d);
  return writer_.Failed() ? 0 : hs;
}

int MetafileRecorder::SetDIBitsToDevice(int xd, int yd, int cx, int cy, int xs, int ys,
                                        UINT startScan, UINT scanLines, const void* bits,
                                        const BITMAPINFO* info, UINT usage) {
  // The caller's bits hold only scanLines rows, so no more than that may be read, even when the
  // header's height is larger.
  std::optional<MetaDib> d = DibParts(info, bits, usage, scanLines);
  if (!d) return 0;
  writer_.SetDibToDevice(xd, yd, cx, cy, xs, ys, startScan, scanLines, usage, *d);
  return writer_.Failed() ? 0 : int(scanLines);
}

}  // namespace w16::gdi
