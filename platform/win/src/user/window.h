// A window and a window class as the window manager keeps them.
#ifndef W16_SRC_USER_WINDOW_H
#define W16_SRC_USER_WINDOW_H

#include <windows.h>

#include <memory>
#include "gdi/region.h"

#include <string>
#include <vector>

namespace w16::user {

struct WindowClass {
  ATOM atom = 0;  // the name's global atom, held while registered
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance;
  HICON icon;
  HCURSOR cursor;
  HBRUSH background;
  std::string menuName;
  WORD menuId = 0;  // MAKEINTRESOURCE menu names
  std::vector<BYTE> extra;
  int windows = 0;  // live windows of the class
};

struct Prop {
  ATOM atom = 0;          // integer or string atom the property is filed under
  bool ownsAtom = false;  // a string name was given: the atom is ours to free
  HANDLE data;
};

// What a dialog or a standard control keeps beside its window words; it
// lives as long as the window.
struct InternalState {
  virtual ~InternalState() = default;
};

struct Window {
  HWND self;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent;  // the desktop for top-level windows; none for the desktop
  HWND owner;
  // Top-level windows: the owned popup that was activated last.
  HWND lastActivePopup;
  std::vector<HWND> children;  // Z order, topmost first
  // Both rectangles are relative to the parent's client area (the screen for
  // top-level windows).
  RECT window{};
  RECT client{};
  std::string text;
  WORD id = 0;  // children: the id; others: the menu handle's value
  HMENU sysMenu;  // the window's own system menu, made on first use
  HINSTANCE instance;
  std::vector<BYTE> extra;
  std::vector<Prop> props;
  // Where the window goes when restored or minimised, relative to the parent.
  RECT normal{};
  POINT minPos{-1, -1};
  POINT maxPos{-1, -1};
  bool restoreToMaximized = false;
  // What needs painting, relative to the window rectangle's top-left
  // corner; the frame and the background are redrawn when flagged.
  gdi::Region update;
  bool eraseNeeded = false;
  bool frameNeeded = false;
  // The frame is drawn active (WM_NCACTIVATE).
  bool ncActive = false;
  // Counts BeginPaint and the validations, so that the dispatcher can tell
  // whether a WM_PAINT handler validated anything.
  unsigned validations = 0;
  bool destroying = false;
  unsigned serial = 0;  // creation order, for the "first created" questions

  std::shared_ptr<InternalState> dialog;   // the dialog manager's, for dialogs
  std::shared_ptr<InternalState> control;  // a standard control's
  std::shared_ptr<InternalState> scroll;   // the ranges and positions of its own bars

  bool IsChild() const { return (style & WS_CHILD) != 0; }
  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  bool Enabled() const { return (style & WS_DISABLED) == 0; }
  bool NeedsPaint() const { return !update.empty() || frameNeeded; }
};

}  // namespace w16::user

#endif  // W16_SRC_USER_WINDOW_H
