// Image windows when memory or device contexts run out: creation, replacing
// an image and painting fail with one message, leave nothing locked or
// leaked, and keep the image the user had.
#include "pexal_fixture.h"

#include <w16/testing/memory_faults.h>

#include <status.h>

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

// Makes allocations or device-context requests fail at chosen points and checks what image windows
// do next. Each test drives the program inside Run, storing plain results in locals captured by
// reference, and judges them after Run has returned. Around each provoked failure the order is
// fixed: note the block and message counts, arm the fault, act, pump the messages, then compare. A
// refused DIB still belongs to the test, which frees it; one that was accepted goes with its
// window.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

const char kCantAllocate[] = "Can't allocate memory";
const char kNoMemory[] = "There is insufficient memory for this operation.";
const char kNoResources[] = "There is insufficient memory or resources";

// Gives a null handle when creation is refused, whatever was written to w by then.
HWND Open(HGLOBAL dib) {
  HWND w = HWND();
  return CreateImageWindowFromDib(dib, 0, 1.0, nullptr, "C:\\IMAGES\\cells.tif", &w) ? w : HWND();
}

void Close(HWND w) { SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0); }

class ImageFaultTest : public PexalTest {};

// Each allocation of a creation fails in turn, on each heap, until a
// creation sees no failure: the record, the display copy and the palette.
TEST_F(ImageFaultTest, EachFailedAllocationOfACreationGivesOneMessageAndLeavesNothing) {
  struct Outcome {
    int heap;
    unsigned n;
    BOOL ok;
    int count, leaked;
    std::vector<std::string> texts;
    std::string status;
  };
  // Holds only attempts in which an allocation really failed, Global heap first and then Local,
  // each by rising n; the checks on firstTexts depend on that order.
  std::vector<Outcome> failures;
  ASSERT_EQ(Run("", [&] {
              // A first window loads the strings creation shows, so that the
              // allocations counted are creation's own.
              Close(Open(NewTestDib(16, 8, 8, 16)));
              for (FaultHeap heap : {FaultHeap::Global, FaultHeap::Local}) {
                // Raising n moves the failure one allocation further on. When n exceeds the number
                // made, nothing fails and quiet grows; two such attempts in a row end the loop. If
                // the last allocation is the 5th, n = 6 and 7 are quiet. The limit of 40 stops a
                // loop that never goes quiet.
                for (unsigned n = 1, quiet = 0; quiet < 2 && n < 40; ++n) {
                  HGLOBAL dib = NewTestDib(16, 8, 8, 16);
                  // Taken after the DIB is made, so it counts that block. Once the DIB is gone,
                  // freed here or with its window, the level should be before - 1: with 10 counted
                  // here, 9 must remain.
                  const int before = LiveGlobalBlocks();
                  const size_t shown = boxes.size();
                  HWND w = HWND();
                  BOOL ok;
                  unsigned failed;
                  {
                    // The inner scope confines the fault to the creation call, and failed() has to
                    // be read before faults is destroyed.
                    MemoryFaults faults;
                    faults.FailNth(n, heap);
                    ok = CreateImageWindowFromDib(dib, 0, 1.0, nullptr, "C:\\A.TIF", &w);
                    failed = faults.failed();
                  }
                  Pump();
                  quiet = failed ? 0 : quiet + 1;
                  if (failed) {
                    // Window count and status text are copied before the cleanup below, so they
                    // show what the failure itself left.
                    Outcome o{int(heap), n, ok, ImageWindowCount, 0, {}, szStatusText};
                    for (size_t i = shown; i < boxes.size(); ++i) o.texts.push_back(boxes[i].text);
                    if (ok) Close(w);
                    else GlobalFree(dib);
                    o.leaked = LiveGlobalBlocks() - (before - 1);
                    failures.push_back(o);
                  } else {
                    Close(w);
                  }
                }
              }
            }),
            0);
  int refused = 0;
  std::vector<std::string> firstTexts;
  for (const Outcome& o : failures) {
    SCOPED_TRACE(testing::Message() << "heap " << o.heap << " allocation " << o.n);
    EXPECT_EQ(o.leaked, 0) << "blocks left behind";
    // A creation may succeed although an allocation failed; such an attempt is held only to the
    // leak check above.
    if (o.ok) continue;
    ++refused;
    EXPECT_EQ(o.count, 0);
    ASSERT_EQ(o.texts.size(), 1u) << "one message for one failure";
    firstTexts.push_back(o.texts[0]);
    if (StartsWith(o.texts[0], kCantAllocate))
      EXPECT_EQ(o.status, "") << "no window was started";
    else
      EXPECT_EQ(o.status, "Image build failed.") << "the window's failed build says so";
  }
  // The record (16250), the display copy and the palette (16290).
  ASSERT_EQ(refused, 3);
  EXPECT_TRUE(StartsWith(firstTexts[0], kCantAllocate));
  EXPECT_TRUE(StartsWith(firstTexts[1], kNoMemory));
  EXPECT_TRUE(StartsWith(firstTexts[2], kNoMemory));
}

TEST_F(ImageFaultTest, AFailedReplacementKeepsTheWindowsImageAndLeavesTheDibToTheCaller) {
  struct Outcome {
    unsigned n;
    BOOL ok;
    bool sameImage;
    int leaked, locks;
    size_t shown;
  };
  std::vector<Outcome> outcomes;
  WORD replaceResult = 0;
  bool oldKept = false;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(16, 8, 8, 16));
              // Inside the lambda a failed ASSERT leaves only the lambda; outcomes then stays
              // empty and the size check after Run fails too.
              ASSERT_TRUE(w);
              SetImageWindowInfo(w, 1, IWI_MODIFIED);
              for (unsigned n = 1, quiet = 0; quiet < 2 && n < 20; ++n) {
                const DWORD hbi = GetImageWindowInfo(w, IWI_HBI);
                HGLOBAL dib = NewTestDib(8, 4, 8, 16);
                // Counts the window's present image as well as the new DIB, so a refused
                // replacement must end exactly one block lower, after the DIB is freed.
                const int before = LiveGlobalBlocks();
                const size_t shown = boxes.size();
                BOOL ok;
                unsigned failed;
                {
                  MemoryFaults faults;
                  faults.FailNth(n, FaultHeap::Both);
                  ok = ReplaceActiveImageDib(dib);
                  failed = faults.failed();
                }
                Pump();
                quiet = failed ? 0 : quiet + 1;
                if (!failed) break;
                // The old image is 16 wide and the new one 8, so the width tells them apart as
                // well as the handle.
                const bool same = GetImageWindowInfo(w, IWI_HBI) == hbi &&
                                  GetImageWindowInfo(w, IWI_WIDTH) == 16;
                if (!ok) GlobalFree(dib);
                outcomes.push_back({n, ok, same, LiveGlobalBlocks() - (before - 1),
                                    RecordLocks(w), boxes.size() - shown});
                // A replacement that succeeded despite the failure has changed the image, so a
                // further round could no longer compare against the width of 16.
                if (ok) break;
              }
              // A new window that cannot be made leaves the old one as it was.
              HWND active = ActiveImageWindow;
              // Sets the flag to a known 1, so that oldKept can tell whether the refused
              // replacement disturbed it.
              SetImageWindowInfo(active, 1, IWI_MODIFIED);
              HGLOBAL dib = NewTestDib(8, 8, 8, 16);
              {
                MemoryFaults faults;
                faults.FailNth(1, FaultHeap::Global);
                replaceResult = ReplaceImageWindow(active, dib);
              }
              Pump();
              oldKept = IsWindow(active) && ImageWindowCount == 1 &&
                        GetImageWindowInfo(active, IWI_MODIFIED) == 1;
              GlobalFree(dib);
              SetImageWindowInfo(active, 0, IWI_MODIFIED);
            }),
            0);
  // Keeps the loop below from passing merely because nothing was recorded.
  ASSERT_GE(outcomes.size(), 2u) << "the record and the display copy";
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE(o.n);
    EXPECT_EQ(o.locks, 0);
    if (o.ok) continue;
    EXPECT_TRUE(o.sameImage) << "the window keeps the image it showed";
    EXPECT_EQ(o.leaked, 0);
    EXPECT_EQ(o.shown, 1u);
  }
  EXPECT_EQ(replaceResult, 22710);
  EXPECT_TRUE(oldKept);
}

TEST_F(ImageFaultTest, PaintingWithoutADeviceContextReportsOnceAndUnlocks) {
  struct Case {
    const char* what;
    std::function<void(HWND)> act;
    const char* text;  // the one message expected, or null for none
  };
  std::vector<std::pair<size_t, std::string>> seen;
  std::vector<int> locks;
  std::vector<Case> cases;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(64, 48, 8, 16));
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              p->zoom = 2.0;
              UnlockImageRecord(w);
              // Paints whatever is still pending from opening, so that it does not run among the
              // cases and meet a failure meant for them.
              UpdateWindow(w);
              cases = {
                  {"paint", [](HWND w) { InvalidateRect(w, nullptr, TRUE); UpdateWindow(w); },
                   nullptr},
                  {"tracking box", [](HWND w) { POINT pt{9, 9}; TrackPixelBox(w, &pt); },
                   kNoResources},
                  {"foreground palette", [](HWND w) { SendMessage(w, 1034, 0, 0); }, kNoResources},
                  {"background palette",
                   [](HWND w) { SendMessage(w, WM_PALETTECHANGED, WPARAM(WORD(hWndFrame)), 0); },
                   kNoResources},
              };
              for (const Case& c : cases) {
                const size_t shown = boxes.size();
                // Armed afresh for each case, immediately before the action, so that the failure
                // falls on that action's request.
                harness.failNextGetDC();
                c.act(w);
                Pump();
                // The size test also protects back(), which must not be called on an empty vector.
                seen.push_back({boxes.size() - shown, boxes.size() > shown ? boxes.back().text : ""});
                locks.push_back(RecordLocks(w));
              }
              // The box drawn above cannot be erased without a DC.
              POINT pt{9, 9};
              TrackPixelBox(w, &pt);
              // Counted after the box is drawn, so only a message from the erasing call is
              // included.
              const size_t shown = boxes.size();
              harness.failNextGetDC();
              TrackPixelBox(w, nullptr);
              seen.push_back({boxes.size() - shown, boxes.size() > shown ? boxes.back().text : ""});
            }),
            0);
  // Four cases and the final erase give five entries. The erase adds none to locks, so the loop
  // stops at cases.size().
  ASSERT_EQ(seen.size(), cases.size() + 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(locks[i], 0);
    EXPECT_EQ(seen[i].first, cases[i].text ? 1u : 0u);
    if (cases[i].text) {
      EXPECT_TRUE(StartsWith(seen[i].second, cases[i].text)) << seen[i].second;
    }
  }
  EXPECT_EQ(seen.back().first, 1u);
  EXPECT_NE(seen.back().second.find("Unable to get device context (hDC)"), std::string::npos)
      << seen.back().second;
}

}  // namespace
