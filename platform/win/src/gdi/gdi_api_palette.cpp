// The exported palette calls over the logical palettes, the system palette
// and realisation.
#include "gdi/dc.h"
#include "gdi/gdi_api_guard.h"
#include "gdi/palette_realize.h"
#include "gdi/screen.h"

namespace w16::gdi {
namespace {

// The pointer is borrowed from the table and holds no reference, so it must not be kept past a
// removal of the handle. A dead handle or one of another kind gives null.
LogicalPalette* LookupPalette(HPALETTE h) {
  auto* p = GdiObjects::Instance().Get<PaletteObject>(WORD(h));
  return p ? &p->palette : nullptr;
}

}  // namespace
}  // namespace w16::gdi

using namespace w16::gdi;

extern "C" {

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  return Guarded(HPALETTE(), [&] {
    std::optional<LogicalPalette> p = LogicalPalette::Create(lp);
    if (!p) return HPALETTE();
    return HPALETTE(GdiObjects::Instance().Add(GdiObject{PaletteObject(std::move(*p))}));
  });
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, LPPALETTEENTRY out) {
  return Guarded(UINT(0), [&]() -> UINT {
    LogicalPalette* p = LookupPalette(pal);
    if (!p) return 0;
    // Without a buffer the answer is the palette's size, whatever start and count say.
    if (!out) return UINT(p->Size());
    return p->GetEntries(start, count, out);
  });
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in) {
  return Guarded(UINT(0), [&]() -> UINT {
    LogicalPalette* p = LookupPalette(pal);
    if (!p || !in) return 0;
    GdiObject* o = GdiObjects::Instance().RawGet(WORD(pal));
    // Stock palettes are shared by every DC, so their entries stay fixed. The lookup above has
    // already proved that `o` is not null.
    if (o->stock) return 0;
    // Metafile DCs that have this palette selected record the change too; the comparison is by
    // object, not by handle value.
    GdiObjects::Instance().ForEachDc([&](DeviceContext& dc) {
      if (dc.meta && dc.st.palette.get() == o) dc.meta->SetPaletteEntries(pal, start, count, in);
    });
    return p->SetEntries(start, count, in);
  });
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF colour) {
  return Guarded(UINT(CLR_INVALID), [&]() -> UINT {
    LogicalPalette* p = LookupPalette(pal);
    return p ? p->NearestIndex(colour) : UINT(CLR_INVALID);
  });
}

// Selecting only stores the palette and the background wish. The system palette is left alone
// until RealizePalette reads both.
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL forceBackground) {
  return Guarded(HPALETTE(), [&]() -> HPALETTE {
    DeviceContext* dc = LookupDC(hdc);
    GdiRef ref = GdiObjects::Instance().Ref(WORD(pal));
    if (!dc || !ref || !ref->as<PaletteObject>()) return HPALETTE();
    if (dc->meta) return dc->meta->SelectPalette(pal, forceBackground);
    GdiRef old = std::exchange(dc->st.palette, ref);
    dc->st.forceBackground = forceBackground != FALSE;
    return HPALETTE(old ? old->handle : WORD(0));
  });
}

UINT RealizePalette(HDC hdc) {
  return Guarded(UINT(0), [&]() -> UINT {
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return 0;
    if (dc->meta) return dc->meta->RealizePalette();
    auto* p = dc->st.palette ? dc->st.palette->as<PaletteObject>() : nullptr;
    if (!p) return 0;
    // Only the screen and its compatible bitmaps show system palette entries.
    std::vector<Rgb> table;
    if (dc->matcher(table).kind() != ColorMatcher::Kind::Screen) return 0;
    Screen& screen = Screen::Instance();
    // Both conditions must hold: the caller did not force the background, and the screen counts
    // the DC's window as foreground.
    const bool foreground = !dc->st.forceBackground && screen.isForeground(dc->hwnd);
    return PaletteRealizer(screen.palette()).Realize(p->palette, foreground, dc->hwnd);
  });
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY out) {
  return Guarded(UINT(0), [&]() -> UINT {
    // The DC serves only as a validity check; the entries come from the one system palette, and a
    // null buffer asks for its size.
    if (!LookupDC(hdc)) return 0;
    if (!out) return SystemPalette::kSize;
    return Screen::Instance().palette().GetEntries(start, count, out);
  });
}

COLORREF GetNearestColor(HDC hdc, COLORREF colour) {
  return Guarded(COLORREF(CLR_INVALID), [&]() -> COLORREF {
    DeviceContext* dc = LookupDC(hdc);
    // A metafile DC has no colours to match against, so it fails like an unknown one.
    if (!dc || dc->meta) return CLR_INVALID;
    std::vector<Rgb> table;
    return dc->matcher(table).Nearest(colour);
  });
}

}  // extern "C"
