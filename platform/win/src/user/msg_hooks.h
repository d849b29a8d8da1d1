// The WH_MSGFILTER hook chain, newest hook first.
#ifndef W16_SRC_USER_MSG_HOOKS_H
#define W16_SRC_USER_MSG_HOOKS_H

#include <windows.h>

#include <functional>
#include <vector>

namespace w16::user {

class HookChain {
 public:
  // Adds a hook at the head; returns its handle value (never 0).
  WORD Add(HOOKPROC proc, HINSTANCE module);
  bool Remove(WORD id);
  // The old-style removal by procedure.
  bool RemoveProc(HOOKPROC proc);
  // Drops the hooks set for the module and those whose procedure `inModule`
  // finds in its code (the old form names no module).
  void RemoveModule(HINSTANCE module, const std::function<bool(const void*)>& inModule = {});
  HOOKPROC Head() const { return hooks_.empty() ? nullptr : hooks_.front().proc; }

  // Calls the chain from its head.
  LRESULT Call(int code, WPARAM wParam, LPARAM lParam);
  // Calls the hook after `id` (after the running hook when id is 0); 0 at
  // the end of the chain.
  LRESULT CallNext(WORD id, int code, WPARAM wParam, LPARAM lParam);
  bool Contains(WORD id) const;

 private:
  struct Hook {
    WORD id;
    HOOKPROC proc;
    HINSTANCE module;
  };
  LRESULT CallAt(size_t index, int code, WPARAM wParam, LPARAM lParam);
  std::vector<Hook> hooks_;
  std::vector<WORD> running_;  // the hooks being called, innermost last
  WORD nextId_ = 1;
};

}  // namespace w16::user

#endif  // W16_SRC_USER_MSG_HOOKS_H
