// Editing a page short of memory: copy, paste, group, undo save, undo and
// the clipboard picture with each allocation in turn failing. Each answers
// as it should, loses no object, leaves no block locked and, once the
// state before it is brought back, no block allocated.
#include <qz_list.h>
#include <w16/testing/memory_faults.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "page_fixture.h"

namespace {

// Locks held on every live global block.
int HeldLocks() {
  int n = 0;
  for (unsigned h = 1; h <= 0xFFFF; ++h) {
    const UINT flags = GlobalFlags(HGLOBAL(WORD(h)));
    if (!(flags & GMEM_INVALID_HANDLE)) n += int(flags & GMEM_LOCKCOUNT);
  }
  return n;
}

class PageEditFaults : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    window = OpenPage("Plot 1");
    ASSERT_TRUE(window);
    page = PageOf(window);
    for (int i = 0; i < 3; ++i) Add(page, i);
    Select({0, 2});
  }
  static WORD Add(HGLOBAL to, int i) {
    HGLOBAL s = GPCreateTypedObject(to, i % 2 ? GPOT_LINE : GPOT_SOLID, HGLOBAL(), 0);
    const RECT16 e = {short(1000 * i), 3000, short(1000 * i + 500), 2000};
    GPSETOBJECTATTRIBUTEDIRECT(s, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
    GPSETPAGEATTRIBUTEDIRECT(to, SPA_ADDCHILD, GPVALUE(GPWord(s)));
    return GPWord(s);
  }
  void Select(std::initializer_list<int> which) {
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
    std::vector<WORD> now = Children(page);
    for (int i : which) GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, now[i]);
  }
  // Objects on the page, counting a bag's members instead of the bag.
  int Objects() const {
    int n = 0;
    for (WORD child : Children(page)) {
      if (GPGETOBJECTTYPE(GPHandle(child)) != GPOT_BAG) {
        ++n;
        continue;
      }
      GPObjectLock rec(GPHandle(child));
      n += int(ListLength(rec.as<GPBagRecord>()->hMembers));
    }
    return n;
  }
  // Runs op with the nth allocation failing, for n = 1, 2, ... until one
  // run sees no failure. check gets the answer and whether anything failed;
  // restore brings the state before op back, after which as many blocks
  // are live as before the first run.
  void Sweep(const std::function<WORD()>& op, const std::function<void(WORD, bool)>& check,
             const std::function<void()>& restore) {
    restore();
    Settle();
    const int live = LiveGlobalBlocks();
    for (unsigned n = 1; n < 2000; ++n) {
      SCOPED_TRACE(n);
      WORD r;
      bool failed;
      {
        w16::testing::MemoryFaults faults;
        faults.FailNth(n, w16::testing::FaultHeap::Both);
        r = op();
        failed = faults.failed() > 0;
      }
      check(r, failed);
      EXPECT_EQ(HeldLocks(), 0);
      restore();
      Settle();
      EXPECT_EQ(LiveGlobalBlocks(), live) << "nothing left allocated";
      if (!failed || HasFailure()) return;
    }
    ADD_FAILURE() << "never ran without a failure";
  }
  // The page's pending update run, so that its picture is there each time.
  void Settle() {
    harness.advance(1000);
    harness.runUntilIdle();
  }
  void EmptyTheClipboard() {
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    CloseClipboard();
  }
  HWND window{};
  HGLOBAL page{};
};

}  // namespace

// The copies made before the failure stay on the clipboard page; a copy
// that answers 0 put everything there, and a picture on the clipboard is
// always a whole one.
TEST_F(PageEditFaults, Copy) {
  HGLOBAL clip = GPCREATECLIPBOARDPAGE(Client());
  ASSERT_TRUE(clip);
  Sweep([&] { return GPCopySelection(window); },
        [&](WORD r, bool failed) {
          EXPECT_TRUE(r == 0 || r == GPERR_NOMEMORY) << r;
          if (!failed || r == 0) {
            EXPECT_EQ(Children(clip).size(), 2u);
          }
          EXPECT_LE(Children(clip).size(), 2u);
          EXPECT_EQ(Objects(), 3);
          ASSERT_TRUE(OpenClipboard(window));
          if (HGLOBAL pict = HGLOBAL(GetClipboardData(CF_METAFILEPICT))) {
            auto mp = static_cast<const METAFILEPICT*>(GlobalLock(pict));
            ASSERT_TRUE(mp);
            EXPECT_TRUE(mp->hMF);
            GlobalUnlock(pict);
          }
          CloseClipboard();
        },
        [&] {
          EmptyTheClipboard();
          GPSETPAGEATTRIBUTEDIRECT(clip, SPA_REMOVEALL, 0);
        });
}

// A paste short of memory adds the copies made so far, in order.
TEST_F(PageEditFaults, Paste) {
  ASSERT_EQ(GPCopySelection(window), 0);
  const std::vector<WORD> before = Children(page);
  Sweep([&] { return GPPasteIntoPage(window); },
        [&](WORD r, bool failed) {
          EXPECT_TRUE(r == 0 || r == GPERR_NOMEMORY) << r;
          const size_t n = Children(page).size();
          EXPECT_LE(n, before.size() + 2);
          if (!failed) {
            EXPECT_EQ(n, before.size() + 2);
          }
          if (r == 0) {
            EXPECT_EQ(n, before.size() + 2);
          }
        },
        [&] {
          for (WORD child : Children(page))
            if (std::find(before.begin(), before.end(), child) == before.end())
              GPSETPAGEATTRIBUTEDIRECT(page, SPA_DISCARD, GPVALUE(child));
          ASSERT_EQ(Children(page), before);
        });
}

// Grouping short of memory loses no object: each stays on the page or in
// the bag that took its place.
TEST_F(PageEditFaults, Group) {
  Sweep([&] {
          SendMessage(window, 0x1415, 0, 0);
          return WORD(0);
        },
        [&](WORD, bool failed) {
          EXPECT_EQ(Objects(), 3) << "every object still on the page";
          if (!failed) {
            EXPECT_EQ(Children(page).size(), 2u);
          }
        },
        [&] {
          for (WORD child : Children(page)) GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, child);
          SendMessage(window, 0x1416, 0, 0);
          std::vector<WORD> now = Children(page);
          ASSERT_EQ(now.size(), 3u);
          GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
          GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, now[0]);
          GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, now[2]);
        });
}

// A copy that cannot be made leaves no saved page; one that is kept is
// whole.
TEST_F(PageEditFaults, UndoSave) {
  Sweep([&] { return WORD(SendMessage(window, 0x141E, 0, reinterpret_cast<LPARAM>("Move"))); },
        [&](WORD r, bool failed) {
          EXPECT_EQ(r, 0);
          HGLOBAL saved = lorva::testing::UndoPage();
          if (!failed) {
            EXPECT_TRUE(saved);
          }
          if (saved) {
            EXPECT_EQ(Children(saved).size(), 3u) << "a whole copy or none";
          }
          EXPECT_EQ(Objects(), 3);
        },
        [&] { GPDiscardUndo(); });
}

// Undo short of memory answers 0 with nothing done (no "Redo" copy), 0 when
// done, or 0x8D05 with the page as it was; the next undo still works.
TEST_F(PageEditFaults, Undo) {
  auto restore = [&] {
    GPDiscardUndo();
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_REMOVEALL, 0);
    for (int i = 0; i < 2; ++i) Add(page, i);
    ASSERT_EQ(SendMessage(window, 0x141E, 0, reinterpret_cast<LPARAM>("Add")), 0);
    ASSERT_TRUE(lorva::testing::UndoPage());
    Add(page, 2);
  };
  Sweep([&] { return WORD(SendMessage(window, 0x1420, 0, 0)); },
        [&](WORD r, bool failed) {
          const size_t n = Children(page).size();
          if (!failed) {
            EXPECT_EQ(r, 0);
          }
          if (r == GPERR_NOMEMORY || (r == 0 && failed && n == 3)) {
            EXPECT_EQ(n, 3u) << "the page as it was";
            EXPECT_EQ(GPUndo(page), 0) << "and undo still works";
            EXPECT_EQ(Children(page).size(), 2u);
          } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(n, 2u) << "undone";
          }
        },
        restore);
}

// The clipboard picture is made whole or not at all, and the page is put
// back where it was.
TEST_F(PageEditFaults, MetafilePicture) {
  RECT16 e{};
  GPGETOBJECTATTRIBUTEDIRECT(page, SOA_EXTENT, &e);
  Sweep([&] {
          HGLOBAL pict = GPMakePageMetafilePict(window, page);
          if (pict) {
            auto mp = static_cast<const METAFILEPICT*>(GlobalLock(pict));
            EXPECT_TRUE(mp && mp->hMF);
            GlobalUnlock(pict);
            GPFreeMetafilePict(pict);
          }
          return WORD(pict ? 0 : GPERR_NOMEMORY);
        },
        [&](WORD r, bool failed) {
          if (!failed) {
            EXPECT_EQ(r, 0);
          }
          RECT16 now{};
          GPGETOBJECTATTRIBUTEDIRECT(page, SOA_EXTENT, &now);
          EXPECT_EQ(now.left, e.left);
          EXPECT_EQ(now.top, e.top);
        },
        [] {});
}
