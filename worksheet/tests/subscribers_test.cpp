// Subscribers of a worksheet window: the shapes of messages and callbacks,
// the flags, answers that end a delivery, blackout modes, and slots whose
// window has gone.
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

// Each test starts with one plain worksheet window whose owner already holds the first of four
// subscriber slots. The tests add subscribers, cause a notification and read it back from heard_,
// the log shared by the recording listeners. Subscribing is recorded there too, so heard_ has to
// be cleared after Add when only later traffic counts.
class Subscribers : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ws = OpenPlain("Subs");
    ASSERT_TRUE(ws);
    hdw = HDW(Send(ws, DWM_MATRIXHANDLE));
    heard_.clear();
  }
  HWND Add(DWORD flags, bool callback, HWND window = HWND()) {
    return Subscribe(ws, flags, callback, window);
  }
  std::vector<Heard> To(HWND sub) {
    std::vector<Heard> out;
    for (const Heard& h : heard_)
      if (h.to == sub) out.push_back(h);
    return out;
  }
  // Both rows are inclusive and last must not be below first: Change(3, 5, 9) writes 9 - 5 + 1 = 5
  // cells. A failed ASSERT leaves only this helper, and the calling test runs on.
  void Change(WORD column, WORD first, WORD last) {
    std::vector<DWCell> cells(last - first + 1, Num(1));
    ASSERT_EQ(DWPUTN(hdw, cells.data(), column, first, WORD(cells.size())), 0);
  }
  // The cell-change deliveries a callback subscriber got, as (column, first, last).
  std::vector<std::array<WORD, 3>> Changes(HWND sub) {
    // The column travels in h.low and the rows in the long, first in its low word and last in its
    // high word. Cell-change messages are passed over because they carry no range.
    std::vector<std::array<WORD, 3>> out;
    for (const Heard& h : To(sub))
      if (h.kind == 'c' && h.wParam == DWN_CELLSCHANGED)
        out.push_back({h.low, LOWORD(h.extra), HIWORD(h.extra)});
    return out;
  }
  HWND ws;
  HDW hdw;
};

TEST_F(Subscribers, SubscribingSendsCreatedAndRefreshInBothForms) {
  HWND sub = Add(0, true);
  // Flags of 0 switch off neither form, so each notification is recorded twice, the messages ahead
  // of the callbacks. A message names the worksheet window in its low word; these callbacks get it
  // in the long.
  const std::vector<Heard> expected = {
      {'m', sub, DWN_CREATED, WORD(ws), 0},
      {'m', sub, DWN_REFRESH, WORD(ws), 0},
      {'c', sub, DWN_CREATED, 0, 0, static_cast<LPARAM>(WORD(ws))},
      {'c', sub, DWN_REFRESH, 0, 0, static_cast<LPARAM>(WORD(ws))},
  };
  EXPECT_EQ(To(sub), expected);
  heard_.clear();
  EXPECT_EQ(Send(ws, DWM_REMOVESUBSCRIBER, WORD(sub)), 0);
  const std::vector<Heard> gone = {{'m', sub, DWN_UNSUBSCRIBED, WORD(ws), 0},
                                   {'c', sub, DWN_UNSUBSCRIBED, 0, 0, 0}};
  EXPECT_EQ(To(sub), gone);
  EXPECT_EQ(Send(ws, DWM_REMOVESUBSCRIBER, WORD(sub)), DWERR_BADWINDOW);
}

TEST_F(Subscribers, CallbackOnlySubscriberGetsEveryCallbackAndNoMessage) {
  HWND sub = Add(0x11, true);
  Change(3, 0, 1);
  Send(ws, DWM_SELECTCELL, MAKELONG(2, 0));
  for (const Heard& h : To(sub)) EXPECT_EQ(h.kind, 'c') << std::hex << h.wParam;
  EXPECT_EQ(Changes(sub), (std::vector<std::array<WORD, 3>>{{3, 0, 1}}));
  // DWM_SELECTCELL takes the column 2 in the low word, but the notification reports it in the high
  // word.
  const Heard focus{'c', sub, DWN_FOCUSCOLUMNCHANGED, 0, 0, MAKELONG(0, 2)};
  const auto got = To(sub);
  EXPECT_NE(std::find(got.begin(), got.end(), focus), got.end());
}

TEST_F(Subscribers, MessageOnlySubscriberLearnsTheLongThroughUpdateInfo) {
  HWND sub = Add(0, false);
  heard_.clear();
  Change(1, 2, 2);
  Send(ws, DWM_SELECTCELL, MAKELONG(4, 0));
  const auto got = To(sub);
  ASSERT_GE(got.size(), 2u);
  // A cell change carries the code as wParam and the window as lParam: the
  // current long is not changed for it.
  EXPECT_EQ(got[0], (Heard{'m', sub, DWN_CELLSCHANGED, WORD(ws), 0, 0}));
  // A general notification carries (code, value); the long comes from
  // DATAWSUPDATEINFO while it is being delivered.
  EXPECT_EQ(got[1], (Heard{'m', sub, WORD(ws), DWN_FOCUSCOLUMNCHANGED, 0, MAKELONG(0, 4)}));
  // Both start at 9, so the zeros below can only come from the call.
  WORD value = 9;
  LPARAM info = 9;
  DATAWSUPDATEINFO(&value, &info);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(info, 0) << "restored after the delivery";
}

TEST_F(Subscribers, NonZeroAnswerEndsTheDelivery) {
  // With the owner gone, first takes slot 0 and is asked before second.
  ASSERT_EQ(Send(ws, DWM_REMOVESUBSCRIBER, WORD(owner)), 0);
  HWND first = Add(DWSF_NOMESSAGE, true);
  HWND second = Add(DWSF_NOMESSAGE, true);
  Send(ws, 70, 1);  // changed, and this is the only user
  // From here the recording callback answers 1 to DWN_QUERYCLOSE, and a nonzero answer keeps the
  // window open.
  answerCode_ = DWN_QUERYCLOSE;
  answerValue_ = 1;
  heard_.clear();
  SendMessage(ws, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(ws));
  EXPECT_EQ(To(first).size(), 1u);
  EXPECT_TRUE(To(second).empty()) << "slot 1 is not asked";
  // The answer that ended the delivery is also its result.
  EXPECT_EQ(DATAWSNOTIFYSUBSCRIBERS(ws, DWN_QUERYCLOSE, 0, 0), 1);
  EXPECT_EQ(DATAWSNOTIFYSUBSCRIBERS(owner, DWN_QUERYCLOSE, 0, 0), DWERR_BADWINDOW);
  answerCode_ = 0;
}

TEST_F(Subscribers, FourSlotsAndBadRecords) {
  // The owner holds slot 0.
  HWND a = Add(0, false), b = Add(0, false), c = Add(0, false);
  (void)a, (void)b, (void)c;
  HWND fifth = NewListener();
  heard_.clear();
  DWSubscriber s{};
  s.window = WORD(fifth);
  EXPECT_EQ(Send(ws, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&s)), DWERR_NOMEMORY);
  EXPECT_TRUE(heard_.empty()) << "nothing is sent to a refused subscriber";
  // The slots are still full, yet the answer changes to DWERR_BADWINDOW: a bad window is reported
  // ahead of a lack of room.
  s.window = 0x7777;
  EXPECT_EQ(Send(ws, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&s)), DWERR_BADWINDOW);
  // A null record asks for the size of the record.
  EXPECT_EQ(Send(ws, DWM_SETSUBSCRIBEINFO, 0), LRESULT(sizeof(DWSubscriber)));
  EXPECT_EQ(Send(ws, DWM_GETSUBSCRIBEINFO, 0), LRESULT(sizeof(DWSubscriber)));
  EXPECT_EQ(Send(ws, DWM_GETSUBSCRIBEINFO, reinterpret_cast<LPARAM>(&s)), DWERR_BADWINDOW);
  EXPECT_EQ(Send(ws, DWM_ENUMSUBSCRIBERS, 0), 4);
}

TEST_F(Subscribers, RecordsAreCopiedWholeAndEnumerated) {
  HWND sub = Add(0x40, false);
  DWSubscriber s{};
  s.window = WORD(sub);
  s.flags = 0x11;
  s.callback = &WindowTest::Callback;
  for (int i = 0; i < 8; ++i) s.ownerData[i] = BYTE(0xA0 + i);
  // The slot is found by s.window, and the flags 0x40 and null callback given by Add are
  // overwritten.
  EXPECT_EQ(Send(ws, DWM_SETSUBSCRIBEINFO, reinterpret_cast<LPARAM>(&s)), 0);
  DWSubscriber back{};
  back.window = WORD(sub);
  EXPECT_EQ(Send(ws, DWM_GETSUBSCRIBEINFO, reinterpret_cast<LPARAM>(&back)), 0);
  EXPECT_EQ(back.flags, 0x11u);
  EXPECT_EQ(back.callback, &WindowTest::Callback);
  EXPECT_EQ(back.ownerData[7], 0xA7);
  // Only a lambda without captures converts to the plain function pointer passed below, so what it
  // collects has to live in a static.
  static std::vector<WORD> seen;
  seen.clear();
  auto count = +[](HWND, DWSubscriber* r) -> WORD {
    seen.push_back(r->window);
    r->window = 0;  // a copy: the slot keeps its window
    return 0;
  };
  EXPECT_EQ(Send(ws, DWM_ENUMSUBSCRIBERS, reinterpret_cast<LPARAM>(count)), 2);
  EXPECT_EQ(seen, (std::vector<WORD>{WORD(owner), WORD(sub)}));
  // A nonzero answer becomes the result, taken as a signed 16-bit number: 0xFFFE is 65534 - 65536
  // = -2.
  auto stop = +[](HWND, DWSubscriber*) -> WORD { return 0xFFFE; };
  EXPECT_EQ(Send(ws, DWM_ENUMSUBSCRIBERS, reinterpret_cast<LPARAM>(stop)), -2);
}

TEST_F(Subscribers, OwnersCallbackIsReplacedWithUnsubscribeAndRefresh) {
  EXPECT_EQ(Send(ws, DWM_GETUPDATEFUNC), 0);
  // The result is the function replaced, here none. The new one is told to refresh at once; when
  // it is replaced in turn, it is the one that hears DWN_UNSUBSCRIBED.
  EXPECT_EQ(Send(ws, DWM_SETUPDATEFUNC, reinterpret_cast<LPARAM>(&WindowTest::Callback)), 0);
  EXPECT_EQ(To(owner), (std::vector<Heard>{{'c', owner, DWN_REFRESH, 0, 0, 0}}));
  heard_.clear();
  EXPECT_EQ(Send(ws, DWM_SETUPDATEFUNC, 0), reinterpret_cast<LRESULT>(&WindowTest::Callback));
  EXPECT_EQ(To(owner), (std::vector<Heard>{{'c', owner, DWN_UNSUBSCRIBED, 0, 0, 0}}));
  EXPECT_EQ(Send(ws, DWM_UPDATEMESSAGE), LRESULT(RegisterWindowMessage("QZDWUpdateMsg")));
}

TEST_F(Subscribers, DestroyedSubscriberIsDroppedWithoutAWord) {
  HWND gone = Add(0, true);
  HWND stays = Add(0, true);
  // No DWM_REMOVESUBSCRIBER comes first, so the worksheet has to find out by itself that the
  // window is gone.
  DestroyWindow(gone);
  heard_.clear();
  Change(0, 0, 0);
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 1));
  DATAWSNOTIFYSUBSCRIBERS(ws, 0x0D30, 1, 2);
  EXPECT_TRUE(To(gone).empty());
  // stays was added after gone, so this shows that a dead subscriber is skipped and does not end
  // the delivery.
  EXPECT_FALSE(To(stays).empty());
  // Its slot is free again, and no enumeration or lookup reaches it.
  EXPECT_EQ(Send(ws, DWM_ENUMSUBSCRIBERS, 0), 2);
  DWSubscriber s{};
  s.window = WORD(gone);
  EXPECT_EQ(Send(ws, DWM_GETSUBSCRIBEINFO, reinterpret_cast<LPARAM>(&s)), DWERR_BADWINDOW);
  EXPECT_EQ(Send(ws, DWM_REMOVESUBSCRIBER, WORD(gone)), DWERR_BADWINDOW);
  EXPECT_TRUE(To(gone).empty());
}

// A subscriber that closes the worksheet window in answer to one code.
HWND g_doomed;
WORD g_doomCode;
WORD ClosingCallback(HWND, HWND, WORD code, WORD, LPARAM) {
  if (code == g_doomCode && g_doomed) {
    HWND w = g_doomed;
    // Cleared before DestroyWindow, because closing can send notices back into this callback,
    // which must not destroy the same window again.
    g_doomed = HWND();
    DestroyWindow(w);
  }
  return 0;
}

TEST_F(Subscribers, WindowClosedByASubscriberEndsTheDeliveryAndTheWorkSafely) {
  struct Case {
    const char* what;
    WORD code;
    // The triggers read ws and hdw from the fixture when called, so they act on the reopened
    // window and not on that of an earlier case.
    std::function<void()> trigger;
  } cases[] = {
      {"a general delivery", 0x0D30, [&] { DATAWSNOTIFYSUBSCRIBERS(ws, 0x0D30, 1, 2); }},
      {"a cell change", DWN_CELLSCHANGED, [&] { Change(0, 0, 0); }},
      {"a sort's start", DWN_OPSTART,
       [&] {
         Send(ws, DWM_SELECTCELL, MAKELONG(0, 0));
         Send(ws, DWM_STRETCHSELECTION, MAKELONG(1, 4));
         Send(ws, 109, MAKELONG(0, 0));  // sort the selection by its first column
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!IsWindow(ws)) {
      ws = OpenPlain("Subs");
      ASSERT_TRUE(ws);
      hdw = HDW(Send(ws, DWM_MATRIXHANDLE));
    }
    for (WORD row = 0; row < 5; ++row) {
      DWCell cell = Num(5 - row);
      ASSERT_EQ(DWPUTN(hdw, &cell, 0, row, 1), 0);
    }
    HWND closer = NewListener();
    DWSubscriber s{};
    s.window = WORD(closer);
    s.flags = DWSF_NOMESSAGE | DWSF_NOCHANGEMESSAGE;
    s.callback = &ClosingCallback;
    ASSERT_EQ(Send(ws, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&s)), 0);
    // Added after closer, so it would be next in line when closer destroys the window.
    HWND later = Add(0, true);
    // Armed only now, so that neither the cell writes nor the subscriptions above can close the
    // window early.
    g_doomed = ws;
    g_doomCode = c.code;
    heard_.clear();
    c.trigger();
    harness.runUntilIdle();
    EXPECT_FALSE(IsWindow(ws));
    for (const Heard& h : To(later))
      EXPECT_FALSE(h.kind == 'c' && h.wParam == c.code) << "heard after the window closed";
    g_doomed = HWND();
  }
}

TEST_F(Subscribers, BlackoutModesHoldCellChanges) {
  HWND sub = Add(0x11, true);
  using C = std::vector<std::array<WORD, 3>>;
  // Mode 1: one column is held and widened; another column flushes it.
  EXPECT_EQ(Send(ws, DWM_SETBLACKOUT, 1), 0);
  // Held rows are joined into one span: 5 to 9 and 1 to 2 become 1 to 9, though rows 3 and 4 did
  // not change.
  Change(3, 5, 9);
  Change(3, 1, 2);
  EXPECT_EQ(Changes(sub), C{});
  // Column 4 pushes out column 3 and is then held itself, until the change of mode below flushes
  // it.
  Change(4, 0, 0);
  EXPECT_EQ(Changes(sub), (C{{3, 1, 9}}));
  heard_.clear();
  EXPECT_EQ(Send(ws, DWM_SETBLACKOUT, 0), 1);
  EXPECT_EQ(Changes(sub), (C{{4, 0, 0}}));
  // Mode 255: one rectangle, delivered column by column at the flush.
  heard_.clear();
  Send(ws, DWM_SETBLACKOUT, 255);
  Change(2, 4, 4);
  // The rectangle grows to hold both cells, columns 2 to 5 and rows 1 to 4. The flush therefore
  // reports four columns of four rows, although only two cells changed.
  Change(5, 1, 1);
  EXPECT_EQ(Changes(sub), C{});
  Send(ws, DWM_SETBLACKOUT, 2);
  EXPECT_EQ(Changes(sub), (C{{2, 1, 4}, {3, 1, 4}, {4, 1, 4}, {5, 1, 4}}));
  // Mode 2 delivers at once; mode 254 never, not even at the flush.
  heard_.clear();
  Change(6, 0, 0);
  EXPECT_EQ(Changes(sub), (C{{6, 0, 0}}));
  heard_.clear();
  Send(ws, DWM_SETBLACKOUT, 254);
  Change(7, 0, 0);
  Send(ws, DWM_SETBLACKOUT, 0);
  EXPECT_EQ(Changes(sub), C{});
  // Other values are refused.
  EXPECT_EQ(Send(ws, DWM_SETBLACKOUT, 3), 0);
  EXPECT_EQ(Send(ws, DWM_GETBLACKOUT), 0);
}

TEST_F(Subscribers, NestedDeliveriesReportTheInnermostLong) {
  static HWND target;
  static std::vector<LPARAM> longs;
  target = ws;
  longs.clear();
  DWSubscriber s{};
  HWND sub = NewListener();
  s.window = WORD(sub);
  s.flags = DWSF_NOMESSAGE;
  s.callback = +[](HWND w, HWND, WORD code, WORD, LPARAM) -> WORD {
    // The inner delivery reaches this same callback, and this test of the code keeps it from
    // nesting further.
    if (code != 0x0D31) return 0;
    LPARAM info = 0;
    DATAWSUPDATEINFO(nullptr, &info);
    longs.push_back(info);
    DATAWSNOTIFYSUBSCRIBERS(w, 0x0D32, 0, 22);
    // The inner delivery carried 22, and once it returns the outer 11 must be back. A 22 here
    // would mean that the inner long was left behind, a 0 that it was merely cleared.
    DATAWSUPDATEINFO(nullptr, &info);
    longs.push_back(info);
    return 0;
  };
  ASSERT_EQ(Send(ws, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&s)), 0);
  DATAWSNOTIFYSUBSCRIBERS(ws, 0x0D31, 0, 11);
  EXPECT_EQ(longs, (std::vector<LPARAM>{11, 11}));
}

}  // namespace
