// The clear-field dialog in the running program: its checks, its
// confirmation, cancels in its progress boxes and the corrected windows.
#include "pexal_fixture.h"

#include <clear_field.h>
#include <dib_lock.h>
#include <pixor.h>
#include <w16/testing/harness.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using w16::testing::Harness;

// A grey window whose stored row y, column x holds v(x, y).
HWND OpenGrey(LONG w, LONG h, std::function<int(LONG, LONG)> v, const char* path) {
  HGLOBAL dib = NEWDIB(0, w, h, 8, HGLOBAL());
  {
    // The lock lives in this inner block, so it is gone before the window is given the DIB.
    DibLock d(dib);
    // Rows lie rowBytes apart, which can be more than w because DIB rows end on four-byte
    // boundaries: w = 10 takes 12 bytes. v must stay within 0 to 255, as the cast keeps just the
    // low eight bits.
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) d.bits()[y * d.layout().rowBytes + x] = BYTE(v(x, y));
  }
  return OpenDibWindow(dib, path);
}

int Stored(HWND w, LONG x, LONG y) {
  DibLock d(ProcessingDib(w));
  // -1 is no grey value, so a failed lock shows up as a failed comparison. x and y aren't checked
  // against the image's size.
  return d.ok() ? d.bits()[y * d.layout().rowBytes + x] : -1;
}

std::string Title(HWND w) {
  char text[260] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

std::string ItemText(HWND dlg, int id) {
  char text[260] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// 64 x 64 cells under a vignetting that darkens the corners, and the
// vignetting alone as its clear field.
double Vignette(LONG x, LONG y) {
  // 31.5 is the middle of the columns and rows 0 to 63, so the darkening is the same in all four
  // corners.
  const double dx = (x - 31.5) / 32.0, dy = (y - 31.5) / 32.0;
  // At (0, 0) both distances are about -0.984, which gives a factor of about 0.564; at (33, 33) it
  // is about 0.999.
  return 1.0 - 0.45 * (dx * dx + dy * dy) / 2.0;
}
// Squares of 8 pixels alternate between two base greys, with a ramp of up to 21 inside each: (0,
// 0) gives 90, (33, 33) gives 93, and the largest value is 221, so nothing overflows a byte.
int Cells(LONG x, LONG y) { return ((x / 8 + y / 8) % 2 ? 200 : 90) + int(x % 8) * 3; }

// Returns the cells and hands the clear field back through the pointer. The field is the
// vignetting times 240, so its corner is stored as 135, and the cells' corner as 50 instead of 90.
HWND OpenVignettedPair(HWND* field) {
  *field = OpenGrey(64, 64, [](LONG x, LONG y) { return int(240 * Vignette(x, y)); }, "C:\\IMAGES\\FIELD.TIF");
  return OpenGrey(64, 64, [](LONG x, LONG y) { return int(Cells(x, y) * Vignette(x, y)); },
                  "C:\\IMAGES\\CELLS.TIF");
}

// Presses Cancel in the progress box that shows the stage's text. A box
// disables its owner as it opens: the owner, watched, then posts the
// watcher a message that the box's first update dispatches, and the
// watcher follows that box's text line. Owners made under way (the pseudo
// clear field's duplicate) are watched from the MDI client's creations.
class CancelWatcher {
 public:
  CancelWatcher() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &WatcherProc;
    wc.hInstance = hInst;
    wc.lpszClassName = "ClearFieldWatcher";
    RegisterClass(&wc);
    // Isn't shown; it exists to receive the message that OwnerProc posts.
    window_ = CreateWindow("ClearFieldWatcher", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), hInst, nullptr);
    // Stays in place for the watcher's whole life, so image windows created later can be caught in
    // ClientProc.
    client_ = Subclass(hWndMDIClient, &ClientProc);
  }
  ~CancelWatcher() {
    // The client goes first, so no further owners can be added while the others are released. The
    // window goes before its class, since a class with a window left can't be unregistered, and
    // the next watcher registers the same name.
    SetWindowLong(hWndMDIClient, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(client_));
    Release();
    DestroyWindow(window_);
    UnregisterClass("ClearFieldWatcher", hInst);
  }
  // Watches boxes owned by the window (0: by image windows made from now).
  void Arm(const char* stage, HWND owner = HWND()) {
    stage_ = stage;
    // Makes the watcher ready for another press; while this flag is set, the procedures below just
    // pass their messages on.
    pressed_ = false;
    // Without an owner nothing is watched yet: ClientProc adds the image windows as they are
    // created.
    if (owner) owners_.emplace_back(owner, Subclass(owner, &OwnerProc));
  }
  static bool pressed() { return pressed_; }

 private:
  static WNDPROC Subclass(HWND w, WNDPROC proc) {
    // SetWindowLong returns the procedure it replaces, which is needed both to pass messages on
    // and to restore the window.
    return reinterpret_cast<WNDPROC>(SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  }
  // The owners get their own procedures back: a dialog is known by its.
  static void Release() {
    for (auto& [w, proc] : owners_)
      if (IsWindow(w)) SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    // With the list empty, the destructor's call after a press finds nothing left to restore.
    owners_.clear();
  }
  static WNDPROC PreviousOf(HWND w) {
    // The owners share one procedure, so the window's own is looked up by its handle.
    for (auto& [o, proc] : owners_)
      if (o == w) return proc;
    return &DefWindowProc;
  }
  static LRESULT CALLBACK ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The creation has to run first, because the new child's handle is in its result, in the low
    // word.
    const LRESULT r = CallWindowProc(client_, hwnd, msg, wParam, lParam);
    // A zero result means no child was made. Creations before Arm has named a stage or after the
    // press aren't followed.
    if (msg == WM_MDICREATE && r && !pressed_ && !stage_.empty()) {
      HWND child = HWND(LOWORD(r));
      owners_.emplace_back(child, Subclass(child, &OwnerProc));
    }
    return r;
  }
  static LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_ENABLE with wParam 0 says that the owner is being disabled. The message is posted, not
    // sent, because the box is still opening at this point and may not be there to be found.
    if (msg == WM_ENABLE && !wParam && !pressed_) PostMessage(window_, WM_USER, 0, 0);
    return CallWindowProc(PreviousOf(hwnd), hwnd, msg, wParam, lParam);
  }
  static HWND ProgressBox() {
    // The box is told from other top-level windows by the property it carries, so its title and
    // owner don't matter.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (GetProp(w, "ProgDlgInfo")) return w;
    return HWND();
  }
  static LRESULT CALLBACK WatcherProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_USER) return DefWindowProc(hwnd, msg, wParam, lParam);
    HWND box = ProgressBox();
    // The posted message may come when the box has closed again or the press has been made; then
    // there is nothing to do.
    if (!box || pressed_) return 0;
    // The wanted text may already be showing, and no further WM_SETTEXT would announce it, so it
    // is compared once before the text line is watched.
    if (ItemText(box, 100) == stage_)
      Press(box);
    else
      text_ = Subclass(GetDlgItem(box, 100), &TextProc);
    return 0;
  }
  static LRESULT CALLBACK TextProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The whole text must match the stage. lParam is tested first, as comparing a string with a
    // null pointer is undefined.
    if (msg == WM_SETTEXT && !pressed_ && lParam && stage_ == reinterpret_cast<const char*>(lParam))
      Press(GetParent(hwnd));
    return CallWindowProc(text_, hwnd, msg, wParam, lParam);
  }
  // A click on the button, queued: the box's next pump delivers it. Escape
  // for a box without one.
  static void Press(HWND box) {
    // Set before anything else, so that messages arriving during the release can't start a second
    // press.
    pressed_ = true;
    Release();
    HWND cancel = GetDlgItem(box, IDCANCEL);
    // A click on a hidden button would do nothing, so such a box gets the Escape key.
    if (!IsWindowVisible(cancel)) {
      PostMessage(box, WM_KEYDOWN, VK_ESCAPE, 0);
      return;
    }
    PostMessage(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessage(cancel, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  }

  // Static because window procedures get no object; two watchers at the same time would overwrite
  // each other's state.
  static inline HWND window_;
  static inline WNDPROC client_, text_;
  static inline std::vector<std::pair<HWND, WNDPROC>> owners_;
  static inline std::string stage_;
  static inline bool pressed_ = false;
};

class ClearFieldTest : public PexalTest {
 protected:
  // Reports the mismatch itself, so callers may ignore the result.
  static bool Matches(const std::vector<uint8_t>& image, const char* name) {
    std::string why;
    const bool ok = Harness::matchesPng(image, std::string(PEXAL_TEST_DATA) + "/" + name, &why);
    if (!ok) ADD_FAILURE() << name << ": " << why;
    return ok;
  }
  static void Artefact(const std::vector<uint8_t>& image, const char* name) {
    Harness::savePng(image, std::string(PEXAL_SCREENSHOT_DIR) + "/" + name);
  }
  // Both are needed: a control can be visible but greyed, or enabled but hidden.
  static bool Shown(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) && IsWindowEnabled(GetDlgItem(dlg, id)); }
};

TEST_F(ClearFieldTest, TheDialogNeedsAnImagePreselectsADifferentOneAndChecksItsDivisions) {
  int empty = -1;
  std::string image, field;
  bool trueState = false, pseudoState = false;
  size_t first = 0, second = 0;
  ASSERT_EQ(Run("", [&] {
              // Opened with no image, the dialog must return 0 after one explanation, which is
              // then the last box recorded.
              empty = RunModalDialog(hInst, "CLEARFIELD", hWndFrame, CLEARFIELDDLG, LPARAM(WORD(hWndMDIClient)));
              // Divides the boxes: the one at first - 1 belongs to the refused opening, those from
              // first on to the bad edits.
              first = boxes.size();
              OpenGrey(16, 16, [](LONG, LONG) { return 50; }, "C:\\IMAGES\\A.TIF");
              OpenGrey(16, 16, [](LONG, LONG) { return 60; }, "C:\\IMAGES\\B.TIF");
              harness.whenIdle([] { return TopDialogIs("Clearfield Equalization"); }, [&] {
                HWND dlg = TopDialog();
                image = ItemText(dlg, CF_IMAGELIST);
                field = ItemText(dlg, CF_FIELDLIST);
                // With a true clear field the list of fields is offered and the X divisions are
                // hidden; the pseudo field, chosen below, turns this round.
                trueState = Shown(dlg, CF_FIELDLIST) && !IsWindowVisible(GetDlgItem(dlg, CF_XEDIT));
                harness.runUntilIdle();
                Artefact(harness.windowImage(dlg), "clearfield_true.png");
                harness.check(dlg, CF_PSEUDOFIELD);
              });
              harness.whenIdle([] { return TopDialogIs("Clearfield Equalization"); }, [&] {
                HWND dlg = TopDialog();
                pseudoState = !IsWindowVisible(GetDlgItem(dlg, CF_FIELDLIST)) && Shown(dlg, CF_XEDIT) &&
                              Shown(dlg, CF_YEDIT) && ItemText(dlg, CF_XEDIT) == "5";
                Artefact(harness.windowImage(dlg), "clearfield_pseudo.png");
                // One below the lower limit of 2, while Y keeps its default, so the warning can be
                // about X alone.
                SetDlgItemText(dlg, CF_XEDIT, "1");
                harness.pressButton(dlg, IDOK);
              });
              harness.whenIdle([] { return TopDialogIs("Clearfield Equalization"); }, [&] {
                HWND dlg = TopDialog();
                // 8 is the upper limit and must be accepted, 9 is one too many, so this time the
                // warning has to name Y.
                SetDlgItemText(dlg, CF_XEDIT, "8");
                SetDlgItemText(dlg, CF_YEDIT, "9");
                harness.pressButton(dlg, IDOK);
              });
              harness.whenIdle([] { return TopDialogIs("Clearfield Equalization"); },
                               [&] {
                                 // Counted while the dialog is still open, so boxes that appear
                                 // later, as the program ends, aren't included.
                                 second = boxes.size();
                                 harness.pressButton(TopDialog(), IDCANCEL);
                               });
              // This opening goes through the frame's command, so the way from the command to the
              // dialog is tested too.
              SendMessage(hWndFrame, WM_COMMAND, 3004, 0);
              answers = {IDNO, IDNO};
            }),
            0);
  EXPECT_EQ(empty, 0);
  ASSERT_GE(first, 1u);
  EXPECT_EQ(boxes[first - 1].text,
            "In order to perform image math, you must have at least one 8-bit monochrome image opened.");
  EXPECT_NE(image, field) << "the second title is preselected for the image";
  EXPECT_TRUE(trueState);
  EXPECT_TRUE(pseudoState);
  // Must hold before the two warnings are read by index.
  ASSERT_EQ(second, first + 2) << "one warning for each bad edit";
  EXPECT_EQ(boxes[first].text, "The value you have entered for the number of X divisions is invalid.  Please enter a valid integer between 2 and 8 (inclusive).");
  EXPECT_EQ(boxes[first + 1].text, "The value you have entered for the number of Y divisions is invalid.  Please enter a valid integer between 2 and 8 (inclusive).");
  EXPECT_EQ(boxes[first].caption, "Tellurix / Image");
}

TEST_F(ClearFieldTest, TheCorrectionAsksFirstForAModifiedImageAndReplacesItsWindow) {
  bool stillOpen = false, keptAfterNo = false;
  int corner = -1, centre = -1, dialogResult = -1;
  std::string title;
  size_t asked = 0;
  ASSERT_EQ(Run("", [&] {
              HWND field = HWND();
              HWND cells = OpenVignettedPair(&field);
              // Marked as changed, so that OK has to ask before it replaces the image.
              SetImageWindowInfo(cells, 1, IWI_MODIFIED);
              const std::string cellsTitle = Title(cells), fieldTitle = Title(field);
              // Captured by value, so the copies of this function inside the queued steps carry
              // their own titles.
              const auto choose = [=](HWND dlg) {
                // Starting at -1 makes the search cover the whole list from its first entry. The
                // match is by the beginning of the text.
                SendDlgItemMessage(dlg, CF_IMAGELIST, CB_SELECTSTRING, WPARAM(-1), LPARAM(cellsTitle.c_str()));
                SendDlgItemMessage(dlg, CF_FIELDLIST, CB_SELECTSTRING, WPARAM(-1), LPARAM(fieldTitle.c_str()));
              };
              harness.whenIdle([] { return TopDialogIs("Clearfield Equalization"); }, [&, choose] {
                harness.check(TopDialog(), CF_TRUEFIELD);
                choose(TopDialog());
                // Holds the number of boxes so far; the next step turns it into a difference, so 3
                // before and 4 after give 1.
                asked = boxes.size();
                answers = {IDNO};
                harness.pressButton(TopDialog(), IDOK);
              });
              harness.whenIdle([] { return TopDialogIs("Clearfield Equalization"); }, [&, choose, cells] {
                stillOpen = true;
                // The image was stored truncated to whole greys, so the expected value is cut the
                // same way: 90 times 0.564 is kept as 50.
                keptAfterNo = IsWindow(cells) && Stored(cells, 0, 0) == int(Cells(0, 0) * Vignette(0, 0));
                asked = boxes.size() - asked;
                answers = {IDYES};
                // The lists aren't set again, so this also relies on the dialog keeping its
                // selections after the No.
                harness.pressButton(TopDialog(), IDOK);
              });
              dialogResult = RunModalDialog(hInst, "CLEARFIELD", hWndFrame, CLEARFIELDDLG, LPARAM(WORD(hWndMDIClient)));
              // Looked up by title, because the correction replaces the window and the old handle
              // no longer stands for the image.
              HWND corrected = FindImageWindowByTitle(hWndMDIClient, cellsTitle.c_str());
              ASSERT_TRUE(corrected);
              title = Title(corrected);
              // Uncorrected, these two pixels are 50 and 92. Their cells are 90 and 93, so an even
              // result leaves them within the 3 levels allowed.
              corner = Stored(corrected, 0, 0);
              centre = Stored(corrected, 33, 33);
              // The stored picture was made at this size, and the paints have to be finished
              // before the two are compared.
              MoveWindow(corrected, 10, 10, 120, 120, TRUE);
              harness.runUntilIdle();
              Matches(harness.windowImage(corrected), "clearfield_result.png");
              answers = {IDNO, IDNO, IDNO};
            }),
            0);
  EXPECT_EQ(asked, 1u) << "22686 asked once";
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(keptAfterNo);
  EXPECT_EQ(dialogResult, 1);
  // The corner and the centre lie in cells of the same kind: the vignetting
  // is gone within a grey level or two.
  EXPECT_NEAR(corner, centre, 3) << "corner " << corner << " centre " << centre;
}

TEST_F(ClearFieldTest, ACancelInEitherPassKeepsTheImageAndTheDialog) {
  // The correction shows these texts one after the other, so the cancel is tried once in each of
  // its two passes.
  for (const char* stage : {"Dividing the images.", "Remapping the image."}) {
    bool pressed = false, stillOpen = false, kept = false;
    std::string message;
    ASSERT_EQ(Run("", [&] {
                // Made inside the run, since it needs the program's instance and MDI client, and
                // gone at the end of this function, while those windows still exist.
                CancelWatcher watcher;
                HWND field = HWND();
                HWND cells = OpenVignettedPair(&field);
                const std::string cellsTitle = Title(cells), fieldTitle = Title(field);
                harness.whenIdle([] { return TopDialogIs("Clearfield Equalization"); }, [&] {
                  HWND dlg = TopDialog();
                  harness.check(dlg, CF_TRUEFIELD);
                  SendDlgItemMessage(dlg, CF_IMAGELIST, CB_SELECTSTRING, WPARAM(-1), LPARAM(cellsTitle.c_str()));
                  SendDlgItemMessage(dlg, CF_FIELDLIST, CB_SELECTSTRING, WPARAM(-1), LPARAM(fieldTitle.c_str()));
                  // Armed with the dialog as owner, because the progress box disables the dialog
                  // as it opens. It has to happen before OK, which starts the work.
                  watcher.Arm(stage, dlg);
                  harness.pressButton(dlg, IDOK);
                });
                harness.whenIdle([] { return TopDialogIs("Clearfield Equalization"); }, [&] {
                  pressed = CancelWatcher::pressed();
                  stillOpen = true;
                  // An untouched pixel away from the corner: the cell value 105 times about 0.691
                  // is stored as 72.
                  kept = IsWindow(cells) && Stored(cells, 5, 5) == int(Cells(5, 5) * Vignette(5, 5));
                  // The cancel notice is the latest box at this point, before the dialog is
                  // closed.
                  if (!boxes.empty()) message = boxes.back().caption + ": " + boxes.back().text;
                  harness.pressButton(TopDialog(), IDCANCEL);
                });
                RunModalDialog(hInst, "CLEARFIELD", hWndFrame, CLEARFIELDDLG, LPARAM(WORD(hWndMDIClient)));
                answers = {IDNO, IDNO};
              }),
              0);
    EXPECT_TRUE(pressed) << stage;
    EXPECT_TRUE(stillOpen) << stage;
    EXPECT_TRUE(kept) << stage;
    EXPECT_EQ(message, "Operation Cancelled: Operation canceled at your request") << stage;
  }
}

TEST_F(ClearFieldTest, ThePseudoClearFieldStaysOpenAndItsCancelKeepsTheDuplicate) {
  int windowsAfter = 0, windowsCancelled = 0, duplicatePixel = -1, fieldCorner = -1;
  bool cancelled = false;
  ASSERT_EQ(Run("", [&] {
              const auto count = [] {
                int n = 0;
                for (HWND w = GetWindow(hWndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
                  n += IsImageWindow(w) ? 1 : 0;
                return n;
              };
              CancelWatcher watcher;
              // Greys run from 20 to 119 along diagonals, so a pixel's expected value follows from
              // its place alone.
              HWND cells = OpenGrey(100, 100, [](LONG x, LONG y) { return 20 + (x + y) % 100; }, "C:\\IMAGES\\P.TIF");
              harness.whenIdle([] { return TopDialogIs("Clearfield Equalization"); }, [&] {
                HWND dlg = TopDialog();
                harness.check(dlg, CF_PSEUDOFIELD);
                // No owner is given: the box belongs to the duplicate, which doesn't exist until
                // OK has been handled.
                watcher.Arm("Applying pseudoclearfield...");
                harness.pressButton(dlg, IDOK);
              });
              harness.whenIdle([] { return TopDialogIs("Clearfield Equalization"); }, [&] {
                cancelled = CancelWatcher::pressed();
                // Counted before the second try adds another window: the image and the duplicate
                // left by the cancel.
                windowsCancelled = count();
                // The duplicate is active and unchanged.
                duplicatePixel = Stored(ActiveImageWindow, 10, 30);
                // Two divisions each way split the 100 by 100 image into quadrants of 50 by 50, so
                // the expected field value can be worked out by hand.
                SetDlgItemText(TopDialog(), CF_XEDIT, "2");
                SetDlgItemText(TopDialog(), CF_YEDIT, "2");
                harness.pressButton(TopDialog(), IDOK);
              });
              ASSERT_EQ(RunModalDialog(hInst, "CLEARFIELD", hWndFrame, CLEARFIELDDLG, LPARAM(WORD(hWndMDIClient))), 1);
              (void)cells;
              // The second try makes a duplicate of its own, which brings the count to three.
              windowsAfter = count();
              // The last window but the corrected one is the pseudo clear field.
              for (HWND w = GetWindow(hWndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
                if (IsImageWindow(w) && Title(w).rfind("Image", 0) == 0 && Stored(w, 0, 0) != 20 + 0)
                  fieldCorner = Stored(w, 0, 0);
              answers = {IDNO, IDNO, IDNO, IDNO};
            }),
            0);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(windowsCancelled, 2) << "the duplicate stays after the cancel";
  // Stored column 10, row 30: the sum 40 on top of the base 20, as in the source image, so the
  // cancelled pass changed nothing there.
  EXPECT_EQ(duplicatePixel, 20 + 40);
  EXPECT_EQ(windowsAfter, 3) << "image, the cancelled duplicate, the pseudo clear field";
  // The bottom-left quadrant's brightest value: 20 + 98 at (49, 49).
  EXPECT_EQ(fieldCorner, 118);
}

}  // namespace
