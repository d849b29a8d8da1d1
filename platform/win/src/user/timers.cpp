#include "user/timers.h"

#include <algorithm>

namespace w16::user {
namespace {
// Due times compare through the difference so that the 49-day wrap of the
// millisecond clock does not stop timers.
bool IsDue(DWORD due, DWORD now) { return LONG(now - due) >= 0; }
}  // namespace

UINT TimerTable::Set(HWND hwnd, UINT id, UINT period, TIMERPROC proc, DWORD now) {
  if (period == 0) period = 1;  // a zero period would fire without end
  if (hwnd) {
    for (auto& t : timers_)
      if (t.hwnd == hwnd && t.id == id) {
        t.period = period;
        t.proc = proc;
        t.due = now + period;
        return id ? id : 1;
      }
  }
  if (timers_.size() >= limit_) return 0;
  if (!hwnd) {
    // Windowless timers get fresh ids, never one still in use.
    auto used = [&](UINT v) {
      return std::any_of(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return !t.hwnd && t.id == v; });
    };
    while (nextId_ == 0 || used(nextId_)) nextId_ = (nextId_ + 1) & 0xFFFF;
    id = nextId_;
    nextId_ = (nextId_ + 1) & 0xFFFF;
  }
  timers_.push_back(Timer{hwnd, id, period, proc, now + period});
  return id ? id : 1;
}

bool TimerTable::Kill(HWND hwnd, UINT id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void TimerTable::KillWindow(HWND hwnd) {
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void TimerTable::KillProcs(const std::function<bool(const void*)>& pick) {
  std::erase_if(timers_, [&](const Timer& t) {
    return t.proc && pick(reinterpret_cast<const void*>(t.proc));
  });
}

std::optional<MSG> TimerTable::Take(HWND filter, bool anyWindow, DWORD now, bool remove) {
  Timer* best = nullptr;
  for (auto& t : timers_) {
    if (!IsDue(t.due, now)) continue;
    if (!anyWindow && t.hwnd != filter) continue;
    if (!best || LONG(t.due - best->due) < 0) best = &t;
  }
  if (!best) return std::nullopt;
  MSG m{};
  m.hwnd = best->hwnd;
  m.message = WM_TIMER;
  m.wParam = best->id;
  m.lParam = reinterpret_cast<LPARAM>(best->proc);
  m.time = now;
  if (remove) {
    // Exact periods: the next firing keeps the phase, skipping the ones the
    // busy queue missed.
    DWORD late = now - best->due;
    best->due += best->period * (late / best->period + 1);
  }
  return m;
}

std::optional<DWORD> TimerTable::NextDue() const {
  std::optional<DWORD> next;
  for (auto& t : timers_)
    if (!next || LONG(t.due - *next) < 0) next = t.due;
  return next;
}

}  // namespace w16::user
