// The program's WinMain run in-process: a fresh profile, the message boxes
// it shows answered and noted, and steps run once start-up is done.
#ifndef PEXAL_TESTS_FIXTURE_H
#define PEXAL_TESTS_FIXTURE_H

#include <startup.h>
#include <workspace.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <functional>
#include <string>
#include <vector>

// A packed bottom-up DIB of 1, 4 or 8 bits whose colour table holds
// `colours` entries, entry i = RGB(16 * i, 255 - 16 * i, 8 * i) (i < 16 for
// the distinct ones), each pixel the index `pixel`(x, y) (y from the top).
HGLOBAL NewTestDib(int width, int height, int bits, int colours,
                   std::function<int(int, int)> pixel = {});
// The colour of entry i of such a DIB.
COLORREF TestDibColour(int i);

// Runs the queue as the program's own loop takes it.
void Pump();
// Presses the key with the modifiers held, and runs the queue as the
// program's loop takes it (its accelerators included).
void PressKeys(const std::vector<WORD>& modifiers, WORD vk);

// An image window for the DIB (which it takes over) at that path and zoom;
// 0 when it cannot be made.
HWND OpenDibWindow(HGLOBAL dib, const char* path = "C:\\IMAGES\\cells.tif", double zoom = 1.0);
// The window's RGB processing DIB.
HGLOBAL ProcessingDib(HWND w);
// The colour the window shows at client point (x, y), once painted.
COLORREF ShownPixel(w16::testing::Harness& harness, HWND w, int x, int y);
// The dialog or message box in front, and whether its caption is the text.
HWND TopDialog();
bool TopDialogIs(const char* caption);

// Global blocks alive now, to see what an operation left behind.
int LiveGlobalBlocks();
// Lock counts summed over the live global blocks.
int HeldGlobalLocks();
// Locks held on an image window's record.
WORD RecordLocks(HWND w);
struct ShownBox {
  std::string caption;
  std::string text;
};

class PexalTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs WinMain with the command line: the boxes shown are answered with
  // OK and noted; once start-up is over, `running` runs and the frame is
  // closed. Returns WinMain's result.
  int Run(const std::string& cmdLine, std::function<void()> running = {},
          HINSTANCE prev = HINSTANCE());
  // The profile file beside the test program, as a host path.
  static std::string ProfileHost();
  // Lets n more message boxes be answered and noted (a run answers 12).
  void AnswerBoxes(int n);
  static std::string Profile() { return w16::testing::ReadHostFile(ProfileHost()); }
  // The PDF printer as the default printer, writing into C:\OUT.
  void UsePdfPrinter() const;

  w16::testing::Harness harness;
  std::vector<ShownBox> boxes;
  // The buttons the next boxes are answered with, in turn; OK once empty.
  std::vector<int> answers;
  bool ran = false;  // start-up reached the message loop
  // Leave the worksheet's changed flag for the exit question.
  bool askToSaveWorksheet = false;
};

#endif  // PEXAL_TESTS_FIXTURE_H
