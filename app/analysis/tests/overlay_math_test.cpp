// Overlay arithmetic: packed rows against the byte-row rule, then the
// operations on real image windows with their checks, cancel and restore.
#include "fast_slots.h"
#include "pexal_fixture.h"

#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <pixor.h>

#include "image_windows.h"
#include "overlay.h"
#include "overlay_math.h"
#include "overlay_test_support.h"
#include "plane_rows.h"

#include <array>
#include <cstring>
#include <random>
#include <memory>
#include <vector>

namespace {

using overlay::RowOp;

// A plane of the width and height with random bits, junk past the width
// and in the padding included.
HGLOBAL RandomPlane(LONG width, LONG height, std::mt19937& rng) {
  // The row size follows the DIB rule of whole 32-bit words: width 33 gives (33 + 31) / 32 * 4 = 8
  // bytes. Pixel data starts at byte 48, after a 40-byte header and two 4-byte palette entries, so
  // the random fill leaves header and palette intact.
  HGLOBAL h = NEWDIB(BI_RGB, width, height, 1, HGLOBAL());
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  const size_t bytes = size_t((width + 31) / 32 * 4) * size_t(height);
  for (size_t i = 0; i < bytes; ++i) p[48 + i] = BYTE(rng());
  GlobalUnlock(h);
  return h;
}

// Copies the whole global block, header and padding too, so a comparison also sees changes outside
// the visible pixels. The copy stays valid after the handle is unlocked, altered or freed.
std::vector<BYTE> Bytes(HGLOBAL h) {
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  std::vector<BYTE> v(p, p + GlobalSize(h));
  GlobalUnlock(h);
  return v;
}

// The rule as the row-stream algorithm states it: byte rows through the
// fast overlay rows.
void ByteRule(RowOp op, HGLOBAL a, HGLOBAL b, HGLOBAL out, LONG width, LONG height) {
  // The three slots stay open together for the whole plane, and err is shared by all the calls.
  // The closes at the end hand back each slot, since the caller repeats this for every operation
  // and width.
  short err = 0;
  char r[] = "r", w[] = "w";
  short sa = OPENFASTOVERLAY(a, r, &err), sb = OPENFASTOVERLAY(b, r, &err),
        so = OPENFASTOVERLAY(out, w, &err);
  const size_t n = static_cast<size_t>(width);
  std::vector<BYTE> ra(n), rb(n), ro(n);
  for (LONG i = 0; i < height; ++i) {
    GETOVERLAYROW(sa, i, ra.data(), &err);
    GETOVERLAYROW(sb, i, rb.data(), &err);
    for (LONG j = 0; j < width; ++j) {
      // Not, And and Or work on truth values and store 0 or 1. Copy and Xor pass the fetched bytes
      // on as they are, so for them the result also depends on which non-zero value a set pixel
      // has.
      const bool x = ra[size_t(j)] != 0, y = rb[size_t(j)] != 0;
      switch (op) {
        case RowOp::Copy: ro[size_t(j)] = ra[size_t(j)]; break;
        case RowOp::Not: ro[size_t(j)] = !x; break;
        case RowOp::And: ro[size_t(j)] = x && y; break;
        case RowOp::Or: ro[size_t(j)] = x || y; break;
        case RowOp::Xor: ro[size_t(j)] = BYTE(ra[size_t(j)] ^ rb[size_t(j)]); break;
      }
    }
    PUTOVERLAYROW(so, i, ro.data(), &err);
  }
  CLOSEFASTOVERLAY(so);
  CLOSEFASTOVERLAY(sb);
  CLOSEFASTOVERLAY(sa);
}

class OverlayMathRowsTest : public w16::testing::KernelTest {};

TEST_F(OverlayMathRowsTest, PackedRowsMatchTheByteRuleBlockForBlock) {
  // A fixed seed gives the same planes on every run, so a failing operation and width can be
  // reproduced.
  std::mt19937 rng(66);
  std::vector<LONG> widths;
  // Widths 1 to 70 cover each remainder within a byte and both sides of the 32- and 64-pixel row
  // boundaries. 127 to 130 do the same around 128, where the packed rows are longer.
  for (LONG w = 1; w <= 70; ++w) widths.push_back(w);
  for (LONG w : {127, 128, 129, 130}) widths.push_back(w);
  for (RowOp op : {RowOp::Copy, RowOp::Not, RowOp::And, RowOp::Or, RowOp::Xor}) {
    for (LONG width : widths) {
      const LONG height = 3;
      HGLOBAL a = RandomPlane(width, height, rng), b = RandomPlane(width, height, rng);
      HGLOBAL want = RandomPlane(width, height, rng);
      HGLOBAL got = GlobalAlloc(GMEM_MOVEABLE, GlobalSize(want));
      // Both destinations begin with the same random bytes. A bit past the width that one method
      // clears and the other keeps therefore shows as a difference, where zeroed planes would hide
      // it.
      const std::vector<BYTE> start = Bytes(want);
      std::memcpy(GlobalLock(got), start.data(), start.size());
      GlobalUnlock(got);
      ByteRule(op, a, b, want, width, height);
      {
        // CombineRow works on raw row pointers, so the three blocks stay locked over the loop and
        // are released before Bytes and GlobalFree use them. Source b is passed for Copy and Not
        // as well.
        auto* pa = static_cast<BYTE*>(GlobalLock(a)) + 48;
        auto* pb = static_cast<BYTE*>(GlobalLock(b)) + 48;
        auto* po = static_cast<BYTE*>(GlobalLock(got)) + 48;
        const size_t stride = size_t((width + 31) / 32 * 4);
        for (LONG i = 0; i < height; ++i)
          overlay::CombineRow(op, pa + i * stride, pb + i * stride, po + i * stride, width);
        GlobalUnlock(got);
        GlobalUnlock(b);
        GlobalUnlock(a);
      }
      // The vectors compare in length and in every byte, so the packed result has to agree on
      // header and padding as well as on pixels.
      EXPECT_EQ(Bytes(got), Bytes(want)) << "op " << int(op) << " width " << width;
      for (HGLOBAL h : {a, b, want, got}) GlobalFree(h);
    }
  }
}

// Gives a null window when creation fails. The pixel values run along diagonals from 0 to 15; the
// overlay tests count plane bits and don't depend on them.
HWND OpenImage(int width, int height) {
  HWND w = HWND();
  HGLOBAL dib = NewTestDib(width, height, 8, 16, [](int x, int y) { return (x + y) % 16; });
  if (!CreateImageWindowFromDib(dib, 0, 1.0, nullptr, "C:\\IMAGES\\math.tif", &w)) return HWND();
  return w;
}

// Planes 0 and 1 hold the patterns: plane 0 the left half, plane 1 the
// even rows.
void FillPatterns(HWND w, int width, int height) {
  // A failed ASSERT returns from this helper only, not from the test that called it. Both planes
  // have to exist before their handles are taken from the locked record below.
  ASSERT_EQ(CreateOverlayPlane(0), 0);
  ASSERT_EQ(CreateOverlayPlane(1), 0);
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      PUTDIBPIXEL(p->Ovl[0].plane, x, y, x < width / 2);
      PUTDIBPIXEL(p->Ovl[1].plane, x, y, y % 2 == 0);
    }
  UnlockImageRecord(w);
}

// Hands out the image's own handle, not a copy, and null when there is no such plane. Callers
// fetch it again after each operation, because an operation can create or remove the plane, and
// they don't free it.
HGLOBAL PlaneOf(HWND w, int n) {
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  HGLOBAL h = p->Ovl[n].plane;
  UnlockImageRecord(w);
  return h;
}

// After each case no fast overlay slot is left held.
class OverlayMathTest : public PexalTest {
 protected:
  void TearDown() override {
    // The count is an EXPECT so that the base class still cleans up after a mismatch, and it is
    // taken before that cleanup runs.
    EXPECT_EQ(FreeFastOverlaySlots(), FAST_OVERLAY_SLOTS) << "a fast overlay slot left open";
    PexalTest::TearDown();
  }
};

TEST_F(OverlayMathTest, OperationsCombineIntoExistingNewAndSourceDestinations) {
  constexpr int W = 61, H = 20;
  int andInPlace = -1, notCount = -1, newAnd = -1, copyCount = -1;
  // Results start at 1 and counts at -1, values no successful run leaves, so a step that was
  // skipped can't pass for a success.
  WORD results[4] = {1, 1, 1, 1};
  WORD newVisible = 0;
  std::vector<BYTE> notLastBytes;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage(W, H);
              FillPatterns(w, W, H);
              // AND of planes 1 and 2 into plane 1.
              OverlayMathSettings = {0, 1, 0, MATH_AND, MATH_FUNCTION};
              // Columns 0 to 29 meet the 10 even rows, which leaves 300 bits. Plane index 0 is
              // source and destination at once, so later steps see this result and no longer the
              // left half.
              results[0] = ApplyOverlayMath(hWndFrame);
              andInPlace = CountBits(PlaneOf(w, 0));
              // AND into a destination without a plane.
              OverlayMathSettings = {0, 1, 3, MATH_AND, MATH_FUNCTION};
              // Index 0 is already a subset of index 1, so this AND gives the same 300 bits, now
              // in a plane the operation had to create.
              results[1] = ApplyOverlayMath(hWndFrame);
              newAnd = CountBits(PlaneOf(w, 3));
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              newVisible = p->Ovl[3].visible;
              UnlockImageRecord(w);
              // NOT ignores source 2 even when it is absent.
              OverlayMathSettings = {1, 2, 2, MATH_NOT, MATH_FUNCTION};
              results[2] = ApplyOverlayMath(hWndFrame);
              notCount = CountBits(PlaneOf(w, 2));
              {
                auto* b = static_cast<BYTE*>(GlobalLock(PlaneOf(w, 2)));
                // A row of 61 pixels takes 8 bytes. Byte 7 holds pixels 56 to 60 in its high five
                // bits, leaving the low three as padding, which a plain inversion would turn to 1.
                for (int y = 0; y < H; ++y) notLastBytes.push_back(b[48 + y * 8 + 7]);
                GlobalUnlock(PlaneOf(w, 2));
              }
              OverlayMathSettings = {1, 0, 0, MATH_AND, MATH_COPY};
              // The function field still says AND, but the copy operation ignores it: index 0 goes
              // from 300 bits to the 61 * 10 = 610 of the even rows.
              results[3] = ApplyOverlayMath(hWndFrame);
              copyCount = CountBits(PlaneOf(w, 0));
              CloseImages();
            }),
            0);
  for (WORD r : results) EXPECT_EQ(r, 0);
  EXPECT_EQ(andInPlace, (W / 2) * (H / 2)) << "left half of the even rows";
  EXPECT_EQ(newAnd, (W / 2) * (H / 2));
  EXPECT_EQ(newVisible, 1) << "a created destination comes visible";
  EXPECT_EQ(notCount, W * (H / 2)) << "the odd rows";
  for (BYTE b : notLastBytes) EXPECT_EQ(b & 0x07, 0) << "bits past the width stay 0";
  EXPECT_EQ(copyCount, W * (H / 2));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(OverlayMathTest, MissingSourcesAreSaidAndClearAsksNothing) {
  WORD noSource = 1, noSource2 = 1, cleared = 1;
  // A non-null start value makes the later null check prove that the handle was really read after
  // Clear.
  HGLOBAL afterClear = HGLOBAL(1);
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage(16, 8);
              OverlayMathSettings = {2, 0, 1, MATH_OR, MATH_COPY};
              // Index 2 is the missing first source here. Once it has been created, the next call
              // gets past that check and stops at index 3, the missing second source, with a
              // different code.
              noSource = ApplyOverlayMath(hWndFrame);
              ASSERT_EQ(CreateOverlayPlane(2), 0);
              OverlayMathSettings = {2, 3, 1, MATH_XOR, MATH_FUNCTION};
              noSource2 = ApplyOverlayMath(hWndFrame);
              OverlayMathSettings = {0, 0, 2, MATH_AND, MATH_CLEAR};
              // Neither source at index 0 exists, yet Clear succeeds: it looks at the destination
              // alone and removes its plane.
              cleared = ApplyOverlayMath(hWndFrame);
              afterClear = PlaneOf(w, 2);
              CloseImages();
            }),
            0);
  EXPECT_EQ(noSource, 18060);
  EXPECT_EQ(noSource2, 18061);
  EXPECT_EQ(cleared, 0);
  EXPECT_FALSE(afterClear);
  ASSERT_EQ(boxes.size(), 2u) << "Clear shows no box";
  EXPECT_EQ(boxes[0].text, "One of more source overlays chosen for this operation does not exist.");
  EXPECT_EQ(boxes[1].text, "Src2 overlay does not exist.");
}

TEST_F(OverlayMathTest, ACancelOrAFailureLeavesTheDestinationAsItWas) {
  constexpr int W = 40, H = 60;
  WORD cancelOld = 1, cancelNew = 1, noBackup = 1, tooMany = 1;
  std::vector<BYTE> before, afterCancel, afterNoBackup;
  HGLOBAL newAfterCancel = HGLOBAL(1), newAfterTooMany = HGLOBAL(1);
  WORD modifiedAfterTooMany = 0;
  ASSERT_EQ(Run("", [&] {
              auto cancelling = std::make_unique<CancellingOwner>();
              // This window replaces the frame as owner for the first two operations, which both
              // end as cancelled. It is destroyed before the memory and slot cases, so that they
              // fail for their own reasons.
              HWND owner = cancelling->get();
              HWND w = OpenImage(W, H);
              FillPatterns(w, W, H);
              ASSERT_EQ(CreateOverlayPlane(2), 0);
              // The diagonal differs from the OR of the two patterns, so rows written before the
              // cancel and not restored would show in the byte comparison.
              ASSERT_EQ(DrawOverlayLine(2, 0, 0, 39, 59), 0);
              before = Bytes(PlaneOf(w, 2));
              OverlayMathSettings = {0, 1, 2, MATH_OR, MATH_FUNCTION};
              cancelOld = ApplyOverlayMath(owner);
              afterCancel = Bytes(PlaneOf(w, 2));
              OverlayMathSettings = {0, 1, 3, MATH_OR, MATH_FUNCTION};
              cancelNew = ApplyOverlayMath(owner);
              newAfterCancel = PlaneOf(w, 3);
              cancelling.reset();
              {
                // The backup is the first block Apply asks for.
                w16::testing::MemoryFaults faults;
                // The braces limit the fault to this one call; reading the plane back afterwards
                // runs with normal allocation.
                faults.FailNth(1, w16::testing::FaultHeap::Global);
                OverlayMathSettings = {0, 1, 2, MATH_XOR, MATH_FUNCTION};
                noBackup = ApplyOverlayMath(hWndFrame);
              }
              afterNoBackup = Bytes(PlaneOf(w, 2));
              // Every row-access slot but one held: the run cannot open its three.
              HGLOBAL held[4];
              short slots[4];
              for (int i = 0; i < 4; ++i) {
                held[i] = NEWDIB(BI_RGB, 4, 4, 1, HGLOBAL());
                char mode[] = "r";
                short err = 0;
                slots[i] = OPENFASTOVERLAY(held[i], mode, &err);
              }
              OverlayMathSettings = {0, 1, 3, MATH_AND, MATH_FUNCTION};
              tooMany = ApplyOverlayMath(hWndFrame);
              newAfterTooMany = PlaneOf(w, 3);
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              modifiedAfterTooMany = p->Ovl[3].modified;
              UnlockImageRecord(w);
              for (int i = 0; i < 4; ++i) {
                // Each slot is closed before its bitmap is freed, and all four have to be given
                // back or the check in TearDown fails.
                CLOSEFASTOVERLAY(slots[i]);
                GlobalFree(held[i]);
              }
              CloseImages();
            }),
            0);
  EXPECT_EQ(cancelOld, 16735);
  EXPECT_EQ(afterCancel, before) << "byte for byte as before Apply";
  EXPECT_EQ(cancelNew, 16735);
  EXPECT_FALSE(newAfterCancel) << "a plane made for the run goes again";
  EXPECT_EQ(noBackup, 16290);
  EXPECT_EQ(afterNoBackup, before) << "nothing runs without a backup";
  EXPECT_EQ(tooMany, 16100);
  EXPECT_FALSE(newAfterTooMany);
  EXPECT_EQ(modifiedAfterTooMany, 1) << "the mark of the operation stays";
  std::string seen;
  for (const ShownBox& b : boxes) seen += b.caption + ": " + b.text + "\n";
  // The boxes are checked by index in the order of the four failures, so the count must hold
  // first; the collected text tells which box was extra or absent.
  ASSERT_EQ(boxes.size(), 4u) << seen;
  EXPECT_EQ(boxes[0].caption, "Operation Cancelled");
  EXPECT_EQ(boxes[1].caption, "Operation Cancelled");
  EXPECT_EQ(boxes[2].text,
            "There is insufficient memory for this operation.  Please close one or more "
            "applications and try again.");
  EXPECT_EQ(boxes[3].text, "Internal Error: Too many images");
}

}  // namespace

namespace {

// With no active window the text stays empty and the answer is false, so this can be polled before
// the dialog opens and after it closes.
bool MathDialogUp() {
  HWND w = GetActiveWindow();
  char text[64] = "";
  if (w) GetWindowText(w, text, sizeof text);
  return std::string(text) == "Overlay Math";
}

TEST_F(OverlayMathTest, TheDialogChoosesAppliesAndGreysByOperation) {
  constexpr int W = 32, H = 16;
  struct Case {
    WORD operation, function;
    bool source1, source2, functions;
  };
  // NOT greys the second source only. Copy greys the functions as well, even with AND stored, and
  // Clear greys everything, so the operation outranks the function.
  const Case cases[] = {
      {MATH_FUNCTION, MATH_AND, true, true, true}, {MATH_FUNCTION, MATH_XOR, true, true, true},
      {MATH_FUNCTION, MATH_NOT, true, false, true}, {MATH_COPY, MATH_AND, true, false, false},
      {MATH_CLEAR, MATH_OR, false, false, false},
  };
  std::vector<std::array<bool, 3>> seen;
  std::string notText;
  int orBits = -1;
  std::vector<uint8_t> screen;
  MathSettings after{};
  w16::testing::DebugCapture log;
  bool helped = false;
  OverlayMathSettings = {0, 1, 2, MATH_AND, MATH_FUNCTION};
  // The three idle steps are set up before Run, because the menu choice further down returns only
  // when the dialog is done. Each waits for a state that the step before it brings about.
  harness.whenIdle(MathDialogUp, [&] {
    HWND dlg = GetActiveWindow();
    SendMessage(dlg, WM_COMMAND, 422, 0);
    for (const std::string& line : log.lines())
      if (line.find("data 57348") != std::string::npos) helped = true;
    char text[16] = "";
    GetWindowText(GetDlgItem(dlg, 421), text, sizeof text);
    notText = text;
    const MathSettings kept = OverlayMathSettings;
    for (const Case& c : cases) {
      OverlayMathSettings.operation = c.operation;
      OverlayMathSettings.function = c.function;
      UpdateMathControls(dlg);
      seen.push_back({IsWindowEnabled(GetDlgItem(dlg, 401)) != 0,
                      IsWindowEnabled(GetDlgItem(dlg, 405)) != 0,
                      IsWindowEnabled(GetDlgItem(dlg, 418)) != 0});
    }
    // The loop leaves its last case, Clear with OR, in the shared settings. They are put back, and
    // the controls refreshed, before the presses, which start from sources 0 and 1, destination 2
    // and AND.
    OverlayMathSettings = kept;
    UpdateMathControls(dlg);
    for (int id : {402, 407, 412, 419, 425, 999}) harness.pressButton(dlg, id);
  });
  harness.whenIdle([] { return MathDialogUp() && OverlayMathSettings.destination == 3; },
                   [&] { harness.pressButton(GetActiveWindow(), 426); });
  harness.whenIdle([] { return MathDialogUp() && OverlayMathSettings.operation == MATH_COPY; },
                   [&] {
                     // Untitled worksheets are numbered per process.
                     SetWindowText(hWndDW, "Data 1");
                     Pump();
                     // The picture is taken after the pending messages have been handled, so the
                     // new worksheet title is already painted.
                     screen = harness.screenshot();
                     harness.pressButton(GetActiveWindow(), IDCANCEL);
                   });
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage(W, H);
              ASSERT_EQ(CreateOverlayPlane(1), 0);
              ASSERT_EQ(CreateOverlayPlane(2), 0);
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              for (int x = 0; x < W; ++x) {
                // Index 1 gets row 0 and index 2 gets rows 0 and 1. OR gives 64 bits, while AND,
                // XOR or a copy of index 1 would each give 32, so the count shows which operation
                // ran.
                PUTDIBPIXEL(p->Ovl[1].plane, x, 0, 1);
                PUTDIBPIXEL(p->Ovl[2].plane, x, 0, 1);
                PUTDIBPIXEL(p->Ovl[2].plane, x, 1, 1);
              }
              UnlockImageRecord(w);
              EXPECT_TRUE(harness.chooseMenu(hWndFrame, {"Overlays", "Overlay Math..."}));
              orBits = CountBits(PlaneOf(w, 3));
              after = OverlayMathSettings;
              CloseImages();
            }),
            0);
  EXPECT_EQ(notText, "NOT") << "id 421 finds the radio, not the group box";
  EXPECT_TRUE(helped) << "Help asks for the dialog's topic";
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(seen[i][0], cases[i].source1) << i;
    EXPECT_EQ(seen[i][1], cases[i].source2) << i;
    EXPECT_EQ(seen[i][2], cases[i].functions) << i;
  }
  EXPECT_EQ(orBits, 2 * W) << "plane 2 OR plane 3 into plane 4";
  EXPECT_EQ(after.source1, 1);
  EXPECT_EQ(after.source2, 2);
  EXPECT_EQ(after.destination, 3);
  EXPECT_EQ(after.function, MATH_OR);
  EXPECT_EQ(after.operation, MATH_COPY) << "kept for the next opening";
  ASSERT_FALSE(screen.empty());
  std::string why;
  EXPECT_TRUE(w16::testing::Harness::matchesPng(
      screen, std::string(ANALYSIS_TEST_DATA) + "/overlay_math.png", &why))
      << why;
  // Where no help pages are installed, Help says so in a box of its own.
  std::erase_if(boxes, [](const ShownBox& b) { return b.caption == "Help"; });
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
