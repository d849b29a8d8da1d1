// Mouse and keyboard input: the entry points the display backends and the
// test driver call, the key state, and the routing of raw input to windows
// (hit testing, WM_SETCURSOR, WM_MOUSEACTIVATE, double clicks).
#ifndef W16_SRC_USER_INPUT_H
#define W16_SRC_USER_INPUT_H

#include <windows.h>

#include <array>
#include <optional>

namespace w16::user {

enum class MouseButton { Left, Right, Middle };

// One raw input event as the backend reported it, waiting in the queue.
struct InputEvent {
  bool key = false;
  UINT message = 0;  // WM_MOUSEMOVE, WM_xBUTTONDOWN/UP; WM_KEYDOWN/UP
  POINT pt{};        // screen position of the cursor
  WORD buttons = 0;  // MK_ flags at the time of the event
  WORD vk = 0;
  WORD scan = 0;
  bool extended = false;
  bool previous = false;  // key: down before this event
  bool alt = false;
  char typed = 0;  // the character the backend attached, 0 for none
  DWORD time = 0;
  unsigned serial = 0;
  // Filled in once when the event is first looked at.
  bool routing = false;
  bool routed = false;
  bool dropped = false;
  MSG msg{};
};

class Input {
 public:
  // Backend side: these queue raw events (clamped to the screen).
  void MouseMove(int x, int y);
  void MouseButton(MouseButton button, bool down, int x, int y);
  void Key(WORD vk, bool down, char typed = 0, WORD scan = 0, bool extended = false);

  POINT Cursor() const { return cursor_; }
  // Keeps every cursor position inside r (screen coordinates); none: the
  // whole screen.
  void Clip(const RECT* r);
  RECT ClipRect() const;
  // The screen position the cursor can take nearest to (x, y).
  POINT Clamp(int x, int y) const;
  // The ShowCursor count: shown while it is 0 or more.
  int cursorCount = 0;

  BYTE AsyncState(int vk) const { return async_[size_t(vk & 0xFF)]; }
  BYTE SyncState(int vk) const { return sync_[size_t(vk & 0xFF)]; }
  const std::array<BYTE, 256>& Sync() const { return sync_; }
  // The event has been retrieved: GetKeyState now answers as of it.
  void Retrieved(const InputEvent& e);

  // Turns a raw event into the message for its window: sends WM_NCHITTEST,
  // WM_MOUSEACTIVATE (activating) and WM_SETCURSOR as Windows does. Marks it
  // dropped when no window takes it.
  void Route(InputEvent& e);

  // The typed character the backend attached to a key message, if this is
  // the last key message retrieved.
  void RememberTyped(const MSG& m, char typed) {
    lastKey_ = m;
    lastTyped_ = typed;
  }
  char TypedFor(const MSG& m) const;

  void ResetClicks() { lastClick_ = {}; }

 private:
  void Apply(std::array<BYTE, 256>& state, WORD vk, bool down);
  WORD Buttons() const;
  void RouteMouse(InputEvent& e);
  void RouteKey(InputEvent& e);

  POINT cursor_{0, 0};
  bool clipped_ = false;
  RECT clip_{};
  std::array<BYTE, 256> async_{};
  std::array<BYTE, 256> sync_{};
  struct Click {
    HWND hwnd;
    UINT message = 0;  // the down message of the last press
    POINT pt{};
    DWORD time = 0;
    bool client = false;  // client and frame presses never pair
    bool valid = false;
  } lastClick_;
  MSG lastKey_{};
  char lastTyped_ = 0;
};

}  // namespace w16::user

#endif  // W16_SRC_USER_INPUT_H
