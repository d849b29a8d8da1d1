// The statistics window: its placement, rows and labels, the notifications
// of the data window, typing, the checks every export makes, and closing.
#include "statlo_fixture.h"

#include <w16/testing/memory_faults.h>

#include <functional>

namespace {

RECT InClient(HWND w, HWND client) {
  RECT rc;
  GetWindowRect(w, &rc);
  // The rectangle is in screen coordinates; a RECT is mapped as its two corner points, hence the
  // count of 2.
  MapWindowPoints(HWND(), client, reinterpret_cast<LPPOINT>(&rc), 2);
  return rc;
}

TEST_F(ColStatTest, DefaultPlaceIsBelowTheWorksheetWindowAndAsWide) {
  const short d = static_cast<short>(CW_USEDEFAULT);
  // The height is never filled in: given, the window is as wide as the
  // worksheet window; left to the client too, the client sizes it.
  struct Case {
    short height;
    bool sameWidth;
  };
  for (const Case& c : {Case{180, true}, Case{d, false}}) {
    SCOPED_TRACE(c.height);
    HWND stats = OPENCOLSTATWINDOW(client, d, d, d, c.height, data);
    ASSERT_TRUE(stats);
    // The expected place is measured from the data window as it stands, not taken from the numbers
    // it was opened with.
    const RECT w = InClient(data, client), s = InClient(stats, client);
    EXPECT_EQ(s.left, w.left);
    EXPECT_EQ(s.top, w.bottom);
    if (c.sameWidth) {
      EXPECT_EQ(s.right - s.left, w.right - w.left);
      EXPECT_EQ(s.bottom - s.top, 180);
    }
    EXPECT_EQ(GetParent(stats), client);
    EXPECT_EQ(Caption(stats), "Column Statistics - Measures");
    EXPECT_EQ(COLSTATSPONSORDATAWS(stats), data);
    EXPECT_TRUE(ISHANDLECOLSTATWINDOW(stats));
    // Closed before the next case, so that both cases open beside the data window alone.
    CLOSECOLSTATWINDOW(stats);
    harness.runUntilIdle();
  }
  // A data window is a worksheet window too, but must not pass for a statistics window.
  EXPECT_FALSE(ISHANDLECOLSTATWINDOW(data));
  // Given places are kept.
  HWND placed = OPENCOLSTATWINDOW(client, 40, 300, 200, 150, data);
  ASSERT_TRUE(placed);
  const RECT p = InClient(placed, client);
  EXPECT_EQ(p.left, 40);
  EXPECT_EQ(p.top, 300);
  EXPECT_EQ(p.right - p.left, 200);
  EXPECT_EQ(p.bottom - p.top, 150);
}

TEST_F(ColStatTest, IconicOrPartlyHiddenWorksheetLeavesThePlaceToTheClient) {
  struct Case {
    const char* what;
    // Held as a function because it has to run inside the loop, after the data window is back at
    // its starting place.
    std::function<void()> arrange;
  };
  // Each case breaks one condition. The frame is 700 high, so a top of 500 and a height of 250 end
  // at 750, past the client's lower edge; a left of -40 starts outside it.
  const Case cases[] = {
      {"iconic", [&] { ShowWindow(data, SW_MINIMIZE); }},
      {"left of the client", [&] { MoveWindow(data, -40, 10, 520, 250, TRUE); }},
      {"below the client", [&] { MoveWindow(data, 100, 500, 520, 250, TRUE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the previous case, which may have left the window minimized or moved.
    ShowWindow(data, SW_RESTORE);
    MoveWindow(data, 10, 10, 520, 250, TRUE);
    c.arrange();
    harness.runUntilIdle();
    const RECT d = InClient(data, client);
    const short deflt = static_cast<short>(CW_USEDEFAULT);
    HWND stats = OPENCOLSTATWINDOW(client, deflt, deflt, deflt, 180, data);
    ASSERT_TRUE(stats);
    const RECT s = InClient(stats, client);
    // Only the corner below the data window is ruled out. Where the client puts the window is its
    // own choice, so one matching coordinate is allowed.
    EXPECT_FALSE(s.left == d.left && s.top == d.bottom) << "placed below the worksheet window";
    CLOSECOLSTATWINDOW(stats);
    harness.runUntilIdle();
    EXPECT_FALSE(IsWindow(stats));
  }
}

TEST_F(ColStatTest, TwelveStatisticsShowInTheirLabelledRows) {
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  const char* const labels[] = {"Mean",  "Std.Dev", "Std.Err", "95% Conf", "99% Conf", "Size",
                                "Total", "Min",     "Max",     "Min.Pos",  "Missing",  "Other"};
  for (WORD row = 0; row < 12; ++row) EXPECT_EQ(Label(stats, row), labels[row]) << row;
  // Rows 0 to 11 are taken, so the first free one is 12.
  EXPECT_EQ(NEXTFREECOLSTATROW(stats), 12);
  // A free row and a row past the table leave the label alone.
  for (WORD row : {12, 31, 32, 200}) {
    char text[8] = "keep";
    EXPECT_EQ(COLSTATROWFUNC(stats, row, text, sizeof text), 0);
    EXPECT_STREQ(text, "keep");
  }
  // Sum.Sqrs and Numeric are hidden.
  EXPECT_EQ(GETCOLSTAT(stats, nullptr, CSINDEX(CS_SUMSQRS, 0)), CSERR_BADINDEX);
  EXPECT_EQ(GETCOLSTAT(stats, nullptr, CSINDEX(CS_NUMERIC, 0)), CSERR_BADINDEX);
}

TEST_F(ColStatTest, AssigningAStatisticToARow) {
  PutNumbers(0, {1, 2});
  PutNumbers(1, {5});
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  Settle();
  struct Case {
    WORD statistic;
    short row;
    const char* name;
    WORD result;
    bool marks;  // whether every column is to be recomputed after it
  };
  // The cases run in order on one window, and later ones build on earlier ones: Squares takes row
  // 12, then Mean leaves row 0 and comes back in row 13. The refused assignments come first and
  // must change nothing.
  const Case cases[] = {
      {32, 12, "x", CSERR_BADINDEX, false},
      {CS_SUMSQRS, 32, nullptr, CSERR_BADINDEX, false},
      {CS_SUMSQRS, -2, nullptr, CSERR_BADINDEX, false},
      {CS_SUMSQRS, 0, nullptr, CSERR_BADINDEX, false},  // Mean's row
      {CS_MEAN, 0, nullptr, 0, false},                  // its own row: only redrawn
      {CS_SUMSQRS, 12, "Squares", 0, true},
      {CS_MEAN, -1, nullptr, 0, true},
      {CS_MEAN, 13, nullptr, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "statistic " << c.statistic << " row " << c.row);
    EXPECT_EQ(ASSIGNCOLSTAT(stats, c.statistic, c.row, c.name), c.result);
    // True only when both used columns are marked.
    const bool marked = ISCOLSTATCOLUMNINVALID(stats, 0) && ISCOLSTATCOLUMNINVALID(stats, 1);
    EXPECT_EQ(marked, c.marks);
    // Clears the marks, so that the next case sees only its own.
    Settle();
  }
  EXPECT_EQ(Label(stats, 0), "");
  EXPECT_EQ(Label(stats, 12), "Squares");
  EXPECT_EQ(Label(stats, 13), "Mean") << "a null name keeps the name";
  // Mean's old row 0 is now the lowest free one.
  EXPECT_EQ(NEXTFREECOLSTATROW(stats), 0);
  // Column 0 holds 1 and 2, so the sum of squares is 1 + 4 = 5. Column 1 holds just 5, which is
  // also its mean.
  EXPECT_EQ(Shown(stats, CS_SUMSQRS, 0), "5");
  EXPECT_EQ(Shown(stats, CS_MEAN, 1), "5");
  // An empty name drops it.
  EXPECT_EQ(ASSIGNCOLSTAT(stats, CS_MEAN, 13, ""), 0);
  EXPECT_EQ(Label(stats, 13), "");
  // Every row taken.
  ASSERT_EQ(ASSIGNCOLSTAT(stats, CS_NUMERIC, NEXTFREECOLSTATROW(stats), nullptr), 0);
  for (WORD s = 14; s < 32; ++s)
    ASSERT_EQ(ASSIGNCOLSTAT(stats, s, NEXTFREECOLSTATROW(stats), nullptr), 0);
  EXPECT_EQ(NEXTFREECOLSTATROW(stats), 0xFFFF);
  // Closing the window gives every name back.
  EXPECT_TRUE(FindAtom("Squares"));
  EXPECT_TRUE(CLOSECOLSTATWINDOW(stats));
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(stats));
  EXPECT_FALSE(FindAtom("Squares"));
  EXPECT_FALSE(FindAtom("Std.Dev"));
}

TEST_F(ColStatTest, TypingGoesToTheDataWindow) {
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  HWND edit = harness.find({.cls = "edit", .parent = data});
  ASSERT_TRUE(edit);
  // The second pass minimizes the data window first; the typed key must then restore it as well as
  // reach its edit field.
  for (bool iconic : {false, true}) {
    SCOPED_TRACE(iconic ? "iconic" : "open");
    SetWindowText(edit, "");
    if (iconic) ShowWindow(data, SW_MINIMIZE);
    SetFocus(stats);
    harness.runUntilIdle();
    // Focus must really start inside the statistics window, or the key would prove nothing about
    // being passed on.
    ASSERT_TRUE(IsChild(stats, GetFocus()));
    harness.type("7");
    EXPECT_FALSE(IsIconic(data));
    EXPECT_TRUE(IsChild(data, GetFocus()));
    char text[16] = "";
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "7");
    SendMessage(edit, WM_CHAR, 27, 0);
    harness.runUntilIdle();
  }
}

TEST_F(ColStatTest, TitlesCaptionAndFocusColumnFollowTheDataWindow) {
  ASSERT_EQ(DWSETCOLUMNTITLE(Data(), 1, "Area"), 0);
  PutNumbers(1, {1});
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  // The statistics window has a worksheet of its own, so titles are checked there and not in the
  // data.
  const HDW own = HDW(LOWORD(Send(stats, DWM_MATRIXHANDLE)));
  char title[32] = "";
  // The call returns the title's length: 4 for "Area", 9 for "Perimeter". The first title was set
  // before the window opened and the second after, which covers both the initial copy and the
  // later change.
  ASSERT_EQ(DWGETCOLUMNTITLE(own, 1, title), 4);
  EXPECT_STREQ(title, "Area");
  ASSERT_EQ(DWSETCOLUMNTITLE(Data(), 1, "Perimeter"), 0);
  ASSERT_EQ(DWGETCOLUMNTITLE(own, 1, title), 9);
  EXPECT_STREQ(title, "Perimeter");

  ASSERT_EQ(Send(data, DWM_SETWORKSHTNAME, reinterpret_cast<LPARAM>("Cells")), 0);
  EXPECT_EQ(Caption(stats), "Column Statistics - Cells");

  const WORD visible = LOWORD(Send(stats, DWM_GETWINDOWSIZE));
  ASSERT_GT(visible, 0);
  // The low word is the column, the high word the row. Column 40 should come in as the last one in
  // view: with 5 columns visible the leftmost would be 40 - 5 + 1 = 36.
  Send(data, DWM_SELECTCELL, MAKELONG(40, 0));
  EXPECT_EQ(LOWORD(Send(stats, DWM_GETTOPLEFT)), 40 - visible + 1);
  // Selects the leftmost column now in view, which must not scroll.
  Send(data, DWM_SELECTCELL, MAKELONG(40 - visible + 1, 0));
  EXPECT_EQ(LOWORD(Send(stats, DWM_GETTOPLEFT)), 40 - visible + 1) << "already in view";
  // Column 2 lies left of the view and becomes its leftmost column. Row 3 is not followed: the top
  // row stays 0.
  Send(data, DWM_SELECTCELL, MAKELONG(2, 3));
  EXPECT_EQ(Send(stats, DWM_GETTOPLEFT), MAKELONG(2, 0));
}

TEST_F(ColStatTest, ColumnChangeReachingTheLastColumnMarksIt) {
  for (WORD c = 0; c < 4; ++c) PutNumbers(c, {static_cast<long double>(c + 1)});
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  // Columns marked by the opening are computed first, so the marks seen below come from the
  // insertion.
  Settle();
  // Columns 0 to 3 hold 1, 2, 3, 4. With one inserted at 1 they become 1, empty, 2, 3, 4, so
  // column 4 has mean 4, column 2 has mean 2 and column 1 shows no size.
  ASSERT_EQ(DWINSERTCOLUMNS(Data(), 1, 1, 0), 0);
  // The columns moved right by one: column 4 is the last used one now.
  for (WORD c = 0; c <= 4; ++c) EXPECT_TRUE(ISCOLSTATCOLUMNINVALID(stats, c)) << c;
  Settle();
  EXPECT_EQ(Shown(stats, CS_MEAN, 4), "4");
  EXPECT_EQ(Shown(stats, CS_SIZE, 1), "");
  EXPECT_EQ(Shown(stats, CS_MEAN, 2), "2");
}

TEST_F(ColStatTest, WorksheetWindowWithoutNotifyWindowGetsNoStatisticsWindow) {
  HWND alone = OPENDATAWSWINDOW(client, "Alone", 20, 20, 300, 200, HWND());
  ASSERT_TRUE(alone);
  harness.runUntilIdle();
  const short d = static_cast<short>(CW_USEDEFAULT);
  EXPECT_EQ(OPENCOLSTATWINDOW(client, d, d, d, d, alone), HWND());
  harness.runUntilIdle();
  EXPECT_FALSE(harness.find({.text = "Column Statistics - Alone"}));
  // A refused opening must leave no columns queued for a window that is gone.
  EXPECT_TRUE(statlo::PendingList().empty());
  // And none for a window that is no worksheet window.
  EXPECT_EQ(OPENCOLSTATWINDOW(client, d, d, d, d, frame), HWND());
}

TEST_F(ColStatTest, FullSubscriberTableClosesTheNewWindow) {
  // Three more subscribers use up the table, so the statistics window finds no place when it
  // opens.
  for (int i = 0; i < 3; ++i) {
    DWSubscriber sub{};
    sub.window = WORD(frame);
    ASSERT_EQ(Send(data, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&sub)), 0);
  }
  // Given beforehand, because the message box comes up inside OpenStats, before that call returns.
  harness.answerMessageBox(IDOK);
  EXPECT_EQ(OpenStats(), HWND());
  EXPECT_EQ(harness.messageBoxText(),
            "Unable to subscribe to Data Worksheet notification service; Column Statistics will "
            "close.");
  EXPECT_FALSE(harness.find({.text = "Column Statistics - Measures"}));
  EXPECT_TRUE(statlo::PendingList().empty());
}

TEST_F(ColStatTest, NoMemoryForTheRecordClosesTheWindow) {
  // A compact worksheet window tagged as a statistics window, told to make
  // its record while the local heap refuses.
  HWND w = OPENDATAWSWINDOWEXTRA(client, "Bare", 0, 0, 300, 200, frame, 0x240);
  ASSERT_TRUE(w);
  // With the signature the window counts as a statistics window although it has no record yet.
  Send(w, DWM_SETWINDOWSIGNATURE, CS_SIGNATURE);
  harness.answerMessageBox(IDOK);
  {
    w16::testing::MemoryFaults faults;
    // The first local allocation after this fails. The inner block ends the life of the faults
    // object before the idle run in which the window closes.
    faults.FailNth(1, w16::testing::FaultHeap::Local);
    COLSTATINTERNALUPDATEFUNC(w, frame, DWN_REFRESH, 0, 0);
  }
  harness.runUntilIdle();
  EXPECT_EQ(harness.messageBoxText(),
            "Insufficient memory to continue.  Column Statistics window will Close.");
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(ColStatTest, ExportsRefuseWindowsThatAreNoStatisticsWindows) {
  // A worksheet window whose application long holds a block of its own: it
  // must never be taken for a record.
  HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 4096);
  ASSERT_TRUE(block);
  Send(data, DWM_SETAPPLONG, WORD(block));
  // Three kinds of wrong window: none at all, a worksheet window with a foreign block in its
  // application long, and a window that is no worksheet.
  for (HWND w : {HWND(), data, frame}) {
    SCOPED_TRACE(testing::Message() << "window " << WORD(w));
    DWCell cell = Num(1);
    long double x = 0;
    EXPECT_EQ(ASSIGNCOLSTAT(w, CS_MEAN, 0, "Mean"), CSERR_NORECORD);
    EXPECT_EQ(NEXTFREECOLSTATROW(w), CSERR_NORECORD);
    EXPECT_EQ(UPDATECOLSTATCOLUMN(w, 0, TRUE), CSERR_NORECORD);
    EXPECT_EQ(UPDATECOLSTATCOLUMN(w, 0, FALSE), CSERR_NORECORD);
    EXPECT_EQ(SETCOLSTATUPDATEFUNCTION(w, nullptr, 0), CSERR_NORECORD);
    EXPECT_EQ(PUTCOLSTAT(w, &cell, CSINDEX(CS_MEAN, 0)), CSERR_NORECORD);
    // Even with an impossible statistic the answer is the missing record, so the window is judged
    // before the index.
    EXPECT_EQ(PUTCOLSTAT(w, &cell, CSINDEX(0xFFFF, 0)), CSERR_NORECORD);
    EXPECT_EQ(GETCOLSTAT(w, &cell, CSINDEX(CS_MEAN, 0)), CSERR_NORECORD);
    EXPECT_EQ(PUTCOLSTATNUMBER(w, 1, CSINDEX(CS_MEAN, 0)), CSERR_NORECORD);
    EXPECT_EQ(PUTCOLSTATBLANK(w, 0, CS_MEAN), CSERR_NORECORD);
    EXPECT_EQ(GETCOLSTATNUMBER(w, &x, CSINDEX(CS_MEAN, 0)), CSERR_NORECORD);
    // These two return a value instead of an error code, so a refusal reads as -1 for the column
    // and 0 for the statistic.
    EXPECT_EQ(GETWORKINGSTATISTICCOLUMN(w), -1);
    EXPECT_EQ(_GETWORKINGSTATISTIC(w, CS_SIZE), 0);
    EXPECT_FALSE(ISCOLSTATCOLUMNINVALID(w, 0));
    EXPECT_FALSE(ISCOLSTATCOLUMNBUSY(w, 0));
    EXPECT_FALSE(ISHANDLECOLSTATWINDOW(w));
    EXPECT_EQ(COLSTATSPONSORDATAWS(w), HWND());
    EXPECT_FALSE(CLOSECOLSTATWINDOW(w));
    char text[8] = "keep";
    COLSTATROWFUNC(w, 0, text, sizeof text);
    EXPECT_STREQ(text, "keep");
    // The dialog tells a null window from a wrong one: null gives CSERR_BADINDEX.
    EXPECT_EQ(COLSTATPREFERENCEDIALOG(w, 0), w ? CSERR_NORECORD : CSERR_BADINDEX);
  }
  EXPECT_TRUE(IsWindow(data));
  // The block is moveable, so its bytes have an address only while it is locked.
  auto* bytes = static_cast<const BYTE*>(LocalLock(block));
  ASSERT_TRUE(bytes);
  bool untouched = true;
  // The block began zeroed, so one nonzero byte means an export wrote to it. The result is
  // gathered and tested once, after the unlock.
  for (int i = 0; i < 4096; ++i) untouched = untouched && bytes[i] == 0;
  LocalUnlock(block);
  EXPECT_TRUE(untouched);
  // Taken out of the window before the block is freed, so that the window does not keep a dead
  // handle until teardown.
  Send(data, DWM_SETAPPLONG, 0);
  LocalFree(block);
}

TEST_F(ColStatTest, ClosingTheDataWindowClosesTheStatisticsWindow) {
  PutNumbers(0, {1});
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  // Deliberately not settled: the data window has to close while columns are still waiting.
  EXPECT_FALSE(statlo::PendingList().empty());
  EXPECT_TRUE(CLOSEDATAWSWINDOW(data));
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(data));
  EXPECT_FALSE(IsWindow(stats));
  EXPECT_TRUE(statlo::PendingList().empty());
  EXPECT_FALSE(FindAtom("Std.Dev"));
  // Lets the clock run on after both windows are gone; a leftover entry would be met by these
  // ticks.
  Settle();
}

TEST_F(ColStatTest, ClosedWindowLeavesNoPendingColumns) {
  HWND first = OpenStats();
  HWND second = OpenStats();
  ASSERT_TRUE(first && second);
  Settle();
  // Both windows watch the same data, so each change marks columns for the two of them.
  PutNumbers(2, {1, 2});
  PutNumbers(5, {4});
  ASSERT_TRUE(ISCOLSTATCOLUMNINVALID(first, 5));
  EXPECT_TRUE(CLOSECOLSTATWINDOW(first));
  harness.runUntilIdle();
  ASSERT_FALSE(IsWindow(first));
  for (const statlo::PendingRange& p : statlo::PendingList()) EXPECT_EQ(p.window, second);
  // A window opened now may be given the closed one's handle; it sees only
  // its own columns.
  HWND third = OpenStats();
  ASSERT_TRUE(third);
  Settle();
  for (HWND w : {second, third}) {
    // Column 2 holds 1 and 2, mean 1.5. The second window must get its results too, although the
    // first closed with the same columns waiting.
    EXPECT_EQ(Shown(w, CS_MEAN, 2), "1.5");
    EXPECT_EQ(Shown(w, CS_MEAN, 5), "4");
  }
}

}  // namespace

namespace {

TEST_F(ColStatTest, PictureOfTheDataAndItsStatistics) {
  PutNumbers(0, {1, 2, 3});
  PutNumbers(1, {2, 4, 4, 4, 5, 5, 7, 9});
  PutNumbers(2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const short d = static_cast<short>(CW_USEDEFAULT);
  // The height is given, so the width follows the data window, and 330 leaves room for all twelve
  // rows.
  HWND stats = OPENCOLSTATWINDOW(client, d, d, d, 330, data);
  ASSERT_TRUE(stats);
  harness.runUntilIdle();
  EXPECT_EQ(Shown(stats, CS_MEAN, 0), "") << "nothing before the quiet period";
  Settle();
  harness.runUntilIdle();
  // The picture is only saved, not compared; the checks below judge the contents.
  EXPECT_TRUE(
      w16::testing::Harness::savePng(harness.screenshot(), ScreenshotPath("statistics.png")));
  const RECT w = InClient(data, client), s = InClient(stats, client);
  EXPECT_EQ(s.left, w.left);
  EXPECT_EQ(s.top, w.bottom);
  EXPECT_EQ(s.right - s.left, w.right - w.left);
  EXPECT_GE(HIWORD(Send(stats, DWM_GETWINDOWSIZE)), 12) << "all twelve rows show";
  // The sums are 6, 40 and 55 over 3, 8 and 10 values, giving 2, 5 and 5.5.
  const char* const means[] = {"2", "5", "5.5"};
  const char* const sizes[] = {"3", "8", "10"};
  for (WORD c = 0; c < 3; ++c) {
    EXPECT_EQ(Shown(stats, CS_MEAN, c), means[c]);
    EXPECT_EQ(Shown(stats, CS_SIZE, c), sizes[c]);
  }
  // A column without data shows blanks, not zeros.
  EXPECT_EQ(Shown(stats, CS_MEAN, 3), "");
}

}  // namespace
