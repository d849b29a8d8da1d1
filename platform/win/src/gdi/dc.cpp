/*
 * Keeps the state of device contexts and turns it into what a Rasterizer needs. A handle leads
 * through LookupDC to a DeviceContext, and a DrawScope then gathers its surface, colour matcher,
 * raster state and clip for one drawing call. Coordinates go from logical to device through the
 * mapping and from device to surface by adding the origin. The clip is cached, so a change to the
 * origin, the visible region or the DC clip has to be followed by clipChanged(). Window DCs share
 * the one Screen, while metafile DCs have a recorder in place of a surface.
 */
#include "gdi/dc.h"

#include "gdi/dc_devices.h"
#include "gdi/gdi_seams.h"
#include "gdi/screen.h"

#include <new>

namespace w16::gdi {
namespace {

// Holds null until SetDriverFactory is called.
DriverFactory& Factory() {
  static DriverFactory factory = nullptr;
  return factory;
}

// The clip rectangles of DC coordinates: device space runs to +-2^27.
constexpr Rect kDeviceSpace{-Mapping::kDeviceLimit, -Mapping::kDeviceLimit, Mapping::kDeviceLimit,
                            Mapping::kDeviceLimit};

// A 1-bit surface with a table is left out: its colours come from that table, not from the mono
// rule.
bool IsMono(const Surface& s) { return s.bpp() == 1 && !s.hasTable(); }

}  // namespace

// The device is stored first because the mapping asks it for its resolution. Only a memory DC
// starts with a bitmap; for the other kinds st.bitmap stays empty.
DeviceContext::DeviceContext(std::unique_ptr<Device> device, bool isIc)
    : ic(isIc), device_(std::move(device)) {
  st.mapping = Mapping(device_->resolution());
  GdiObjects& objects = GdiObjects::Instance();
  st.pen = objects.Ref(objects.Stock(BLACK_PEN));
  st.brush = objects.Ref(objects.Stock(WHITE_BRUSH));
  st.font = objects.Ref(objects.Stock(SYSTEM_FONT));
  st.palette = objects.Ref(objects.Stock(DEFAULT_PALETTE));
  if (device_->kind() == Device::Kind::Memory) st.bitmap = objects.Ref(objects.DefaultBitmap());
}

// The bitmap references are taken out of all levels before any is released, because
// releaseBitmaps() asks holds(), which would otherwise still find them. A bitmap held on several
// levels is listed more than once, which does no harm: the first release already clears its mark.
DeviceContext::~DeviceContext() {
  std::vector<GdiRef> bitmaps;
  auto take = [&](DcState& s) {
    if (s.bitmap) bitmaps.push_back(std::move(s.bitmap));
    s.bitmap.reset();
  };
  take(st);
  for (DcState& s : saved) take(s);
  for (const GdiRef& b : bitmaps) releaseBitmaps(b);
}

const LogicalPalette* DeviceContext::palette() const {
  auto* p = st.palette ? st.palette->as<PaletteObject>() : nullptr;
  return p ? &p->palette : nullptr;
}

ColorMatcher DeviceContext::matcher(std::vector<Rgb>& table) {
  return MatcherFor(surface(), palette(), table);
}

// The mono test comes before the table test and covers 1-bit surfaces without one. What reaches
// the last line has fewer than 24 bits and no table, so its pixel values are read as system
// palette entries.
ColorMatcher MatcherFor(const Surface* s, const LogicalPalette* pal, std::vector<Rgb>& table) {
  if (!s) return ColorMatcher::Direct(pal);
  if (IsMono(*s)) return ColorMatcher::Mono(pal);
  if (s->bpp() >= 24) return ColorMatcher::Direct(pal);
  if (s->hasTable()) {
    table.resize(size_t(s->tableSize()));
    for (int i = 0; i < s->tableSize(); ++i) table[size_t(i)] = s->tableEntry(i);
    return ColorMatcher::Indexed(table, pal);
  }
  return ColorMatcher::Screen(Screen::Instance().palette(), pal);
}

// Rebuilt only after clipChanged(). The result points into this DC, so a later rebuild changes the
// region a caller still holds; clipRegion() gives a copy instead.
const Region* DeviceContext::clip() {
  if (!clipValid_) {
    Surface* s = surface();
    Rect bounds = s ? s->bounds() : Rect{};
    clipWhole_ = !visRgn && !st.clip;
    if (!clipWhole_) {
      Region r = visRgn ? visRgn->intersected(bounds) : Region(bounds);
      if (st.clip) {
        // st.clip is in device coordinates, so a copy is shifted to the surface. The stored region
        // stays as it is and remains right when the origin moves.
        Region c = *st.clip;
        c.offset(origin.x, origin.y);
        r = r.intersected(c);
      }
      clip_ = std::move(r);
    }
    clipValid_ = true;
  }
  return clipWhole_ ? nullptr : &clip_;
}

Region DeviceContext::clipRegion() {
  const Region* c = clip();
  if (c) return *c;
  Surface* s = surface();
  return s ? Region(s->bounds()) : Region();
}

POINT DeviceContext::toSurface(int x, int y) const {
  POINT p = st.mapping.ToDevice(POINT{x, y});
  return POINT{p.x + origin.x, p.y + origin.y};
}

// Mapping can flip an axis, so the corners may come out in the opposite order and are sorted
// afterwards.
Rect DeviceContext::toSurfaceRect(int l, int t, int r, int b) const {
  POINT a = toSurface(l, t), c = toSurface(r, b);
  return Rect{a.x, a.y, c.x, c.y}.normalized();
}

// Colours are matched at each call and not kept in the brush object, so one brush can serve DCs of
// different depths and a system colour brush follows the current system colour.
Brush DeviceContext::makeBrush(const BrushObject& b, const ColorMatcher& m) const {
  if (b.sysColor >= 0) return Brush::solid(m.ToDevice(SysColor::Get(b.sysColor)));
  switch (b.lb.lbStyle) {
    case BS_SOLID:
      return Brush::solid(m.ToDevice(b.lb.lbColor));
    case BS_HATCHED:
      return Brush::hatch(b.lb.lbHatch, m.ToDevice(b.lb.lbColor), m.ToDevice(st.bkColor),
                          st.bkMode == OPAQUE);
    case BS_PATTERN: {
      if (!b.pattern) return Brush::hollow();
      const Surface& p = *b.pattern;
      if (IsMono(p)) {
        std::array<uint8_t, 8> rows{};
        // Builds an 8 x 8 tile with the leftmost pixel in the top bit, so x = 2 sets 0x20. The
        // remainders repeat a smaller bitmap; of a larger one only the top left 8 x 8 pixels are
        // used.
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            if (p.pixel(x % p.width(), y % p.height())) rows[size_t(y)] |= uint8_t(0x80 >> x);
        return Brush::monoPattern(rows, m.ToDevice(st.textColor), m.ToDevice(st.bkColor));
      }
      Brush::Tile tile{};
      const bool screenValues = p.bpp() == 8 && !p.hasTable();
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          uint32_t v = p.pixel(x % p.width(), y % p.height());
          // Both sides count in system palette entries, so the value is taken over unchanged.
          // Going through its colour could land on another entry of the same colour.
          if (screenValues && m.kind() == ColorMatcher::Kind::Screen) {
            tile[size_t(y * 8 + x)] = v;
            continue;
          }
          COLORREF c =
              screenValues ? Screen::Instance().palette().Colour(int(v)).Ref() : p.colorOf(v).Ref();
          tile[size_t(y * 8 + x)] = m.ToDevice(c);
        }
      return Brush::pattern(tile);
    }
    default:
      return Brush::hollow();
  }
}

// The matcher must belong to the surface that will be drawn on, since every colour here becomes
// one of its device values. The result is a snapshot: later changes to the DC do not reach it.
RasterState DeviceContext::rasterState(const ColorMatcher& m) const {
  RasterState r;
  if (auto* p = st.pen ? st.pen->as<PenObject>() : nullptr) {
    r.pen.style = int(p->lp.lopnStyle);
    // Unknown pen styles draw as solid lines.
    if (r.pen.style < PS_SOLID || r.pen.style > PS_INSIDEFRAME) r.pen.style = PS_SOLID;
    r.pen.width = st.mapping.WidthToDevice(p->lp.lopnWidth.x);
    r.pen.value = m.ToDevice(p->lp.lopnColor);
  }
  if (auto* b = st.brush ? st.brush->as<BrushObject>() : nullptr)
    r.brush = makeBrush(*b, m);
  else
    r.brush = Brush::hollow();
  r.rop2 = st.rop2;
  r.bkMode = st.bkMode;
  r.bkValue = m.ToDevice(st.bkColor);
  // The brush origin moves with the DC's origin, so a pattern keeps its place within the window
  // wherever that lies on the screen.
  r.brushOrg = Point{st.brushOrg.x + origin.x, st.brushOrg.y + origin.y};
  r.polyFillMode = st.polyFillMode;
  r.stretchMode = st.stretchMode;
  return r;
}

// Levels count from 1, so the new size is the level just saved and 0 is free to mean failure.
int DeviceContext::save() {
  try {
    saved.push_back(st);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return int(saved.size());
}

bool DeviceContext::restore(int level) {
  // Negative levels count back from the newest: with three saved, -1 gives 3 + 1 - 1 = 3. Level 0
  // fails the next test.
  if (level < 0) level = int(saved.size()) + 1 + level;
  if (level < 1 || level > int(saved.size())) return false;
  // The bitmaps of the current state and of the levels given up may now be
  // free for other DCs.
  std::vector<GdiRef> dropped;
  if (st.bitmap) dropped.push_back(st.bitmap);
  for (size_t i = size_t(level); i < saved.size(); ++i)
    if (saved[i].bitmap) dropped.push_back(saved[i].bitmap);
  // The bitmaps to drop were collected above, before this overwrites the state. They are released
  // only after the resize, since holds() must see just the levels that remain. Restoring level 1
  // of 3 takes saved[0] and gives up saved[1] and saved[2].
  st = std::move(saved[size_t(level - 1)]);
  saved.resize(size_t(level - 1));
  for (const GdiRef& b : dropped) releaseBitmaps(b);
  clipChanged();
  return true;
}

bool DeviceContext::holds(const GdiObject* o) const {
  auto in = [o](const DcState& s) {
    return s.pen.get() == o || s.brush.get() == o || s.font.get() == o || s.bitmap.get() == o ||
           s.palette.get() == o;
  };
  if (in(st)) return true;
  for (const DcState& s : saved)
    if (in(s)) return true;
  return false;
}

// The caller must have taken the reference out of the DC's levels first and must not pass an empty
// one. The handle test leaves a bitmap alone that is marked as selected in another DC.
void DeviceContext::releaseBitmaps(const GdiRef& old) {
  auto* b = old->as<BitmapObject>();
  if (b && b->selectedIn == handle && !holds(old.get())) b->selectedIn = 0;
}

// The pointer is borrowed from the object table and must not be kept beyond the life of the
// handle.
DeviceContext* LookupDC(HDC hdc) {
  auto* d = GdiObjects::Instance().Get<DcObject>(WORD(hdc));
  return d ? d->dc.get() : nullptr;
}

HDC AddDeviceContext(std::shared_ptr<DeviceContext> dc) {
  if (!dc) return HDC();
  DeviceContext* raw = dc.get();
  WORD h = GdiObjects::Instance().Add(GdiObject{DcObject{std::move(dc)}});
  raw->handle = h;
  return HDC(h);
}

void SetDriverFactory(DriverFactory factory) { Factory() = factory; }

DriverFactory CurrentDriverFactory() { return Factory(); }

// DrawScope dereferences the surface without a test, so callers check here before they build one.
Surface* DrawableSurface(DeviceContext* dc) {
  if (!dc || dc->ic || dc->meta) return nullptr;
  return dc->surface();
}

// Members are initialised in the order the class declares them, whatever the order here. `table`
// must stay declared before `matcher`, which fills it and may refer to it, and `surface`, `state`
// and `clip` before `raster`.
DrawScope::DrawScope(DeviceContext& d)
    : dc(d),
      surface(*d.surface()),
      matcher(d.matcher(table)),
      state(d.rasterState(matcher)),
      clip(d.clip()),
      raster(surface, clip, state) {}

// The touched area is reported when the scope ends, cut to the clip's box so that hidden parts
// outside it are not marked.
DrawScope::~DrawScope() {
  if (dc.onScreen() && !touched_.empty())
    Screen::Instance().addDirty(touched_.intersected(raster.clipBox()));
}

// The window manager's seams.

HDC CreateWindowDC(POINT origin, const Region& visRgn, HWND hwnd) {
  try {
    auto dc = std::make_shared<DeviceContext>(MakeScreenDevice(), false);
    // Set before clip() can cache anything, so no clipChanged() is needed here.
    dc->origin = origin;
    dc->visRgn = visRgn;
    dc->hwnd = hwnd;
    return AddDeviceContext(std::move(dc));
  } catch (const std::bad_alloc&) {
    return HDC();
  }
}

BOOL SetWindowDCGeometry(HDC hdc, POINT origin, const Region& visRgn) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !dc->onScreen()) return FALSE;
  try {
    dc->origin = origin;
    dc->visRgn = visRgn;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  dc->clipChanged();
  return TRUE;
}

void SetForegroundQuery(bool (*query)(HWND)) {
  if (query)
    Screen::Instance().setForegroundQuery(query);
  else
    Screen::Instance().setForegroundQuery(nullptr);
}

void OnSystemPaletteChanged(void (*hook)(HWND)) {
  if (hook)
    Screen::Instance().setPaletteChanged(hook);
  else
    Screen::Instance().setPaletteChanged(nullptr);
}

bool ConfigureScreenSize(int width, int height) {
  return Screen::Instance().configure(width, height);
}
Surface& ScreenSurface() { return Screen::Instance().surface(); }
const SystemPalette& ScreenPalette() { return Screen::Instance().palette(); }
Region TakeScreenDirty() { return Screen::Instance().takeDirty(); }
std::vector<uint8_t> SnapshotScreen() { return Screen::Instance().snapshot(); }

// Metafile DCs.

namespace {

// Having no surface, this device makes MatcherFor fall back to direct colours.
class MetafileDevice final : public Device {
 public:
  Kind kind() const override { return Kind::Metafile; }
  Surface* surface(DeviceContext&) override { return nullptr; }
  int caps(DeviceContext&, int index) override { return index == TECHNOLOGY ? DT_METAFILE : 0; }
};

}  // namespace

HDC CreateMetafileDC(std::unique_ptr<MetaRecorder> recorder) {
  if (!recorder) return HDC();
  try {
    auto dc = std::make_shared<DeviceContext>(std::make_unique<MetafileDevice>(), false);
    dc->meta = std::move(recorder);
    return AddDeviceContext(std::move(dc));
  } catch (const std::bad_alloc&) {
    return HDC();
  }
}

MetaRecorder* GetMetaRecorder(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  return dc ? dc->meta.get() : nullptr;
}

std::unique_ptr<MetaRecorder> TakeMetaRecorder(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !dc->meta) return nullptr;
  // Moved out before the handle is removed, as the recorder would otherwise go with its DC. The
  // handle is dead afterwards.
  std::unique_ptr<MetaRecorder> r = std::move(dc->meta);
  GdiObjects::Instance().Remove(WORD(hdc));
  return r;
}

}  // namespace w16::gdi
