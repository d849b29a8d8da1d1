// A page window's subscribers: other windows that follow its drawing,
// selection and requests and may take over its system commands and page
// setup. The record and flags are the worksheet window's, so that a window
// subscribes to both alike.
#include <cstddef>
#include <cstdint>

#include "page_library.h"
#include "testing_seams.h"

static_assert(sizeof(GPSubscriber) == sizeof(DWSubscriber), "one subscriber record");
static_assert(offsetof(GPSubscriber, flags) == offsetof(DWSubscriber, flags), "flags");
static_assert(offsetof(GPSubscriber, callback) == offsetof(DWSubscriber, callback), "callback");
static_assert(offsetof(GPSubscriber, userData) == offsetof(DWSubscriber, ownerData), "user data");

namespace lorva::render {
namespace {

// A slot whose window has gone is freed without a word: the handle may be
// reissued and the callback may live in code that has gone with it.
bool Live(GPSubscriber& s) {
  if (!s.window) return false;
  if (IsWindow(HWND(s.window))) return true;
  s = {};
  return false;
}

GPSubscriber* FindSubscriber(LPGPPAGEVIEW view, WORD window) {
  for (GPSubscriber& s : view->subscribers)
    if (Live(s) && s.window == window) return &s;
  return nullptr;
}

LPARAM Pair(WORD low, WORD high) { return static_cast<LPARAM>(MAKELONG(low, high)); }
LPARAM OfWindow(HWND hwnd) { return static_cast<LPARAM>(static_cast<WORD>(hwnd)); }

// A record is read only through a far pointer: small values are no pointers.
const GPSubscriber* RecordAt(LPARAM lParam) {
  return static_cast<uintptr_t>(lParam) < 0x10000 ? nullptr
                                                   : reinterpret_cast<const GPSubscriber*>(lParam);
}

// The subscription notices: by message (code in wParam) and by callback.
void Notice(LPGPPAGEVIEW view, const GPSubscriber& s, WORD code, const ViewHold& hold) {
  HWND sub(s.window);
  HWND self = view->hwnd;
  LPARAM value = code == GPN_UNSUBSCRIBED ? 0 : OfWindow(self);
  if (!(s.flags & GPSF_NOMESSAGE) && IsWindow(sub))
    SendMessage(sub, PageLibrary().updateMessage, code, OfWindow(self));
  if (hold.gone() && code != GPN_UNSUBSCRIBED) return;
  if (s.callback && !(s.flags & GPSF_NOCALLBACK) && IsWindow(sub))
    s.callback(self, sub, code, 0, value);
}

LRESULT Subscribe(LPGPPAGEVIEW view, LPARAM lParam) {
  const GPSubscriber* record = RecordAt(lParam);
  if (!record || !record->window || !IsWindow(HWND(record->window))) return GPERR_BADTYPE;
  GPSubscriber* slot = nullptr;
  for (GPSubscriber& s : view->subscribers)
    if (!Live(s)) {
      slot = &s;
      break;
    }
  if (!slot) return GPERR_NOMEMORY;
  *slot = *record;
  const GPSubscriber copy = *record;
  ViewHold hold(view);
  for (WORD code : {GPN_CREATED, GPN_REFRESH}) {
    if (hold.gone()) break;
    Notice(view, copy, code, hold);
  }
  return 0;
}

LRESULT Unsubscribe(LPGPPAGEVIEW view, LPARAM lParam) {
  GPSubscriber* slot = FindSubscriber(view, LOWORD(lParam));
  if (!slot) return GPERR_BADTYPE;
  const GPSubscriber copy = *slot;
  *slot = {};
  ViewHold hold(view);
  Notice(view, copy, GPN_UNSUBSCRIBED, hold);
  return 0;
}

LRESULT Enumerate(LPGPPAGEVIEW view, LPARAM lParam) {
  auto callback = reinterpret_cast<GPENUMSUBSCRIBERPROC>(lParam);
  ViewHold hold(view);
  LRESULT count = 0;
  for (GPSubscriber& s : view->subscribers) {
    if (hold.gone()) break;
    if (!Live(s)) continue;
    ++count;
    if (!callback) continue;
    GPSubscriber copy = s;
    if (WORD answer = callback(view->hwnd, &copy)) return static_cast<short>(answer);
  }
  return count;
}

// Delivery to one window's subscribers: by message (page window in wParam,
// code and argument in lParam), then by callback with the value too. Each
// slot is read again after a call out, which may have changed it.
GPVALUE Deliver(LPGPPAGEVIEW view, WORD code, WORD arg, GPVALUE value) {
  const DWORD noMessage = code < 0x0D20 ? GPSF_NOMESSAGE : GPSF_NOCHANGEMESSAGE;
  const DWORD noCallback = code < 0x0D20 ? GPSF_NOCALLBACK : GPSF_NOCHANGECALLBACK;
  ViewHold hold(view);
  const HWND self = view->hwnd;
  for (GPSubscriber& s : view->subscribers) {
    if (hold.gone()) break;
    if (!Live(s)) continue;
    const HWND sub(s.window);
    if (!(s.flags & noMessage)) {
      short answer = static_cast<short>(SendMessage(
          sub, PageLibrary().updateMessage, static_cast<WPARAM>(WORD(self)), Pair(code, arg)));
      if (answer) return answer;
      if (hold.gone()) break;
    }
    if (s.window == WORD(sub) && s.callback && !(s.flags & noCallback) && IsWindow(sub)) {
      short answer = static_cast<short>(s.callback(self, sub, code, arg, static_cast<LPARAM>(value)));
      if (answer) return answer;
    }
  }
  return 0;
}

// Every window showing the page, taken from a copy of its list: the
// deliveries may open or close windows.
GPVALUE DeliverToPage(LPGPPAGE page, WORD code, WORD arg, GPVALUE value) {
  if (!page) return 0;
  WORD windows[4];
  for (int i = 0; i < 4; ++i) windows[i] = page->hWindows[i];
  for (WORD w : windows) {
    if (!w) continue;
    LPGPPAGEVIEW view = GPGetPageViewRecord(HWND(w));
    if (!view) continue;
    if (GPVALUE answer = Deliver(view, code, arg, value)) return answer;
  }
  return 0;
}

bool IsPage(HGLOBAL hPage, const GPObjectLock& rec) {
  return rec && rec->type == GPOT_PAGE && GlobalSize(hPage) >= sizeof(GPPageRecord);
}

}  // namespace
}  // namespace lorva::render

LRESULT GPSubscriberMessage(LPGPPAGEVIEW view, UINT message, LPARAM lParam) {
  using namespace lorva::render;
  switch (message) {
    case GPM_SUBSCRIBE:
      return Subscribe(view, lParam);
    case GPM_UNSUBSCRIBE:
      return Unsubscribe(view, lParam);
    case GPM_SETSUBSCRIBER:
    case GPM_GETSUBSCRIBER: {
      // Callers allocate by the answer for null: the record's own size.
      if (!lParam) return sizeof(GPSubscriber);
      const GPSubscriber* record = RecordAt(lParam);
      GPSubscriber* slot = record ? FindSubscriber(view, record->window) : nullptr;
      if (!slot) return GPERR_BADTYPE;
      if (message == GPM_SETSUBSCRIBER)
        *slot = *record;
      else
        *reinterpret_cast<GPSubscriber*>(lParam) = *slot;
      return 0;
    }
    case GPM_ENUMSUBSCRIBERS:
      return Enumerate(view, lParam);
    default:
      return 0;
  }
}

GPVALUE GPNotifyWindowSubscribers(HWND hwnd, WORD wCode, WORD wArg, GPVALUE value) {
  LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd);
  return view ? lorva::render::Deliver(view, wCode, wArg, value) : 0;
}

GPVALUE GPNotifyPageSubscribers(LPGPPAGE page, WORD wCode, WORD wHandle, GPVALUE value) {
  lorva::testing::LogRenderCall("GPNotifyPageSubscribers", page ? page->header.hEgo : 0, value,
                                MAKELONG(wHandle, wCode));
  GPVALUE answer = 0;
  if (lorva::testing::NotifyOverride(&answer)) return answer;
  return lorva::render::DeliverToPage(page, wCode, wHandle, value);
}

GPVALUE GPNotifyPageSubscribersByHandle(HGLOBAL hPage, WORD wCode, WORD wArg, GPVALUE value) {
  lorva::testing::LogRenderCall("GPNotifyPageSubscribersByHandle", GPWord(hPage), value,
                                MAKELONG(wArg, wCode));
  GPVALUE answer = 0;
  if (lorva::testing::NotifyOverride(&answer)) return answer;
  GPObjectLock rec(hPage);
  if (!lorva::render::IsPage(hPage, rec)) return GPERR_BADTYPE;
  return lorva::render::DeliverToPage(rec.as<GPPageRecord>(), wCode, wArg, value);
}

// A stop requested on the page counts as a subscriber's stop. The flags
// change in the locked record, so the drawing marks and invalidates nothing.
GPVALUE GPRenderCheck(LPGPPAGE page, GPDrawContext FAR* context) {
  if (!page) return 0;
  GPVALUE answer = lorva::render::DeliverToPage(page, GPN_RENDEROBJECT, page->header.hEgo, 0);
  if (page->dwPageFlags & 0x400) {
    GPApplyFlagCommand(&page->dwPageFlags, 0x400 | 2);
    answer = 1;
  }
  if (answer == 1) {
    GPEnableOutput(context, 0);
    return GPERR_STOPPED;
  }
  if (answer == 2) {
    GPApplyFlagCommand(&page->dwPageFlags, 0x2000 | 1);
    return 0;
  }
  return answer;
}

GPVALUE GPRenderCheckByHandle(HGLOBAL hPage, GPDrawContext FAR* context) {
  GPObjectLock rec(hPage);
  if (!lorva::render::IsPage(hPage, rec)) return GPERR_BADTYPE;
  return GPRenderCheck(rec.as<GPPageRecord>(), context);
}
