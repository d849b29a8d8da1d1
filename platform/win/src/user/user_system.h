// The USER platform object: one window manager, queue, timer table, hook
// chain, input state and metrics. Tests get a fresh one through Reset.
#ifndef W16_SRC_USER_USER_SYSTEM_H
#define W16_SRC_USER_USER_SYSTEM_H

#include "user/clipboard.h"
#include "user/cursor_icon.h"
#include "user/caret.h"
#include "user/input.h"
#include "user/message_queue.h"
#include "user/metrics.h"
#include "user/movesize.h"
#include "user/msg_hooks.h"
#include "user/timers.h"
#include "user/user_table.h"
#include "user/window_manager.h"
#include "user/windowdc_registry.h"

#include <functional>

namespace w16::user {

class UserSystem {
 public:
  static UserSystem& Get();
  // Destroys every window (with its messages) and starts afresh.
  static void Reset();

  Metrics metrics;
  UserTable table;
  CursorIcons icons;
  MoveSizeState moveSize;
  WindowManager windows{table, metrics.Get(SM_CXSCREEN), metrics.Get(SM_CYSCREEN)};
  MessageQueue queue;
  TimerTable timers;
  HookChain hooks;
  Input input;
  Caret caret;
  // Declared after the windows: its DCs are deleted first.
  WindowDcs dcs;
  // WM_PALETTECHANGED broadcasts under way, and the changes waiting for
  // them to end.
  int paletteDepth = 0;
  std::vector<HWND> palettePending;

  // The emulated screen's size, set by the display backend.
  void SetScreen(int width, int height);
  // Where beeps go (the display backends make them heard); counted always.
  std::function<void(UINT)> beepSink;
  unsigned beeps = 0;
  // DefWindowProc saw the press of Alt or F10 alone: its release opens the menu.
  bool menuKeyArmed = false;
  int sendDepth = 0;
  // Declared last: its handles are freed before the rest goes.
  Clipboard clipboard;
};

inline UserSystem& System() { return UserSystem::Get(); }

// What USER does when a module is unloaded (for w16::OnModuleUnload): the
// windows of its classes are destroyed, with a diagnostic line, and its
// classes and hooks dropped.
void ModuleUnloading(HINSTANCE module);

// Sends a message straight to the window's procedure, with the depth guard.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls a procedure with the depth guard.
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void Beep(UINT type);

constexpr LPARAM PackPoint(int x, int y) {
  return LPARAM(DWORD(WORD(short(x))) | (DWORD(WORD(short(y))) << 16));
}

}  // namespace w16::user

#endif  // W16_SRC_USER_USER_SYSTEM_H
