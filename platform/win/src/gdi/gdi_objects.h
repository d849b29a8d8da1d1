// The GDI's one handle table: pens, brushes, fonts, bitmaps, palettes,
// regions and device contexts share one family of values, all above
// COLOR_ENDCOLORS + 1 so that (HBRUSH)(COLOR_x + 1) never names an object.
//
// The table holds shared references. A DC that selects an object (or keeps
// it in a saved level) holds one more, so DeleteObject can kill the handle at
// once while the object itself lives on until the last DC lets it go.
#ifndef W16_GDI_GDI_OBJECTS_H
#define W16_GDI_GDI_OBJECTS_H

#include "gdi/palette_logical.h"
#include "gdi/region.h"
#include "gdi/surface.h"

#include <windows.h>
#include <w16/handle_table.h>

#include <memory>
#include <optional>
#include <set>
#include <variant>

namespace w16::gdi {

class DeviceContext;

struct PenObject {
  LOGPEN lp{};
};

struct BrushObject {
  LOGBRUSH lb{};
  // A pattern brush keeps its own copy of the bitmap's top-left 8 x 8.
  std::shared_ptr<const Surface> pattern;
  // (HBRUSH)(COLOR_x + 1): the system colour, looked up when drawing.
  int sysColor = -1;
};

struct FontObject {
  LOGFONT lf{};
  int stockId = -1;  // OEM_FIXED_FONT..SYSTEM_FIXED_FONT for the stock fonts
};

struct BitmapObject {
  Surface surface;
  WORD selectedIn = 0;  // the memory DC holding it, 0 when none
};

struct PaletteObject {
  explicit PaletteObject(LogicalPalette p) : palette(std::move(p)) {}
  ~PaletteObject();  // gives back the system palette entries it held
  PaletteObject(PaletteObject&&) = default;
  LogicalPalette palette;
};

struct RegionObject {
  Region region;
};

struct DcObject {
  std::shared_ptr<DeviceContext> dc;
};

enum class ObjectKind { Pen, Brush, Font, Bitmap, Palette, Region, Dc };

struct GdiObject {
  std::variant<PenObject, BrushObject, FontObject, BitmapObject, PaletteObject, RegionObject,
               DcObject>
      data;
  bool stock = false;
  bool alive = true;  // false once DeleteObject killed the handle
  WORD handle = 0;    // the value it was issued, kept after deletion

  ObjectKind kind() const { return ObjectKind(data.index()); }
  template <class T>
  T* as() {
    return std::get_if<T>(&data);
  }
};

using GdiRef = std::shared_ptr<GdiObject>;

class GdiObjects {
 public:
  static constexpr WORD kLowest = COLOR_ENDCOLORS + 2;

  static GdiObjects& Instance();

  // A new handle for the object; 0 when the table is full or memory ran out.
  WORD Add(GdiObject object) noexcept;
  GdiRef Ref(WORD h) const;
  template <class T>
  T* Get(WORD h) const {
    GdiObject* o = RawGet(h);
    return o ? o->as<T>() : nullptr;
  }
  GdiObject* RawGet(WORD h) const;
  // Kills the handle; the object lives on while someone holds a reference.
  void Remove(WORD h) noexcept;

  // The stock objects: index 0..16 of GetStockObject, 0 for a gap.
  WORD Stock(int index);
  // The 1 x 1 mono bitmap every new memory DC holds; any number of DCs may
  // hold it at once.
  WORD DefaultBitmap();

  double Fill() const { return table_.Fill(); }
  size_t Count() const { return table_.Count(); }

  // Calls f for every device context, lowest handle first. f must not add
  // to or remove from the table.
  template <class F>
  void ForEachDc(F&& f) {
    for (WORD h : dcs_)
      if (auto* d = Get<DcObject>(h)) f(*d->dc);
  }

 private:
  GdiObjects();
  void MakeStock();

  mutable HandleTable<GdiRef> table_;
  // The device contexts' handles: the table issues fresh values before it
  // reuses any, so walking it for them would cost every value ever issued.
  std::set<WORD> dcs_;
  std::array<WORD, 17> stock_{};
  WORD defaultBitmap_ = 0;
  bool stockMade_ = false;
};

// The system colours, in the Windows 3.1 default scheme until changed.
class SysColor {
 public:
  static constexpr int kCount = COLOR_ENDCOLORS + 1;
  static COLORREF Get(int index) noexcept;
  // false for an index out of range.
  static bool Set(int index, COLORREF colour) noexcept;
  static void ResetDefaults() noexcept;
};

}  // namespace w16::gdi

#endif  // W16_GDI_GDI_OBJECTS_H
