/*
 * Checks the block calls, which carry a rectangle of cells out of a worksheet, hold it in memory
 * and write it back. A typical test creates or initializes a descriptor, wraps its pointer or
 * handle with Ref, fills it with DWCOPYDWTOBLOCK, moves or transposes it, writes it with
 * DWCOPYBLOCKTODW and destroys it. The fixture opens one worksheet with known numbers, so an
 * expected text such as "41" also tells which cell it came from. Cells in a block run down one
 * column and then down the next, after the title row if there is one. Sizes, ownership, refused
 * arguments and failed allocations are checked as well.
 */
#include "worksheet_fixture.h"

#include <vorta.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

// A block is named either by its descriptor's address or by a global handle. The handle form goes
// through WORD, so its value is at most 0xFFFF.
DWBLOCKREF Ref(DWBlock* b) { return reinterpret_cast<DWBLOCKREF>(b); }
DWBLOCKREF Ref(HGLOBAL h) { return static_cast<DWBLOCKREF>(static_cast<WORD>(h)); }

// Joins two bytes with the low one first, without needing an aligned address: 02 20 gives 0x2002.
WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Row r of column c holds 10 * (r + 1) + c, counted from 0, so 42 is column 2, row 3. Tests rely
// on this to see where a cell came from.
class Blocks : public WorksheetTest {
 protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    ws = Open("Blocks");
    ASSERT_NE(ws, 0);
    // Columns 0..2: 10+c, 20+c, ... five rows each.
    for (WORD c = 0; c < 3; ++c) PutNumbers(ws, c, {10 + c, 20 + c, 30 + c, 40 + c, 50 + c});
    // Drops the notices caused by the setup, so that a test sees only those of its own calls.
    TakeBroadcasts();
  }
  // Empties columns 0 to columns - 1, so that whatever stands there after a copy back can only
  // have come from the block.
  void Wipe(WORD columns) {
    for (WORD c = 0; c < columns; ++c) DWSETCOLUMNSIZE(ws, c, 0);
  }
  HDW ws = 0;
};

TEST(BlockSizes, ComeFromOrderedCornersInSixtyFourBits) {
  struct Case {
    WORD kind, flags, left, top, right, bottom;
    DWORD data, handle;
  };
  // A cell takes 16 bytes and the descriptor before the data 18. The first case is 2 columns * (10
  // rows + 1 title) * 16 = 352. The handle size counts the cells only for kind 3, as in 18 + 16 *
  // 15 = 258; the other kinds give 18 + 16 = 34 whatever the rectangle.
  const Case cases[] = {
      {2, 2, 0, 0, 1, 9, 352, 34},  // two columns of ten rows and the title row
      {2, 2, 1, 9, 0, 0, 352, 34},  // both pairs reversed
      {1, 0, 5, 5, 9, 100, 16 * 5 * 96, 34},
      {3, 0, 4, 4, 4, 4, 16, 34},  // one inline cell
      {3, 0, 2, 7, 0, 3, 16 * 3 * 5, 18 + 16 * 3 * 5},
      {4, 0, 0, 0, 0, 0xFFFF, 16, 34},  // a region holds its name cell
      {0, 0, 0, 0, 9, 9, 0, 34},
      // 16,300 x 65,500 cells do not fit 32 bits.
      {2, 0, 0, 0, 16299, 65499, DWB_SIZETOOLARGE, 34},
      {3, 0, 16299, 65499, 0, 0, DWB_SIZETOOLARGE, DWB_SIZETOOLARGE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DWBLOCKDATASIZE(c.kind, c.flags, c.left, c.top, c.right, c.bottom), c.data)
        << c.kind << " " << c.right;
    EXPECT_EQ(DWBLOCKSIZE(c.kind, c.flags, c.left, c.top, c.right, c.bottom), c.handle)
        << c.kind << " " << c.right;
  }
}

// 1,067,650,000 cells of 16 bytes are 17,082,400,000 bytes. Each creation call must answer with
// the memory error, whichever way round the corners are and whether the cells lie inside the block
// or apart from it.
TEST_F(Blocks, TooLargeARectangleIsRefusedAtCreation) {
  DWBlock b{};
  EXPECT_EQ(DWCREATEMEMORYBLOCK(&b, DWB_MEMORY, 0, 0, 0, 16299, 65499, 0), DWERR_NOMEMORY);
  EXPECT_EQ(DWCREATEMEMORYBLOCK(&b, DWB_HANDLE, 0, 16299, 65499, 0, 0, 0), DWERR_NOMEMORY);
  HGLOBAL h;
  EXPECT_EQ(DWCREATEHANDLEBLOCK(&h, DWB_INLINE, 0, 0, 0, 16299, 65499, 0), DWERR_NOMEMORY);
}

TEST_F(Blocks, ReversedCornersCopyTheOrderedRectangle) {
  DWBlock b{};
  // The corners (2,4) and (1,3) mean columns 1 to 2 and rows 3 to 4, so the four cells are 41, 51
  // and then 42, 52.
  ASSERT_EQ(DWCREATEMEMORYBLOCK(&b, DWB_MEMORY, 0, 2, 4, 1, 3, 0), 0);
  ASSERT_EQ(DWCOPYDWTOBLOCK(ws, Ref(&b), 0), 0);
  DWCell* cells;
  // The descriptor keeps the address of a memory block's cells as plain bytes in data, so it is
  // copied out rather than read through a cast.
  std::memcpy(&cells, b.data, sizeof cells);
  EXPECT_EQ(Show(cells[0]), "41");
  EXPECT_EQ(Show(cells[1]), "51");
  EXPECT_EQ(Show(cells[2]), "42");
  EXPECT_EQ(Show(cells[3]), "52");
  EXPECT_EQ(DWDESTROYBLOCK(Ref(&b)), 0);
}

// Each kind, given by pointer and inside a handle block, carries three
// columns of five rows out and back unchanged.
TEST_F(Blocks, EveryKindCarriesARectangleOutAndBack) {
  const Strings before[3] = {Column(ws, 0), Column(ws, 1), Column(ws, 2)};
  for (WORD kind : {DWB_HANDLE, DWB_MEMORY, DWB_INLINE}) {
    for (bool handle : {false, true}) {
      SCOPED_TRACE(std::to_string(kind) + (handle ? " handle" : " pointer"));
      DWBLOCKREF ref;
      HGLOBAL h;
      // With the inline kind given by pointer, the 15 cells are written right behind the 18-byte
      // header, so the caller must provide all 258 bytes. The other kinds use only the start.
      std::vector<BYTE> descriptor(18 + 16 * 15);
      auto* b = reinterpret_cast<DWBlock*>(descriptor.data());
      if (handle) {
        ASSERT_EQ(DWCREATEHANDLEBLOCK(&h, kind, DWBF_UNFILLED, 0, 0, 2, 4, 0), 0);
        ref = Ref(h);
      } else {
        ASSERT_EQ(DWCREATEMEMORYBLOCK(b, kind, DWBF_UNFILLED, 0, 0, 2, 4, 0), 0);
        ref = Ref(b);
      }
      ASSERT_EQ(DWCOPYDWTOBLOCK(ws, ref, 0), 0);
      WORD flags = 0;
      ASSERT_EQ(DWGETBLOCKINFO(ref, nullptr, &flags, nullptr, nullptr, nullptr, nullptr), 0);
      EXPECT_EQ(flags & DWBF_UNFILLED, 0) << "filling clears the flag";
      Wipe(3);
      ASSERT_EQ(DWCOPYBLOCKTODW(ws, ref, 0), 0);
      for (WORD c = 0; c < 3; ++c) EXPECT_EQ(Column(ws, c), before[c]);
      EXPECT_EQ(DWDESTROYBLOCK(ref), 0);
    }
  }
}

TEST_F(Blocks, TitlesTravelInTheTitleRow) {
  ASSERT_EQ(DWSETCOLUMNTITLE(ws, 0, "Area"), 0);
  ASSERT_EQ(DWSETCOLUMNTITLE(ws, 1, "Perimeter"), 0);
  DWBlock b{};
  // The form the graph library uses: a titled memory block, moved to
  // another column.
  ASSERT_EQ(DWCREATEMEMORYBLOCK(&b, DWB_MEMORY, DWBF_TITLEROW, 0, 0, 1, 4, 0), 0);
  ASSERT_EQ(DWCOPYDWTOBLOCK(ws, Ref(&b), 0), 0);
  ASSERT_EQ(DWOFFSETBLOCK(Ref(&b), 5, 0), 0);
  // Emptying the source titles first shows that the block holds its own copy of the text.
  DWSETCOLUMNTITLE(ws, 0, "");
  DWSETCOLUMNTITLE(ws, 1, "");
  // Clears away the notices of the four title calls above, so that the list checked below holds
  // just those of the copy.
  TakeBroadcasts();
  ASSERT_EQ(DWCOPYBLOCKTODW(ws, Ref(&b), 0), 0);
  char title[16];
  DWGETCOLUMNTITLE(ws, 5, title);
  EXPECT_STREQ(title, "Area");
  DWGETCOLUMNTITLE(ws, 6, title);
  EXPECT_STREQ(title, "Perimeter");
  EXPECT_EQ(Column(ws, 6), Column(ws, 1));
  EXPECT_EQ(
      TakeBroadcasts(DWN_TITLECHANGED),
      (std::vector<Broadcast>{{ws, DWN_TITLECHANGED, 5, 0, 0}, {ws, DWN_TITLECHANGED, 6, 0, 0}}));
  DWDESTROYBLOCK(Ref(&b));
}

// The private clipboard format: a kind-3 handle block, header little-endian
// and the cells inline from byte 18, titles first.
TEST_F(Blocks, AnInlineHandleBlockIsTheClipboardLayout) {
  DWSETCOLUMNTITLE(ws, 1, "T");
  HGLOBAL h;
  ASSERT_EQ(DWCREATEHANDLEBLOCK(&h, DWB_INLINE, DWBF_OWNSDATA | DWBF_TITLEROW, 1, 2, 2, 3, 0), 0);
  ASSERT_EQ(DWCOPYDWTOBLOCK(ws, Ref(h), 0), 0);
  // Two columns of two rows plus a title each are 6 cells: 18 + 96 = 114 bytes.
  ASSERT_EQ(GlobalSize(h), 18u + 16 * 2 * 3);
  auto* p = static_cast<const BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Word(p + 0), 3);
  EXPECT_EQ(Word(p + 2), 0x2002);
  EXPECT_EQ(Word(p + 4), 1);
  EXPECT_EQ(Word(p + 6), 2);
  EXPECT_EQ(Word(p + 8), 2);
  EXPECT_EQ(Word(p + 10), 3);
  for (int i = 12; i < 18; ++i) EXPECT_EQ(p[i], 0) << i;
  // Cell k starts at byte 18 + 16 * k, which is not a multiple of four, so it is copied out before
  // use.
  auto cell = [&](int k) {
    DWCell c;
    std::memcpy(&c, p + 18 + 16 * k, 16);
    return Show(c);
  };
  // Both titles come before any number: cell 0 is the title of column 1 and cell 1 the empty one
  // of column 2. The numbers follow column by column.
  EXPECT_EQ(cell(0), "T");
  EXPECT_EQ(cell(1), "");
  EXPECT_EQ((Strings{cell(2), cell(3), cell(4), cell(5)}), (Strings{"31", "41", "32", "42"}));
  GlobalUnlock(h);
  EXPECT_EQ(DWDESTROYBLOCK(Ref(h)), 0);
}

TEST_F(Blocks, TransposedBlockWritesRowsAsColumns) {
  DWBlock b{};
  ASSERT_EQ(DWCREATEMEMORYBLOCK(&b, DWB_MEMORY, 0, 0, 0, 1, 2, 0), 0);  // 2 columns x 3 rows
  ASSERT_EQ(DWCOPYDWTOBLOCK(ws, Ref(&b), 0), 0);
  EXPECT_EQ(DWTRANSPOSEBLOCK(Ref(&b)), 0) << "the owner flag is set too";
  ASSERT_EQ(DWOFFSETBLOCK(Ref(&b), 10, 0), 0);
  ASSERT_EQ(DWCOPYBLOCKTODW(ws, Ref(&b), 0), 0);
  // Source row r lands in column 10 + r: row 1 held 20 and 21, which now stand in column 11.
  EXPECT_EQ(Column(ws, 10), (Strings{"10", "11"}));
  EXPECT_EQ(Column(ws, 11), (Strings{"20", "21"}));
  EXPECT_EQ(Column(ws, 12), (Strings{"30", "31"}));
  EXPECT_EQ(Column(ws, 13), Strings{});
  EXPECT_EQ(DWTRANSPOSEBLOCK(Ref(&b)), 0);
  DWDESTROYBLOCK(Ref(&b));
  DWBlock plain{};
  DWINITIALIZEBLOCK(&plain, DWB_INLINE, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(DWTRANSPOSEBLOCK(Ref(&plain)), 1) << "flags now exactly the transposed flag";
}

TEST_F(Blocks, CopyingInFollowsTheInsertMode) {
  DWBlock b{};
  ASSERT_EQ(DWCREATEMEMORYBLOCK(&b, DWB_MEMORY, 0, 0, 0, 0, 1, 0), 0);
  ASSERT_EQ(DWCOPYDWTOBLOCK(ws, Ref(&b), 0), 0);
  // The block holds 10 and 20 and is placed at column 1, row 1. In insert mode the cells from
  // there on move down by two, so 21 goes from row 1 to row 3 and the column grows from five rows
  // to seven.
  ASSERT_EQ(DWOFFSETBLOCK(Ref(&b), 1, 1), 0);
  DWINSERTMODE(ws, 1);
  ASSERT_EQ(DWCOPYBLOCKTODW(ws, Ref(&b), 0), 0);
  EXPECT_EQ(Column(ws, 1), (Strings{"11", "10", "20", "21", "31", "41", "51"}));
  DWDESTROYBLOCK(Ref(&b));
}

TEST_F(Blocks, OffsetsStayInsideTheWorksheet) {
  DWBlock b{};
  DWINITIALIZEBLOCK(&b, DWB_MEMORY, 0, 0, 0, 2, 9, 0);
  // The right edge would be VORTA_COLUMN_LIMIT - 2 + 2, one past the last column. The row case
  // below fails in the same way with a height of ten.
  EXPECT_EQ(DWOFFSETBLOCK(Ref(&b), VORTA_COLUMN_LIMIT - 2, 0), DWERR_BADARGUMENT);
  EXPECT_EQ(DWOFFSETBLOCK(Ref(&b), 0, VORTA_ROW_CAPACITY - 9), DWERR_BADARGUMENT);
  ASSERT_EQ(DWOFFSETBLOCK(Ref(&b), VORTA_COLUMN_LIMIT - 3, VORTA_ROW_CAPACITY - 10), 0);
  WORD l, t, r, bo;
  DWGETBLOCKINFO(Ref(&b), nullptr, nullptr, &l, &t, &r, &bo);
  EXPECT_EQ((std::vector<WORD>{l, t, r, bo}),
            (std::vector<WORD>{VORTA_COLUMN_LIMIT - 3, VORTA_ROW_CAPACITY - 10,
                               VORTA_COLUMN_LIMIT - 1, VORTA_ROW_CAPACITY - 1}));

  // A named whole column (the interchange filter's form) moves to any
  // column and keeps its open end.
  DWBlock region{};
  DWINITIALIZEBLOCK(&region, DWB_REGION, 0, 3, 0, 3, 0xFFFF, reinterpret_cast<uintptr_t>("Len"));
  EXPECT_TRUE(DWISBLOCKREGION(&region));
  EXPECT_TRUE(DWISBLOCKCOLUMN(&region));
  EXPECT_FALSE(DWISBLOCKROW(&region));
  ASSERT_EQ(DWOFFSETBLOCK(Ref(&region), VORTA_COLUMN_LIMIT - 1, 0), 0);
  EXPECT_TRUE(DWISBLOCKCOLUMN(&region));
  // The arguments are the new left column and top row, not a distance: from the last column the
  // block goes straight to column 7.
  ASSERT_EQ(DWOFFSETBLOCK(Ref(&region), 7, 0), 0);
  ASSERT_EQ(DWSETREGION(ws, &region, 0), 0);
  char title[16];
  DWGETCOLUMNTITLE(ws, 7, title);
  EXPECT_STREQ(title, "Len");
  // A column with an open end has to start at row 0, so any other top row is refused.
  EXPECT_EQ(DWOFFSETBLOCK(Ref(&region), 7, 1), DWERR_BADARGUMENT);

  DWBlock row{};
  // A right edge of 0xFFFF makes a whole row, as a bottom of 0xFFFF makes a whole column.
  DWINITIALIZEBLOCK(&row, DWB_MEMORY, 0, 0, 4, 0xFFFF, 4, 0);
  EXPECT_TRUE(DWISBLOCKROW(&row));
  EXPECT_FALSE(DWISBLOCKCOLUMN(&row));
  EXPECT_FALSE(DWISBLOCKROW(nullptr));
  EXPECT_FALSE(DWISBLOCKCOLUMN(nullptr));
  EXPECT_FALSE(DWISBLOCKREGION(nullptr));
}

TEST_F(Blocks, DestroyFreesOnlyWhatTheBlockOwns) {
  // A handle block of kind 3 goes entirely.
  HGLOBAL h;
  ASSERT_EQ(DWCREATEHANDLEBLOCK(&h, DWB_INLINE, 0, 0, 0, 1, 1, 0), 0);
  EXPECT_EQ(DWDESTROYBLOCK(Ref(h)), 0);
  EXPECT_EQ(GlobalSize(h), 0u);

  // The caller's cells of a memory block without the owner flag stay.
  HGLOBAL mine = GlobalAlloc(GHND, 16 * 4);
  auto* cells = static_cast<DWCell*>(GlobalLock(mine));
  // A last argument other than 0 hands over the caller's own cells; with 0 the call allocates them
  // and the block owns them.
  ASSERT_EQ(DWCREATEHANDLEBLOCK(&h, DWB_MEMORY, 0, 0, 0, 1, 1, reinterpret_cast<uintptr_t>(cells)),
            0);
  ASSERT_EQ(DWCOPYDWTOBLOCK(ws, Ref(h), 0), 0);
  EXPECT_EQ(DWDESTROYBLOCK(Ref(h)), 0);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalSize(mine), 64u);
  // Cell 3 is column 1, row 1, and is still readable after the block has been destroyed.
  EXPECT_EQ(Show(cells[3]), "21");
  GlobalUnlock(mine);

  // So do the caller's kind-1 cells; an owned cell block goes with the block.
  DWBlock b{};
  ASSERT_EQ(DWCREATEMEMORYBLOCK(&b, DWB_HANDLE, 0, 0, 0, 1, 1, static_cast<WORD>(mine)), 0);
  EXPECT_EQ(DWDESTROYBLOCK(Ref(&b)), 0);
  EXPECT_EQ(GlobalSize(mine), 64u);
  GlobalFree(mine);
  ASSERT_EQ(DWCREATEMEMORYBLOCK(&b, DWB_HANDLE, 0, 0, 0, 1, 1, 0), 0);
  // For kind 1, data begins with the global handle of the cells, low byte first. It is read before
  // the destroy call so that the handle can be checked afterwards.
  HGLOBAL owned(static_cast<WORD>(b.data[0] | (b.data[1] << 8)));
  EXPECT_EQ(GlobalSize(owned), 64u);
  EXPECT_EQ(DWDESTROYBLOCK(Ref(&b)), 0);
  EXPECT_EQ(GlobalSize(owned), 0u);
}

TEST_F(Blocks, BadBlocksAreRefused) {
  DWBlock region{};
  DWINITIALIZEBLOCK(&region, DWB_REGION, 0, 0, 0, 0, 0xFFFF, 0);
  EXPECT_EQ(DWCOPYDWTOBLOCK(ws, Ref(&region), 0), DWERR_BADARGUMENT);
  EXPECT_EQ(DWCOPYBLOCKTODW(ws, Ref(&region), 0), DWERR_BADARGUMENT);
  // The unary plus turns each lambda into a plain function pointer, which gives the list one
  // element type.
  for (auto call : {+[](DWBLOCKREF r) { return DWDESTROYBLOCK(r); },
                    +[](DWBLOCKREF r) { return DWTRANSPOSEBLOCK(r); },
                    +[](DWBLOCKREF r) { return DWOFFSETBLOCK(r, 0, 0); },
                    +[](DWBLOCKREF r) {
                      return DWGETBLOCKINFO(r, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
                    }}) {
    EXPECT_EQ(call(0), DWERR_BADARGUMENT);
    EXPECT_EQ(call(0x7777), DWERR_BADARGUMENT) << "a handle that is no block";
  }
  EXPECT_EQ(DWCOPYDWTOBLOCK(ws, 0, 0), DWERR_BADARGUMENT);
  EXPECT_EQ(DWINITIALIZEBLOCK(nullptr, 2, 0, 0, 0, 0, 0, 0), DWERR_BADARGUMENT);
  EXPECT_EQ(DWCREATEMEMORYBLOCK(nullptr, 2, 0, 0, 0, 0, 0, 0), DWERR_BADARGUMENT);
  EXPECT_EQ(DWCREATEHANDLEBLOCK(nullptr, 2, 0, 0, 0, 0, 0, 0), DWERR_BADARGUMENT);

  // A kind-1 block whose cells are fewer than its rectangle.
  HGLOBAL small = GlobalAlloc(GHND, 16 * 3);
  DWBlock b{};
  // Two columns of two rows need 64 bytes, and the handle was allocated with 48. Both copy
  // directions must notice this before touching the cells.
  DWINITIALIZEBLOCK(&b, DWB_HANDLE, 0, 0, 0, 1, 1, static_cast<WORD>(small));
  EXPECT_EQ(DWCOPYDWTOBLOCK(ws, Ref(&b), 0), DWERR_BADARGUMENT);
  EXPECT_EQ(DWCOPYBLOCKTODW(ws, Ref(&b), 0), DWERR_BADARGUMENT);
  GlobalFree(small);

  // A handle block too small for its inline cells.
  HGLOBAL shortBlock = GlobalAlloc(GHND, 34);
  auto* p = static_cast<DWBlock*>(GlobalLock(shortBlock));
  // The 34 bytes have room for one inline cell, while this 4 by 4 rectangle needs 18 + 256 = 274.
  DWINITIALIZEBLOCK(p, DWB_INLINE, 0, 0, 0, 3, 3, 0);
  GlobalUnlock(shortBlock);
  EXPECT_EQ(DWCOPYDWTOBLOCK(ws, Ref(shortBlock), 0), DWERR_BADARGUMENT);
  GlobalFree(shortBlock);

  DWBlock good{};
  // The block is valid here, so the error can only come from the worksheet handle.
  DWCREATEMEMORYBLOCK(&good, DWB_MEMORY, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(DWCOPYDWTOBLOCK(0x4321, Ref(&good), 0), DWERR_BADHANDLE);
  EXPECT_EQ(DWCOPYBLOCKTODW(0, Ref(&good), 0), DWERR_BADHANDLE);
  DWDESTROYBLOCK(Ref(&good));
}

TEST_F(Blocks, WritesBeyondTheStoreGiveTheFirstError) {
  DWCell cells[4] = {Num(1), Num(2), Num(3), Num(4)};
  DWBlock b{};
  // Placed past the column limit by hand (an offset would refuse it).
  DWINITIALIZEBLOCK(&b, DWB_MEMORY, 0, VORTA_COLUMN_LIMIT - 1, 0, VORTA_COLUMN_LIMIT, 1,
                    reinterpret_cast<uintptr_t>(cells));
  EXPECT_EQ(DWCOPYBLOCKTODW(ws, Ref(&b), 0), DWERR_BADCOLUMN);
  // Columns are written in order and the copy is not undone: a failure in the second column leaves
  // the two rows of the first in place.
  EXPECT_EQ(DWGETCOLUMNSIZE(ws, VORTA_COLUMN_LIMIT - 1), 2) << "the first column is written";
  DWINITIALIZEBLOCK(&b, DWB_MEMORY, 0, 0, VORTA_ROW_CAPACITY - 9, 1, VORTA_ROW_CAPACITY - 8,
                    reinterpret_cast<uintptr_t>(cells));
  // These rows already give the row error, although DWOFFSETBLOCK accepts rows up to
  // VORTA_ROW_CAPACITY - 1. A block that can be placed there cannot necessarily be written.
  EXPECT_EQ(DWCOPYBLOCKTODW(ws, Ref(&b), 0), DWERR_BADROW);
}

TEST_F(Blocks, FailedAllocationsGiveNoMemoryAndLeaveNothing) {
  // A handle block of kind 1 needs two global allocations, one for the block and one for its
  // cells. Failing each in turn must give the same error.
  for (unsigned n = 1; n <= 2; ++n) {
    MemoryFaults faults;
    faults.FailNth(n, FaultHeap::Global);
    HGLOBAL h;
    EXPECT_EQ(DWCREATEHANDLEBLOCK(&h, DWB_HANDLE, 0, 0, 0, 3, 3, 0), DWERR_NOMEMORY) << n;
  }
  MemoryFaults faults;
  faults.FailFrom(1, FaultHeap::Global);
  DWBlock b{};
  EXPECT_EQ(DWCREATEMEMORYBLOCK(&b, DWB_MEMORY, 0, 0, 0, 3, 3, 0), DWERR_NOMEMORY);
  EXPECT_EQ(DWCREATEMEMORYBLOCK(&b, DWB_HANDLE, 0, 0, 0, 3, 3, 0), DWERR_NOMEMORY);
  // A transposed write needs a row of cells: refused before any write.
  DWCell cells[4] = {Num(1), Num(2), Num(3), Num(4)};
  DWINITIALIZEBLOCK(&b, DWB_MEMORY, DWBF_TRANSPOSED, 5, 0, 6, 1,
                    reinterpret_cast<uintptr_t>(cells));
  EXPECT_EQ(DWCOPYBLOCKTODW(ws, Ref(&b), 0), DWERR_NOMEMORY);
  faults.Clear();
  // Still empty, so the refused copy wrote nothing; the same block then succeeds once memory can
  // be had again.
  EXPECT_EQ(DWGETCOLUMNSIZE(ws, 5), 0);
  EXPECT_EQ(DWCOPYBLOCKTODW(ws, Ref(&b), 0), 0);
  // The transposed cells 1, 2, 3, 4 fill row 0 with 1 and 2 and row 1 with 3 and 4, so column 5
  // reads 1, 3.
  EXPECT_EQ(Column(ws, 5), (Strings{"1", "3"}));
  EXPECT_EQ(Column(ws, 6), (Strings{"2", "4"}));
}

}  // namespace
