// A page window's subscribers: the subscription notices, the flags of the
// two delivery paths, the record messages, the render check, dead and
// re-entrant subscribers.
#include <functional>

#include "page_fixture.h"

namespace {

// One call of the callback, with the members in the order of the callback's parameters. Recorder
// fills it by position, so the two orders have to stay the same.
struct Call {
  HWND page;
  HWND subscriber;
  WORD code;
  WORD argument;
  LPARAM value;
};
std::vector<Call> g_calls;
std::function<WORD(const Call&)> g_answer;

// The call is stored before g_answer runs, so it stays on record even when the answer closes the
// window or causes further calls. With no g_answer set the reply is 0, which lets the delivery go
// on to the next subscriber.
WORD CALLBACK Recorder(HWND page, HWND subscriber, WORD code, WORD argument, LPARAM value) {
  Call c{page, subscriber, code, argument, value};
  g_calls.push_back(c);
  return g_answer ? g_answer(c) : 0;
}

class Subscribers : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    g_calls.clear();
    g_answer = nullptr;
    page = OpenPage();
    ASSERT_TRUE(page);
    msg = GPGetUpdateMessage();
  }
  // g_answer goes first, because destroying windows can still bring notices to Recorder, and they
  // should find no test's answer. Some tests destroy a listener themselves, hence the IsWindow
  // check.
  void TearDown() override {
    g_answer = nullptr;
    for (HWND w : made)
      if (IsWindow(w)) DestroyWindow(w);
    PageWindowTest::TearDown();
  }
  // Kept in the list at once, so that the window is destroyed even when a failed assertion ends
  // the test early.
  HWND NewListener() {
    made.push_back(Listener());
    return made.back();
  }
  // The record is a local that is gone when this returns, and a later GPM_GETSUBSCRIBER still
  // finds its contents, so the page keeps a copy. The 0xAB is a mark by which that copy can be
  // recognised.
  LRESULT Subscribe(HWND sub, DWORD flags, GPSUBSCRIBERPROC callback = &Recorder) {
    GPSubscriber r{};
    r.window = WORD(sub);
    r.flags = flags;
    r.callback = callback;
    r.userData[0] = 0xAB;
    return SendMessage(page, GPM_SUBSCRIBE, 0, reinterpret_cast<LPARAM>(&r));
  }
  // What the listeners heard of the update message.
  std::vector<Heard> Messages() const {
    std::vector<Heard> out;
    for (const Heard& h : heard())
      if (h.message == msg) out.push_back(h);
    return out;
  }
  HWND page{};
  UINT msg = 0;
  std::vector<HWND> made;
};

// Error codes are compared by the low word of the result, whatever the high word holds.
WORD Low(LRESULT r) { return LOWORD(r); }

}  // namespace

TEST_F(Subscribers, NewSubscriberHearsCreatedThenRefreshByBothPaths) {
  HWND sub = NewListener();
  heard().clear();
  ASSERT_EQ(Subscribe(sub, 0), 0);
  auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  // The notices of subscribing and unsubscribing carry their code in wParam and the page window in
  // the low word of lParam. Ordinary notifications are packed the other way round, with the page
  // window in wParam and the code in lParam.
  EXPECT_EQ(messages[0].wParam, WPARAM(GPN_CREATED));
  EXPECT_EQ(messages[1].wParam, WPARAM(GPN_REFRESH));
  EXPECT_EQ(LOWORD(messages[0].lParam), WORD(page));
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].code, GPN_CREATED);
  EXPECT_EQ(g_calls[1].code, GPN_REFRESH);
  EXPECT_EQ(g_calls[1].value, LPARAM(WORD(page)));
  EXPECT_EQ(g_calls[1].subscriber, sub);

  heard().clear();
  g_calls.clear();
  EXPECT_EQ(SendMessage(page, GPM_UNSUBSCRIBE, 0, WORD(sub)), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].wParam, WPARAM(GPN_UNSUBSCRIBED));
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].code, GPN_UNSUBSCRIBED);
  EXPECT_EQ(g_calls[0].value, 0);
  EXPECT_EQ(Low(SendMessage(page, GPM_UNSUBSCRIBE, 0, WORD(sub))), GPERR_BADTYPE);
}

TEST_F(Subscribers, FlagsChooseThePathsByCodeRange) {
  // The low digit of the flags governs codes below 0x0D20, the high digit those from there up. So
  // 0x01 stops just the message for low codes, 0x10 just the message for high ones, 0x22 both
  // callbacks, and 0x33 leaves nothing to be heard after subscribing.
  const struct {
    DWORD flags;
    bool messageLow, callbackLow, messageHigh, callbackHigh;
  } cases[] = {
      {0x00, true, true, true, true},   {0x11, false, true, false, true},
      {0x22, true, false, true, false}, {0x10, true, true, false, true},
      {0x01, false, true, true, true},  {0x33, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    HWND sub = NewListener();
    ASSERT_EQ(Subscribe(sub, c.flags), 0);
    for (WORD code : {GPN_BEGINRENDER, GPN_OBJECTREQUEST}) {
      heard().clear();
      g_calls.clear();
      EXPECT_EQ(GPNotifyWindowSubscribers(page, code, 0x1234, 0x5678), 0);
      bool low = code < 0x0D20;
      auto messages = Messages();
      EXPECT_EQ(messages.size(), (low ? c.messageLow : c.messageHigh) ? 1u : 0u) << code;
      EXPECT_EQ(g_calls.size(), (low ? c.callbackLow : c.callbackHigh) ? 1u : 0u) << code;
      if (!messages.empty()) {
        EXPECT_EQ(messages[0].wParam, WPARAM(WORD(page)));
        // The message has room for the code and the argument, packed into the low and high words.
        // The value 0x5678 reaches a subscriber by the callback alone.
        EXPECT_EQ(messages[0].lParam, LPARAM(MAKELONG(code, 0x1234)));
      }
      if (!g_calls.empty()) {
        EXPECT_EQ(g_calls[0].argument, 0x1234);
        EXPECT_EQ(g_calls[0].value, 0x5678);
      }
    }
    // A window takes four subscribers and there are six cases, so each must give its slot back. It
    // also keeps the counts above to one listener.
    SendMessage(page, GPM_UNSUBSCRIBE, 0, WORD(sub));
  }
}

TEST_F(Subscribers, RecordsAreSetReadAndEnumerated) {
  HWND a = NewListener(), b = NewListener();
  ASSERT_EQ(Subscribe(a, 0x33), 0);
  ASSERT_EQ(Subscribe(b, 0x33), 0);
  // Zero in place of a record asks these two messages for the record's size. GPM_SUBSCRIBE has no
  // such question and answers zero with an error.
  EXPECT_EQ(SendMessage(page, GPM_SETSUBSCRIBER, 0, 0), LRESULT(sizeof(GPSubscriber)));
  EXPECT_EQ(SendMessage(page, GPM_GETSUBSCRIBER, 0, 0), LRESULT(sizeof(GPSubscriber)));
  for (UINT m : {GPM_SUBSCRIBE, GPM_SETSUBSCRIBER, GPM_GETSUBSCRIBER})
    EXPECT_EQ(Low(SendMessage(page, m, 0, 0x1234)), GPERR_BADTYPE) << "a small value is no record";
  EXPECT_EQ(Low(SendMessage(page, GPM_SUBSCRIBE, 0, 0)), GPERR_BADTYPE);

  GPSubscriber r{};
  // The window field is the key by which the stored record is found; the rest is filled in by the
  // reply. Changing that filled record and sending it back replaces the flags and user data
  // together, without subscribing again.
  r.window = WORD(b);
  ASSERT_EQ(SendMessage(page, GPM_GETSUBSCRIBER, 0, reinterpret_cast<LPARAM>(&r)), 0);
  EXPECT_EQ(r.flags, 0x33u);
  EXPECT_EQ(r.userData[0], 0xAB);
  r.flags = 0x11;
  r.userData[7] = 7;
  ASSERT_EQ(SendMessage(page, GPM_SETSUBSCRIBER, 0, reinterpret_cast<LPARAM>(&r)), 0);
  GPSubscriber back{};
  back.window = WORD(b);
  SendMessage(page, GPM_GETSUBSCRIBER, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back.flags, 0x11u);
  EXPECT_EQ(back.userData[7], 7);
  GPSubscriber unknown{};
  unknown.window = WORD(page);
  EXPECT_EQ(Low(SendMessage(page, GPM_SETSUBSCRIBER, 0, reinterpret_cast<LPARAM>(&unknown))),
            GPERR_BADTYPE);

  EXPECT_EQ(SendMessage(page, GPM_ENUMSUBSCRIBERS, 0, 0), 2);
  // Static, because the visitor must convert to a plain function pointer and so can capture
  // nothing. The unary plus below makes that conversion, which reinterpret_cast needs.
  static std::vector<WORD> seen;
  seen.clear();
  auto visit = [](HWND, GPSubscriber FAR* s) -> WORD {
    seen.push_back(s->window);
    s->window = 0;  // a copy: the stored record stays
    return 0;
  };
  EXPECT_EQ(SendMessage(page, GPM_ENUMSUBSCRIBERS, 0, reinterpret_cast<LPARAM>(+visit)), 2);
  EXPECT_EQ(seen, (std::vector<WORD>{WORD(a), WORD(b)}));
  auto stop = [](HWND, GPSubscriber FAR*) -> WORD { return 0xFFFE; };
  // The visitor answers with a WORD, and 0xFFFE read as a signed 16-bit number is -2.
  EXPECT_EQ(SendMessage(page, GPM_ENUMSUBSCRIBERS, 0, reinterpret_cast<LPARAM>(+stop)), -2)
      << "the first nonzero answer, sign-extended";
  EXPECT_EQ(SendMessage(page, GPM_GETUPDATEMESSAGE, 0, 0), LRESULT(RegisterWindowMessage("QZGPUpdateMsg")));
}

TEST_F(Subscribers, NonWindowsAndAFifthAreRefusedWithNothingSent) {
  heard().clear();
  EXPECT_EQ(Low(Subscribe(HWND(), 0)), GPERR_BADTYPE);
  EXPECT_EQ(Low(Subscribe(HWND(WORD(0x6666)), 0)), GPERR_BADTYPE);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Subscribe(NewListener(), 0x33), 0);
  HWND fifth = NewListener();
  g_calls.clear();
  heard().clear();
  // The fifth asks with flags 0, which leaves both paths open. The silence checked below therefore
  // comes from the refusal and not from its flags.
  EXPECT_EQ(Low(Subscribe(fifth, 0)), GPERR_NOMEMORY);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(Messages().empty());
}

// Window handles are reissued and a dead subscriber's callback may live in
// code that has gone: its slot is freed when next seen.
TEST_F(Subscribers, DeadSubscribersLoseTheirSlotsSilently) {
  std::vector<HWND> subs;
  for (int i = 0; i < 4; ++i) {
    subs.push_back(NewListener());
    ASSERT_EQ(Subscribe(subs.back(), 0x11), 0);
  }
  // Nobody unsubscribes this window. The notification below reaches the other three and frees the
  // slot on its way, so the enumeration gives 3, an unsubscribe finds no record, and a new
  // listener fits in again.
  DestroyWindow(subs[1]);
  g_calls.clear();
  EXPECT_EQ(GPNotifyWindowSubscribers(page, GPN_BEGINRENDER, 0, 0), 0);
  EXPECT_EQ(g_calls.size(), 3u);
  for (const Call& c : g_calls) EXPECT_NE(c.subscriber, subs[1]);
  EXPECT_EQ(SendMessage(page, GPM_ENUMSUBSCRIBERS, 0, 0), 3);
  EXPECT_EQ(Low(SendMessage(page, GPM_UNSUBSCRIBE, 0, WORD(subs[1]))), GPERR_BADTYPE);
  g_calls.clear();
  EXPECT_EQ(Subscribe(NewListener(), 0x11), 0) << "the dead slot is free again";
  for (const Call& c : g_calls) EXPECT_NE(c.code, GPN_UNSUBSCRIBED) << "the dead hear nothing";
}

TEST_F(Subscribers, FirstNonzeroAnswerEndsTheDelivery) {
  HWND a = NewListener(), b = NewListener();
  ASSERT_EQ(Subscribe(a, 0x11), 0);
  ASSERT_EQ(Subscribe(b, 0x11), 0);
  g_answer = [](const Call& c) -> WORD { return c.code == GPN_PREVIEW ? 1 : 0; };
  g_calls.clear();
  SendMessage(page, WM_SYSCOMMAND, SC_CLOSE, 0);
  // Lets any work that was put off run first, so that the window's survival is checked after a
  // posted close would have had its effect.
  harness.runUntilIdle();
  ASSERT_EQ(g_calls.size(), 1u) << "only the first is asked";
  EXPECT_EQ(g_calls[0].subscriber, a);
  EXPECT_EQ(g_calls[0].argument, WM_SYSCOMMAND);
  EXPECT_EQ(g_calls[0].value, LPARAM(SC_CLOSE));
  EXPECT_TRUE(IsWindow(page)) << "taken over";
}

TEST_F(Subscribers, PageDeliveriesReachEveryWindowOfThePage) {
  HWND sub = NewListener();
  ASSERT_EQ(Subscribe(sub, 0x11), 0);
  HGLOBAL hPage = PageOf(page);
  g_calls.clear();
  EXPECT_EQ(GPNotifyPageSubscribersByHandle(hPage, GPN_OBJECTREQUEST, 0x44, 0x99), 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].argument, 0x44);
  EXPECT_EQ(Low(GPNotifyPageSubscribersByHandle(GPHandle(0x6666), GPN_OBJECTREQUEST, 0, 0)),
            GPERR_BADTYPE);
  // No page at all is not an error here and gives 0, while the bad handle above gives
  // GPERR_BADTYPE.
  EXPECT_EQ(GPNotifyPageSubscribers(nullptr, GPN_OBJECTREQUEST, 0, 0), 0);
  g_answer = [](const Call&) -> WORD { return 3; };
  // The selection tool's double click: the answer returns to the object.
  HGLOBAL line = GPCreateTypedObject(hPage, GPOT_LINE, HGLOBAL(), 0);
  GPSETPAGEATTRIBUTEDIRECT(hPage, SPA_ADDCHILD, GPVALUE(GPWord(line)));
  EXPECT_EQ(GPSETOBJECTATTRIBUTEDIRECT(line, SOA_NOTIFY, GPVALUE(WORD(page))), 3);
}

TEST_F(Subscribers, RenderCheckStopsOrMarksTheDrawing) {
  HWND sub = NewListener();
  ASSERT_EQ(Subscribe(sub, 0x11), 0);
  HGLOBAL hPage = PageOf(page);
  GPDrawContext* context = GPCreateDrawContextForDC(HDC());
  ASSERT_TRUE(context);
  // An answer of 1 becomes GPERR_STOPPED and turns the output off. An answer of 2 lets the drawing
  // go on with 0x2000 set on the page. Another value such as 7 is returned as it is. A 0x400
  // already on the page stops the drawing although the subscriber answered 0, and is taken off.
  const struct {
    WORD answer;
    DWORD flagsBefore;
    GPVALUE result;
    DWORD flagsAfter;
    bool outputOff;
  } cases[] = {
      {0, 0, 0, 0, false},
      {1, 0, GPERR_STOPPED, 0, true},
      {2, 0, 0, 0x2000, false},
      {7, 0, 7, 0, false},
      {0, 0x400, GPERR_STOPPED, 0, true},  // the stop request, cleared
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    WORD answer = c.answer;
    g_answer = [answer](const Call& call) -> WORD { return call.code == GPN_RENDEROBJECT ? answer : 0; };
    lorva::testing::ClearRenderLog();
    GPObjectLock rec(hPage);
    auto* p = rec.as<GPPageRecord>();
    p->dwPageFlags = c.flagsBefore | 4;
    p->header.wFlags = 0;
    // A stopped case leaves the context's output switched off, so it is switched on again before
    // the next check.
    GPEnableOutput(context, 1);
    lorva::testing::ClearRenderLog();
    EXPECT_EQ(GPRenderCheck(p, context), c.result);
    EXPECT_EQ(p->dwPageFlags & 0x2400, c.flagsAfter);
    EXPECT_EQ(p->header.wFlags & GPF_DIRTY, 0) << "nothing marked while drawing";
    EXPECT_EQ(!GPIsOutputEnabled(context), c.outputOff);
  }
  EXPECT_EQ(Low(GPRenderCheckByHandle(GPHandle(0x6666), context)), GPERR_BADTYPE);
  g_answer = nullptr;
  EXPECT_EQ(GPRenderCheckByHandle(hPage, context), 0);
  EXPECT_EQ(GPDestroyDrawContext(context), 1);
}

TEST_F(Subscribers, SubscribersMayCloseOrLeaveWhileTheyAreNotified) {
  HWND a = NewListener(), b = NewListener();
  ASSERT_EQ(Subscribe(a, 0x11), 0);
  ASSERT_EQ(Subscribe(b, 0x11), 0);
  // The first unsubscribes itself, the second closes the window.
  static HWND s_page;
  s_page = page;
  g_answer = [a](const Call& c) -> WORD {
    // The unsubscribing and the closing send notices of their own through this same answer.
    // Without this return, those would start the same actions again from inside themselves.
    if (c.code != GPN_BEGINRENDER) return 0;
    if (c.subscriber == a) SendMessage(s_page, GPM_UNSUBSCRIBE, 0, WORD(a));
    else
      SendMessage(GetParent(s_page), WM_MDIDESTROY, WPARAM(WORD(s_page)), 0);
    return 0;
  };
  g_calls.clear();
  const int globals = LiveGlobalBlocks();
  EXPECT_EQ(GPNotifyWindowSubscribers(page, GPN_BEGINRENDER, 0, 0), 0);
  EXPECT_FALSE(IsWindow(page));
  EXPECT_LT(LiveGlobalBlocks(), globals) << "the page went";
  EXPECT_EQ(GPGetPageViewRecord(page), nullptr);
}

TEST_F(Subscribers, WindowClosedWhileItsPageIsLockedLeavesThePageToTheTimer) {
  HGLOBAL hPage = PageOf(page);
  {
    GPObjectLock rec(hPage);
    ASSERT_TRUE(rec);
    ASSERT_TRUE(CLOSEPAGEWINDOW(page));
    harness.runUntilIdle();
    EXPECT_FALSE(IsWindow(page));
    EXPECT_EQ(GPGETOBJECTTYPE(hPage), GPOT_PAGE) << "still there for its caller";
    for (WORD w : rec.as<GPPageRecord>()->hWindows) EXPECT_NE(w, WORD(page));
    EXPECT_EQ(lorva::testing::PagesAwaitingDeletion(), 1u);
  }
  // The lock ended with the block above, so the page can now be deleted once time moves on. While
  // it was held, the page was merely listed as awaiting deletion, and the closed window was
  // already out of hWindows.
  harness.advance(100);
  EXPECT_EQ(lorva::testing::PagesAwaitingDeletion(), 0u);
  EXPECT_EQ(GPGETOBJECTTYPE(hPage), GPOT_DELETED);
}

TEST_F(Subscribers, AWindowClosedByTheUpdateItsPaintRunsPaintsNothing) {
  HWND a = NewListener();
  ASSERT_EQ(Subscribe(a, 0x11), 0);
  static HWND s_page;
  s_page = page;
  g_answer = [](const Call& c) -> WORD {
    // The page may be told of a drawing again once its window has gone, so the close is sent just
    // while the window exists.
    if (c.code == GPN_BEGINRENDER && IsWindow(s_page))
      SendMessage(GetParent(s_page), WM_MDIDESTROY, WPARAM(WORD(s_page)), 0);
    return 0;
  };
  // The paint runs the pending update first, whose notice closes the window.
  GPSchedulePageUpdate(PageOf(page));
  InvalidateRect(page, nullptr, TRUE);
  g_calls.clear();
  SendMessage(page, WM_PAINT, 0, 0);
  EXPECT_FALSE(IsWindow(page));
  EXPECT_EQ(GPGetPageViewRecord(page), nullptr);
  // Shows that the window was closed by the update's notice. Without it, the test would also pass
  // if the window had gone for another reason and no drawing had begun.
  bool began = false;
  for (const Call& c : g_calls) began |= c.code == GPN_BEGINRENDER;
  EXPECT_TRUE(began) << "the update ran inside the paint";
}

TEST_F(Subscribers, AWindowClosedWhileItsSelectionIsRefreshedIsNotReadAgain) {
  HWND a = NewListener();
  ASSERT_EQ(Subscribe(a, 0x11), 0);
  static HWND s_page;
  s_page = page;
  g_answer = [](const Call& c) -> WORD {
    if (c.code == GPN_BEGINRENDER && IsWindow(s_page))
      SendMessage(GetParent(s_page), WM_MDIDESTROY, WPARAM(WORD(s_page)), 0);
    return 0;
  };
  // The refresh before the operation runs the pending update, whose notice
  // closes the window; the operation and the second refresh do not follow.
  GPSchedulePageUpdate(PageOf(page));
  // The view record is fetched while the window still exists, and by the time the call returns the
  // window has no view record any more. The pointer passed in must therefore not be used after the
  // first refresh.
  EXPECT_EQ(GPSelectionOp(page, GPGetPageViewRecord(page), SPA_DESELECT, 0, TRUE), 0);
  EXPECT_FALSE(IsWindow(page));
  EXPECT_EQ(GPGetPageViewRecord(page), nullptr);
}
