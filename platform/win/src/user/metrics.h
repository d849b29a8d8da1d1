// System metrics, the screen size and the system colours.
#ifndef W16_SRC_USER_METRICS_H
#define W16_SRC_USER_METRICS_H

#include <windows.h>

#include <array>

namespace w16::user {

class Metrics {
 public:

  int Get(int index) const;
  // The display backend sets the emulated screen's size.
  void SetScreen(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void SetMousePresent(bool present) { mouse_ = present; }

  COLORREF Color(int index) const;
  bool SetColor(int index, COLORREF color);

 private:
  int width_ = 1024;
  int height_ = 768;
  bool mouse_ = true;
};

}  // namespace w16::user

#endif  // W16_SRC_USER_METRICS_H
