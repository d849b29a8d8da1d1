// The "#32768" windows that show open popups: top-level, owned by the window
// whose menu is tracked, above every other window while open, destroyed
// when the popup closes.
#ifndef W16_SRC_USER_MENU_POPUP_H
#define W16_SRC_USER_MENU_POPUP_H

#include <windows.h>

#include "user/class_registry.h"

namespace w16::user {

// Registers the popup class and hands the bar painter to the frame painter.
void RegisterMenuClasses(ClassRegistry& classes);

// One open popup on the screen, its window made at construction and
// destroyed with the object. The menu is laid out already.
class PopupWindow {
 public:
  PopupWindow() = default;
  PopupWindow(HMENU menu, HWND owner, POINT pos);
  ~PopupWindow();
  PopupWindow(PopupWindow&& other) noexcept;
  PopupWindow& operator=(PopupWindow&& other) noexcept;
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The selection changed: drawn again at once.
  void Redraw() const;
  void MoveTo(POINT pos) const;

 private:
  void Close();
  HWND hwnd_;
  HMENU menu_;
};

// The menu a "#32768" window shows, 0 for other windows.
HMENU PopupMenuOf(HWND hwnd);

}  // namespace w16::user

#endif  // W16_SRC_USER_MENU_POPUP_H
