// The caret: one for the whole system, owned by one window at a time,
// drawn by inverting the owner's pixels and blinking on the platform clock.
#ifndef W16_SRC_USER_CARET_H
#define W16_SRC_USER_CARET_H

#include <windows.h>

#include <cstdint>
#include <vector>

namespace w16::user {

class Caret {
 public:
  static constexpr UINT kDefaultBlink = 530;

  void Create(HWND owner, HBITMAP shape, int width, int height);
  void Destroy();
  // Counted: the caret shows once every Hide has been matched by a Show.
  // Both fail for a window that does not own the caret (0: the owner).
  bool Hide(HWND hwnd);
  bool Show(HWND hwnd);
  void SetPos(int x, int y);
  POINT Pos() const { return pos_; }
  void SetBlinkTime(UINT ms);
  UINT BlinkTime() const { return blink_; }
  HWND Owner() const { return owner_; }
  bool Drawn() const { return drawn_; }

  // Painting's part: a paint of the owner or of a window below which it
  // lies hides and shows it; scrolling the owner moves it with its pixels.
  void PaintHide(HWND hwnd);
  void PaintShow(HWND hwnd);
  void Scrolled(HWND hwnd, int dx, int dy);
  // The window is going: its pixels are repainted by what lies below, so
  // the caret is forgotten without drawing.
  void WindowGone(HWND hwnd);
  // The blink timer's tick.
  void Blink();
  // Takes the caret's pixels off the screen while a copy of it is made.
  std::vector<uint8_t> SnapshotWithout();

 private:
  void Invert();
  void StartBlink();
  void StopBlink();
  bool Covers(HWND hwnd) const;
  void Off() {
    if (drawn_) Invert();
  }

  HWND owner_;
  HBITMAP shape_;
  int width_ = 0, height_ = 0;
  POINT pos_{0, 0};
  int hidden_ = 0;  // Hide calls not yet matched
  int paintHidden_ = 0;
  bool drawn_ = false;  // the pixels are inverted now
  UINT blink_ = kDefaultBlink;
  UINT timer_ = 0;
};

// Installs the caret's painting hooks (with each fresh window manager).
void InstallCaretHooks();

}  // namespace w16::user

#endif  // W16_SRC_USER_CARET_H
