// The text line's size, the "operation cancelled" message and the look of a
// box.
#include <fstream>
#include <string>

#include "progress_fixture.h"

namespace {

using LayoutTest = ProgressTest;
using Boxes = std::vector<std::string>;

// Checks how a box is laid out and how the cancel message is worded. The helpers measure controls
// in the box's client coordinates and windows by height, so a test can take sizes before a call
// and compare them after it. Text sizing has to move the bar and the Cancel button by as much as
// the text line changes, and the box has to change by the same amount. The last test also writes a
// picture of a box to disk.
RECT InBox(HWND box, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(box, id), &r);
  POINT p{r.left, r.top};
  ScreenToClient(box, &p);
  return RECT{p.x, p.y, p.x + r.right - r.left, p.y + r.bottom - r.top};
}

int HeightOf(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return r.bottom - r.top;
}

// The height of a line of the system font, which the text line uses.
int LineHeight() {
  // A screen device context has the system font selected by default, so no font needs choosing.
  HDC dc = GetDC(HWND());
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  ReleaseDC(HWND(), dc);
  return tm.tmHeight;
}

TEST_F(LayoutTest, TextSizeGrowsAndOnRequestShrinksTheBox) {
  HWND box = Create(27);
  HWND text = GetDlgItem(box, 100);
  int line = LineHeight();
  int textHeight = HeightOf(text), boxHeight = HeightOf(box);
  RECT bar = InBox(box, 101), cancel = InBox(box, 2);
  // The text line must start shorter than four lines, or the first call would have nothing to
  // grow.
  ASSERT_LT(textHeight, 4 * line);

  EXPECT_EQ(SETPROGRESSTEXTSIZE(box, "one\ntwo\nthree\nfour", 0), 0);
  // With a line of 16 and a text line of 40, for example, everything below moves down by 24.
  int diff = 4 * line - textHeight;
  EXPECT_EQ(HeightOf(text), 4 * line);
  EXPECT_EQ(HeightOf(box), boxHeight + diff);
  EXPECT_EQ(InBox(box, 101).top, bar.top + diff);
  EXPECT_EQ(InBox(box, 101).bottom - InBox(box, 101).top, bar.bottom - bar.top);
  EXPECT_EQ(InBox(box, 2).top, cancel.top + diff);

  // Fewer lines leave it alone unless shrinking is asked for.
  EXPECT_EQ(SETPROGRESSTEXTSIZE(box, "one", 0), 0);
  EXPECT_EQ(HeightOf(text), 4 * line);
  // 0x40 asks for shrinking. The sizes are compared with the original ones, so nothing of the
  // earlier growth may remain.
  EXPECT_EQ(SETPROGRESSTEXTSIZE(box, "one", 0x40), 0);
  EXPECT_EQ(HeightOf(text), line);
  EXPECT_EQ(HeightOf(box), boxHeight + line - textHeight);
  EXPECT_EQ(InBox(box, 101).top, bar.top + line - textHeight);
  EXPECT_EQ(InBox(box, 2).top, cancel.top + line - textHeight);
  // The bar still paints where it now is.
  UPDATEPROGRESSBOX(box, 1, 2, "one", nullptr);
  EXPECT_EQ(FilledColumns(box, SETPROGRESSCOLOR(box, CLR_INVALID)), InnerWidth(box) / 2);

  EXPECT_EQ(SETPROGRESSTEXTSIZE(MakeWindow("plain"), "x", 0), 33290);
  EXPECT_EQ(SETPROGRESSTEXTSIZE(HWND(), "x", 0), 33290);
  DESTROYPROGRESSBOX(box);
}

TEST_F(LayoutTest, CancelMessageTakesTextsOrStringIds) {
  HINSTANCE percio = GetModuleHandle("PERCIO");
  // String ids are looked up in the owner's module, so this window is created with the library's
  // own instance.
  HWND ownedByPercio = CreateWindow("ProgressTestWindow", "w", WS_OVERLAPPED, 0, 0, 10, 10, HWND(),
                                    HMENU(), percio, nullptr);
  struct Case {
    HWND owner;
    LPCSTR caption, text;
    const char* shown;
  };
  // Null texts fall back to the default wording. With no owner the ids come from the library
  // itself; passing them in swapped order shows that caption and text are loaded independently.
  const Case cases[] = {
      {HWND(), nullptr, nullptr,
       "Operation Canceled: The operation was cancelled at your request."},
      {owner, nullptr, nullptr, "Operation Canceled: The operation was cancelled at your request."},
      {owner, "Reading", "Stopped.", "Reading: Stopped."},
      {HWND(), MAKEINTRESOURCE(11), MAKEINTRESOURCE(10),
       "The operation was cancelled at your request.: Operation Canceled"},
      {ownedByPercio, MAKEINTRESOURCE(10), "Stopped.", "Operation Canceled: Stopped."},
      // The owner's module has no such strings.
      {owner, MAKEINTRESOURCE(10), MAKEINTRESOURCE(11), ": "},
  };
  for (const Case& c : cases) {
    clearBoxes();
    DISPLAYCANCELPROGRESS(c.owner, c.caption, c.text);
    EXPECT_EQ(boxes(), Boxes{c.shown});
  }
}

TEST_F(LayoutTest, ScreenshotOfABoxAtFortyTwoPercent) {
  HWND box = Create(27);
  UPDATEPROGRESSBOX(box, 42, 100, "Reducing colours of IMAGE1.TIF", nullptr);
  // Lets pending paints finish, so that the picture shows the complete box.
  h().runUntilIdle();
  EXPECT_EQ(FilledColumns(box, SETPROGRESSCOLOR(box, CLR_INVALID)), 42 * InnerWidth(box) / 100);
  std::string path = std::string(PROGRESS_SCREENSHOT_DIR) + "/progress_box_42.png";
  ASSERT_TRUE(w16::testing::Harness::savePng(h().windowImage(box), path));
  std::ifstream png(path, std::ios::binary);
  EXPECT_TRUE(png.good());
  DESTROYPROGRESSBOX(box);
}

}  // namespace
