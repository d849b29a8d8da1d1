// A worksheet window's subscribers: the four delivery paths, the blackout
// modes that gather cell changes, the window's share of the engine's
// broadcasts, and the two exports.
#include "window_internal.h"

#include <algorithm>
#include <cstring>

namespace tabrin {

namespace {

// A slot whose window has gone is freed without a word: its callback may
// live in code that has gone with it.
bool Live(DWSubscriber& s) {
  if (!s.window) return false;
  if (IsWindow(HWND(s.window))) return true;
  // Clearing the window is what frees a slot; its flags and callback stay behind until the slot is
  // overwritten. So even a search or a count that goes through here can change the table.
  s.window = 0;
  return false;
}

// Goes through Live, so a slot whose window is gone is freed on the way and not matched. A zero
// window finds nothing.
DWSubscriber* FindSlot(WindowRecord& r, WORD window) {
  for (DWSubscriber& s : r.subscribers)
    if (s.window && s.window == window && Live(s)) return &s;
  return nullptr;
}

LPARAM Pair(WORD low, WORD high) { return static_cast<LPARAM>(MAKELONG(low, high)); }

// Turns the gathered rectangle into one cell change per column, each with the same row range.
void DeliverHeld(WindowRecord& r) {
  if (r.heldFirstColumn == kNothingHeld) return;
  const WORD first = r.heldFirstColumn, last = r.heldLastColumn;
  const LPARAM rows = Pair(r.heldFirstRow, r.heldLastRow);
  // Emptied before the first delivery, so a change that a subscriber makes in answer starts a new
  // rectangle and does not widen the one being sent.
  r.heldFirstColumn = kNothingHeld;
  // The counter is wider than a WORD so that the loop still ends when the last column is 0xFFFF.
  for (DWORD c = first; c <= last; ++c)
    DeliverChange(r, DWN_CELLSCHANGED, static_cast<WORD>(c), rows);
}

// Without `rectangle` only changes in one column are joined; with it the bounds grow around every
// change, including cells between them that did not change. Column 3 rows 5 to 6 followed by
// column 7 rows 1 to 2 becomes columns 3 to 7, rows 1 to 6, later sent as five changes.
void Hold(WindowRecord& r, WORD column, WORD first, WORD last, bool rectangle) {
  if (r.heldFirstColumn == kNothingHeld) {
    r.heldFirstColumn = r.heldLastColumn = column;
    r.heldFirstRow = first;
    r.heldLastRow = last;
    return;
  }
  if (!rectangle && column != r.heldFirstColumn) {
    DeliverHeld(r);
    // Starts over from the top because the delivery may itself have led to a new hold, which has
    // to be checked against this column again.
    Hold(r, column, first, last, rectangle);
    return;
  }
  r.heldFirstColumn = std::min(r.heldFirstColumn, column);
  r.heldLastColumn = std::max(r.heldLastColumn, column);
  r.heldFirstRow = std::min(r.heldFirstRow, first);
  r.heldLastRow = std::max(r.heldLastRow, last);
}

}  // namespace

// True while the record still belongs to a live window: a subscriber may
// destroy the worksheet window in answer to a delivery.
bool StillOpen(const WindowRecord& r, HWND self) { return FindRecord(self) == &r; }

// Asks the subscribers in slot order until one gives a non-zero answer; those after it hear
// nothing. The message has room for the code and value only, so the value and the long are also
// published in the window state, where DATAWSUPDATEINFO reads them.
WORD DeliverGeneral(WindowRecord& r, WORD code, WORD value, LPARAM lparam) {
  const RecordHold hold;
  const HWND self = r.self;
  WindowState& ws = Windows();
  // Deliveries can nest when a subscriber causes another change, so the outer values are put back
  // at the end.
  const WORD savedValue = ws.currentValue;
  const LPARAM savedLong = ws.currentLong;
  ws.currentValue = value;
  ws.currentLong = lparam;
  const DWORD noMessage = code < 0x0D20 ? DWSF_NOMESSAGE : DWSF_NOCHANGEMESSAGE;
  const DWORD noCallback = code < 0x0D20 ? DWSF_NOCALLBACK : DWSF_NOCHANGECALLBACK;
  WORD answer = 0;
  for (WORD i = 0; i < kSubscriberSlots && !answer; ++i) {
    DWSubscriber& s = r.subscribers[i];
    if (!Live(s)) continue;
    const HWND sub(s.window);
    if (!(s.flags & noMessage)) {
      answer = static_cast<WORD>(
          SendMessage(sub, ws.updateMessage, static_cast<WPARAM>(WORD(self)), Pair(code, value)));
      // Leaves the loop and does not return, so that the published values are restored even when
      // the window has closed.
      if (answer || !StillOpen(r, self)) break;
    }
    // The slot may have changed while the message ran.
    if (s.window == WORD(sub) && s.callback && !(s.flags & noCallback))
      answer = s.callback(self, sub, code, value, lparam);
    if (!StillOpen(r, self)) break;
  }
  ws.currentValue = savedValue;
  ws.currentLong = savedLong;
  return answer;
}

// Unlike DeliverGeneral, answers are ignored and nothing is published for DATAWSUPDATEINFO. The
// message names only the code and the worksheet window; the column and the range reach callbacks
// alone.
void DeliverChange(WindowRecord& r, WORD code, WORD value, LPARAM lparam) {
  if (code == DWN_CELLSCHANGED && value == 0xFFFF) return;
  const RecordHold hold;
  const HWND self = r.self;
  for (WORD i = 0; i < kSubscriberSlots; ++i) {
    DWSubscriber& s = r.subscribers[i];
    if (!Live(s)) continue;
    const HWND sub(s.window);
    if (!(s.flags & DWSF_NOCHANGEMESSAGE)) {
      SendMessage(sub, Windows().updateMessage, code, Pair(WORD(self), 0));
      if (!StillOpen(r, self)) return;
    }
    if (s.window == WORD(sub) && s.callback && !(s.flags & DWSF_NOCHANGECALLBACK))
      s.callback(self, sub, code, value, lparam);
    if (!StillOpen(r, self)) return;
  }
}

// Takes the first slot that is not live, so slots of vanished windows are reused. The newcomer
// then gets DWN_CREATED and DWN_REFRESH, by message first and then by callback, as its flags
// allow.
WORD Subscribe(WindowRecord& r, const DWSubscriber& record) {
  const HWND sub(record.window);
  if (!record.window || !IsWindow(sub)) return DWERR_BADWINDOW;
  DWSubscriber* slot = nullptr;
  for (DWSubscriber& s : r.subscribers)
    if (!Live(s)) {
      slot = &s;
      break;
    }
  if (!slot) return DWERR_NOMEMORY;
  *slot = record;
  // The deliveries below run the subscriber's code, which may alter the slot, so they work from a
  // copy.
  const DWSubscriber copy = record;
  const LPARAM self = static_cast<LPARAM>(WORD(r.self));
  if (!(copy.flags & DWSF_NOMESSAGE)) {
    SendMessage(sub, Windows().updateMessage, DWN_CREATED, Pair(WORD(r.self), 0));
    if (IsWindow(sub))
      SendMessage(sub, Windows().updateMessage, DWN_REFRESH, Pair(WORD(r.self), 0));
  }
  if (copy.callback && !(copy.flags & DWSF_NOCALLBACK) && IsWindow(sub)) {
    copy.callback(r.self, sub, DWN_CREATED, 0, self);
    if (IsWindow(sub)) copy.callback(r.self, sub, DWN_REFRESH, 0, self);
  }
  return 0;
}

WORD Unsubscribe(WindowRecord& r, HWND window) {
  DWSubscriber* slot = FindSlot(r, WORD(window));
  if (!slot) return DWERR_BADWINDOW;
  const DWSubscriber copy = *slot;
  // Freed before the farewell, so deliveries set off by the farewell no longer use this slot; the
  // copy keeps the flags and callback needed for it.
  slot->window = 0;
  if (!(copy.flags & DWSF_NOMESSAGE))
    SendMessage(window, Windows().updateMessage, DWN_UNSUBSCRIBED, Pair(WORD(r.self), 0));
  if (copy.callback && !(copy.flags & DWSF_NOCALLBACK) && IsWindow(window))
    copy.callback(r.self, window, DWN_UNSUBSCRIBED, 0, 0);
  return 0;
}

// An unknown mode changes nothing and still returns the current one.
WORD SetBlackout(WindowRecord& r, WORD mode) {
  const WORD previous = r.blackout;
  if (mode != 0 && mode != 1 && mode != 2 && mode != 254 && mode != 255) return previous;
  // What was gathered under the old mode goes out first, even when the same mode is set again.
  DeliverHeld(r);
  r.blackout = mode;
  return previous;
}

// The meaning of lParam depends on the code: a subscriber record, a window in the low word, or a
// function. For the two info commands a null record asks for the record's size.
LRESULT SubscriberCommand(WindowRecord& r, WORD code, LPARAM lParam) {
  auto* record = reinterpret_cast<DWSubscriber*>(lParam);
  switch (code) {
    case DWM_ADDSUBSCRIBER:
      if (!record) return DWERR_BADWINDOW;
      return Subscribe(r, *record);
    case DWM_REMOVESUBSCRIBER:
      return Unsubscribe(r, HWND(LOWORD(lParam)));
    case DWM_SETSUBSCRIBEINFO: {
      if (!record) return sizeof(DWSubscriber);
      DWSubscriber* slot = FindSlot(r, record->window);
      if (!slot) return DWERR_BADWINDOW;
      *slot = *record;
      return 0;
    }
    case DWM_GETSUBSCRIBEINFO: {
      if (!record) return sizeof(DWSubscriber);
      DWSubscriber* slot = FindSlot(r, record->window);
      if (!slot) return DWERR_BADWINDOW;
      *record = *slot;
      return 0;
    }
    case DWM_ENUMSUBSCRIBERS: {
      auto callback = reinterpret_cast<DWENUMSUBSCRIBERPROC>(lParam);
      LRESULT count = 0;
      for (WORD i = 0; i < kSubscriberSlots; ++i) {
        if (!Live(r.subscribers[i])) continue;
        ++count;
        if (!callback) continue;
        DWSubscriber copy = r.subscribers[i];
        // The answer is sign-extended, so a callback that returns 0xFFFF ends the listing with -1.
        // A null callback only counts.
        if (WORD answer = callback(r.self, &copy)) return static_cast<short>(answer);
      }
      return count;
    }
    case DWM_SETUPDATEFUNC: {
      DWSubscriber* slot = r.notify ? FindSlot(r, WORD(r.notify)) : nullptr;
      if (!slot) return 0;
      const DWSubscriber old = *slot;
      if (old.callback && !(old.flags & DWSF_NOCALLBACK))
        old.callback(r.self, r.notify, DWN_UNSUBSCRIBED, 0, 0);
      // Looked up again because the old callback may have unsubscribed the window; then the new
      // function is not stored.
      slot = FindSlot(r, WORD(r.notify));
      auto fresh = reinterpret_cast<DWSUBSCRIBERPROC>(lParam);
      if (!slot) return reinterpret_cast<LRESULT>(old.callback);
      slot->callback = fresh;
      if (fresh && !(slot->flags & DWSF_NOCALLBACK)) fresh(r.self, r.notify, DWN_REFRESH, 0, 0);
      return reinterpret_cast<LRESULT>(old.callback);
    }
    case DWM_GETUPDATEFUNC: {
      DWSubscriber* slot = r.notify ? FindSlot(r, WORD(r.notify)) : nullptr;
      return slot ? reinterpret_cast<LRESULT>(slot->callback) : 0;
    }
    default:
      return DWERR_NOTIMPLEMENTED;
  }
}

LRESULT NotifyWorksheetWindow(HWND window, WORD code, WORD value, LPARAM lparam) {
  // Held for the whole call, since some cases still use the record after subscribers have run.
  const RecordHold hold;
  WindowRecord* rp = FindRecord(window);
  if (!rp) return 0;
  WindowRecord& r = *rp;
  // The two ends may come in either order: 9 and 4 invalidate rows 4 to 9, while direct deliveries
  // pass the range on as given.
  const WORD low = LOWORD(lparam), high = HIWORD(lparam);
  switch (code) {
    case DWN_CELLSCHANGED:
      InvalidateCells(r, value, std::min(low, high), value, std::max(low, high));
      switch (r.blackout) {
        case 1:
          Hold(r, value, std::min(low, high), std::max(low, high), false);
          break;
        // Subscribers never hear of this change, though its cells were invalidated above.
        case 254:
          break;
        case 255:
          Hold(r, value, std::min(low, high), std::max(low, high), true);
          break;
        default:
          DeliverChange(r, code, value, lparam);
          break;
      }
      return 0;
    case DWN_COLUMNSCHANGED:
      DeliverChange(r, code, value, lparam);
      InvalidateTitles(r, std::min(low, high), static_cast<WORD>(ColumnLimit() - 1));
      InvalidateFooters(r, std::min(low, high), static_cast<WORD>(ColumnLimit() - 1));
      return 0;
    case DWN_ROWSCHANGED:
      DeliverChange(r, code, value, lparam);
      InvalidateRowLabels(r, std::min(low, high), static_cast<WORD>(RowLimit() - 1));
      return 0;
    case DWN_TITLECHANGED:
      InvalidateTitles(r, value, value);
      return DeliverGeneral(r, code, value, lparam);
    case DWN_INSERTMODECHANGED:
      InvalidateModeIcon(r);
      return DeliverGeneral(r, code, value, lparam);
    default:
      return DeliverGeneral(r, code, value, lparam);
  }
}

}  // namespace tabrin

extern "C" {

// Goes straight to the general path, so neither the blackout mode nor any repainting applies.
// Exceptions stop here, whatever their kind, and come back as DWERR_NOMEMORY.
WORD DATAWSNOTIFYSUBSCRIBERS(HWND window, WORD code, WORD value, LPARAM lparam) {
  try {
    tabrin::WindowRecord* r = tabrin::FindRecord(window);
    if (!r) return DWERR_BADWINDOW;
    return tabrin::DeliverGeneral(*r, code, value, lparam);
  } catch (...) {
    return DWERR_NOMEMORY;
  }
}

// Meant to be called while a general delivery runs; either pointer may be null.
WORD DATAWSUPDATEINFO(WORD FAR* value, LPARAM FAR* lparam) {
  if (value) *value = tabrin::Windows().currentValue;
  if (lparam) *lparam = tabrin::Windows().currentLong;
  return 0;
}

}  // extern "C"
