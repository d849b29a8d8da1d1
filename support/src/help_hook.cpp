// The help topic and the F1 help hook. The hook turns the release of F1 in
// a dialog into WM_COMMAND for the help target of that dialog, carrying the
// current topic. Targets stack: the frame records itself, then each dialog
// at its start, released at its end, so F1 never goes to a closed dialog.
#include <qz_box.h>
#include <qz_build.h>
#include <qz_window.h>

#include <algorithm>
#include <map>
#include <vector>

#include "state_reset.h"

namespace {

struct Target {
  HWND window;
  UINT command;
};

struct HelpState {
  HHOOK hook;
  DWORD topic = 0;                            // help per module
  std::vector<Target> targets;                // help per module
  std::map<WORD, std::vector<Target>> tasks;  // help per task
};

HelpState g_help;

WORD CurrentTask() { return static_cast<WORD>(GetCurrentTask()); }

std::vector<Target>& Targets() {
  if constexpr (qz::kBuild.helpStatePerTask) return g_help.tasks[CurrentTask()];
  return g_help.targets;
}

DWORD TaskProp(LPCSTR key) {
  char name[16];
  HWND desktop = QZTaskPropName(name, key);
  return static_cast<DWORD>(QZGetWindowPropLong(desktop, name));
}

// The target for F1 on a window: closed dialogs are forgotten, then the most
// recent target that is the window or holds it, else the most recent one.
const Target* TargetFor(HWND window) {
  auto& targets = Targets();
  std::erase_if(targets, [](const Target& t) { return !IsWindow(t.window); });
  if (targets.empty()) return nullptr;
  for (auto it = targets.rbegin(); it != targets.rend(); ++it)
    if (it->window == window || IsChild(it->window, window)) return &*it;
  return &targets.back();
}

}  // namespace

extern "C" {

DWORD QZSetHelpTopic(DWORD dwHelpTopic) {
  if constexpr (qz::kBuild.helpStatePerTask) {
    if (dwHelpTopic == QZ_HELP_QUERY) return QZGetTaskHelpTopic();
    return QZSetTaskHelpTopic(dwHelpTopic);
  } else {
    DWORD previous = g_help.topic;
    if (dwHelpTopic != QZ_HELP_QUERY) g_help.topic = dwHelpTopic;
    return previous;
  }
}

UINT QZInstallHelpHook(HINSTANCE hInstance, HWND hwndTarget, UINT idCommand) {
  if (!g_help.hook) g_help.hook = SetWindowsHookEx(WH_MSGFILTER, &DlgHelpHook, hInstance, HTASK());
  try {
    Targets().push_back({hwndTarget, idCommand});
  } catch (...) {
    // Without memory for the entry F1 goes to the targets recorded before.
  }
  if constexpr (qz::kBuild.helpStatePerTask) {
    QZSetTaskHelpTarget(hwndTarget, idCommand);
    return 1;
  }
  return idCommand;
}

BOOL QZReleaseHelpHook(void) {
  auto& targets = Targets();
  if (!targets.empty()) targets.pop_back();
  if constexpr (qz::kBuild.helpStatePerTask) {
    if (targets.empty())
      QZRemoveTaskHelpProps();
    else
      QZSetTaskHelpTarget(targets.back().window, targets.back().command);
  }
  return TRUE;
}

LRESULT DlgHelpHook(int nCode, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (nCode == MSGF_DIALOGBOX && msg && msg->message == WM_KEYUP && msg->wParam == VK_F1) {
    const Target* target = TargetFor(msg->hwnd);
    DWORD topic = QZSetHelpTopic(QZ_HELP_QUERY);
    if constexpr (qz::kBuild.helpStatePerTask) {
      if (target)
        PostMessage(target->window, WM_COMMAND, target->command, static_cast<LPARAM>(topic));
      else
        QZPostTaskHelpTopic();
    } else if (target) {
      PostMessage(target->window, WM_COMMAND, target->command, static_cast<LPARAM>(topic));
      AUXprintf(0, "DlgHelp hook: posting help topic %lu (%08lx)", topic, topic);
      return 0;
    }
  }
  return CallNextHookEx(g_help.hook, nCode, wParam, lParam);
}

HWND QZTaskPropName(LPSTR lpszBuffer, LPCSTR lpszKey) {
  wsprintf(lpszBuffer, "%04x.%s", static_cast<UINT>(CurrentTask()), lpszKey ? lpszKey : "");
  return GetDesktopWindow();
}

DWORD QZGetTaskHelpTopic(void) { return TaskProp("t"); }

DWORD QZSetTaskHelpTopic(DWORD dwHelpTopic) {
  char name[16];
  HWND desktop = QZTaskPropName(name, "t");
  DWORD previous = static_cast<DWORD>(QZGetWindowPropLong(desktop, name));
  QZSetWindowPropLong(desktop, name, static_cast<LONG>(dwHelpTopic));
  return previous;
}

BOOL QZSetTaskHelpTarget(HWND hwndTarget, UINT idCommand) {
  char name[16];
  HWND desktop = QZTaskPropName(name, "w");
  QZSetWindowPropLong(desktop, name, static_cast<WORD>(hwndTarget));
  QZTaskPropName(name, "p");
  QZSetWindowPropLong(desktop, name, static_cast<WORD>(idCommand));
  return TRUE;
}

BOOL QZPostTaskHelpTopic(void) {
  HWND window(static_cast<WORD>(TaskProp("w")));
  return PostMessage(window, WM_COMMAND, static_cast<WPARAM>(TaskProp("p")),
                     static_cast<LPARAM>(TaskProp("t")));
}

BOOL QZRemoveTaskHelpProps(void) {
  char name[16];
  for (LPCSTR key : {"w", "p", "t"}) {
    HWND desktop = QZTaskPropName(name, key);
    QZRemoveWindowPropLong(desktop, name);
  }
  return TRUE;
}

}  // extern "C"

#ifdef QZ_TESTING
void qz::detail::ResetHelpState() {
  if (g_help.hook) UnhookWindowsHookEx(g_help.hook);
  g_help = HelpState{};
}
#endif
