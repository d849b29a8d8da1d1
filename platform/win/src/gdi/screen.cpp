/*
 * Holds the one screen of the process and collects what was drawn until the backend takes it. The
 * surface is made on first use, also by addDirty and snapshot, so configure must come before any
 * of these. A new surface or a palette change marks everything dirty.
 */
#include "gdi/screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace w16::gdi {

Screen& Screen::Instance() {
  static Screen screen;
  return screen;
}

Screen::Screen() {
  palette_.SetChangeHook([this](HWND cause) {
    // The backend presents through the palette, so what is drawn recolours.
    if (surface_) dirty_ = Region(surface_->bounds());
    if (paletteChanged_) paletteChanged_(cause);
  });
}

bool Screen::ParseSize(const char* text, int* w, int* h) {
  if (!text) return false;
  int a = 0, b = 0;
  char tail = 0;
  // The %c catches trailing text: "800x600" converts two items, "800x600a" three and is refused. A
  // refusal leaves w and h untouched, so surface() keeps its defaults.
  if (std::sscanf(text, "%dx%d%c", &a, &b, &tail) != 2) return false;
  if (a < 640 || a > 4096 || b < 480 || b > 4096) return false;
  *w = a;
  *h = b;
  return true;
}

bool Screen::configure(int w, int h) {
  if (surface_ || w < 640 || w > 4096 || h < 480 || h > 4096) return false;
  configuredW_ = w;
  configuredH_ = h;
  return true;
}

Surface& Screen::surface() {
  if (!surface_) {
    int w = kDefaultWidth, h = kDefaultHeight;
    if (configuredW_) {
      w = configuredW_;
      h = configuredH_;
    } else {
      ParseSize(std::getenv("PEXAL_SCREEN"), &w, &h);
    }
    surface_ = Surface::create(w, h, 8);
    // A large size may fail to allocate; the default size is tried next.
    if (!surface_) surface_ = Surface::create(kDefaultWidth, kDefaultHeight, 8);
    dirty_ = Region(surface_->bounds());
  }
  return *surface_;
}

void Screen::addDirty(const Rect& r) {
  Rect c = r.intersected(surface().bounds());
  if (c.empty()) return;
  // Only a single rectangle fills its bounding box; with more, c could lie in a gap.
  if (dirty_.bounds().contains(c) && dirty_.rectCount() == 1) return;
  dirty_ = dirty_.united(Region(c));
  // Many scattered calls would make every later union slower; the backend
  // presents a little more instead.
  if (dirty_.rectCount() > kMaxDirtyRects) dirty_ = Region(dirty_.bounds());
}

Region Screen::takeDirty() {
  Region d = std::move(dirty_);
  // A moved-from region has no defined content, so it is made empty explicitly.
  dirty_ = Region();
  return d;
}

bool Screen::isForeground(HWND hwnd) const {
  // Until a query is set, every window counts as foreground.
  if (!hwnd || !foreground_) return true;
  return foreground_(hwnd);
}

std::vector<uint8_t> Screen::snapshot() {
  Surface& s = surface();
  // DIB rows are padded to 4 bytes: width 642 takes 644.
  const size_t stride = (size_t(s.width()) + 3) & ~size_t(3);
  const size_t header = 40 + 256 * 4;
  std::vector<uint8_t> dib(header + stride * size_t(s.height()), 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, uint32_t(s.width()));
  put32(8, uint32_t(s.height()));
  // One plane, 8 bits; the high bytes and the compression field stay zero from the fill.
  dib[12] = 1;
  dib[14] = 8;
  put32(20, uint32_t(stride * size_t(s.height())));
  put32(32, 256);
  for (int i = 0; i < 256; ++i) {
    Rgb c = palette_.Colour(i);
    dib[40 + size_t(i) * 4] = c.b;
    dib[41 + size_t(i) * 4] = c.g;
    dib[42 + size_t(i) * 4] = c.r;
  }
  // A positive height means bottom-up, so row 0 goes last.
  for (int y = 0; y < s.height(); ++y)
    std::memcpy(&dib[header + size_t(s.height() - 1 - y) * stride], s.row(y), size_t(s.width()));
  return dib;
}

}  // namespace w16::gdi
