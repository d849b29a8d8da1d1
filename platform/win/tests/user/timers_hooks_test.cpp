/*
 * Tests timers and message-filter hooks against a clock that moves only when a test advances it,
 * so firing times can be compared exactly. Timers reach the tests either as WM_TIMER messages seen
 * by the override or through TimerCallback, which notes id and time in Fired(). The hook
 * procedures log a letter and the filter code in HookCalls(), so one list shows both who ran and
 * in what order. These logs outlive a test and the fixture does not clear them, so a test clears
 * them before use.
 */
#include "user_fixture.h"

#include <w16/clock.h>

using namespace usertest;

namespace {

class TimerTest : public UserTest {};

std::vector<std::pair<UINT, DWORD>>& Fired() {
  static std::vector<std::pair<UINT, DWORD>> f;
  return f;
}

void TimerCallback(HWND, UINT msg, UINT id, DWORD time) {
  if (msg == WM_TIMER) Fired().push_back({id, time});
}

TEST_F(TimerTest, WindowTimersFireAtExactPeriodsInOrder) {
  HWND w = Frame(0, 0, 100, 100);
  h.runUntilIdle();
  ASSERT_EQ(SetTimer(w, 1, 30, nullptr), 1u);
  ASSERT_EQ(SetTimer(w, 2, 50, nullptr), 2u);
  std::vector<std::pair<WPARAM, DWORD>> seen;
  CurrentOverride() = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    // The clock is read while the message is being handled. The expected times are absolute and so
    // rely on the clock standing at 0 when the timers were set.
    if (m == WM_TIMER) seen.push_back({wp, w16::clock::Now()});
    return std::nullopt;
  };
  h.advance(150);
  // At 150 both timers are due, 5 x 30 and 3 x 50, and timer 1 comes first.
  std::vector<std::pair<WPARAM, DWORD>> expected = {{1, 30},  {2, 50},  {1, 60},  {1, 90},
                                                    {2, 100}, {1, 120}, {1, 150}, {2, 150}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  seen.clear();
  h.advance(100);
  // Only timer 2 is left; between 150 and 250 it fires at 200 and 250.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TimerTest, ABusyQueueGetsOnePendingTimerMessageAndKeepsThePhase) {
  HWND w = Frame(0, 0, 100, 100);
  h.runUntilIdle();
  SetTimer(w, 7, 10, nullptr);
  // The periods ending at 10, 20, 30, 40 and 50 merge into one message; the second PeekMessage
  // finds nothing.
  w16::clock::Advance(55);  // five periods pass unserved
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessage(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
  w16::clock::Advance(4);  // 59: not yet
  EXPECT_FALSE(PeekMessage(&m, HWND(), WM_TIMER, WM_TIMER, PM_NOREMOVE));
  w16::clock::Advance(1);  // 60: the next multiple of the period
  EXPECT_TRUE(PeekMessage(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(TimerTest, WindowlessTimersCallTheirProcedureFromDispatch) {
  Fired().clear();
  // Without a window the requested id 99 is not used, so two equal requests do not replace each
  // other.
  UINT a = SetTimer(HWND(), 99, 20, &TimerCallback);
  UINT b = SetTimer(HWND(), 99, 20, &TimerCallback);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b) << "each windowless timer gets its own id";
  w16::clock::Advance(20);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, HWND());
  EXPECT_EQ(m.message, UINT(WM_TIMER));
  EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(&TimerCallback));
  // Both timers are due at 20, but only one message was fetched, so exactly one call is logged.
  DispatchMessage(&m);
  ASSERT_EQ(Fired().size(), 1u);
  EXPECT_EQ(Fired()[0].second, 20u);
  KillTimer(HWND(), a);
  KillTimer(HWND(), b);
}

TEST_F(TimerTest, AtMost32TimersAndDestroyedWindowsLoseTheirs) {
  HWND w = Frame(0, 0, 100, 100);
  for (UINT i = 1; i <= 32; ++i) ASSERT_EQ(SetTimer(w, i, 100, nullptr), i);
  EXPECT_EQ(SetTimer(w, 33, 100, nullptr), 0u);
  EXPECT_EQ(SetTimer(HWND(), 0, 100, &TimerCallback), 0u);
  // The 32 slots are full, yet an existing id can still be given a new period.
  EXPECT_EQ(SetTimer(w, 5, 200, nullptr), 5u) << "resetting a timer needs no new slot";
  DestroyWindow(w);
  // This succeeds only because destroying w gave back its slots.
  EXPECT_NE(SetTimer(HWND(), 0, 100, &TimerCallback), 0u);
  EXPECT_EQ(SetTimer(HWND(WORD(0x7777)), 1, 10, nullptr), 0u);
  h.setTimerLimit(0);
  EXPECT_EQ(SetTimer(HWND(), 0, 100, &TimerCallback), 0u);
}

class HookTest : public UserTest {};

std::vector<std::string>& HookCalls() {
  static std::vector<std::string> c;
  return c;
}
// HookA and HookB pass these handles to CallNextHookEx, so the test sets them before it runs the
// filter.
HHOOK g_hookA, g_hookB;
HOOKPROC g_nextOld = nullptr;

LRESULT HookA(int code, WPARAM w, LPARAM l) {
  HookCalls().push_back("A" + std::to_string(code));
  return CallNextHookEx(g_hookA, code, w, l);
}
LRESULT HookB(int code, WPARAM w, LPARAM l) {
  HookCalls().push_back("B" + std::to_string(code));
  auto* m = reinterpret_cast<MSG*>(l);
  // Returning without CallNextHookEx ends the chain, so the older HookA is not called for this
  // message.
  if (m->message == WM_USER + 9) return 1;  // takes it
  return CallNextHookEx(g_hookB, code, w, l);
}
LRESULT OldStyle(int code, WPARAM w, LPARAM l) {
  HookCalls().push_back("O" + std::to_string(code));
  // An old-style hook has no handle; it goes on through the address of the saved previous
  // procedure.
  return DefHookProc(code, w, l, &g_nextOld);
}

TEST_F(HookTest, MessageFilterChainRunsNewestFirst) {
  HookCalls().clear();
  g_hookA = SetWindowsHookEx(WH_MSGFILTER, &HookA, TestInstance(), HTASK());
  g_hookB = SetWindowsHookEx(WH_MSGFILTER, &HookB, TestInstance(), HTASK());
  ASSERT_TRUE(g_hookA);
  ASSERT_TRUE(g_hookB);
  g_nextOld = SetWindowsHook(WH_MSGFILTER, &OldStyle);
  // SetWindowsHook returns the procedure that was at the head until now, which is the newest one,
  // HookB.
  EXPECT_EQ(g_nextOld, &HookB);
  MSG m{};
  m.message = WM_KEYDOWN;
  EXPECT_FALSE(CallMsgFilter(&m, MSGF_DIALOGBOX));
  // The digit is the filter code, here 0 for MSGF_DIALOGBOX.
  EXPECT_EQ(HookCalls(), (std::vector<std::string>{"O0", "B0", "A0"}));
  HookCalls().clear();
  m.message = WM_USER + 9;
  EXPECT_TRUE(CallMsgFilter(&m, MSGF_MENU));
  EXPECT_EQ(HookCalls(), (std::vector<std::string>{"O2", "B2"}));
  EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, &OldStyle));
  EXPECT_TRUE(UnhookWindowsHookEx(g_hookB));
  EXPECT_FALSE(UnhookWindowsHookEx(g_hookB));
  HookCalls().clear();
  // The same message that HookB took now reaches HookA, which lets it pass.
  EXPECT_FALSE(CallMsgFilter(&m, MSGF_SCROLLBAR));
  EXPECT_EQ(HookCalls(), (std::vector<std::string>{"A5"}));
  EXPECT_TRUE(UnhookWindowsHookEx(g_hookA));
  EXPECT_FALSE(CallMsgFilter(&m, MSGF_DIALOGBOX));
  EXPECT_FALSE(CallMsgFilter(nullptr, MSGF_DIALOGBOX));
  EXPECT_EQ(SetWindowsHookEx(3, &HookA, TestInstance(), HTASK()), HHOOK())
      << "only message-filter hooks";
}

}  // namespace
