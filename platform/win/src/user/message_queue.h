// The message queue: posted messages, raw input, the paint and timer
// messages made when nothing else waits, and the idle hook that keeps a
// waiting loop from hanging.
#ifndef W16_SRC_USER_MESSAGE_QUEUE_H
#define W16_SRC_USER_MESSAGE_QUEUE_H

#include "user/input.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <optional>

namespace w16::user {

class MessageQueue {
 public:
  static constexpr size_t kCapacity = 65536;

  bool Post(const MSG& m);
  bool PostInput(const InputEvent& e);
  size_t Count() const { return posted_.size() + input_.size(); }

  // The next message passing the filters, or none. hwnd 0 takes every
  // window; min = max = 0 every message.
  std::optional<MSG> Peek(HWND hwnd, UINT min, UINT max, bool remove);
  // True when Peek would find anything now.
  bool HasWork();

  // Called when a loop waits with nothing queued. It returns false when no
  // message can ever come: the waiting call then gives up instead of
  // hanging.
  using IdleHook = std::function<bool()>;
  void SetIdleHook(IdleHook hook) { idle_ = std::move(hook); }
  // Waits for a message: the idle hook, else (real clock) sleeping until
  // the next timer. False when nothing can come.
  bool Wait();

  const MSG& Last() const { return last_; }
  void DropWindow(HWND hwnd);

 private:
  std::optional<MSG> TakePosted(HWND hwnd, UINT min, UINT max, bool remove);
  std::optional<MSG> TakeInput(HWND hwnd, UINT min, UINT max, bool remove);
  std::optional<MSG> TakePaint(HWND hwnd, UINT min, UINT max);

  std::deque<MSG> posted_;
  std::deque<InputEvent> input_;
  IdleHook idle_;
  unsigned serial_ = 0;
  MSG last_{};
};

bool PassesFilter(const MSG& m, HWND hwnd, UINT min, UINT max);

}  // namespace w16::user

#endif  // W16_SRC_USER_MESSAGE_QUEUE_H
