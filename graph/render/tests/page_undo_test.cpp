// Undo and redo of a page: the saved copy and its description, undoing
// twice to redo, the slot belonging to its page, and failures that leave
// the page as it was.
#include <w16/testing/memory_faults.h>

#include <qz_list.h>

#include <string>
#include <vector>

#include "page_fixture.h"

namespace {

class PageUndo : public PageWindowTest {
 protected:
  static DWORD Children(HGLOBAL page) {
    GPObjectLock rec(page);
    return rec ? ListLength(rec.as<GPPageRecord>()->hChildren) : 0;
  }
  static void AddLine(HGLOBAL page) {
    HGLOBAL line = GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0);
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(line)));
  }
  static std::string UndoText(HWND w, LRESULT* result = nullptr) {
    char text[100] = "?";
    LRESULT r = SendMessage(w, 0x141F, sizeof text, reinterpret_cast<LPARAM>(text));
    if (result) *result = r;
    return text;
  }
};

}  // namespace

TEST_F(PageUndo, UndoTwiceRedoesAndTheDescriptionKeeps47Characters) {
  HWND w = OpenPage();
  HGLOBAL page = PageOf(w);
  AddLine(page);
  AddLine(page);
  // Sixty characters and no terminator: only 47 are read.
  std::vector<char> description(60, 'x');
  description[0] = 'M';
  EXPECT_EQ(SendMessage(w, 0x141E, 0, reinterpret_cast<LPARAM>(description.data())), 0);
  const std::string kept = "Undo M" + std::string(46, 'x');
  LRESULT r = 0;
  EXPECT_EQ(UndoText(w, &r), kept);
  EXPECT_EQ(r, LRESULT(kept.size() + 1));
  char small[8];
  EXPECT_EQ(SendMessage(w, 0x141F, sizeof small, reinterpret_cast<LPARAM>(small)),
            LRESULT(kept.size() + 1));
  EXPECT_EQ(std::string(small), "Undo Mx") << "cut to the buffer";

  AddLine(page);
  ASSERT_EQ(Children(page), 3u);
  EXPECT_EQ(SendMessage(w, 0x1420, 0, 0), 0);
  EXPECT_EQ(Children(page), 2u) << "the page as it was saved";
  EXPECT_EQ(UndoText(w), "Redo M" + std::string(46, 'x'));
  EXPECT_EQ(SendMessage(w, 0x1420, 0, 0), 0);
  EXPECT_EQ(Children(page), 3u) << "redone";
  EXPECT_EQ(UndoText(w).substr(0, 5), "Undo ");
  {
    GPObjectLock rec(page);
    EXPECT_EQ(rec.as<GPPageRecord>()->hWindows[0], WORD(w)) << "still the window's page";
  }
  GPDiscardUndo();
  EXPECT_EQ(lorva::testing::UndoPage(), HGLOBAL()) << "the library's end empties the slot";
  EXPECT_EQ(LOWORD(SendMessage(w, 0x1420, 0, 0)), GPERR_BUSY);
}

// One slot for the library: it belongs to the page it was saved for, and
// goes with that page.
TEST_F(PageUndo, AnotherPagesCopyIsNeverUndoneHere) {
  HWND a = OpenPage("A"), b = OpenPage("B");
  AddLine(PageOf(a));
  SendMessage(a, 0x141E, 0, reinterpret_cast<LPARAM>("Typing"));
  AddLine(PageOf(b));
  EXPECT_EQ(LOWORD(SendMessage(b, 0x1420, 0, 0)), GPERR_BUSY);
  EXPECT_EQ(Children(PageOf(b)), 1u) << "B keeps its objects";
  LRESULT r = 0;
  EXPECT_EQ(UndoText(b, &r), "");
  EXPECT_EQ(r, 1);
  EXPECT_EQ(UndoText(a), "Undo Typing");
  ASSERT_TRUE(CLOSEPAGEWINDOW(a));
  harness.runUntilIdle();
  EXPECT_EQ(lorva::testing::UndoPage(), HGLOBAL()) << "emptied with its page";
  EXPECT_EQ(UndoText(b, &r), "Undo ");
}

TEST_F(PageUndo, FailuresLeaveThePageAsItWas) {
  HWND w = OpenPage();
  HGLOBAL page = PageOf(w);
  AddLine(page);
  SendMessage(w, 0x141E, 0, reinterpret_cast<LPARAM>("Lines"));
  AddLine(page);
  HGLOBAL saved = lorva::testing::UndoPage();
  ASSERT_TRUE(saved);
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(SendMessage(w, 0x1420, 0, 0), 0) << "no \"Redo\" copy: nothing done";
  }
  EXPECT_EQ(Children(page), 2u);
  EXPECT_EQ(lorva::testing::UndoPage(), saved);

  // A saved copy that cannot fill the page: the page gets back what it
  // held, the slot and its mode stay.
  WORD type;
  {
    GPObjectLock rec(saved);
    type = rec->type;
    rec->type = GPOT_LINE;
  }
  EXPECT_EQ(LOWORD(SendMessage(w, 0x1420, 0, 0)), GPERR_NOMEMORY);
  EXPECT_EQ(Children(page), 2u);
  EXPECT_EQ(lorva::testing::UndoPage(), saved);
  EXPECT_EQ(UndoText(w), "Undo Lines");
  {
    GPObjectLock rec(saved);
    rec->type = type;
  }
  EXPECT_EQ(SendMessage(w, 0x1420, 0, 0), 0);
  EXPECT_EQ(Children(page), 1u);
}
