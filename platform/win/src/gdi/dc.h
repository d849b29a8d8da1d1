// A device context: the drawing state an application sets (objects, colours,
// modes, mapping, position, clip) over a Device that owns or finds the
// surface drawn on. The exported calls look a DC up, turn logical
// coordinates and colours into the surface's and hand the work to a
// Rasterizer.
#ifndef W16_GDI_DC_H
#define W16_GDI_DC_H

#include "gdi/color_match.h"
#include "gdi/gdi_objects.h"
#include "gdi/mapping_mode.h"
#include "gdi/meta_recorder.h"
#include "gdi/raster.h"
#include "gdi/region.h"
#include "gdi/surface.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

namespace w16::gdi {

class DeviceContext;

class Device {
 public:
  enum class Kind { Screen, Memory, Dib, Printer, Metafile };
  virtual ~Device() = default;
  virtual Kind kind() const = 0;
  // The surface drawn on; nullptr when there is none (a metafile).
  virtual Surface* surface(DeviceContext& dc) = 0;
  // GetDeviceCaps.
  virtual int caps(DeviceContext& dc, int index) = 0;
  virtual Mapping::Resolution resolution() const { return {}; }
  // The depth CreateCompatibleBitmap gives (a bitmap with the table of the
  // surface when it has one).
  virtual int compatibleBpp(DeviceContext& dc) {
    Surface* s = surface(dc);
    return s ? s->bpp() : 24;
  }
};

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
  GdiRef pen, brush, font, bitmap, palette;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  UINT textAlign = 0;
  bool forceBackground = false;
  Mapping mapping;
  POINT pos{0, 0};             // logical
  POINT brushOrg{0, 0};        // device
  std::optional<Region> clip;  // device coordinates; none means no clip
};

class DeviceContext {
 public:
  DeviceContext(std::unique_ptr<Device> device, bool ic);
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  WORD handle = 0;
  bool ic = false;  // an information context: queries only
  HWND hwnd;
  POINT origin{0, 0};            // device (0, 0) on the surface
  std::optional<Region> visRgn;  // surface coordinates
  std::unique_ptr<MetaRecorder> meta;
  DcState st;
  std::vector<DcState> saved;

  Device& device() { return *device_; }
  Device::Kind kind() const { return device_->kind(); }
  Surface* surface() { return device_->surface(*this); }
  bool onScreen() const { return device_->kind() == Device::Kind::Screen; }

  const LogicalPalette* palette() const;
  // The matcher for the surface drawn on. `table` receives the surface's
  // colours when it has a table and must outlive the matcher.
  ColorMatcher matcher(std::vector<Rgb>& table);

  // The effective clip in surface coordinates (DC clip, visible region and
  // surface); nullptr when it is the whole surface.
  const Region* clip();
  void clipChanged() { clipValid_ = false; }
  // The effective clip as a region, always (the whole surface when none).
  Region clipRegion();

  POINT toSurface(int x, int y) const;
  POINT toSurface(POINT p) const { return toSurface(p.x, p.y); }
  // A logical rectangle on the surface, normalised after mapping.
  Rect toSurfaceRect(int l, int t, int r, int b) const;

  RasterState rasterState(const ColorMatcher& m) const;
  Brush makeBrush(const BrushObject& b, const ColorMatcher& m) const;

  // SaveDC / RestoreDC levels; false for a level that does not exist.
  int save();
  bool restore(int level);

  // Whether any level of this DC still holds the object.
  bool holds(const GdiObject* o) const;
  // Lets a bitmap that no level holds any more go to another DC.
  void releaseBitmaps(const GdiRef& old);

 private:
  std::unique_ptr<Device> device_;
  Region clip_;
  bool clipValid_ = false;
  bool clipWhole_ = true;
};

// The matcher for drawing on a surface (a DC's or a bitmap's) with a
// selected palette; `table` receives the surface's colours when it has some.
ColorMatcher MatcherFor(const Surface* s, const LogicalPalette* pal, std::vector<Rgb>& table);

// The DC behind a handle; nullptr for a stale value or another kind.
DeviceContext* LookupDC(HDC hdc);
// A new DC in the table; 0 when it is full.
HDC AddDeviceContext(std::shared_ptr<DeviceContext> dc);

// Printers and other drivers: CreateDC and CreateIC ask this for any driver
// name other than "DISPLAY" and "DIB".
using DriverFactory = std::unique_ptr<Device> (*)(LPCSTR driver, LPCSTR device, LPCSTR output,
                                                  const void* initData);
void SetDriverFactory(DriverFactory factory);
DriverFactory CurrentDriverFactory();

// One drawing call on a DC: the surface, colours and state in device values
// and a rasteriser over them. Screen DCs mark what they touch as dirty.
class DrawScope {
 public:
  explicit DrawScope(DeviceContext& dc);
  ~DrawScope();
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

  DeviceContext& dc;
  Surface& surface;
  std::vector<Rgb> table;
  ColorMatcher matcher;
  RasterState state;
  const Region* clip;
  Rasterizer raster;

  // The part of the surface the call may change, for the dirty region.
  void touch(const Rect& r) { touched_ = touched_.united(r); }
  void touchAll() { touched_ = surface.bounds(); }

 private:
  Rect touched_;
};

// The surface of a DC that has one and may be drawn on (not an IC, not a
// metafile DC); nullptr otherwise.
Surface* DrawableSurface(DeviceContext* dc);

}  // namespace w16::gdi

#endif  // W16_GDI_DC_H
