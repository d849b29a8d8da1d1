/*
 * Keeps a list of hook procedures and runs them one inside another: a call starts at the front,
 * and the hook behind runs only when the current one passes the call on. A stack of running ids
 * tells which hook is asking, so the list may change while hooks run.
 */
#include "user/msg_hooks.h"

#include <algorithm>

namespace w16::user {

// The WORD counter wraps from 65535 to 0, so the loop steps over 0 and over ids still in the
// chain.
WORD HookChain::Add(HOOKPROC proc, HINSTANCE module) {
  while (nextId_ == 0 || Contains(nextId_)) ++nextId_;
  WORD id = nextId_++;
  hooks_.insert(hooks_.begin(), Hook{id, proc, module});
  return id;
}

bool HookChain::Contains(WORD id) const {
  return std::any_of(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == id; });
}

bool HookChain::Remove(WORD id) {
  auto it = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == id; });
  if (it == hooks_.end()) return false;
  hooks_.erase(it);
  return true;
}

bool HookChain::RemoveProc(HOOKPROC proc) {
  auto it =
      std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.proc == proc; });
  if (it == hooks_.end()) return false;
  hooks_.erase(it);
  return true;
}

void HookChain::RemoveModule(HINSTANCE module, const std::function<bool(const void*)>& inModule) {
  std::erase_if(hooks_, [&](const Hook& h) {
    return (h.module && h.module == module) ||
           (inModule && inModule(reinterpret_cast<const void*>(h.proc)));
  });
}

LRESULT HookChain::CallAt(size_t index, int code, WPARAM wParam, LPARAM lParam) {
  if (index >= hooks_.size()) return 0;
  // Copied because the procedure may add or remove hooks, which would leave a reference into the
  // vector dangling.
  Hook h = hooks_[index];
  running_.push_back(h.id);
  LRESULT r = h.proc(code, wParam, lParam);
  running_.pop_back();
  return r;
}

LRESULT HookChain::Call(int code, WPARAM wParam, LPARAM lParam) {
  return CallAt(0, code, wParam, lParam);
}

LRESULT HookChain::CallNext(WORD id, int code, WPARAM wParam, LPARAM lParam) {
  if (id == 0) {
    if (running_.empty()) return 0;
    id = running_.back();
  }
  auto it = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == id; });
  if (it == hooks_.end()) return 0;
  return CallAt(size_t(it - hooks_.begin()) + 1, code, wParam, lParam);
}

}  // namespace w16::user
