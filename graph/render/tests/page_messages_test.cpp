// The page window's private messages as tables of cases: attribute access,
// value names (with and without a window), page commands, selection
// attributes and services.
#include "page_fixture.h"

namespace {

// Keeps the low word, where the error codes are compared, so the checks say nothing about the high
// word.
WORD Low(LRESULT r) { return LOWORD(r); }

}  // namespace

// Most checks send a message to the window and compare the answer with a direct model call or with
// a value set just before.
TEST_F(PageWindowTest, ValueMessagesReachTheModelAndPassItsAnswersOn) {
  HWND w = OpenPage();
  HGLOBAL page = PageOf(w);
  // Both sides set the same 6000, so it does not matter which of them is evaluated first.
  EXPECT_EQ(SendMessage(w, 0x0501, SPA_WIDTH, 6000), GPSETPAGEATTRIBUTEDIRECT(page, SPA_WIDTH, 6000));
  EXPECT_EQ(SendMessage(w, 0x0503, SPA_WIDTH, 0), 6000);
  EXPECT_EQ(SendMessage(w, 0x0601, 0x230, 1), GPSETGRAPHATTRIBUTE(page, 0x230, 1))
      << "no current graph: the model's answer";
  EXPECT_EQ(SendMessage(w, 0x0703, 0x301, 0x1234), GPGETPLOTATTRIBUTE(page, 0x301, nullptr))
      << "a small lParam is never a buffer";
  char text[256] = "";
  EXPECT_GT(SendMessage(w, 0x0504, SPA_WIDTH, reinterpret_cast<LPARAM>(text)), 0);
  // 6000 reads as 6in, so a page unit is a thousandth of an inch.
  EXPECT_STREQ(text, "6in");
  EXPECT_EQ(SendMessage(w, 0x1400, 0, 0), 1);
  // With wParam 1 the message sets the unit, with 0 it reads it. The set answers 0 for the refused
  // 4 as well as for the accepted 2, so only the read that follows shows that the unit is still 1.
  EXPECT_EQ(SendMessage(w, 0x1400, 1, 4), 0);
  EXPECT_EQ(SendMessage(w, 0x1400, 0, 0), 1) << "4 is no unit";
  EXPECT_EQ(SendMessage(w, 0x1400, 1, 2), 0);
  SendMessage(w, 0x0502, SPA_WIDTH, reinterpret_cast<LPARAM>("100"));
  // 100 mm is 3.937 inches, or about 3937 page units; the check pins the stored value at 3936.
  EXPECT_EQ(SendMessage(w, 0x0503, SPA_WIDTH, 0), 3936) << "100 mm in the window's unit";
  EXPECT_EQ(SendMessage(w, 0x140E, 0, 0), LRESULT(GPWord(page)));
  EXPECT_EQ(SendMessage(w, 0x1516, GPWord(page), 0), GPOT_PAGE);
  EXPECT_EQ(SendMessage(w, 0x1403, 0, 0), LRESULT(WORD(ws)));
}

TEST_F(PageWindowTest, ValueNamesWithAndWithoutAWindow) {
  HWND w = OpenPage();
  // Values outside a list, such as 3 for 0x06D1 or 9 for 0x08D1, have an empty name and length 0.
  const struct {
    UINT message;
    WPARAM wParam;
    const char* text;
    bool window;  // only the window knows it
  } cases[] = {
      {0x06D1, 1, "X", false},           {0x06D1, 2, "Y", false},     {0x06D1, 3, "", false},
      {0x08D1, 2, "medium", false},      {0x08D1, 9, "", false},      {0x07D0, 3, "Stacked Bar", false},
      {0x06D0, 1, "2D Cartesian", false}, {0x08D0, 2, "Common Log", false},
  };
  for (const auto& c : cases) {
    // The buffers start as "?", so an empty name has to be written and cannot be mistaken for a
    // buffer left alone.
    char a[256] = "?", b[256] = "?";
    LRESULT n = SendMessage(w, c.message, c.wParam, reinterpret_cast<LPARAM>(a));
    EXPECT_STREQ(a, c.text) << std::hex << c.message;
    EXPECT_EQ(n, LRESULT(lstrlen(c.text)));
    // The services take the same message without a window and must give the same length and text.
    EXPECT_EQ(PAGESERVICESHANDLER(c.message, c.wParam, reinterpret_cast<LPARAM>(b)), n);
    EXPECT_STREQ(b, c.text);
  }
  EXPECT_EQ(SendMessage(w, 0x06D1, 1, 0), 1) << "copied only when there is a buffer";
  // The search goes from name to value and ignores case. When nothing matches, the caller's wParam
  // comes back: "stacked BAR" gives 3, while "Pie chart" gives the 9 passed in.
  EXPECT_EQ(SendMessage(w, 0x07E0, 9, reinterpret_cast<LPARAM>("stacked BAR")), 3);
  EXPECT_EQ(SendMessage(w, 0x07E0, 9, reinterpret_cast<LPARAM>("Pie chart")), 9);
  EXPECT_EQ(SendMessage(w, 0x07E0, 9, 0x55), 9) << "no text to read";
  EXPECT_EQ(SendMessage(w, 0xA406, 7, reinterpret_cast<LPARAM>("natural log")), 3);
  EXPECT_EQ(PAGESERVICESHANDLER(0xA407, 7, reinterpret_cast<LPARAM>("LOGIT")), 6);
  EXPECT_EQ(PAGESERVICESHANDLER(0x07E0, 9, reinterpret_cast<LPARAM>("Bar")), 0)
      << "the services do not know the plot type search";
  EXPECT_EQ(PAGESERVICESHANDLER(0x1515, 0, 0), LRESULT(GPGetUpdateMessage()));
  EXPECT_EQ(PAGESERVICESHANDLER(0x0300, 0, 0), 0);
}

TEST_F(PageWindowTest, PageCommandsAndCursorTables) {
  HWND w = OpenPage();
  LPGPPAGEVIEW view = View(w);
  POINT16 at{300, -400};
  // The zoom travels in a WORD, so -20 is sent as 65516 and must come back as -20, with its sign.
  EXPECT_EQ(SendMessage(w, 0x140A, WORD(short(-20)), reinterpret_cast<LPARAM>(&at)), 0);
  POINT16 back{};
  EXPECT_EQ(SendMessage(w, 0x140B, 0, reinterpret_cast<LPARAM>(&back)), -20);
  EXPECT_EQ(back.x, 300);
  EXPECT_EQ(back.y, -400);
  EXPECT_EQ(SendMessage(w, 0x140A, 0, 0), 0);
  EXPECT_EQ(view->zoom, -20) << "0 keeps the zoom";
  EXPECT_EQ(SendMessage(w, 0x1410, 3, 0), 0);
  EXPECT_EQ(SendMessage(w, 0x140F, 0, 0), 3);
  // A tool number of 9 is refused with an error, and the read after it shows that tool 3 is still
  // set.
  EXPECT_EQ(Low(SendMessage(w, 0x1410, 9, 0)), GPERR_CORRUPT);
  EXPECT_EQ(SendMessage(w, 0x140F, 0, 0), 3);
  HCURSOR old = view->toolCursors[0];
  // Cursor indexes count from 1, so index 1 replaces toolCursors[0]; the answer is the cursor that
  // was there before.
  EXPECT_EQ(SendMessage(w, 0x1500, 1, 0x77), LRESULT(WORD(old)));
  EXPECT_EQ(view->toolCursors[0], HCURSOR(WORD(0x77)));
  EXPECT_EQ(SendMessage(w, 0x1500, 6, 0x99), 0) << "index 6 changes nothing";
  EXPECT_EQ(SendMessage(w, 0x1502, 11, 0x55), LRESULT(WORD(view->handleCursors[10])));
  EXPECT_EQ(SendMessage(w, 0x1501, 0, 0x55), 0);
  EXPECT_EQ(SendMessage(w, 0x7777, 1, 2), 0) << "unknown private ids";
}

// The MDI window has default objects and the plain one has none, so the same messages succeed on
// the first and fail on the second.
TEST_F(PageWindowTest, SelectionAttributesUseTheDefaultObjectsOrSayThereAreNone) {
  HWND mdi = OpenPage("A", true);
  HWND plain = OpenPage("B", false);
  EXPECT_EQ(SendMessage(mdi, 0x1414, 0x601, 40), GPSETOBJECTATTRIBUTEDIRECT(View(mdi)->hDefaultLine, 0x601, 40));
  EXPECT_EQ(SendMessage(mdi, 0x1413, 0x601, 0), 40) << "nothing selected: the default line";
  // Without defaults a Set would report success having changed nothing.
  EXPECT_EQ(Low(SendMessage(plain, 0x1414, 0x601, 40)), GPERR_CORRUPT);
  EXPECT_EQ(Low(SendMessage(plain, 0x1413, 0x601, 0)), GPERR_CORRUPT);
  EXPECT_EQ(Low(SendMessage(mdi, 0x1413, 0x401, 0)), GPERR_CORRUPT) << "axes have no default";

  HGLOBAL page = PageOf(mdi);
  HGLOBAL a = GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0);
  HGLOBAL b = GPCreateTypedObject(page, GPOT_SOLID, HGLOBAL(), 0);
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(a)));
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(b)));
  // Only the line is selected from here on, so line attributes go to it and no longer to the
  // default line.
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTONLY, GPVALUE(GPWord(a)));
  EXPECT_EQ(SendMessage(mdi, 0x1414, 0x601, 77), 0);
  EXPECT_EQ(SendMessage(mdi, 0x1413, 0x601, 0), 77) << "the selected line";
  // 0x805 is read from the default solid because the selection holds no solid yet, although one is
  // on the page.
  EXPECT_EQ(SendMessage(mdi, 0x1413, 0x805, 0), GPGETOBJECTATTRIBUTEDIRECT(View(mdi)->hDefaultSolid, 0x805, nullptr))
      << "another type reads the default object";
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, GPVALUE(GPWord(b)));
  // With a line and a solid selected together no single object can answer, and the low word is
  // 0x8D0C instead of a value.
  EXPECT_EQ(Low(SendMessage(mdi, 0x1413, 0x601, 0)), 0x8D0C);
  // Starts non-empty so that the check below can tell an emptied buffer from an untouched one.
  char text[256] = "x";
  EXPECT_EQ(Low(SendMessage(mdi, 0x1519, 0x601, reinterpret_cast<LPARAM>(text))), 0x8D0C);
  EXPECT_STREQ(text, "") << "the buffer is emptied first";
}

TEST_F(PageLibraryTest, ServicesExportByNameAndOrdinal) {
  HINSTANCE module = LoadLibrary("lorva.dll");
  ASSERT_GE(WORD(module), 32);
  FARPROC byName = GetProcAddress(module, "PAGESERVICESHANDLER");
  EXPECT_NE(byName, nullptr);
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(700)), byName);
  FreeLibrary(module);
}

TEST_F(PageWindowTest, CommandsReachTheirStandInsAndCutDeletesTheSelection) {
  HWND w = OpenPage();
  HGLOBAL page = PageOf(w);
  // Cleared once, after the window is open, so the counts below cover the commands sent from here
  // on and not the opening.
  lorva::testing::ClearRenderLog();
  auto called = [](const char* name) {
    int n = 0;
    for (const auto& c : lorva::testing::RenderLog()) n += c.name == name;
    return n;
  };
  SendMessage(w, WM_COMMAND, 770, 0);
  EXPECT_EQ(called("GPPasteIntoPage"), 1) << "770 pastes";
  SendMessage(w, WM_COMMAND, 772, 0);
  SendMessage(w, WM_COMMAND, 768, 0);
  // Checked after both commands: together they must make exactly one copy and one clear.
  EXPECT_EQ(called("GPCopySelection"), 1);
  EXPECT_EQ(called("GPClearSelection"), 1);
  EXPECT_EQ(Low(SendMessage(w, 0x1420, 0, 0)), GPERR_BUSY) << "nothing to undo";
  EXPECT_EQ(SendMessage(w, 0x141F, 10, 0), 6) << "\"Undo \" and no description";
  // Clear looks at the cursor again as a mouse move would.
  const int moves = called("GPPageMouseMessage");
  SendMessage(w, WM_LBUTTONDOWN, 0, MAKELONG(5, 5));
  EXPECT_EQ(called("GPPageMouseMessage"), moves + 1);

  HGLOBAL a = GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0);
  HGLOBAL b = GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0);
  HGLOBAL keep = GPCreateTypedObject(page, GPOT_SOLID, HGLOBAL(), 0);
  // Two of the three objects get selected: a cut that stopped after the first would leave b alive,
  // and one that took too much would delete keep.
  for (HGLOBAL h : {a, b, keep}) GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(h)));
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTONLY, GPVALUE(GPWord(a)));
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, GPVALUE(GPWord(b)));
  EXPECT_EQ(SendMessage(w, WM_CUT, 0, 0), 0);
  // The handle can still be asked after the cut; it then reports the deleted type.
  EXPECT_EQ(GPGETOBJECTTYPE(a), GPOT_DELETED);
  EXPECT_EQ(GPGETOBJECTTYPE(b), GPOT_DELETED);
  EXPECT_EQ(GPGETOBJECTTYPE(keep), GPOT_SOLID);
  EXPECT_EQ(GPGETPAGEATTRIBUTEDIRECT(page, SPA_SELECTEDCOUNT, nullptr), 0);
}

// Paste takes a DIB first, so the paste query answers for one too.
TEST_F(PageWindowTest, PasteQueryAnswersForEachFormatPasteTakes) {
  HWND window = OpenPage();
  ASSERT_TRUE(window);
  // CF_TEXT is the counter-example: the query must answer no for it and yes for the other three.
  const UINT formats[] = {CF_DIB, CF_BITMAP, GPGetPageClipboardFormat(), CF_TEXT};
  for (UINT format : formats) {
    SCOPED_TRACE(format);
    ASSERT_TRUE(OpenClipboard(window));
    // Removes the format of the round before, which would otherwise still answer the query.
    EmptyClipboard();
    // CF_BITMAP needs a bitmap handle, while the other formats here are given as global memory.
    if (format == CF_BITMAP) {
      HDC screen = GetDC(HWND());
      SetClipboardData(CF_BITMAP, CreateCompatibleBitmap(screen, 4, 4));
      ReleaseDC(HWND(), screen);
    } else {
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 64);
      // Once set, the data belongs to the clipboard, so the test does not free the block or the
      // bitmap.
      SetClipboardData(format, block);
    }
    // Closed before the query, so that the window finds the clipboard free if it has to open it.
    CloseClipboard();
    EXPECT_EQ(SendMessage(window, 0x141D, 0, 0) != 0, format != CF_TEXT);
  }
  OpenClipboard(window);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(SendMessage(window, 0x141D, 0, 0), 0) << "an empty clipboard";
}
