/*
 * Keeps posted messages and input events in two deques and hands a message loop one message at a
 * time. Peek tries posted messages, then input, then a paint message, then a timer; the last two
 * are made on demand without being queued. Input stays raw until TakeInput reaches it and routes
 * it, which sends messages and so can re-enter this queue. A true result from Wait means only that
 * looking again is worthwhile: the caller still has to call Peek.
 */
#include "user/message_queue.h"

#include "user/user_system.h"

#include <w16/clock.h>
#include <w16/diag.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace w16::user {

bool PassesFilter(const MSG& m, HWND hwnd, UINT min, UINT max) {
  if (hwnd && m.hwnd != hwnd) return false;
  if ((min || max) && (m.message < min || m.message > max)) return false;
  return true;
}

// Posted messages and input share the one limit, so a backlog of either kind makes the other be
// refused.
bool MessageQueue::Post(const MSG& m) {
  if (Count() >= kCapacity) {
    Log("PostMessage: the queue holds %zu messages; message 0x%04X refused", Count(), m.message);
    return false;
  }
  posted_.push_back(m);
  return true;
}

bool MessageQueue::PostInput(const InputEvent& e) {
  // A move right after a move only updates it: a busy program sees the
  // latest position, not a backlog.
  if (!e.key && e.message == WM_MOUSEMOVE && !input_.empty()) {
    InputEvent& last = input_.back();
    // Only a raw move can still be updated, since routing works on a copy. A change of buttons
    // keeps its own event.
    if (!last.key && last.message == WM_MOUSEMOVE && !last.routed && !last.routing &&
        last.buttons == e.buttons) {
      last.pt = e.pt;
      last.time = e.time;
      return true;
    }
  }
  if (Count() >= kCapacity) {
    Log("input dropped: the queue holds %zu messages", Count());
    return false;
  }
  InputEvent copy = e;
  copy.serial = ++serial_;
  input_.push_back(copy);
  return true;
}

std::optional<MSG> MessageQueue::TakePosted(HWND hwnd, UINT min, UINT max, bool remove) {
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (!PassesFilter(*it, hwnd, min, max)) continue;
    MSG m = *it;
    if (remove) posted_.erase(it);
    return m;
  }
  return std::nullopt;
}

std::optional<MSG> MessageQueue::TakeInput(HWND hwnd, UINT min, UINT max, bool remove) {
  Input& input = System().input;
  for (size_t i = 0; i < input_.size(); ++i) {
    // Stopping here, rather than skipping ahead, keeps a nested call from taking later input
    // before this event.
    if (input_[i].routing) return std::nullopt;  // an outer call is routing it
    if (!input_[i].routed) {
      unsigned serial = input_[i].serial;
      input_[i].routing = true;
      InputEvent e = input_[i];
      input.Route(e);  // sends messages: the queue may change meanwhile
      // Routing may shift the deque, so the old index and references are useless; the serial finds
      // the event again.
      auto it = std::find_if(input_.begin(), input_.end(),
                             [&](const InputEvent& x) { return x.serial == serial; });
      if (it == input_.end()) return std::nullopt;
      e.routing = false;
      e.routed = true;
      *it = e;
      i = size_t(it - input_.begin());
    }
    InputEvent& e = input_[i];
    if (e.dropped) {
      input.Retrieved(e);
      input_.erase(input_.begin() + std::ptrdiff_t(i));
      // At index 0 this wraps round and the loop's ++i brings it back to 0, so the event that slid
      // into the gap is examined next.
      --i;
      continue;
    }
    if (!PassesFilter(e.msg, hwnd, min, max)) continue;
    MSG m = e.msg;
    if (remove) {
      InputEvent done = e;
      input_.erase(input_.begin() + std::ptrdiff_t(i));
      input.Retrieved(done);
      if (done.key) input.RememberTyped(m, done.typed);
    }
    return m;
  }
  return std::nullopt;
}

std::optional<MSG> MessageQueue::TakePaint(HWND hwnd, UINT min, UINT max) {
  // The remove flag plays no part for paint: nothing here clears the window's need, so it is found
  // again until NeedsPaint turns false.
  if ((min || max) && (WM_PAINT < min || WM_PAINT > max)) return std::nullopt;
  WindowManager& wm = System().windows;
  for (HWND h : wm.AllWindows()) {
    Window* w = wm.Find(h);
    if (!w->NeedsPaint()) continue;
    if (hwnd && h != hwnd) continue;
    if (!wm.ReallyVisible(h)) continue;
    MSG m{};
    m.hwnd = h;
    m.message = WM_PAINT;
    m.time = clock::Now();
    return m;
  }
  return std::nullopt;
}

std::optional<MSG> MessageQueue::Peek(HWND hwnd, UINT min, UINT max, bool remove) {
  UserSystem& s = System();
  std::optional<MSG> m = TakePosted(hwnd, min, max, remove);
  if (!m) m = TakeInput(hwnd, min, max, remove);
  if (!m) m = TakePaint(hwnd, min, max);
  if (!m && (!(min || max) || (WM_TIMER >= min && WM_TIMER <= max)))
    m = s.timers.Take(hwnd, !hwnd, clock::Now(), remove);
  if (!m) return std::nullopt;
  // Paint and timer messages are made now: they carry the cursor of now.
  if (m->message == WM_PAINT || m->message == WM_TIMER) m->pt = s.input.Cursor();
  if (remove) last_ = *m;
  return m;
}

bool MessageQueue::HasWork() { return Peek(HWND(), 0, 0, false).has_value(); }

bool MessageQueue::Wait() {
  if (HasWork()) return true;
  if (idle_) return idle_() || HasWork();
  std::optional<DWORD> due = System().timers.NextDue();
  if (!due) {
    Log("a message loop waits, but no message can come: it gives up");
    return false;
  }
  DWORD now = clock::Now();
  // The signed difference survives the clock's wrap: due 5 with now 0xFFFFFFFB gives 10. A timer
  // already overdue gives zero or less and skips the wait.
  LONG wait = LONG(*due - now);
  if (wait > 0) {
    if (clock::IsVirtual())
      clock::Advance(DWORD(wait));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
  }
  return true;
}

void MessageQueue::DropWindow(HWND hwnd) {
  std::erase_if(posted_, [&](const MSG& m) { return m.hwnd == hwnd; });
  // Routed input is only marked, because TakeInput must still hand it to Retrieved before erasing
  // it.
  for (auto& e : input_)
    if (e.routed && e.msg.hwnd == hwnd) e.dropped = true;
}

}  // namespace w16::user
