// What the progress box tests share: a harness on the headless screen, an
// owner window, the warning boxes shown (each answered), and helpers that
// read a box's bar from the screen.
#ifndef PROGRESS_FIXTURE_H
#define PROGRESS_FIXTURE_H

#include <percio.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <string>
#include <vector>

class ProgressTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // A visible top-level window; owner of the boxes.
  HWND MakeWindow(const char* text, int x = 100, int y = 100);
  HWND Create(DWORD flags, WORD* error = nullptr);

  // The boxes shown so far, each "caption: text"; each was answered OK.
  const std::vector<std::string>& boxes() const { return boxes_; }
  void clearBoxes() { boxes_.clear(); }

  // The bar control of a box and its rectangle inside the box's image.
  static HWND Bar(HWND box);
  static RECT BarInImage(HWND box);
  // How many columns of the bar's inner first row show the bar colour,
  // counted from the left, read from the screen.
  int FilledColumns(HWND box, COLORREF barColour) const;
  // The bar's inner width in pixels.
  static int InnerWidth(HWND box);
  // The colour the screen shows for a colour.
  static COLORREF OnScreen(COLORREF c);
  static std::string TextOf(HWND w);

  w16::testing::Harness& h() { return *harness_; }
  HWND owner = HWND();

 private:
  void AnswerNextBox();

  w16::testing::Harness* harness_ = nullptr;
  std::vector<std::string> boxes_;
};

#endif  // PROGRESS_FIXTURE_H
