// The program's state on the headless screen: the program instance, the
// error display, a recorder for the message boxes shown, image windows with
// records, and small DIBs and palettes.
#ifndef PEXAL_WORKSPACE_TESTS_FIXTURE_H
#define PEXAL_WORKSPACE_TESTS_FIXTURE_H

#include <workspace.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <functional>
#include <string>
#include <vector>

struct SeenBox {
  std::string caption;
  std::string text;
  HWND owner;
};

class WorkspaceTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Answers the next n message boxes with OK, noting each in boxes.
  void AnswerBoxes(int n);
  // Runs the call with n boxes answered; fails when another number showed.
  template <class F>
  void ExpectBoxes(int n, F&& call) {
    const size_t before = boxes.size();
    AnswerBoxes(n);
    call();
    ASSERT_EQ(boxes.size(), before + n) << "boxes shown";
  }
  // The text of the internal-error message with that insert.
  static std::string Internal(const std::string& insert) { return "Internal Error: " + insert; }

  // A top-level window of class "ImageWindow" with an initialised record.
  HWND NewImageWindow(const char* title = "IMAGE.BMP");
  // A top-level window of another class.
  HWND NewFrame(const char* title = "Frame", HWND owner = HWND());

  // An 8-bit packed DIB whose colour table holds 16-bit palette indices
  // (entry i names palette entry i), pixels all set to the value.
  static HGLOBAL NewIndexDib(int width, int height, BYTE value = 0);
  // The same with a table of `entries` indices and each pixel the value
  // v(x, y), y counted from the bottom row as the DIB stores it.
  static HGLOBAL NewValueDib(int width, int height, int entries, std::function<int(int, int)> v);
  // A palette of n entries, entry i = RGB(i, 255 - i, i / 2).
  static HPALETTE NewPalette(int n = 256);
  static bool IsLivePalette(HPALETTE hpal);
  static bool IsLiveBlock(HGLOBAL h) { return GlobalFlags(h) != GMEM_INVALID_HANDLE; }
  // Global blocks alive, and the lock counts summed over them.
  static int LiveBlocks();
  static int HeldLocks();
  static int LiveGdiObjects();

  w16::testing::Harness harness;
  std::vector<SeenBox> boxes;
};

#endif  // PEXAL_WORKSPACE_TESTS_FIXTURE_H
