/*
 * Draws and blinks the system caret by inverting pixels of the owner's client area, so the same
 * Invert both shows and erases it and drawn_ records which state the screen is in. Two counts,
 * hidden_ for Hide and Show and paintHidden_ for painting, must both be zero before the caret
 * shows and its timer runs. Hiding, moving and destroying erase first, while position and owner
 * still match the pixels on screen. The C calls at the end act on the one caret held by System().
 */
#include "user/caret.h"

#include "gdi/gdi_seams.h"
#include "kernel/memory_guard.h"
#include "user/paint_update.h"
#include "user/user_system.h"

#include <w16/clock.h>

using w16::GuardedCall;

namespace w16::user {
namespace {

Caret& TheCaret() { return System().caret; }

void CALLBACK BlinkTick(HWND, UINT, UINT, DWORD) { TheCaret().Blink(); }

}  // namespace

void Caret::Create(HWND owner, HBITMAP shape, int width, int height) {
  // The old caret goes before the new owner is checked, so a call with an unknown window still
  // leaves no caret.
  Destroy();
  if (!System().windows.Find(owner)) return;
  owner_ = owner;
  shape_ = shape;
  // A shape of 1 stands for the gray pattern and keeps the caller's size; a real bitmap replaces
  // it with its own.
  if (shape && WORD(shape) != 1) {
    BITMAP bm{};
    if (GetObject(shape, sizeof bm, &bm)) {
      width = bm.bmWidth;
      height = bm.bmHeight;
    }
  }
  // A zero size is the window border's.
  width_ = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  height_ = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  // A new caret starts hidden and needs one Show. A Hide before that makes the count 2, so two
  // Shows are needed.
  hidden_ = 1;
  paintHidden_ = 0;
  drawn_ = false;
}

void Caret::Destroy() {
  if (!owner_) return;
  // Erasing needs owner_, since Invert does nothing without one, so the handle is cleared only
  // afterwards.
  Off();
  StopBlink();
  owner_ = HWND();
  shape_ = HBITMAP();
  drawn_ = false;
}

bool Caret::Hide(HWND hwnd) {
  if (!owner_ || (hwnd && hwnd != owner_)) return false;
  Off();
  if (++hidden_ == 1) StopBlink();
  return true;
}

bool Caret::Show(HWND hwnd) {
  if (!owner_ || (hwnd && hwnd != owner_)) return false;
  // Surplus Shows are not saved up: the count stays at 0 and the next Hide still hides the caret.
  if (hidden_ == 0) return true;
  if (--hidden_ == 0 && paintHidden_ == 0) {
    Invert();
    StartBlink();
  }
  return true;
}

void Caret::SetPos(int x, int y) {
  if (!owner_) {
    pos_ = POINT{x, y};
    return;
  }
  bool was = drawn_;
  Off();
  pos_ = POINT{x, y};
  // A moved caret shows at once and starts its blink again.
  if (was || (hidden_ == 0 && paintHidden_ == 0)) {
    // Off leaves drawn_ set when it could not get a DC; inverting again then would put drawn_ out
    // of step with the screen.
    if (!drawn_ && hidden_ == 0 && paintHidden_ == 0) Invert();
    StartBlink();
  }
}

void Caret::SetBlinkTime(UINT ms) {
  blink_ = ms ? ms : kDefaultBlink;
  // Only a running timer is restarted with the new interval; a hidden caret picks it up at its
  // next StartBlink.
  if (timer_) StartBlink();
}

bool Caret::Covers(HWND hwnd) const { return owner_ && (hwnd == owner_ || IsChild(hwnd, owner_)); }

void Caret::PaintHide(HWND hwnd) {
  if (!Covers(hwnd)) return;
  Off();
  if (++paintHidden_ == 1) StopBlink();
}

void Caret::PaintShow(HWND hwnd) {
  if (!Covers(hwnd) || paintHidden_ == 0) return;
  if (--paintHidden_ == 0 && hidden_ == 0) {
    Invert();
    StartBlink();
  }
}

void Caret::Scrolled(HWND hwnd, int dx, int dy) {
  if (hwnd != owner_) return;
  pos_.x += dx;
  pos_.y += dy;
}

void Caret::WindowGone(HWND hwnd) {
  // Losing a window above the owner takes the caret too, because the owner goes with it.
  if (!owner_ || (hwnd != owner_ && !IsChild(hwnd, owner_))) return;
  StopBlink();
  owner_ = HWND();
  drawn_ = false;
}

// Each tick toggles the pixels, so at the default 530 ms a full on and off cycle takes 1060 ms.
void Caret::Blink() {
  if (!owner_ || hidden_ || paintHidden_) {
    StopBlink();
    return;
  }
  Invert();
}

std::vector<uint8_t> Caret::SnapshotWithout() {
  bool was = drawn_;
  Off();
  std::vector<uint8_t> shot = gdi::SnapshotScreen();
  if (was && !drawn_) Invert();
  return shot;
}

void Caret::Invert() {
  if (!owner_) return;
  // The platform's own DC: a test's refused GetDC is left to its target.
  WindowDcs& dcs = System().dcs;
  HDC dc = dcs.Get(owner_, WindowDcs::Kind::Client);
  if (!dc) return;
  if (shape_ && WORD(shape_) != 1) {
    HDC mem = CreateCompatibleDC(dc);
    // SRCINVERT is an XOR: zero bits in the bitmap leave the screen alone, and a second blit
    // restores what the first changed.
    HGDIOBJ old = SelectObject(mem, shape_);
    BitBlt(dc, pos_.x, pos_.y, width_, height_, mem, 0, 0, SRCINVERT);
    SelectObject(mem, old);
    DeleteDC(mem);
  } else if (shape_) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
    PatBlt(dc, pos_.x, pos_.y, width_, height_, PATINVERT);
    SelectObject(dc, old);
  } else {
    PatBlt(dc, pos_.x, pos_.y, width_, height_, DSTINVERT);
  }
  dcs.Release(dc);
  // Reached only after drawing; the early returns leave drawn_ matching the untouched screen.
  drawn_ = !drawn_;
}

void Caret::StartBlink() {
  // Killing the old timer first keeps at most one running and starts a full interval from now.
  StopBlink();
  timer_ = System().timers.Set(HWND(), 0, blink_, &BlinkTick, w16::clock::Now());
}

void Caret::StopBlink() {
  if (timer_) System().timers.Kill(HWND(), timer_);
  timer_ = 0;
}

void InstallCaretHooks() {
  paint::CaretHooks hooks;
  hooks.hide = [](HWND h) { TheCaret().PaintHide(h); };
  hooks.show = [](HWND h) { TheCaret().PaintShow(h); };
  hooks.scroll = [](HWND h, int dx, int dy) { TheCaret().Scrolled(h, dx, dy); };
  paint::SetCaretHooks(hooks);
}

}  // namespace w16::user

using w16::user::System;

extern "C" {

void CreateCaret(HWND hwnd, HBITMAP hbmp, int nWidth, int nHeight) {
  GuardedCall(0, [&] {
    System().caret.Create(hwnd, hbmp, nWidth, nHeight);
    return 0;
  });
}

void DestroyCaret(void) {
  GuardedCall(0, [&] {
    System().caret.Destroy();
    return 0;
  });
}

void HideCaret(HWND hwnd) {
  GuardedCall(0, [&] { return int(System().caret.Hide(hwnd)); });
}

void ShowCaret(HWND hwnd) {
  GuardedCall(0, [&] { return int(System().caret.Show(hwnd)); });
}

void SetCaretPos(int x, int y) {
  GuardedCall(0, [&] {
    System().caret.SetPos(x, y);
    return 0;
  });
}

void GetCaretPos(LPPOINT lppt) {
  if (!lppt) return;
  GuardedCall(0, [&] {
    *lppt = System().caret.Pos();
    return 0;
  });
}

void SetCaretBlinkTime(UINT uMSeconds) {
  GuardedCall(0, [&] {
    System().caret.SetBlinkTime(uMSeconds);
    return 0;
  });
}

UINT GetCaretBlinkTime(void) {
  return GuardedCall(UINT(w16::user::Caret::kDefaultBlink),
                     [&] { return System().caret.BlinkTime(); });
}

}  // extern "C"
