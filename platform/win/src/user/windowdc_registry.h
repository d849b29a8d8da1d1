// The DCs handed out on windows (GetDC, GetWindowDC, BeginPaint), kept
// current as windows move, and the visible regions they are clipped to.
#ifndef W16_SRC_USER_WINDOWDC_REGISTRY_H
#define W16_SRC_USER_WINDOWDC_REGISTRY_H

#include "gdi/region.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace w16::user {

// What is visible of a window's client area (or its whole window) on the
// screen: inside every ancestor's client area, less the siblings above it
// and its ancestors (those that clip siblings, and every top-level window)
// and, with WS_CLIPCHILDREN, less its children. Empty when it is hidden.
gdi::Region VisibleRegion(HWND h, bool client);

class WindowDcs {
 public:
  enum class Kind { Client, Window, Screen };
  WindowDcs() = default;
  ~WindowDcs();
  WindowDcs(const WindowDcs&) = delete;
  WindowDcs& operator=(const WindowDcs&) = delete;

  // A new DC on the window; `limit` (client coordinates) narrows it to
  // an update region. 0 when the DC table is full.
  HDC Get(HWND h, Kind kind, std::optional<gdi::Region> limit = std::nullopt);
  // The same for a program's call, which fails once when a test asked.
  HDC GetForCaller(HWND h, Kind kind, std::optional<gdi::Region> limit = std::nullopt);
  // Deletes a DC this handed out; false for any other.
  bool Release(HDC hdc);
  // Brings every DC's origin and clip up to date with the windows.
  void Refresh();
  size_t Count() const { return dcs_.size(); }
  void FailNext() { failNext_ = true; }

 private:
  struct Entry {
    HDC hdc;
    HWND hwnd;
    Kind kind;
    std::optional<gdi::Region> limit;
  };
  static void Geometry(const Entry& e, POINT& origin, gdi::Region& vis);

  std::vector<Entry> dcs_;
  bool failNext_ = false;
};

}  // namespace w16::user

#endif  // W16_SRC_USER_WINDOWDC_REGISTRY_H
