// The exported metafile calls: memory metafiles recorded through a metafile
// DC, kept in moveable global blocks, and played back through the normal
// API.
#include "gdi/dc.h"
#include "gdi/gdi_api_guard.h"
#include "gdi/gdi_objects.h"
#include "gdi/metafile_reader.h"
#include "gdi/metafile_recorder.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <span>
#include <vector>

namespace w16::gdi {
namespace {

// The global blocks that are metafiles; the handle is the block's.
std::set<WORD>& Metafiles() {
  // Membership here is what makes a global handle a metafile; the calls below test it before they
  // use one. Being local to the function, the set is built on first use.
  static std::set<WORD> m;
  return m;
}

bool IsMetafile(HMETAFILE mf) { return mf && Metafiles().count(WORD(mf)) != 0; }

// Takes the block over without copying it. It must already hold a finished metafile; from here on
// it belongs to the set until DeleteMetaFile frees it or GetMetaFileBits gives it back.
HMETAFILE Adopt(HGLOBAL h) {
  Metafiles().insert(WORD(h));
  return HMETAFILE(HANDLE(WORD(h)));
}

// A DIB as a record holds it, at a 2-byte boundary only: the DIB calls take
// a BITMAPINFO, so a DIB that is not aligned for one is read from a copy.
class AlignedDib {
 public:
  // An aligned DIB is used in place, so the bytes passed in must outlive this object. Otherwise
  // the whole DIB is copied, header, colour table and pixels together, so offsets from the header
  // stay valid.
  explicit AlignedDib(std::span<const uint8_t> dib) : at_(dib.data()) {
    if (reinterpret_cast<uintptr_t>(at_) % alignof(BITMAPINFOHEADER) != 0) {
      copy_.assign(dib.begin(), dib.end());
      at_ = copy_.data();
    }
  }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(at_); }
  const BITMAPINFOHEADER* header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(at_); }
  const uint8_t* bits(const DibHeader& h) const { return at_ + h.HeaderAndTableBytes(); }

 private:
  const uint8_t* at_;
  std::vector<uint8_t> copy_;  // operator new's memory suits any header
};

// Locks a block for a scope.
struct Locked {
  // The order of the members matters: the size is initialised from p, so p must be declared before
  // it. A block that cannot be locked gives a null p and size 0, and is not unlocked.
  HGLOBAL h;
  const uint8_t* p;
  size_t size;
  explicit Locked(HGLOBAL block)
      : h(block),
        p(static_cast<const uint8_t*>(GlobalLock(block))),
        size(p ? size_t(GlobalSize(block)) : 0) {}
  ~Locked() {
    if (p) GlobalUnlock(h);
  }
  std::span<const uint8_t> bytes() const { return {p, size}; }
};

std::vector<POINT> Points(const MetaPoints& p) {
  std::vector<POINT> out(p.Count());
  for (size_t i = 0; i < out.size(); ++i) out[i] = p.At(i);
  return out;
}

// Plays the records in order; objects the metafile creates live in `slots`.
class Player {
 public:
  // The slot table gets its size from the metafile's header and never grows, so Slot and Keep
  // check each index against it.
  Player(HDC hdc, WORD objects) : hdc_(hdc), slots_(objects) {}

  // Reselecting has to come first: otherwise the DC could still have a pen, brush, font or palette
  // selected that the loop is about to delete.
  ~Player() {
    // The DC's own objects go back, then what the metafile made goes.
    if (pen_) SelectObject(hdc_, pen_);
    if (brush_) SelectObject(hdc_, brush_);
    if (font_) SelectObject(hdc_, font_);
    if (palette_) SelectPalette(hdc_, palette_, FALSE);
    for (HGDIOBJ o : slots_)
      if (o) DeleteObject(o);
  }

  // Must run before the first record, while the DC still has the caller's objects selected. A
  // metafile DC is skipped, since calls on it are recorded and not drawn.
  void Start() {
    DeviceContext* dc = LookupDC(hdc_);
    if (!dc || dc->meta) return;
    auto h = [](const GdiRef& r) { return HGDIOBJ(r ? r->handle : WORD(0)); };
    pen_ = h(dc->st.pen);
    brush_ = h(dc->st.brush);
    font_ = h(dc->st.font);
    palette_ = HPALETTE(h(dc->st.palette));
  }

  // The type of the record's arguments picks the Call overload, and the function number then tells
  // apart the functions that share a layout, as Rectangle and Ellipse share MetaBox. A number that
  // an overload does not handle falls through without effect, so playback goes on with the next
  // record.
  void Play(const MetaRecord& r) {
    const WORD f = r.function;
    std::visit([&](const auto& c) { Call(f, c); }, r.call);
  }

 private:
  HGDIOBJ Slot(WORD i) const { return i < slots_.size() ? slots_[i] : HGDIOBJ(); }
  // Takes ownership of o. An earlier object in the slot is deleted, and a null o from a failed
  // create empties it, so later records do not pick up a stale object. An index past the table has
  // nowhere to live: with 2 slots, an object for slot 2 is deleted at once.
  void Keep(WORD slot, HGDIOBJ o) {
    if (slot < slots_.size()) {
      if (slots_[slot]) DeleteObject(slots_[slot]);
      slots_[slot] = o;
    } else if (o) {
      DeleteObject(o);
    }
  }

  void Call(WORD, const MetaUnknown&) {}
  void Call(WORD f, const MetaNone&) {
    if (f == META_SAVEDC) SaveDC(hdc_);
    if (f == META_REALIZEPALETTE) RealizePalette(hdc_);
  }
  void Call(WORD f, const MetaColour& c) {
    if (f == META_SETBKCOLOR) SetBkColor(hdc_, c.color);
    if (f == META_SETTEXTCOLOR) SetTextColor(hdc_, c.color);
  }
  void Call(WORD f, const MetaValue& v) {
    switch (f) {
      case META_SETBKMODE:
        SetBkMode(hdc_, v.value);
        break;
      case META_SETMAPMODE:
        SetMapMode(hdc_, v.value);
        break;
      case META_SETROP2:
        SetROP2(hdc_, v.value);
        break;
      case META_SETPOLYFILLMODE:
        SetPolyFillMode(hdc_, v.value);
        break;
      case META_SETSTRETCHBLTMODE:
        SetStretchBltMode(hdc_, v.value);
        break;
      case META_SETTEXTALIGN:
        // Going through WORD stops sign extension: -1 becomes 65535 and not a full-width value.
        SetTextAlign(hdc_, UINT(WORD(v.value)));
        break;
      case META_RESTOREDC:
        RestoreDC(hdc_, v.value);
        break;
      default:
        break;
    }
  }
  void Call(WORD f, const MetaPoint& p) {
    switch (f) {
      case META_SETWINDOWORG:
        SetWindowOrg(hdc_, p.x, p.y);
        break;
      case META_SETWINDOWEXT:
        SetWindowExt(hdc_, p.x, p.y);
        break;
      case META_SETVIEWPORTORG:
        SetViewportOrg(hdc_, p.x, p.y);
        break;
      case META_SETVIEWPORTEXT:
        SetViewportExt(hdc_, p.x, p.y);
        break;
      case META_OFFSETWINDOWORG:
        OffsetWindowOrg(hdc_, p.x, p.y);
        break;
      case META_MOVETO:
        MoveTo(hdc_, p.x, p.y);
        break;
      case META_LINETO:
        LineTo(hdc_, p.x, p.y);
        break;
      default:
        break;
    }
  }
  void Call(WORD f, const MetaBox& b) {
    switch (f) {
      case META_RECTANGLE:
        Rectangle(hdc_, b.left, b.top, b.right, b.bottom);
        break;
      case META_ELLIPSE:
        Ellipse(hdc_, b.left, b.top, b.right, b.bottom);
        break;
      case META_INTERSECTCLIPRECT:
        IntersectClipRect(hdc_, b.left, b.top, b.right, b.bottom);
        break;
      case META_EXCLUDECLIPRECT:
        ExcludeClipRect(hdc_, b.left, b.top, b.right, b.bottom);
        break;
      default:
        break;
    }
  }
  void Call(WORD f, const MetaRadial& a) {
    const MetaBox& b = a.box;
    if (f == META_ARC) Arc(hdc_, b.left, b.top, b.right, b.bottom, a.x1, a.y1, a.x2, a.y2);
    if (f == META_PIE) Pie(hdc_, b.left, b.top, b.right, b.bottom, a.x1, a.y1, a.x2, a.y2);
  }
  void Call(WORD f, const MetaPointColour& p) {
    if (f == META_SETPIXEL) SetPixel(hdc_, p.x, p.y, p.color);
    if (f == META_FLOODFILL) FloodFill(hdc_, p.x, p.y, p.color);
  }
  void Call(WORD, const MetaPatBlt& p) { PatBlt(hdc_, p.x, p.y, p.w, p.h, p.rop); }
  void Call(WORD f, const MetaPoints& p) {
    std::vector<POINT> pts = Points(p);
    if (f == META_POLYLINE) Polyline(hdc_, pts.data(), int(pts.size()));
    if (f == META_POLYGON) Polygon(hdc_, pts.data(), int(pts.size()));
  }
  void Call(WORD f, const MetaText& t) {
    if (f == META_TEXTOUT) {
      TextOut(hdc_, t.x, t.y, t.text.data(), int(t.text.size()));
      return;
    }
    // Without recorded spacing the call gets a null pointer and the font's own widths apply. With
    // it, the array holds one entry per character of the text.
    std::vector<int> dx;
    if (!t.dx.empty())
      for (size_t i = 0; i < t.text.size(); ++i) dx.push_back(t.Dx(i));
    ExtTextOut(hdc_, t.x, t.y, t.options, t.hasRect ? &t.rect : nullptr, t.text.data(),
               UINT(t.text.size()), dx.empty() ? nullptr : dx.data());
  }
  void Call(WORD f, const MetaIndex& i) {
    // Null for an index past the table, a deleted object or a failed create; the cases below then
    // skip their call.
    HGDIOBJ o = Slot(i.index);
    switch (f) {
      case META_SELECTOBJECT:
        if (o) SelectObject(hdc_, o);
        break;
      case META_DELETEOBJECT:
        // The slot is cleared after the delete so that the destructor does not delete the object
        // again and a later create can fill it.
        if (i.index < slots_.size() && slots_[i.index]) {
          DeleteObject(slots_[i.index]);
          slots_[i.index] = HGDIOBJ();
        }
        break;
      case META_SELECTPALETTE:
        if (o) SelectPalette(hdc_, HPALETTE(o), FALSE);
        break;
      case META_PAINTREGION:
        if (o) PaintRgn(hdc_, HRGN(o));
        break;
      default:
        break;
    }
  }
  void Call(WORD, const MetaClipRegion& c) {
    // A null region removes the clip region, which is how a record without one is played.
    SelectClipRgn(hdc_, c.hasRegion ? HRGN(Slot(c.index)) : HRGN());
  }
  void Call(WORD, const MetaFillRegion& c) {
    HGDIOBJ r = Slot(c.region), b = Slot(c.brush);
    if (r && b) FillRgn(hdc_, HRGN(r), HBRUSH(b));
  }
  void Call(WORD f, const MetaDibDraw& d) {
    // A blit recorded without a source bitmap only needs the brush and the destination, so it
    // becomes a PatBlt. The other DIB records have nothing to draw then.
    if (d.dib.empty() || !d.header) {
      if (f == META_DIBBITBLT || f == META_DIBSTRETCHBLT)
        PatBlt(hdc_, d.xd, d.yd, d.wd, d.hd, d.rop);
      return;
    }
    const AlignedDib dib(d.dib);
    const BITMAPINFO* info = dib.info();
    const uint8_t* bits = dib.bits(*d.header);
    switch (f) {
      case META_DIBBITBLT:
        // This record is unscaled, so the destination size serves as the source size too: a 100 x
        // 50 blit reads 100 x 50 pixels of the DIB.
        StretchDIBits(hdc_, d.xd, d.yd, d.wd, d.hd, d.xs, d.ys, d.wd, d.hd, bits, info,
                      DIB_RGB_COLORS, d.rop);
        break;
      case META_DIBSTRETCHBLT:
        StretchDIBits(hdc_, d.xd, d.yd, d.wd, d.hd, d.xs, d.ys, d.ws, d.hs, bits, info,
                      DIB_RGB_COLORS, d.rop);
        break;
      case META_STRETCHDIB:
        StretchDIBits(hdc_, d.xd, d.yd, d.wd, d.hd, d.xs, d.ys, d.ws, d.hs, bits, info, d.usage,
                      d.rop);
        break;
      case META_SETDIBTODEV:
        // The extents are unsigned here, so WORD undoes a sign: -25536 becomes 40000.
        SetDIBitsToDevice(hdc_, d.xd, d.yd, UINT(WORD(d.wd)), UINT(WORD(d.hd)), d.xs, d.ys,
                          d.startScan, d.numScans, bits, info, d.usage);
        break;
      default:
        break;
    }
  }
  void Call(WORD, const MetaPaletteEntries& e) {
    // Changes the palette selected in the DC.
    DeviceContext* dc = LookupDC(hdc_);
    // Stock palettes are shared and stay as they are. If the metafile has not selected a palette
    // of its own, the entries change in the one the caller had selected.
    if (!dc || !dc->st.palette || dc->st.palette->stock) return;
    std::vector<PALETTEENTRY> v(e.Count());
    for (size_t i = 0; i < v.size(); ++i) v[i] = e.At(i);
    SetPaletteEntries(HPALETTE(HGDIOBJ(dc->st.palette->handle)), e.start, UINT(v.size()), v.data());
  }
  void Call(WORD, const MetaCreatePen& p) {
    Keep(p.slot, CreatePen(p.pen.style, p.pen.width, p.pen.color));
  }
  void Call(WORD, const MetaCreateBrush& b) {
    LOGBRUSH lb{b.brush.style, b.brush.color, b.brush.hatch};
    Keep(b.slot, CreateBrushIndirect(&lb));
  }
  void Call(WORD, const MetaCreateFont& f) { Keep(f.slot, CreateFontIndirect(&f.font)); }
  void Call(WORD, const MetaCreatePalette& p) {
    const size_t n = p.entries.Count();
    // Four bytes of header and four per entry, so 16 entries take 68 bytes. Room for at least one
    // entry is kept because LOGPALETTE itself declares one.
    std::vector<uint8_t> buf(4 + 4 * std::max<size_t>(n, 1));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(n);
    for (size_t i = 0; i < n; ++i) lp->palPalEntry[i] = p.entries.At(i);
    Keep(p.slot, CreatePalette(lp));
  }
  void Call(WORD, const MetaCreatePatternBrush& b) {
    // The brush keeps its own copy of the pattern, so the bitmap goes.
    const AlignedDib dib(b.dib);
    HBITMAP bm =
        CreateDIBitmap(hdc_, dib.header(), CBM_INIT, dib.bits(b.header), dib.info(), b.usage);
    // If the bitmap or the brush cannot be made, Keep still gets a null brush and empties the
    // slot.
    HBRUSH brush = bm ? CreatePatternBrush(bm) : HBRUSH();
    if (bm) DeleteObject(bm);
    Keep(b.slot, brush);
  }
  void Call(WORD, const MetaCreateRegion& r) {
    // Starts from an empty region and adds each rectangle by union, so (0, 0, 10, 10) and (20, 0,
    // 30, 10) leave the gap between them outside. Without rectangles the slot holds an empty
    // region. CombineRgn does not take over its sources, so each part is deleted here.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& x : r.rects) {
      HRGN part = CreateRectRgnIndirect(&x);
      CombineRgn(rgn, rgn, part, RGN_OR);
      DeleteObject(part);
    }
    Keep(r.slot, rgn);
  }

  HDC hdc_;
  std::vector<HGDIOBJ> slots_;
  HGDIOBJ pen_, brush_, font_;
  HPALETTE palette_;
};

}  // namespace
}  // namespace w16::gdi

using namespace w16::gdi;

extern "C" {

HDC CreateMetaFile(LPCSTR file) {
  // Only memory metafiles: a file name is refused.
  if (file) return HDC();
  return Guarded(HDC(), [] { return CreateMetafileDC(std::make_unique<MetafileRecorder>()); });
}

HMETAFILE CloseMetaFile(HDC hdc) {
  return Guarded(HMETAFILE(), [&]() -> HMETAFILE {
    // The type is checked before anything is taken, so a DC that does not record through a
    // MetafileRecorder is left untouched.
    auto* rec = dynamic_cast<MetafileRecorder*>(GetMetaRecorder(hdc));
    if (!rec) return HMETAFILE();
    // This deletes the DC, so hdc is gone even if a later step fails. rec stays valid because
    // owned now holds the same recorder.
    std::unique_ptr<MetaRecorder> owned = TakeMetaRecorder(hdc);
    std::vector<uint8_t> bytes = rec->Finish();
    if (bytes.empty()) return HMETAFILE();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    if (!h) return HMETAFILE();
    void* p = GlobalLock(h);
    if (!p) {
      GlobalFree(h);
      return HMETAFILE();
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    // Registered only once the block is filled and unlocked, so a failure above leaves no entry in
    // the set.
    return Adopt(h);
  });
}

BOOL DeleteMetaFile(HMETAFILE mf) {
  return Guarded(BOOL(FALSE), [&]() -> BOOL {
    if (!IsMetafile(mf)) return FALSE;
    // The entry must go along with the block: the handle's number can be reused by a later
    // GlobalAlloc, and that block would then pass for a metafile.
    Metafiles().erase(WORD(mf));
    GlobalFree(HGLOBAL(HANDLE(mf)));
    return TRUE;
  });
}

// Returns the same block, not a copy. The handle stops being a metafile, and freeing the block is
// up to the caller.
HGLOBAL GetMetaFileBits(HMETAFILE mf) {
  return Guarded(HGLOBAL(), [&]() -> HGLOBAL {
    if (!IsMetafile(mf)) return HGLOBAL();
    Metafiles().erase(WORD(mf));
    return HGLOBAL(HANDLE(mf));
  });
}

// The reverse of GetMetaFileBits: the block itself becomes the metafile once the reader accepts
// its contents. On failure it stays with the caller. A block that is already a metafile is
// refused.
HMETAFILE SetMetaFileBits(HGLOBAL bits) {
  return Guarded(HMETAFILE(), [&]() -> HMETAFILE {
    if (!bits || Metafiles().count(WORD(bits))) return HMETAFILE();
    {
      // The inner scope releases the lock before the block is adopted.
      Locked l(bits);
      if (!l.p || !MetafileReader::Open(l.bytes())) return HMETAFILE();
    }
    return Adopt(bits);
  });
}

BOOL PlayMetaFile(HDC hdc, HMETAFILE mf) {
  return Guarded(BOOL(FALSE), [&]() -> BOOL {
    if (!IsMetafile(mf) || !LookupDC(hdc)) return FALSE;
    Locked l{HGLOBAL(HANDLE(mf))};
    if (!l.p) return FALSE;
    std::optional<MetafileReader> reader = MetafileReader::Open(l.bytes());
    if (!reader) return FALSE;
    // Declared after the lock and the reader, so it is destroyed before them: the caller's objects
    // are back and the metafile's own are deleted while the block is still locked. Only pen,
    // brush, font and palette are put back; modes and colours set by the records stay on the DC
    // unless the metafile restores them.
    Player player(hdc, reader->Header().objects);
    player.Start();
    MetaCursor cursor = reader->Records();
    MetaRecord r;
    while (cursor.Next(r)) player.Play(r);
    return TRUE;
  });
}

}  // extern "C"
