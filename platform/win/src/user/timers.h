// Timers: each fires at exact multiples of its period from when it was set,
// with at most one WM_TIMER pending however long the queue was busy.
#ifndef W16_SRC_USER_TIMERS_H
#define W16_SRC_USER_TIMERS_H

#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

namespace w16::user {

class TimerTable {
 public:
  static constexpr size_t kDefaultLimit = 32;

  // The id, 0 when the limit is reached. Setting an existing window timer
  // again restarts it with the new period.
  UINT Set(HWND hwnd, UINT id, UINT period, TIMERPROC proc, DWORD now);
  bool Kill(HWND hwnd, UINT id);
  void KillWindow(HWND hwnd);
  // Drops every timer whose procedure the test picks (a module's going).
  void KillProcs(const std::function<bool(const void*)>& pick);

  // The due timer with the earliest due time that passes the filter, as a
  // WM_TIMER message; with remove, it is rescheduled.
  std::optional<MSG> Take(HWND filter, bool anyWindow, DWORD now, bool remove);
  // The earliest due time, none without timers.
  std::optional<DWORD> NextDue() const;
  void SetLimit(size_t limit) { limit_ = limit; }
  size_t Count() const { return timers_.size(); }

 private:
  struct Timer {
    HWND hwnd;
    UINT id;
    DWORD period;
    TIMERPROC proc;
    DWORD due;
  };
  std::vector<Timer> timers_;
  size_t limit_ = kDefaultLimit;
  UINT nextId_ = 1;
};

}  // namespace w16::user

#endif  // W16_SRC_USER_TIMERS_H
