// Opening, pasting and printing when memory runs out: each allocation fails
// in turn, and every failure is said once, leaves no block behind and no
// record locked.
#include "pexal_fixture.h"

#include <w16/testing/memory_faults.h>

#include <files.h>
#include <pictal.h>

#include <filesystem>

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

void CloseImageWindows() {
  while (HWND w = ActiveImageWindow) {
    SetImageWindowInfo(w, 0, IWI_MODIFIED);
    SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0);
    Pump();
    if (ActiveImageWindow == w) break;
  }
}

struct Outcome {
  int heap;
  unsigned n;
  BOOL ok;
  int leaked;
  WORD locks;
  std::vector<std::string> texts;
};

std::string Describe(const Outcome& o) {
  std::string s = "heap " + std::to_string(o.heap) + " allocation " + std::to_string(o.n) +
                  (o.ok ? " (done)" : " (refused)");
  for (const std::string& t : o.texts) s += "\n  " + t;
  return s;
}

class FilesFaultTest : public PexalTest {
 protected:
  // Runs `act` with the nth allocation of each heap failing, n from 1 until
  // two runs in a row see no failure; `act` answers whether it succeeded.
  // Only the runs that met a failure are kept.
  std::vector<Outcome> EachFailure(const std::function<BOOL()>& act, unsigned limit = 400) {
    std::vector<Outcome> out;
    for (FaultHeap heap : {FaultHeap::Global, FaultHeap::Local}) {
      for (unsigned n = 1, quiet = 0; quiet < 2 && n < limit; ++n) {
        const int before = LiveGlobalBlocks();
        const size_t shown = boxes.size();
        BOOL ok;
        unsigned failed;
        {
          MemoryFaults faults;
          faults.FailNth(n, heap);
          ok = act();
          failed = faults.failed();
        }
        Pump();
        quiet = failed ? 0 : quiet + 1;
        Outcome o{int(heap), n, ok, 0, 0, {}};
        if (HWND w = ActiveImageWindow) o.locks = RecordLocks(w);
        for (size_t i = shown; i < boxes.size(); ++i) o.texts.push_back(boxes[i].text);
        CloseImageWindows();
        o.leaked = LiveGlobalBlocks() - before;
        if (failed) out.push_back(o);
      }
    }
    return out;
  }
};

// A refused operation says why once; one that still succeeds may say what
// it had to leave out, once.
void ExpectOneMessageEach(const std::vector<Outcome>& outcomes) {
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE(Describe(o));
    EXPECT_LE(o.leaked, 0) << "blocks left behind";
    EXPECT_EQ(o.locks, 0);
    if (o.ok)
      EXPECT_LE(o.texts.size(), 1u);
    else
      EXPECT_EQ(o.texts.size(), 1u);
  }
}

void WriteBmp(const char* name) {
  HGLOBAL dib = NewTestDib(32, 16, 8, 16, [](int x, int y) { return (x + y) % 16; });
  ASSERT_EQ(SAVEBITMAPTOFILE(dib, name, "BMP", 0, 0), 0);
  GlobalFree(dib);
}

TEST_F(FilesFaultTest, OpeningAFileWithoutMemory) {
  std::vector<Outcome> outcomes;
  ASSERT_EQ(Run("", [&] {
              WriteBmp("C:\\FAULTS.BMP");
              // A first open loads what every open shares.
              ASSERT_TRUE(OpenImageFile("C:\\FAULTS.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              CloseImageWindows();
              outcomes = EachFailure(
                  [] { return OpenImageFile("C:\\FAULTS.BMP", FALSE, TRUE, nullptr, 1.0, 0); });
            }),
            0);
  ASSERT_FALSE(outcomes.empty());
  ExpectOneMessageEach(outcomes);
  EXPECT_TRUE(std::any_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return !o.ok; }));
}

TEST_F(FilesFaultTest, PastingAPictureWithoutMemory) {
  std::vector<Outcome> outcomes;
  bool stillOnClipboard = true;
  ASSERT_EQ(Run("", [&] {
              OpenClipboard(hWndFrame);
              EmptyClipboard();
              SetClipboardData(CF_DIB, NewTestDib(16, 8, 8, 16));
              CloseClipboard();
              ASSERT_EQ(PasteImage(hWndFrame), 1);
              CloseImageWindows();
              outcomes = EachFailure([] { return PasteImage(hWndFrame) == 1; });
              stillOnClipboard = IsClipboardFormatAvailable(CF_DIB) != FALSE;
            }),
            0);
  ASSERT_FALSE(outcomes.empty());
  ExpectOneMessageEach(outcomes);
  ASSERT_EQ(outcomes.front().texts.size(), 1u);
  EXPECT_EQ(outcomes.front().texts[0].rfind("There is insufficient memory for this operation.", 0), 0u)
      << "the copy of the clipboard's block";
  EXPECT_TRUE(stillOnClipboard);
}

TEST_F(FilesFaultTest, PrintingWithoutMemory) {
  UsePdfPrinter();
  struct Seen {
    unsigned n;
    int leaked;
    WORD locks;
    bool dialog;
    std::vector<std::string> texts;
  };
  std::vector<Seen> seen;
  // What the step that answers the print dialog sees of the run in hand. A
  // run whose failure keeps the dialog from coming leaves the step waiting
  // for the next run's dialog.
  struct Probe {
    MemoryFaults* faults = nullptr;
    bool dialog = false, waiting = false;
    unsigned failed = 0;
  } probe;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(NewTestDib(32, 16, 8, 16), "C:\\A.BMP");
              ASSERT_TRUE(w);
              auto printUp = [] {
                HWND a = GetActiveWindow();
                return a && GetDlgItem(a, 101) && GetDlgItem(a, 104) && IsWindowVisible(a);
              };
              for (unsigned n = 1, quiet = 0; quiet < 2 && n < 200; ++n) {
                const int before = LiveGlobalBlocks();
                const size_t shown = boxes.size();
                {
                  MemoryFaults faults;
                  probe.faults = &faults;
                  probe.dialog = false;
                  probe.failed = 0;
                  faults.FailNth(n, FaultHeap::Global);
                  // Once the printing library's dialog is up, the program's
                  // part is done: the rest is let through and cancelled.
                  if (!probe.waiting) {
                    probe.waiting = true;
                    harness.whenIdle(printUp, [&] {
                      probe.waiting = false;
                      if (probe.faults) {
                        probe.failed = probe.faults->failed();
                        probe.faults->Clear();
                      }
                      probe.dialog = true;
                      harness.pressButton(GetActiveWindow(), IDCANCEL);
                    });
                  }
                  SendMessage(hWndFrame, WM_COMMAND, 1006, 0);
                  if (!probe.dialog) probe.failed = faults.failed();
                  probe.faults = nullptr;
                }
                Pump();
                quiet = probe.failed ? 0 : quiet + 1;
                if (!probe.failed) continue;
                Seen s{n, LiveGlobalBlocks() - before, RecordLocks(w), probe.dialog, {}};
                for (size_t i = shown; i < boxes.size(); ++i) s.texts.push_back(boxes[i].text);
                seen.push_back(s);
              }
            }),
            0);
  const std::string kNoMemory = "There is insufficient memory for this operation.";
  auto program = [&](const Seen& s) {
    return !s.texts.empty() && s.texts[0].rfind(kNoMemory, 0) == 0;
  };
  // The print list, then the image's RGB copy: the printing library still
  // offers what could be listed.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(program(seen[0]) && !seen[0].dialog) << "the print list";
  EXPECT_TRUE(program(seen[1]) && seen[1].dialog) << "the image's copy";
  for (const Seen& s : seen) {
    SCOPED_TRACE(testing::Message() << "allocation " << s.n << " "
                                    << ::testing::PrintToString(s.texts));
    EXPECT_LE(s.leaked, 0) << "blocks left behind";
    EXPECT_EQ(s.locks, 0);
    EXPECT_FALSE(s.texts.empty());
    // The library's own failures are its to report.
    if (program(s)) {
      EXPECT_EQ(s.texts.size(), 1u);
    }
  }
}

}  // namespace
