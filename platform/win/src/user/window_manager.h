// The window tree: creation and destruction, Z order, geometry, focus,
// activation and capture.
#ifndef W16_SRC_USER_WINDOW_MANAGER_H
#define W16_SRC_USER_WINDOW_MANAGER_H

#include "user/class_registry.h"
#include "user/user_table.h"
#include "user/window.h"

#include <memory>
#include <vector>

namespace w16::user {

class WindowManager {
 public:
  WindowManager(UserTable& table, int screenWidth, int screenHeight);
  void SetScreen(int width, int height);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  ClassRegistry& Classes() { return classes_; }

  // The live window, nullptr for a stale or foreign handle. The pointer is
  // good until the next message is sent: look the window up again after.
  Window* Find(HWND h) const { return table_.Peek<Window>(WORD(h), UserKind::Window); }
  HWND Desktop() const { return desktop_; }
  Window* DesktopWindow() const { return Find(desktop_); }
  // Top-level windows in Z order, topmost first.
  const std::vector<HWND>& TopLevel() const { return DesktopWindow()->children; }
  // The window's top-level ancestor (itself when it is top-level).
  HWND TopLevelOf(HWND h) const;
  bool IsDescendant(HWND ancestor, HWND h) const;
  // Visible, and every ancestor too.
  bool ReallyVisible(HWND h) const;
  // Enabled, and every ancestor too.
  bool ReallyEnabled(HWND h) const;
  // Every live window handle, parents before children, top-level ones in Z
  // order.
  std::vector<HWND> AllWindows() const;
  void DestroyAll();

  HWND Create(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
              int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance, void* param);
  bool Destroy(HWND h);

  // Geometry, screen coordinates where not said otherwise.
  POINT ClientOrigin(HWND h) const;
  RECT ScreenWindowRect(HWND h) const;
  RECT ScreenClientRect(HWND h) const;
  bool SetPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags);
  bool Show(HWND h, int cmd);
  // The client rectangle DefWindowProc's WM_NCCALCSIZE gives a window of this
  // style in that window rectangle.
  static RECT ClientFromFrame(RECT window, DWORD style, DWORD exStyle, bool menu);
  bool HasMenuBar(const Window& w) const { return !w.IsChild() && w.id != 0; }
  void RecalcFrame(HWND h);
  bool SetParent(HWND h, HWND parent);
  void MarkNeedsPaint(HWND h);

  HWND Focus() const { return focus_; }
  HWND Active() const { return active_; }
  HWND Capture() const { return capture_; }
  HWND SetFocus(HWND h);
  HWND SetActive(HWND h, UINT how = WA_ACTIVE);
  HWND SetCapture(HWND h) {
    HWND old = capture_;
    capture_ = h;
    return old;
  }
  bool Enable(HWND h, bool enable);

  // A module is going: its windows are destroyed and its classes dropped.
  void UnloadModule(HINSTANCE module);

 private:
  void SendDestroy(HWND h);
  void Free(HWND h);
  void Unlink(HWND h);
  void InsertZ(Window& parent, HWND h, HWND after);
  HWND NextToActivate(HWND leaving) const;
  void ActivateNextAfter(HWND leaving);
  void ComputeDefaultPlacement(DWORD style, HWND parent, int& x, int& y, int& cx, int& cy,
                               bool defaultPos, bool defaultSize);

  UserTable& table_;
  ClassRegistry classes_;
  HWND desktop_;
  HWND focus_;
  HWND active_;
  HWND capture_;
  bool appActive_ = false;
  unsigned serial_ = 0;
  int cascade_ = 0;
};

}  // namespace w16::user

#endif  // W16_SRC_USER_WINDOW_MANAGER_H
