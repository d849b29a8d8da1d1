// Entries of workspace parts that are not built yet, so that the parts that
// call them can. Each does nothing visible, answers neutrally and goes when
// the part that owns it lands.
#include "frame.h"
#include "interim_counts.h"
#include "status.h"
#include "tools.h"

#include <cstdarg>

// --- Frame menus (replaced by the frame's menu code) ---

extern "C" void UpdateImageMenus(void) {}
extern "C" void UpdateDataMenus(void) {}
extern "C" void EnableMenuBar(HWND, BOOL, BOOL, BOOL) {}

// --- Status bar and keyboard mouse (replaced by the status bar code) ---

extern "C" {
char szStatusText[STATUS_TEXT_CHARS + 1];
}

extern "C" void SetStatusText(LPCSTR lpszFormat, ...) {
  if (!lpszFormat || !*lpszFormat) {
    szStatusText[0] = '\0';
    return;
  }
  if (lpszFormat == szStatusText) return;
  char text[1100];
  va_list args;
  va_start(args, lpszFormat);
  wvsprintf(text, lpszFormat, args);
  va_end(args);
  lstrcpyn(szStatusText, text, STATUS_TEXT_CHARS);
}

extern "C" void EnableKeyboardMouse(BOOL) {}

// --- Tool windows (replaced by the tool bar and tool box code) ---

namespace {
InterimToolCalls g_toolCalls;
}

InterimToolCalls& InterimToolWindowCalls() { return g_toolCalls; }

extern "C" void EnableToolbar(BOOL fEnable, BOOL) {
  ++g_toolCalls.toolbar;
  g_toolCalls.toolbarEnabled = fEnable;
}

extern "C" void EnableToolbox(BOOL fEnable, BOOL) {
  ++g_toolCalls.toolbox;
  g_toolCalls.toolboxEnabled = fEnable;
}

extern "C" void EnableAnnotationToolButtons(BOOL fEnable) {
  ++g_toolCalls.annotation;
  g_toolCalls.annotationEnabled = fEnable;
}

extern "C" void EnableToolWindows(BOOL fEnable) {
  ++g_toolCalls.toolWindows;
  g_toolCalls.toolWindowsEnabled = fEnable;
}
