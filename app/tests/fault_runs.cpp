/*
 * Repeats an operation with a different global allocation failing in each run and records what the
 * run left behind. `FailEachAllocation` opens an image, lets the operation meet the failure,
 * compares the window's bytes with those taken before, then closes the image windows and counts
 * blocks. `ExpectClean` works on the collected outcomes alone, so the program need not be running
 * by then.
 */
#include "fault_runs.h"

#include <w16/testing/memory_faults.h>

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

std::vector<BYTE> Bytes(HGLOBAL h) {
  std::vector<BYTE> bytes;
  if (const BYTE* p = static_cast<const BYTE*>(GlobalLock(h))) {
    bytes.assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
  }
  return bytes;
}

}  // namespace

std::vector<FaultOutcome> FaultRunTest::FailEachAllocation(const std::function<HWND()>& open,
                                                           const std::function<Ended(HWND)>& act) {
  std::vector<FaultOutcome> outcomes;
  AnswerBoxes(80);
  CloseAll();
  act(open());
  Pump();
  CloseAll();
  for (unsigned n = 1; n < 60; ++n) {
    // Counted before `open`, so the image's own blocks must be gone too for `leaked` to be 0.
    const int blocks = LiveGlobalBlocks();
    HWND w = open();
    const auto state = StateOf(w);
    const short windows = ImageWindowCount;
    const size_t shown = boxes.size();
    FaultOutcome o;
    unsigned failed;
    {
      MemoryFaults faults;
      faults.FailNth(n, FaultHeap::Global);
      o.ended = act(w);
      failed = faults.failed();
    }
    Pump();
    // No failure means the operation never reached an nth global allocation, so the run is dropped
    // and the search ends.
    if (!failed) {
      CloseAll();
      break;
    }
    o.n = n;
    o.shown = boxes.size() - shown;
    for (size_t i = shown; i < boxes.size(); ++i) o.seen += " | " + boxes[i].text;
    // Compared before `CloseAll`, which would destroy the window and empty the clipboard read
    // below.
    o.unchanged = IsWindow(w) && ImageWindowCount == windows && StateOf(w) == state;
    o.locks = HeldGlobalLocks();
    OpenClipboard(hWndFrame);
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) o.clipboard.push_back(f);
    CloseClipboard();
    CloseAll();
    o.leaked = LiveGlobalBlocks() - blocks;
    outcomes.push_back(o);
  }
  return outcomes;
}


std::vector<BYTE> FaultRunTest::StateOf(HWND w) {
  std::vector<BYTE> all;
  if (!IsWindow(w)) return all;
  for (DWORD what : {DWORD(IWI_HDIB), DWORD(IWI_HBI)}) {
    const auto bytes = Bytes(HGLOBAL(WORD(GetImageWindowInfo(w, what))));
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  // Zero-filled to a fixed 1024 bytes, so a palette with fewer than 256 entries still compares
  // byte for byte.
  PALETTEENTRY e[256] = {};
  GetPaletteEntries(HPALETTE(WORD(GetImageWindowInfo(w, IWI_HPAL))), 0, 256, e);
  const BYTE* p = reinterpret_cast<const BYTE*>(e);
  all.insert(all.end(), p, p + sizeof e);
  return all;
}


void FaultRunTest::CloseAll() {
  for (HWND c = GetWindow(hWndMDIClient, GW_CHILD); c;) {
    // Taken first, because `c` has no next sibling once it is destroyed.
    HWND next = GetWindow(c, GW_HWNDNEXT);
    if (IsImageWindow(c)) {
      SetImageWindowInfo(c, 0, IWI_MODIFIED);
      SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(c)), 0);
    }
    c = next;
  }
  Pump();
  OpenClipboard(hWndFrame);
  EmptyClipboard();
  CloseClipboard();
}


void FaultRunTest::ExpectClean(const std::vector<FaultOutcome>& outcomes) {
  // With no outcomes the loop below would check nothing and pass.
  EXPECT_FALSE(outcomes.empty()) << "no allocation was failed";
  int refused = 0;
  for (const FaultOutcome& o : outcomes) {
    SCOPED_TRACE(testing::Message() << "allocation " << o.n << o.seen);
    EXPECT_NE(o.ended, Ended::Partly);
    EXPECT_LE(o.shown, 1u);
    if (o.ended == Ended::Refused) {
      ++refused;
      EXPECT_GE(o.shown, 1u) << "a refusal says why";
      EXPECT_TRUE(o.unchanged);
    }
    EXPECT_EQ(o.locks, 0);
    EXPECT_EQ(o.leaked, 0);
    EXPECT_TRUE(o.clipboard.empty() ||
                o.clipboard == (std::vector<UINT>{CF_BITMAP, CF_DIB, CF_PALETTE}));
  }
  EXPECT_GE(refused, 1);
}
