// Image windows kept in a session: described and opened again through the
// session module's messages, the scroll positions held to the bars, file
// information for a worksheet file, and a whole save, close and reopen
// through the session module's own dialogs.
#include "pexal_fixture.h"

#include <w16/testing/common_dialogs.h>

#include <files.h>
#include <pictal.h>
#include <session.h>
#include <settings.h>

#include <algorithm>
#include <cstring>

namespace {

std::string Title(HWND w) {
  char text[200] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

// A 64 x 48 picture as a BMP file on drive C.
void WritePicture(const char* name) {
  // Blocks of 4 x 12 pixels, so a shifted picture looks different: pixel (20, 30) has index 5 + 2
  // = 7. The remainder keeps indices in 0 to 14, within the 16 entries.
  HGLOBAL dib = NewTestDib(64, 48, 8, 16, [](int x, int y) { return (x / 4 + y / 12) % 15; });
  // A failed assertion leaves only this helper; the caller goes on and fails later for want of the
  // file.
  ASSERT_EQ(SAVEBITMAPTOFILE(dib, name, "BMP", 0, 0), 0);
  GlobalFree(dib);
}

// The message carries the bare address, so the record must stay alive until SendMessage has
// returned and its answer has been read.
LPARAM Far(SessionImageRecord& r) { return LPARAM(reinterpret_cast<uintptr_t>(&r)); }

// A record as the session module fills it for a stored image, at 1x.
SessionImageRecord RecordFor(const char* path) {
  SessionImageRecord r{};
  r.tag = SESSION_IMAGE_TAG;
  lstrcpy(r.path, path);
  // Zoom is counted in 64ths, so 64 is 1x and 4x is stored as 256.
  r.zoom64 = 64;
  // Neither success, which is 0, nor one of the error codes expected below, so a message that
  // nobody answered shows up in the checks.
  r.status = -1;
  return r;
}

SessionImageRecord Describe(HWND w) {
  // The path starts empty, so a path found in the result was put there by the frame's handler.
  SessionImageRecord r = RecordFor("");
  SendMessage(hWndFrame, SESSION_DESCRIBEIMAGE, WPARAM(WORD(w)), Far(r));
  return r;
}

void Close(HWND w) {
  // The modified mark is cleared first, so the window does not go as one with unsaved changes.
  SetImageWindowInfo(w, 0, IWI_MODIFIED);
  SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0);
  Pump();
}

// Both positions with the ends of their bars. The defaulted comparison covers all four, so two
// equal values also mean equal ranges.
struct Scroll {
  int h, v, hMax, vMax;
  bool operator==(const Scroll&) const = default;
};

Scroll ScrollOf(HWND w) {
  Scroll s{GetScrollPos(w, SB_HORZ), GetScrollPos(w, SB_VERT), 0, 0};
  // The lower end is fetched only because the call needs somewhere to put it; the checks take it
  // to be 0.
  int low = 0;
  GetScrollRange(w, SB_HORZ, &low, &s.hMax);
  GetScrollRange(w, SB_VERT, &low, &s.vMax);
  return s;
}

// GoogleTest finds this by its name and prints a failed comparison as, say, "(3, 4 of 80, 60)"
// instead of raw bytes.
void PrintTo(const Scroll& s, std::ostream* os) {
  *os << "(" << s.h << ", " << s.v << " of " << s.hMax << ", " << s.vMax << ")";
}

class SessionImagesTest : public PexalTest {};

TEST_F(SessionImagesTest, ADescribedWindowOpensAgainWithItsZoomScrollAndTitle) {
  SessionImageRecord first{}, again{};
  Scroll scrolled{}, reopened{};
  std::string title;
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\ROUND.BMP");
              const RECT place{10, 10, 150, 120};
              // A failed assertion in here returns from the steps only: Run still closes the
              // frame, and the checks after it then see the initial values.
              ASSERT_TRUE(OpenImageFile("C:\\ROUND.BMP", FALSE, TRUE, &place, 4.0, 0));
              HWND w = ActiveImageWindow;
              for (int i = 0; i < 3; ++i) {
                SendMessage(w, WM_HSCROLL, SB_LINEDOWN, 0);
                SendMessage(w, WM_VSCROLL, SB_LINEDOWN, 0);
              }
              // One more line down than across makes the two positions differ, so a swap of
              // horizontal and vertical cannot pass unnoticed.
              SendMessage(w, WM_VSCROLL, SB_LINEDOWN, 0);
              scrolled = ScrollOf(w);
              first = Describe(w);
              Close(w);
              SessionImageRecord r = first;
              // The second window gets the rectangle the first was opened with, since the scroll
              // ranges can only match in a window of the same size.
              r.left = place.left;
              r.top = place.top;
              r.right = place.right;
              r.bottom = place.bottom;
              // Failures are to be reported this time, so the check for no boxes at the end means
              // something.
              r.reportErrors = 1;
              SendMessage(hWndFrame, SESSION_OPENIMAGE, 0, Far(r));
              ASSERT_EQ(r.status, 0);
              HWND w2 = ActiveImageWindow;
              reopened = ScrollOf(w2);
              title = Title(w2);
              again = Describe(w2);
            }),
            0);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.zoom64, 256);
  EXPECT_STREQ(first.path, "C:\\ROUND.BMP");
  EXPECT_EQ(first.titled, 1);
  // Positions of 0 would make the comparisons below pass without any scrolling having been
  // restored.
  ASSERT_GT(scrolled.h, 0) << "the window could scroll";
  ASSERT_GT(scrolled.v, scrolled.h);
  EXPECT_EQ(first.scrollH, scrolled.h);
  EXPECT_EQ(first.scrollV, scrolled.v);
  EXPECT_EQ(reopened, scrolled);
  EXPECT_EQ(title, "ROUND.BMP (4x)");
  EXPECT_EQ(again.zoom64, first.zoom64);
  EXPECT_EQ(again.scrollH, first.scrollH);
  EXPECT_EQ(again.scrollV, first.scrollV);
  EXPECT_EQ(again.titled, first.titled);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

// A session file's scroll positions may be beyond what the window can
// scroll (a smaller window, an edited file): they stop at the bars' ends.
TEST_F(SessionImagesTest, StoredScrollPositionsAreHeldToTheBars) {
  struct Case {
    short h, v;
  };
  // Past both ends, below both starts, one of each at the limit of a short, and a pair of small
  // positive values.
  const Case cases[] = {{30000, 30000}, {-500, -1}, {30000, -32768}, {40, 30}};
  std::vector<Scroll> seen;
  std::vector<SessionImageRecord> described;
  std::vector<std::vector<uint8_t>> shown, repainted;
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\CLAMP.BMP");
              for (const Case& c : cases) {
                SessionImageRecord r = RecordFor("C:\\CLAMP.BMP");
                r.left = 0;
                r.top = 0;
                r.right = 120;
                r.bottom = 100;
                // At 4x the 64 x 48 picture is 256 x 192, more than the 120 x 100 window can show,
                // so both bars have a range.
                r.zoom64 = 256;
                r.scrollH = c.h;
                r.scrollV = c.v;
                SendMessage(hWndFrame, SESSION_OPENIMAGE, 0, Far(r));
                ASSERT_EQ(r.status, 0);
                HWND w = ActiveImageWindow;
                seen.push_back(ScrollOf(w));
                described.push_back(Describe(w));
                // What the window shows is the picture at the bars'
                // positions, as a full repaint draws it.
                harness.runUntilIdle();
                // Taken before the forced repaint, so a window first drawn at the unclamped
                // position would differ from its repainted self.
                shown.push_back(harness.windowImage(w));
                InvalidateRect(w, nullptr, TRUE);
                UpdateWindow(w);
                repainted.push_back(harness.windowImage(w));
                // Closed before the next round, so that ActiveImageWindow there is the window just
                // opened.
                Close(w);
              }
            }),
            0);
  // An assertion that failed in the steps leaves fewer entries than cases, and the loop below
  // would read past the end.
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << cases[i].h << ", " << cases[i].v);
    const Scroll& s = seen[i];
    ASSERT_GT(s.hMax, 0);
    ASSERT_GT(s.vMax, 0);
    // 30000 is expected at the bar's end and -500 at 0; a value within the range is expected
    // unchanged.
    EXPECT_EQ(s.h, std::clamp(int(cases[i].h), 0, s.hMax));
    EXPECT_EQ(s.v, std::clamp(int(cases[i].v), 0, s.vMax));
    EXPECT_EQ(described[i].scrollH, s.h) << "what is saved next is what is shown";
    EXPECT_EQ(described[i].scrollV, s.v);
    EXPECT_TRUE(shown[i] == repainted[i]) << "the picture is drawn where the bars say";
  }
}

// Records from a damaged or edited session file.
TEST_F(SessionImagesTest, BadRecordsOpenNothingOrOpenPlainly) {
  // Each case spoils one thing in an otherwise good record, so the status it gives can be put down
  // to that change.
  struct Case {
    const char* what;
    std::function<void(SessionImageRecord&)> change;
    short status;
  };
  // Expected are 20 for a wrong tag, 19 for a path that cannot be opened and 0 for a window opened
  // all the same. The unterminated path has 'A' in every byte, so a reader that looks for its end
  // without a limit would run out of the field.
  const Case cases[] = {
      {"another size", [](SessionImageRecord& r) { r.tag = 120; }, 20},
      {"no terminator", [](SessionImageRecord& r) { std::memset(r.path, 'A', sizeof r.path); }, 19},
      {"empty path", [](SessionImageRecord& r) { r.path[0] = '\0'; }, 19},
      {"no such file", [](SessionImageRecord& r) { lstrcpy(r.path, "C:\\NOSUCH.BMP"); }, 19},
      {"left after right",
       [](SessionImageRecord& r) {
         r.left = 200;
         r.right = 50;
         r.top = 10;
         r.bottom = 90;
       },
       0},
      {"unknown flags", [](SessionImageRecord& r) { r.flags = 0x00F00040UL; }, 0},
  };
  struct Seen {
    short status;
    short windows;
    RECT place;
    bool zoomed, remembered;
  };
  std::vector<Seen> seen;
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\GOOD.BMP");
              for (const Case& c : cases) {
                SessionImageRecord r = RecordFor("C:\\GOOD.BMP");
                c.change(r);
                // Cleared for each record, so a window remembered afterwards can only come from
                // this one.
                RememberedMaximizedWindow = HWND();
                SendMessage(hWndFrame, SESSION_OPENIMAGE, 0, Far(r));
                // Status, count and remembered window are noted before Close changes them. The
                // rectangle stays empty for a record that opens nothing.
                Seen s{r.status, ImageWindowCount, {}, false, RememberedMaximizedWindow != HWND()};
                if (HWND w = ActiveImageWindow) {
                  GetWindowRect(w, &s.place);
                  s.zoomed = IsZoomed(w) != FALSE;
                  Close(w);
                }
                seen.push_back(s);
              }
            }),
            0);
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(seen[i].status, cases[i].status);
    // One window at most, because each round closes what it opened.
    EXPECT_EQ(seen[i].windows, cases[i].status == 0 ? 1 : 0);
    EXPECT_FALSE(seen[i].zoomed);
    EXPECT_FALSE(seen[i].remembered);
    if (cases[i].status == 0) {
      // The record with left 200 and right 50 must still give a window with a positive width.
      EXPECT_GT(seen[i].place.right - seen[i].place.left, 0) << "placed as a new window is";
      EXPECT_GT(seen[i].place.bottom - seen[i].place.top, 0);
    }
  }
  EXPECT_TRUE(boxes.empty()) << "the records ask for no report: " << boxes.front().text;
}

TEST_F(SessionImagesTest, FileInformationOfAWorksheetFileSaysSoAndOpensNothing) {
  std::vector<short> statuses;
  short windows = -1;
  ASSERT_EQ(Run("", [&] {
              // The test writes neither file, so the answer has to come from the name; the second
              // path has the extension in lower case.
              for (const char* path : {"C:\\DATA\\CELLS.KWB", "C:\\cells.kwb"}) {
                SessionImageRecord r = RecordFor(path);
                r.owner = hWndFrame;
                SendMessage(hWndFrame, SESSION_FILEINFO, 0, Far(r));
                statuses.push_back(r.status);
              }
              windows = ImageWindowCount;
            }),
            0);
  // Status 0 with no image window: the request was dealt with by a box alone. Run's queued steps
  // answer the two boxes and note them in order.
  EXPECT_EQ(statuses, (std::vector<short>{0, 0}));
  EXPECT_EQ(windows, 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find("'C:\\DATA\\CELLS.KWB' is a "), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("Data Worksheet file."), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[1].text.find("'C:\\cells.kwb'"), std::string::npos) << boxes[1].text;
}

struct Shown {
  std::string title;
  RECT place;
  Scroll scroll;
  // Ordered by title, which is enough here because the pictures in the test have different names.
  bool operator<(const Shown& o) const { return title < o.title; }
};

std::vector<Shown> ImagesShown() {
  std::vector<Shown> out;
  // The client's children come in stacking order, which changes with activation; the list is
  // sorted below so that windows can be compared by index.
  for (HWND c = GetWindow(hWndMDIClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // The worksheet is a child of the same client and is passed over.
    if (!IsImageWindow(c)) continue;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(c, &wp);
    // The normal position is the restored rectangle, whatever state the window is in at the
    // moment.
    out.push_back({Title(c), wp.rcNormalPosition, ScrollOf(c)});
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(SessionImagesTest, ASavedSessionBringsBackItsImagesAfterCloseAll) {
  std::vector<Shown> before, afterClose, after;
  bool saveAsked = false, openAsked = false;
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\LEFT.BMP");
              WritePicture("C:\\RIGHT.BMP");
              // The two windows differ in place, zoom and scrolled direction, so settings given to
              // the wrong image would be noticed.
              const RECT left{0, 0, 140, 110}, right{160, 20, 290, 100};
              ASSERT_TRUE(OpenImageFile("C:\\LEFT.BMP", FALSE, TRUE, &left, 4.0, 0));
              SendMessage(ActiveImageWindow, WM_HSCROLL, SB_LINEDOWN, 0);
              ASSERT_TRUE(OpenImageFile("C:\\RIGHT.BMP", FALSE, TRUE, &right, 2.0, 0));
              SendMessage(ActiveImageWindow, WM_VSCROLL, SB_LINEDOWN, 0);
              SendMessage(ActiveImageWindow, WM_VSCROLL, SB_LINEDOWN, 0);
              before = ImagesShown();
              // The step is queued before the command is sent: SendMessage does not return while
              // the dialog is up, so nothing after it could answer the dialog.
              harness.whenIdle([] { return TopDialogIs("Save Session As"); }, [&] {
                saveAsked = true;
                w16::testing::chooseFile("C:\\TWO.SES");
              });
              SendMessage(hWndFrame, WM_COMMAND, 1020, 0);
              Pump();
              SendMessage(hWndFrame, WM_COMMAND, 11004, 0);
              Pump();
              // An empty list here shows that the images seen after the reopening are new windows
              // and not the old ones left standing.
              afterClose = ImagesShown();
              harness.whenIdle([] { return TopDialogIs("Open Session"); }, [&] {
                openAsked = true;
                w16::testing::chooseFile("C:\\TWO.SES");
              });
              // Opening the session goes the same way as saving it, with the answer queued first
              // and the queue run afterwards so that posted work is done before the images are
              // listed.
              SendMessage(hWndFrame, WM_COMMAND, 1019, 0);
              Pump();
              after = ImagesShown();
            }),
            0);
  // Each flag shows that its dialog really came up; without them a command that did nothing would
  // be noticed only through its effects.
  EXPECT_TRUE(saveAsked);
  EXPECT_TRUE(openAsked);
  EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0].title, "LEFT.BMP (4x)");
  EXPECT_EQ(before[1].title, "RIGHT.BMP (2x)");
  EXPECT_TRUE(afterClose.empty());
  ASSERT_EQ(after.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(before[i].title);
    EXPECT_EQ(after[i].title, before[i].title);
    EXPECT_TRUE(EqualRect(&after[i].place, &before[i].place));
    EXPECT_EQ(after[i].scroll, before[i].scroll);
  }
  // Equal positions prove little if both are 0, so each image must have been scrolled before the
  // session was saved.
  EXPECT_GT(before[0].scroll.h, 0);
  EXPECT_GT(before[1].scroll.v, 0);
}

}  // namespace

namespace {

// A maximised image waits for the end of start-up to be maximised again,
// when the session comes from the command line.
TEST_F(SessionImagesTest, ASessionOnTheCommandLineMaximisesItsImageOnceStarted) {
  // Two runs in one test share the drive, since SetUp is called once, so the second finds the
  // picture and the session file of the first.
  bool zoomedBefore = false, zoomedAfter = false;
  std::string title;
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\BIG.BMP");
              ASSERT_TRUE(OpenImageFile("C:\\BIG.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              ShowWindow(ActiveImageWindow, SW_SHOWMAXIMIZED);
              zoomedBefore = IsZoomed(ActiveImageWindow) != FALSE;
              harness.whenIdle([] { return TopDialogIs("Save Session As"); },
                               [] { w16::testing::chooseFile("C:\\MAX.SES"); });
              SendMessage(hWndFrame, WM_COMMAND, 1020, 0);
              Pump();
            }),
            0);
  // Drops what the first run noted, so the last check speaks of the second run alone.
  boxes.clear();
  ASSERT_EQ(Run("C:\\MAX.SES", [&] {
              // Run calls this once start-up is over, the earliest moment at which the image is
              // expected to be maximised. With no image open, both results keep their initial
              // values and the checks fail.
              if (HWND w = ActiveImageWindow) {
                zoomedAfter = IsZoomed(w) != FALSE;
                title = Title(w);
              }
            }),
            0);
  EXPECT_TRUE(zoomedBefore);
  EXPECT_TRUE(zoomedAfter);
  // Only the start is compared, so the zoom that may follow the name does not matter.
  EXPECT_EQ(title.rfind("BIG.BMP", 0), 0u) << title;
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

}  // namespace
