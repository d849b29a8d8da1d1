/*
 * Keeps the table that issues handles for GDI objects, the stock objects built on top of it, and
 * the system colours. Add wraps an object in a shared reference and writes the handle back into
 * it; handles of DCs also go into a set that ForEachDc walks, and Remove keeps the two in step.
 * Stock objects are made through Add on the first call to Stock, which DefaultBitmap relies on as
 * well. The system colours live in a static array of their own, apart from the table.
 */
#include "gdi/gdi_objects.h"

#include "gdi/dc.h"
#include "gdi/font_engine.h"
#include "gdi/palette_realize.h"
#include "gdi/screen.h"
#include "kernel/system_heaps.h"

#include <array>
#include <new>

namespace w16::gdi {

// Adding a palette moves it through temporaries, so Forget also runs for moved-from palettes, not
// just for the one the table held.
PaletteObject::~PaletteObject() { PaletteRealizer(Screen::Instance().palette()).Forget(palette); }

GdiObjects& GdiObjects::Instance() {
  static GdiObjects objects;
  return objects;
}

GdiObjects::GdiObjects() : table_(kLowest, 0xFFFE) {
  // Objects let go of palette entries and DIB blocks when they die, so the
  // screen and the kernel's memory must outlive this table.
  Screen::Instance();
  GlobalSize(HGLOBAL());
  // The callback fetches the table when it is called. It must not run before this constructor
  // returns, as that would re-enter the initialisation of the static in Instance().
  SetHeapFillSource(SystemHeap::Gdi, [] { return GdiObjects::Instance().Fill(); });
}

// The object's handle is written only after the table accepted it. Just bad_alloc becomes 0; since
// the function is noexcept, any other exception ends the program.
WORD GdiObjects::Add(GdiObject object) noexcept {
  try {
    auto ref = std::make_shared<GdiObject>(std::move(object));
    const bool dc = ref->kind() == ObjectKind::Dc;
    WORD h = table_.Add(ref);
    if (!h) return 0;
    ref->handle = h;
    if (dc) {
      try {
        dcs_.insert(h);
      } catch (const std::bad_alloc&) {
        // A DC missing from the set would never be seen by ForEachDc, so the table entry is undone
        // and the whole call fails.
        table_.Remove(h);
        return 0;
      }
    }
    return h;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

GdiObject* GdiObjects::RawGet(WORD h) const {
  GdiRef* r = table_.Get(h);
  return r ? r->get() : nullptr;
}

GdiRef GdiObjects::Ref(WORD h) const {
  GdiRef* r = table_.Get(h);
  return r ? *r : GdiRef();
}

void GdiObjects::Remove(WORD h) noexcept {
  if (GdiObject* o = RawGet(h)) {
    // The mark and the set are updated first, because dropping the table's reference may destroy
    // the object `o` points to.
    o->alive = false;
    if (o->kind() == ObjectKind::Dc) dcs_.erase(h);
  }
  table_.Remove(h);
}

void GdiObjects::MakeStock() {
  // Set before the work starts, so the objects are made in one attempt only; slots that were not
  // filled stay 0.
  stockMade_ = true;
  auto add = [&](int index, GdiObject o) {
    o.stock = true;
    stock_[size_t(index)] = Add(std::move(o));
  };
  auto brush = [&](int index, UINT style, COLORREF c) {
    BrushObject b;
    b.lb = LOGBRUSH{style, c, 0};
    add(index, GdiObject{b});
  };
  brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
  brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
  brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
  brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
  brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
  brush(NULL_BRUSH, BS_NULL, 0);
  auto pen = [&](int index, UINT style, COLORREF c) {
    PenObject p;
    p.lp = LOGPEN{style, POINT{0, 0}, c};
    add(index, GdiObject{p});
  };
  pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
  pen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
  pen(NULL_PEN, PS_NULL, 0);
  for (int id : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                 SYSTEM_FIXED_FONT}) {
    FontObject f;
    f.stockId = id;
    FontEngine::StockLogFont(id, &f.lf);
    add(id, GdiObject{f});
  }
  add(DEFAULT_PALETTE, GdiObject{PaletteObject(LogicalPalette::Default())});
  // This bitmap has no index in GetStockObject, so its handle is kept apart. The stock flag lets
  // many DCs select it and makes DeleteObject leave it alone.
  if (auto one = Surface::create(1, 1, 1)) {
    GdiObject o{BitmapObject{std::move(*one), 0}};
    o.stock = true;
    defaultBitmap_ = Add(std::move(o));
  }
}

WORD GdiObjects::DefaultBitmap() {
  // Called only to make sure the stock objects exist; its result is not needed.
  Stock(0);
  return defaultBitmap_;
}

WORD GdiObjects::Stock(int index) {
  if (!stockMade_) {
    try {
      MakeStock();
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }
  if (index < 0 || index >= int(stock_.size())) return 0;
  return stock_[size_t(index)];
}

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDark = RGB(128, 128, 128);

// The order must follow the COLOR_ indices, as SysColor uses them directly as positions. The table
// stays constant so that ResetDefaults can copy it back.
constexpr std::array<COLORREF, SysColor::kCount> kDefaultScheme = {
    kGrey,   // COLOR_SCROLLBAR
    kGrey,   // COLOR_BACKGROUND
    kNavy,   // COLOR_ACTIVECAPTION
    kWhite,  // COLOR_INACTIVECAPTION
    kWhite,  // COLOR_MENU
    kWhite,  // COLOR_WINDOW
    kBlack,  // COLOR_WINDOWFRAME
    kBlack,  // COLOR_MENUTEXT
    kBlack,  // COLOR_WINDOWTEXT
    kWhite,  // COLOR_CAPTIONTEXT
    kGrey,   // COLOR_ACTIVEBORDER
    kGrey,   // COLOR_INACTIVEBORDER
    kWhite,  // COLOR_APPWORKSPACE
    kNavy,   // COLOR_HIGHLIGHT
    kWhite,  // COLOR_HIGHLIGHTTEXT
    kGrey,   // COLOR_BTNFACE
    kDark,   // COLOR_BTNSHADOW
    kDark,   // COLOR_GRAYTEXT
    kBlack,  // COLOR_BTNTEXT
    kBlack,  // COLOR_INACTIVECAPTIONTEXT
    kWhite,  // COLOR_BTNHIGHLIGHT
};

// A static inside the function is set up on first use, so colours can be read even while other
// files' globals are being initialised.
std::array<COLORREF, SysColor::kCount>& Scheme() {
  static std::array<COLORREF, SysColor::kCount> scheme = kDefaultScheme;
  return scheme;
}

}  // namespace

COLORREF SysColor::Get(int index) noexcept {
  // An index out of range gives 0, which a caller cannot tell from black.
  if (index < 0 || index >= kCount) return 0;
  return Scheme()[size_t(index)];
}

bool SysColor::Set(int index, COLORREF colour) noexcept {
  if (index < 0 || index >= kCount) return false;
  // The top byte is dropped so that a plain RGB value is stored: 0x02FF0000 becomes 0x00FF0000.
  Scheme()[size_t(index)] = colour & 0x00FFFFFF;
  return true;
}

void SysColor::ResetDefaults() noexcept { Scheme() = kDefaultScheme; }

}  // namespace w16::gdi
