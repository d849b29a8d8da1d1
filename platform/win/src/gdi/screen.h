// The emulated screen: an 8-bit surface of system palette indices, the
// system palette, the region drawn on since the backend last looked, and the
// window manager's answers about windows and palettes.
#ifndef W16_GDI_SCREEN_H
#define W16_GDI_SCREEN_H

#include "gdi/palette_system.h"
#include "gdi/region.h"
#include "gdi/surface.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace w16::gdi {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1024;
  static constexpr int kDefaultHeight = 768;
  static constexpr size_t kMaxDirtyRects = 64;

  static Screen& Instance();

  // Made on first use, in the configured size, else as PEXAL_SCREEN in the
  // environment says (WxH, 640x480 to 4096x4096), else 1024 x 768.
  Surface& surface();
  // The size to make the screen in; false once it is made or out of range.
  bool configure(int w, int h);
  int width() { return surface().width(); }
  int height() { return surface().height(); }
  SystemPalette& palette() { return palette_; }

  void addDirty(const Rect& r);
  Region takeDirty();
  const Region& dirty() const { return dirty_; }

  // A packed 8-bit DIB of the screen with the system palette as its table.
  std::vector<uint8_t> snapshot();

  // Whether a window's DCs realise in the foreground; a DC without a window
  // always does.
  bool isForeground(HWND hwnd) const;
  void setForegroundQuery(std::function<bool(HWND)> fn) { foreground_ = std::move(fn); }
  void setPaletteChanged(std::function<void(HWND)> fn) { paletteChanged_ = std::move(fn); }

  // The size the screen is made with; "WxH" within the limits, else the
  // default.
  static bool ParseSize(const char* text, int* w, int* h);

 private:
  Screen();
  std::optional<Surface> surface_;
  int configuredW_ = 0;
  int configuredH_ = 0;
  SystemPalette palette_;
  Region dirty_;
  std::function<bool(HWND)> foreground_;
  std::function<void(HWND)> paletteChanged_;
};

}  // namespace w16::gdi

#endif  // W16_GDI_SCREEN_H
