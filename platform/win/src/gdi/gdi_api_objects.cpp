// The exported calls on GDI objects: stock objects, pens, brushes, bitmaps,
// selecting, deleting and describing them.
#include "gdi/dc.h"
#include "gdi/gdi_api_guard.h"
#include "gdi/gdi_objects.h"
#include "gdi/gdi_api_util.h"
#include "gdi/screen.h"

#include <algorithm>
#include <cstring>

namespace w16::gdi {
namespace {

// The table answers 0 when it is full or memory ran out, so a failed add reaches the caller as a
// null handle.
HGDIOBJ AddObject(GdiObject o) { return HGDIOBJ(GdiObjects::Instance().Add(std::move(o))); }

// One of the two counts must be 1, so 1 x 4 and 4 x 1 both pass as 4 bits while 3 x 8 is refused
// although it makes 24. Because one factor is 1, the product cannot overflow; a zero count gives
// 0, which matches no depth.
bool ValidDepth(UINT planes, UINT bits) {
  if (planes != 1 && bits != 1) return false;
  UINT d = planes * bits;
  return d == 1 || d == 4 || d == 8 || d == 24;
}

// A null buffer asks for the full size. Otherwise the value is cut to the caller's size, so a
// short buffer gets the leading bytes and the count actually copied; a size of zero or less copies
// nothing.
template <class T>
int CopyOut(const T& value, int size, void* out) {
  if (!out) return int(sizeof(T));
  if (size <= 0) return 0;
  int n = std::min(size, int(sizeof(T)));
  std::memcpy(out, &value, size_t(n));
  return n;
}

// The old reference is held until the handle has been read, because dropping it may free an object
// that was already deleted. The value returned can therefore be a handle that no longer names
// anything.
HGDIOBJ Swap(GdiRef& slot, GdiRef next) {
  GdiRef old = std::exchange(slot, std::move(next));
  return HGDIOBJ(old ? old->handle : WORD(0));
}

}  // namespace

// The table of `like` is taken only when its depth matches; otherwise a 4-bit surface gets the VGA
// colours and other depths keep what Surface::create gave them. A surface that cannot be created
// comes back empty, which callers must test.
std::optional<Surface> NewBitmapSurface(int width, int height, int bpp, const Surface* like) {
  std::optional<Surface> s = Surface::create(width, height, bpp);
  if (!s) return s;
  if (like && like->bpp() == bpp && like->hasTable()) {
    std::vector<Rgb> t(size_t(like->tableSize()));
    for (int i = 0; i < like->tableSize(); ++i) t[size_t(i)] = like->tableEntry(i);
    s->setTable(std::move(t));
  } else if (bpp == 4) {
    auto vga = Vga16Colours();
    s->setTable(std::vector<Rgb>(vga.begin(), vga.end()));
  }
  return s;
}

// A memory or DIB DC passes on both the depth and the colour table of its surface, and counts as
// mono while it has none. The screen, like no DC at all, means 8 bits, and other devices are asked
// for their depth.
std::optional<Surface> CompatibleSurface(DeviceContext* dc, int width, int height) {
  if (!dc) return NewBitmapSurface(width, height, 8, nullptr);
  switch (dc->kind()) {
    case Device::Kind::Screen:
      return NewBitmapSurface(width, height, 8, nullptr);
    case Device::Kind::Memory:
    case Device::Kind::Dib: {
      Surface* s = dc->surface();
      if (!s) return NewBitmapSurface(width, height, 1, nullptr);
      return NewBitmapSurface(width, height, s->bpp(), s);
    }
    default:
      return NewBitmapSurface(width, height, dc->device().compatibleBpp(*dc), nullptr);
  }
}

BrushObject ResolveBrush(HBRUSH h, bool* ok) {
  *ok = true;
  WORD v = WORD(h);
  // Small values are system colours offset by one: handle 6 gives index 5, COLOR_WINDOW. The test
  // can come before the table lookup because the table issues no handle this low.
  if (v >= 1 && v <= SysColor::kCount) {
    BrushObject b;
    b.lb = LOGBRUSH{BS_SOLID, SysColor::Get(v - 1), 0};
    b.sysColor = v - 1;
    return b;
  }
  if (auto* b = GdiObjects::Instance().Get<BrushObject>(v)) return *b;
  *ok = false;
  return {};
}

}  // namespace w16::gdi

using namespace w16::gdi;

extern "C" {

HGDIOBJ GetStockObject(int index) {
  return Guarded(HGDIOBJ(), [&] { return HGDIOBJ(GdiObjects::Instance().Stock(index)); });
}

// Handles are checked first, then the object's kind decides which slot of the DC state changes.
// The slot takes a shared reference, so the object outlives a later DeleteObject for as long as
// the DC holds it.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  return Guarded(HGDIOBJ(), [&]() -> HGDIOBJ {
    DeviceContext* dc = LookupDC(hdc);
    GdiObjects& objects = GdiObjects::Instance();
    GdiRef ref = objects.Ref(WORD(obj));
    if (!dc || !ref) return HGDIOBJ();
    // A metafile DC records the selection instead of changing its own state, and refuses DCs,
    // palettes and bitmaps here.
    if (dc->meta) {
      if (ref->kind() == ObjectKind::Dc || ref->kind() == ObjectKind::Palette ||
          ref->kind() == ObjectKind::Bitmap)
        return HGDIOBJ();
      return dc->meta->SelectObject(obj);
    }
    switch (ref->kind()) {
      case ObjectKind::Pen:
        return Swap(dc->st.pen, ref);
      case ObjectKind::Brush:
        return Swap(dc->st.brush, ref);
      case ObjectKind::Font:
        return Swap(dc->st.font, ref);
      case ObjectKind::Region:
        // A region is copied into the clip rather than held, so the result is the region's kind,
        // not a previous handle.
        return HGDIOBJ(WORD(SelectClipRgn(hdc, HRGN(obj))));
      case ObjectKind::Bitmap: {
        if (dc->kind() != Device::Kind::Memory) return HGDIOBJ();
        auto* b = ref->as<BitmapObject>();
        // An ordinary bitmap belongs to one memory DC at a time; selecting it again into the same
        // DC is allowed. Stock bitmaps skip the ownership mark, since many DCs share them.
        if (!ref->stock && b->selectedIn && b->selectedIn != dc->handle) return HGDIOBJ();
        if (!ref->stock) b->selectedIn = dc->handle;
        // The slot already holds the new bitmap when the old one is released, and `old` keeps that
        // one alive until its handle has been returned.
        GdiRef old = std::exchange(dc->st.bitmap, ref);
        if (old) dc->releaseBitmaps(old);
        dc->clipChanged();
        return HGDIOBJ(old ? old->handle : WORD(0));
      }
      default:
        return HGDIOBJ();
    }
  });
}

// DCs are refused here, as they are not deleted through this call.
BOOL DeleteObject(HGDIOBJ obj) {
  return Guarded(BOOL(FALSE), [&]() -> BOOL {
    GdiObjects& objects = GdiObjects::Instance();
    GdiObject* o = objects.RawGet(WORD(obj));
    if (!o || o->kind() == ObjectKind::Dc) return FALSE;
    // A stock object is shared by every DC: deleting it must not free it.
    if (o->stock) return TRUE;
    // Metafile DCs hear of the deletion while the handle still resolves. The removal waits until
    // the loop is over, because ForEachDc forbids changing the table during the walk.
    objects.ForEachDc([&](DeviceContext& dc) {
      if (dc.meta) dc.meta->DeleteObject(obj);
    });
    // A DC that still holds the object keeps it alive until it lets it go.
    objects.Remove(WORD(obj));
    return TRUE;
  });
}

// The object's kind picks the structure copied out. Regions and DCs have none and give 0, as does
// a dead handle.
int GetObject(HGDIOBJ obj, int size, void* out) {
  return Guarded(0, [&]() -> int {
    GdiObject* o = GdiObjects::Instance().RawGet(WORD(obj));
    if (!o) return 0;
    if (auto* p = o->as<PenObject>()) return CopyOut(p->lp, size, out);
    if (auto* b = o->as<BrushObject>()) return CopyOut(b->lb, size, out);
    if (auto* f = o->as<FontObject>()) return CopyOut(f->lf, size, out);
    // A palette is described by its entry count alone, as one WORD.
    if (auto* p = o->as<PaletteObject>()) return CopyOut(WORD(p->palette.Size()), size, out);
    if (auto* b = o->as<BitmapObject>()) {
      const Surface& s = b->surface;
      BITMAP bm{};
      bm.bmWidth = s.width();
      bm.bmHeight = s.height();
      // Rows are rounded up to whole 16-bit words: 17 mono pixels give (17 + 15) / 16 * 2 = 4
      // bytes.
      bm.bmWidthBytes = (s.width() * s.bpp() + 15) / 16 * 2;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = BYTE(s.bpp());
      return CopyOut(bm, size, out);
    }
    return 0;
  });
}

// Only a palette has state to reset; a brush merely reports success, and other kinds fail.
BOOL UnrealizeObject(HGDIOBJ obj) {
  return Guarded(BOOL(FALSE), [&]() -> BOOL {
    GdiObject* o = GdiObjects::Instance().RawGet(WORD(obj));
    if (!o) return FALSE;
    if (auto* p = o->as<PaletteObject>()) {
      p->palette.Unrealize();
      return TRUE;
    }
    return o->kind() == ObjectKind::Brush ? TRUE : FALSE;
  });
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  return Guarded(HPEN(), [&] {
    if (!lp || lp->lopnStyle > PS_INSIDEFRAME) return HPEN();
    return HPEN(AddObject(GdiObject{PenObject{*lp}}));
  });
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  LOGPEN lp{UINT(style), POINT{width, 0}, colour};
  // A negative style is refused before its unsigned form can be used.
  return style < 0 ? HPEN() : CreatePenIndirect(&lp);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  LOGBRUSH lb{BS_SOLID, colour, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int style, COLORREF colour) {
  if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return HBRUSH();
  LOGBRUSH lb{BS_HATCHED, colour, style};
  return CreateBrushIndirect(&lb);
}

// The brush gets its own tile of at most 8 x 8 pixels, so the bitmap may be deleted or redrawn
// afterwards. A 100 x 4 bitmap gives an 8 x 4 tile with the same depth and colour table.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  return Guarded(HBRUSH(), [&] {
    auto* b = GdiObjects::Instance().Get<BitmapObject>(WORD(bitmap));
    if (!b) return HBRUSH();
    const Surface& s = b->surface;
    int w = std::min(s.width(), 8), h = std::min(s.height(), 8);
    std::optional<Surface> tile = NewBitmapSurface(w, h, s.bpp(), &s);
    if (!tile) return HBRUSH();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) tile->setPixel(x, y, s.pixel(x, y));
    BrushObject o;
    o.lb = LOGBRUSH{BS_PATTERN, 0, int(WORD(bitmap))};
    o.pattern = std::make_shared<const Surface>(std::move(*tile));
    return HBRUSH(AddObject(GdiObject{std::move(o)}));
  });
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  return Guarded(HBRUSH(), [&] {
    if (!lb) return HBRUSH();
    switch (lb->lbStyle) {
      case BS_PATTERN:
        // For a pattern, lbHatch carries the bitmap's handle, which is where CreatePatternBrush
        // stores it too.
        return CreatePatternBrush(HBITMAP(WORD(lb->lbHatch)));
      case BS_HATCHED:
        if (lb->lbHatch < HS_HORIZONTAL || lb->lbHatch > HS_DIAGCROSS) return HBRUSH();
        [[fallthrough]];
      case BS_SOLID:
      case BS_NULL: {
        BrushObject o;
        o.lb = *lb;
        return HBRUSH(AddObject(GdiObject{std::move(o)}));
      }
      default:
        return HBRUSH();
    }
  });
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  return Guarded(HBITMAP(), [&] {
    if (!ValidDepth(planes, bitsPerPixel)) return HBITMAP();
    const int bpp = int(planes * bitsPerPixel);
    std::optional<Surface> s = NewBitmapSurface(width, height, bpp, nullptr);
    if (!s) return HBITMAP();
    if (bits) {
      // The caller's rows are top-down and padded to 16 bits.
      const size_t rowBytes = (size_t(width) * size_t(bpp) + 15) / 16 * 2;
      // Only the bytes that hold pixels are copied, while the source advances by its padded row.
      // Five pixels at 4 bits are 20 bits: 3 bytes used out of a 4-byte row.
      const size_t used = (size_t(width) * size_t(bpp) + 7) / 8;
      const auto* src = static_cast<const uint8_t*>(bits);
      for (int y = 0; y < height; ++y) std::memcpy(s->row(y), src + size_t(y) * rowBytes, used);
    }
    return HBITMAP(AddObject(GdiObject{BitmapObject{std::move(*s), 0}}));
  });
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  return Guarded(HBITMAP(), [&] {
    DeviceContext* dc = LookupDC(hdc);
    // CompatibleSurface would accept a missing DC and assume the screen, but this call fails on
    // one.
    if (!dc) return HBITMAP();
    std::optional<Surface> s = CompatibleSurface(dc, width, height);
    if (!s) return HBITMAP();
    return HBITMAP(AddObject(GdiObject{BitmapObject{std::move(*s), 0}}));
  });
}

}  // extern "C"
