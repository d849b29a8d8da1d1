// The "MicroScroll" spin control: two stacked arrow boxes, up over down.
// It keeps no value of its own; its parent turns each step into a change
// of the field beside it.
#include <muscroll.h>

namespace {

// LibMain sets this and WEP reads it, so the class is unregistered under the same instance that
// registered it.
HINSTANCE g_instance;

// Window words: which half is held, and the state of the hold.
constexpr int kHeldWord = 0;   // 0 none, 1 upper, 2 lower
constexpr int kStateWord = 2;  // kInside | kRepeating
constexpr WORD kInside = 1;    // the pointer is on the held half
constexpr WORD kRepeating = 2; // the first delay has passed
constexpr UINT kRepeatTimer = 1;

// These values are what kHeldWord stores. Windows zeroes the extra bytes of a new window, so a
// control starts at kNone.
enum Half : WORD { kNone = 0, kUpper = 1, kLower = 2 };

// In a client area 24 high, mid is 12: the upper box takes rows 0 to 12 and the lower one rows 12
// to 23. Press gives row 12 to the lower half, yet Track still counts it as inside a held upper
// half.
RECT HalfRect(HWND hwnd, WORD half) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int mid = (rc.bottom - rc.top) / 2;
  // The boxes share the outline line between them.
  if (half == kUpper)
    rc.bottom = rc.top + mid + 1;
  else
    rc.top += mid;
  return rc;
}

// An empty rectangle is skipped, so a very small control gets no inverted fills. A system colour
// plus one serves as the brush, which leaves no brush to create or delete.
void Fill(HDC dc, int l, int t, int r, int b, int color) {
  if (r <= l || b <= t) return;
  RECT rc{l, t, r, b};
  FillRect(dc, &rc, HBRUSH(WORD(color + 1)));
}

// The arrow head, one row of pixels after the other from its tip.
void Head(HDC dc, const RECT& face, bool up, int shift, int color) {
  const int w = face.right - face.left, h = face.bottom - face.top;
  // The head is a third as high as the shorter side of the face. A box of 14 by 13 has a face of
  // 12 by 11, which gives 3 rows, 1, 3 and 5 pixels wide from the tip.
  int rows = (w < h ? w : h) / 3;
  if (rows < 1) rows = 1;
  const int cx = face.left + (w - 1) / 2 + shift;
  const int top = face.top + (h - rows) / 2 + shift;
  for (int i = 0; i < rows; ++i) {
    const int half = up ? i : rows - 1 - i;
    Fill(dc, cx - half, top + i, cx + half + 1, top + i + 1, color);
  }
}

void DrawBox(HDC dc, RECT box, bool up, bool pressed, bool disabled) {
  Fill(dc, box.left, box.top, box.right, box.top + 1, COLOR_WINDOWFRAME);
  Fill(dc, box.left, box.bottom - 1, box.right, box.bottom, COLOR_WINDOWFRAME);
  Fill(dc, box.left, box.top, box.left + 1, box.bottom, COLOR_WINDOWFRAME);
  Fill(dc, box.right - 1, box.top, box.right, box.bottom, COLOR_WINDOWFRAME);
  RECT f{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  Fill(dc, f.left, f.top, f.right, f.bottom, COLOR_BTNFACE);
  if (pressed) {
    Fill(dc, f.left, f.top, f.right, f.top + 1, COLOR_BTNSHADOW);
    Fill(dc, f.left, f.top, f.left + 1, f.bottom, COLOR_BTNSHADOW);
  } else {
    // The highlight stops one pixel short at the right and at the bottom, where the shadow lines
    // below take the corners.
    Fill(dc, f.left, f.top, f.right - 1, f.top + 1, COLOR_BTNHIGHLIGHT);
    Fill(dc, f.left, f.top, f.left + 1, f.bottom - 1, COLOR_BTNHIGHLIGHT);
    Fill(dc, f.left, f.bottom - 1, f.right, f.bottom, COLOR_BTNSHADOW);
    Fill(dc, f.right - 1, f.top, f.right, f.bottom, COLOR_BTNSHADOW);
  }
  if (disabled) {
    // The order matters: the shadow head covers most of the highlight head, which shows only where
    // it is shifted by one pixel.
    Head(dc, f, up, 1, COLOR_BTNHIGHLIGHT);
    Head(dc, f, up, 0, COLOR_BTNSHADOW);
  } else {
    Head(dc, f, up, pressed ? 1 : 0, COLOR_BTNTEXT);
  }
}

// The held half looks pressed only while the pointer is on it. Both boxes draw the shared line in
// the same colour, so their order does not show.
void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  const bool disabled = !IsWindowEnabled(hwnd);
  const WORD held = GetWindowWord(hwnd, kHeldWord);
  const bool inside = GetWindowWord(hwnd, kStateWord) & kInside;
  for (WORD half : {kUpper, kLower})
    DrawBox(dc, HalfRect(hwnd, half), half == kUpper, held == half && inside, disabled);
  EndPaint(hwnd, &ps);
}

// SendMessage returns only after the parent has handled the step, so parent code runs inside
// Press, Repeat and Release. Those call this last, with their own state already stored.
void Notify(HWND hwnd, WPARAM code) {
  HWND parent = GetParent(hwnd);
  if (parent) SendMessage(parent, WM_VSCROLL, code, MAKELONG(0, WORD(hwnd)));
}

// A press during a hold is ignored. The words, capture and timer are set before Notify: a parent
// that disables the control in its handler then reaches Release with a hold to end.
void Press(HWND hwnd, int y) {
  if (!IsWindowEnabled(hwnd) || GetWindowWord(hwnd, kHeldWord)) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const WORD half = y < (rc.bottom - rc.top) / 2 ? kUpper : kLower;
  SetWindowWord(hwnd, kHeldWord, half);
  SetWindowWord(hwnd, kStateWord, kInside);
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  SetTimer(hwnd, kRepeatTimer, MICROSCROLL_FIRST_DELAY, nullptr);
  Notify(hwnd, half == kUpper ? SB_LINEUP : SB_LINEDOWN);
}

// The capture brings moves from outside the control too. Only kInside changes here; kRepeating
// stays and the timer runs on, so coming back does not wait for the first delay again.
void Track(HWND hwnd, int x, int y) {
  const WORD held = GetWindowWord(hwnd, kHeldWord);
  if (!held) return;
  RECT r = HalfRect(hwnd, held);
  POINT pt{x, y};
  const WORD state = GetWindowWord(hwnd, kStateWord);
  const WORD inside = PtInRect(&r, pt) ? kInside : 0;
  if ((state & kInside) == inside) return;
  SetWindowWord(hwnd, kStateWord, WORD((state & ~kInside) | inside));
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Repeat(HWND hwnd) {
  const WORD held = GetWindowWord(hwnd, kHeldWord);
  // A timer message that comes after the hold has ended sends no step.
  if (!held) {
    KillTimer(hwnd, kRepeatTimer);
    return;
  }
  const WORD state = GetWindowWord(hwnd, kStateWord);
  if (!(state & kRepeating)) {
    SetWindowWord(hwnd, kStateWord, WORD(state | kRepeating));
    // Setting the same timer id replaces its period. With the delays of the header, steps come at
    // 0, 400, 450 and 500 ms.
    SetTimer(hwnd, kRepeatTimer, MICROSCROLL_REPEAT_DELAY, nullptr);
  }
  if (state & kInside) Notify(hwnd, held == kUpper ? SB_LINEUP : SB_LINEDOWN);
}

// The check on the held word gives one SB_ENDSCROLL per hold. As the word is cleared first, a
// second call from inside the parent's handler returns at once.
void Release(HWND hwnd) {
  if (!GetWindowWord(hwnd, kHeldWord)) return;
  SetWindowWord(hwnd, kHeldWord, kNone);
  SetWindowWord(hwnd, kStateWord, 0);
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, SB_ENDSCROLL);
}

}  // namespace

extern "C" LRESULT CALLBACK MICROSCROLLWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as a double click; it must count as
    // a press or fast clicking would lose steps.
    case WM_LBUTTONDBLCLK:
      Press(hwnd, short(HIWORD(lParam)));
      return 0;
    case WM_MOUSEMOVE:
      // The casts to short keep the sign: left of or above the control, captured coordinates are
      // negative.
      Track(hwnd, short(LOWORD(lParam)), short(HIWORD(lParam)));
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer) Repeat(hwnd);
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      Release(hwnd);
      return 0;
    case WM_ENABLE:
      if (!wParam) Release(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    // Destruction ends a hold without SB_ENDSCROLL, as Release is not called.
    case WM_DESTROY:
      KillTimer(hwnd, kRepeatTimer);
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Returning 0 when the class cannot be registered makes the load fail.
extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_instance = hInstance;
  WNDCLASS wc{};
  // Global, so that the dialog templates of every module find the class.
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = &MICROSCROLLWNDPROC;
  // Two words of two bytes each, at kHeldWord and kStateWord.
  wc.cbWndExtra = 4;
  wc.hInstance = hInstance;
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  wc.lpszClassName = MICROSCROLL_CLASS;
  return RegisterClass(&wc) ? 1 : 0;
}

// The class must go with the module, since its window procedure lives there.
extern "C" int WEP(int) {
  UnregisterClass(MICROSCROLL_CLASS, g_instance);
  return 1;
}
