// Copy, Cut and Paste of cells over the clipboard, in the private format
// and as text, and the checks on what other programs put there.
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Fixture with one empty worksheet window. Tests either send the window its clipboard messages
// (100 cuts, 101 copies, 102 pastes, 103 asks whether a paste is possible) or call the text paste
// directly through PasteString, which needs no clipboard and no message box.
class ClipboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ws = OpenPlain("Clip", 0, 600, 400);
    ASSERT_TRUE(ws);
  }
  // The first message starts a new selection at one corner and the second stretches it to the
  // other, so their order matters.
  void Select(WORD c1, WORD r1, WORD c2, WORD r2) {
    Send(ws, DWM_SELECTCELL, MAKELONG(c1, r1));
    Send(ws, DWM_STRETCHSELECTION, MAKELONG(c2, r2));
  }
  std::string Cell(WORD column, WORD row) {
    // A row past the column's end was never written. It gets a text of its own, so that a test can
    // tell it from a blank cell.
    if (row >= DWGETCOLUMNSIZE(Rec(ws).hdw, column)) return "<none>";
    DWCell cell;
    DWGETN(Rec(ws).hdw, &cell, column, row, 1);
    // The general format shows 1 as "1", not in the window's own style as "1.0000".
    return DATAWSFORMATCELL(ws, &cell, nullptr, 15, DWFMT_GENERAL);
  }
  // Puts bytes on the clipboard in a format, exactly as many as given.
  void Offer(UINT format, const void* bytes, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    ASSERT_TRUE(h);
    std::memcpy(GlobalLock(h), bytes, size);
    // The block must be unlocked before it is handed over. From SetClipboardData on it belongs to
    // the clipboard, so it is not freed here.
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    SetClipboardData(format, h);
    CloseClipboard();
  }
  std::string Bytes(UINT format) {
    std::string out;
    if (!OpenClipboard(owner)) return "<no clipboard>";
    if (HANDLE h = GetClipboardData(format)) {
      HGLOBAL g = HGLOBAL(WORD(h));
      const char* p = static_cast<const char*>(GlobalLock(g));
      // The block is taken whole by its size, including a closing NUL and whatever follows it; a
      // format that is not there gives an empty string.
      out.assign(p, GlobalSize(g));
      GlobalUnlock(g);
    }
    CloseClipboard();
    return out;
  }
  std::string Text() {
    std::string b = Bytes(CF_TEXT);
    // Cuts at the first NUL; with none, find gives npos and the whole block is the text.
    return b.substr(0, b.find('\0'));
  }
  // The text pasted without the clipboard, counting the overflow questions.
  LRESULT PasteString(const std::string& text, bool transposed = false, bool overflow = true) {
    // Starts again at zero, so a test reads the questions of its latest paste alone.
    asked = 0;
    return tabrin::PasteText(Rec(ws), text.data(), static_cast<DWORD>(text.size()), transposed,
                             [&] {
                               ++asked;
                               return overflow;
                             });
  }
  HWND ws{};
  int asked = 0;
};

TEST_F(ClipboardTest, CopyPutsBothFormatsAndTheTextIsTabbedLines) {
  PutNumbers(Rec(ws).hdw, 0, {1, 2, 3});
  PutNumbers(Rec(ws).hdw, 1, {4});
  // The columns hold three cells and one, so the second and third lines end in an empty field
  // after the tab.
  Select(0, 0, 1, 2);
  EXPECT_EQ(Send(ws, 101), 0);
  // Numbers come in the window's style and places.
  EXPECT_EQ(Text(), "1.0000\t4.0000\r\n2.0000\t\r\n3.0000\t\r\n");
  EXPECT_TRUE(IsClipboardFormatAvailable(tabrin::Windows().clipboardFormat));
  EXPECT_EQ(Send(ws, 103), TRUE);
  // Whole columns stop at the longest column's end.
  Send(ws, DWM_SELECTCOLUMN, 1);
  EXPECT_EQ(Send(ws, 101), 0);
  EXPECT_EQ(Text(), "4.0000\r\n");
}

TEST_F(ClipboardTest, TextPasteFillsTheSelectionFieldByField) {
  Select(0, 0, 1, 1);
  EXPECT_EQ(PasteString("1\t2\r\n3"), 0);
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(1, 0), "2");
  EXPECT_EQ(Cell(0, 1), "3");
  // The second line has a single field, so nothing is written here although the cell is selected.
  EXPECT_EQ(Cell(1, 1), "<none>");
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Rec(ws).blackout, 0) << "the former blackout mode comes back";
}

TEST_F(ClipboardTest, LineEndsOfEveryKindStartOneLine) {
  struct Case {
    const char* text;
    size_t size;
    WORD secondRow;
  };
  // CR and LF in either order make one line end, while two alike make two: "1\r\r2" leaves row 1
  // empty and puts the 2 in row 2. The closing line end of the last case adds no row.
  const Case cases[] = {
      {"1\r2", 3, 1}, {"1\n2", 3, 1}, {"1\r\n2", 4, 1}, {"1\n\r2", 4, 1},
      {"1\r\r2", 4, 2}, {"1\r\n\r\n2\r\n", 8, 2},
  };
  for (const Case& c : cases) {
    // Without this, the 2 of an earlier case could pass for the result of the next.
    Send(ws, DWM_CLEARWORKSHT, 0);
    Select(0, 0, 0, 0);
    EXPECT_EQ(PasteString(std::string(c.text, c.size)), 0);
    EXPECT_EQ(Cell(0, 0), "1") << c.text;
    EXPECT_EQ(Cell(0, c.secondRow), "2") << c.text;
    // No part of a line end may be taken for a field and land in the second column.
    EXPECT_EQ(DWGETCOLUMNSIZE(Rec(ws).hdw, 1), 0) << c.text;
  }
}

TEST_F(ClipboardTest, FieldsAreBoundedByTheBlockAndCountAtMost79Characters) {
  Select(0, 0, 0, 0);
  // No NUL: the read stops at the size.
  EXPECT_EQ(PasteString(std::string("12\t34", 4)), 0);
  EXPECT_EQ(Cell(0, 0), "12");
  EXPECT_EQ(Cell(1, 0), "3");
  // An embedded NUL ends the text.
  EXPECT_EQ(PasteString(std::string("5\0\t6", 4)), 0);
  EXPECT_EQ(Cell(0, 0), "5");
  // This is the 3 of the paste before, as the field after the NUL was not reached.
  EXPECT_EQ(Cell(1, 0), "3");
  // A huge field is cut, and the next field still lands in its place.
  EXPECT_EQ(PasteString(std::string(5000, '7') + "\t8"), 0);
  EXPECT_EQ(Cell(1, 0), "8");
  // A trailing tab writes nothing more.
  EXPECT_EQ(PasteString("9\t"), 0);
  EXPECT_EQ(Cell(0, 0), "9");
  EXPECT_EQ(Cell(1, 0), "8");
}

TEST_F(ClipboardTest, OverflowIsAskedOnceAndNoKeepsCellsOutsideTheSelection) {
  PutNumbers(Rec(ws).hdw, 2, {70, 71});
  Select(0, 0, 1, 1);
  EXPECT_EQ(PasteString("1\t2\t3\r\n4\t5\t6\r\n", false, false), 0);
  // Two fields, 3 and 6, fall outside the two selected columns, but the answer to the first serves
  // for both.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Cell(2, 0), "70");
  EXPECT_EQ(Cell(2, 1), "71");
  EXPECT_EQ(Cell(1, 1), "5");
  // Yes lets every later field through.
  EXPECT_EQ(PasteString("1\t2\t3\r\n4\t5\t6\r\n7", false, true), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Cell(2, 1), "6");
  EXPECT_EQ(Cell(0, 2), "7");
  // Through the clipboard the question is a message box.
  const char text[] = "1\t2\t33\r\n";
  Offer(CF_TEXT, text, sizeof text);
  // The answer is set up first, because the box opens and closes within the Send that follows.
  harness.answerMessageBox(IDNO);
  EXPECT_EQ(Send(ws, 102), 0);
  // Still the 3 of the earlier paste: the 33 was refused.
  EXPECT_EQ(Cell(2, 0), "3");
}

TEST_F(ClipboardTest, TransposedTextFillsTheFirstColumnDownwards) {
  Select(0, 0, 0, 0);
  // Fields go down and lines go to the right, so the 3 that begins the second line lands at the
  // top of column 1.
  EXPECT_EQ(PasteString("1\t2\r\n3", true), 0);
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(0, 1), "2");
  EXPECT_EQ(Cell(1, 0), "3");
}

TEST_F(ClipboardTest, PrivatePasteMovesTheBlockAndLeavesTheClipboardAsItWas) {
  PutNumbers(Rec(ws).hdw, 0, {1, 2});
  PutNumbers(Rec(ws).hdw, 1, {3, 4});
  Select(0, 0, 1, 1);
  ASSERT_EQ(Send(ws, 101), 0);
  const UINT format = tabrin::Windows().clipboardFormat;
  // Placing the block at another target or turning it must not alter the bytes on the clipboard,
  // or a second paste would start from a changed block.
  const std::string before = Bytes(format);
  Select(4, 5, 4, 5);
  EXPECT_EQ(Send(ws, 102), 0);
  EXPECT_EQ(Cell(4, 5), "1");
  // The cell from (1, 1) keeps its distance to the corner: 4 + 1 and 5 + 1.
  EXPECT_EQ(Cell(5, 6), "4");
  Select(8, 0, 8, 0);
  // With 1 as the last argument the block is turned: the 3 from (1, 0) goes to (8, 1) and the 2
  // from (0, 1) to (9, 0).
  EXPECT_EQ(Send(ws, 102, 1), 0);
  EXPECT_EQ(Cell(8, 1), "3") << "transposed";
  EXPECT_EQ(Cell(9, 0), "2");
  EXPECT_EQ(Bytes(format), before);
}

TEST_F(ClipboardTest, CutCopiesThenClearsAndWholeColumnsCarryTheirTitles) {
  PutNumbers(Rec(ws).hdw, 0, {1, 2});
  DWSETCOLUMNTITLE(Rec(ws).hdw, 0, "Height");
  Send(ws, DWM_SELECTCOLUMN, 0);
  EXPECT_EQ(Send(ws, 100), 0);
  // Cutting a whole column leaves it with no cells, not with blank ones.
  EXPECT_EQ(DWGETCOLUMNSIZE(Rec(ws).hdw, 0), 0);
  Select(3, 0, 3, 0);
  EXPECT_EQ(Send(ws, 102), 0);
  EXPECT_EQ(Cell(3, 1), "2");
  char title[DWT_TEXTMAX + 1] = "";
  DWGETCOLUMNTITLE(Rec(ws).hdw, 3, title);
  EXPECT_STREQ(title, "Height");
}

TEST_F(ClipboardTest, UnusablePrivateBlocksFallBackToText) {
  // Builds the bytes of a block: six words, low byte first, in an 18-byte header whose rest is
  // zero, then 16 zero bytes, the room of one cell.
  auto header = [](WORD kind, WORD flags, WORD l, WORD t, WORD r, WORD b) {
    std::string h(18 + 16, '\0');
    const WORD w[6] = {kind, flags, l, t, r, b};
    for (int i = 0; i < 6; ++i) {
      h[2 * i] = char(w[i] & 0xFF);
      h[2 * i + 1] = char(w[i] >> 8);
    }
    return h;
  };
  const WORD columnLimit = tabrin::ColumnLimit();
  struct Case {
    std::string bytes;
    bool usable;
  };
  // One usable block, then changes that spoil it: another kind, the transposed flag, too little
  // data, a column or row out of range, and a header cut to 10 bytes.
  const Case cases[] = {
      {header(DWB_INLINE, DWBF_OWNSDATA, 0, 0, 0, 0), true},
      {header(DWB_MEMORY, DWBF_OWNSDATA, 0, 0, 0, 0), false},
      {header(DWB_INLINE, DWBF_OWNSDATA | DWBF_TRANSPOSED, 0, 0, 0, 0), false},
      {header(DWB_INLINE, DWBF_OWNSDATA, 0, 0, 0, 1), false},  // two cells in room for one
      {header(DWB_INLINE, DWBF_OWNSDATA, columnLimit, 0, columnLimit, 0), false},
      {header(DWB_INLINE, DWBF_OWNSDATA, 0, 0xFFFF, 0, 0xFFFF), false},
      {header(DWB_INLINE, 0, 0, 0, 0, 0).substr(0, 10), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tabrin::UsablePrivateBlock(reinterpret_cast<const BYTE*>(c.bytes.data()),
                                         static_cast<DWORD>(c.bytes.size())),
              c.usable)
        << c.bytes.size();
  // A bad block on the clipboard is passed over for the text beside it.
  const std::string bad = header(DWB_INLINE, DWBF_OWNSDATA, 0, 0, 5, 5);
  Offer(tabrin::Windows().clipboardFormat, bad.data(), bad.size());
  HGLOBAL t = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 2);
  std::memcpy(GlobalLock(t), "42", 2);
  GlobalUnlock(t);
  // Opened again without EmptyClipboard, so that the text joins the bad block instead of replacing
  // it.
  ASSERT_TRUE(OpenClipboard(owner));
  SetClipboardData(CF_TEXT, t);
  CloseClipboard();
  EXPECT_EQ(Send(ws, 102), 0);
  EXPECT_EQ(Cell(0, 0), "42");
}

TEST_F(ClipboardTest, NothingUsableOnTheClipboardIsToldAndReported) {
  // First with nothing there at all, then with a format that is present but is neither cells nor
  // text.
  for (bool bitmap : {false, true}) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    if (bitmap) SetClipboardData(CF_BITMAP, CreateBitmap(8, 8, 1, 1, nullptr));
    CloseClipboard();
    EXPECT_EQ(Send(ws, 103), FALSE) << bitmap;
    harness.answerMessageBox(IDOK);
    EXPECT_EQ(Send(ws, 102), DWERR_ZEROCOLUMNS) << bitmap;
    EXPECT_EQ(harness.messageBoxText(), "The Clipboard does not contain any recognizable data.");
    EXPECT_EQ(DWGETCOLUMNSIZE(Rec(ws).hdw, 0), 0) << bitmap;
  }
}

}  // namespace
