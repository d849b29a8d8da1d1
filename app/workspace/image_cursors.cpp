// The image cursors, one per task mode and cursor-window size, and the
// stack of hourglass cursors around long work.
#include "commands.h"
#include "errors.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"

#define WAIT_CURSOR_SLOTS 50

extern "C" {
short CursorWindowHalfSize = -1;
}

namespace {

short g_lastMode = -1;
short g_lastShape = -1;
HCURSOR g_imageCursor;
// The class cursor the last SetToolCursor replaced; 0 when none is kept.
HCURSOR g_replacedCursor;

// Slot 0 stays free: slots 1 to the depth hold the cursors to put back.
HCURSOR g_waitStack[WAIT_CURSOR_SLOTS];
int g_waitDepth;

const char* ModeCursorName(short nMode) {
  switch (nMode) {
    case TASK_OBJECTMARKING: return "flood";
    case TASK_AUTOMEASURE: return "auto";
    case TASK_ANNOTATION: return "annotate0";
    default: return "edit";
  }
}

}  // namespace

extern "C" HCURSOR InitImageCursor(void) {
  CursorWindowHalfSize = 0;
  g_imageCursor = LoadCursor(hInst, "edit");
  return g_imageCursor;
}

extern "C" short UpdateToolCursor(short nHalfSize, BOOL fSet) {
  if (fSet) CursorWindowHalfSize = nHalfSize;
  const short mode = GetTaskMode();
  switch (mode) {
    case TASK_OBJECTMARKING:
    case TASK_AUTOMEASURE:
    case TASK_ANNOTATION:
    case TASK_SELECTION:
      if (mode != g_lastMode) SetToolCursor(ModeCursorName(mode));
      break;
    case TASK_MANUALMEASURE: {
      if (CursorWindowHalfSize < 0 || CursorWindowHalfSize > 9) CursorWindowHalfSize = 0;
      const short shape = GetWordSetting(SettingCursorWindowShape);
      if (mode != g_lastMode || fSet || shape != g_lastShape) {
        char name[8];
        // The round single pixel is the square one.
        wsprintf(name, shape && CursorWindowHalfSize ? "cr%d" : "c%d", int(CursorWindowHalfSize));
        SetToolCursor(name);
        g_lastShape = shape;
      }
      break;
    }
    default:
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_UNEXPECTED), HWND(), 0);
      break;
  }
  g_lastMode = mode;
  return mode;
}

extern "C" void SetToolCursor(LPCSTR lpszName) {
  ActivateLastImageWindow();
  if (!ActiveImageWindow) return;
  HCURSOR cursor = LoadCursor(hInst, lpszName);
  if (!cursor) {
    SHOW_ERROR_TEXT(IDS_NOCURSOR, lpszName, HWND(), 0);
    return;
  }
  g_replacedCursor = HCURSOR(SetClassWord(ActiveImageWindow, GCW_HCURSOR, WORD(cursor)));
  SetCursor(cursor);
}

extern "C" void RestoreImageCursor(void) {
  ActivateLastImageWindow();
  if (!ActiveImageWindow) return;
  HCURSOR cursor = g_replacedCursor ? g_replacedCursor : g_imageCursor;
  SetClassWord(ActiveImageWindow, GCW_HCURSOR, WORD(cursor));
  SetCursor(cursor);
  g_replacedCursor = HCURSOR();
}

extern "C" void BeginWaitCursor(void) {
  const HCURSOR previous = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
  // Past the last slot each call overwrites the top one.
  if (g_waitDepth < WAIT_CURSOR_SLOTS - 1) ++g_waitDepth;
  g_waitStack[g_waitDepth] = previous;
}

extern "C" void EndWaitCursor(void) {
  if (g_waitDepth > 0) {
    SetCursor(g_waitStack[g_waitDepth--]);
    return;
  }
  InitImageCursor();
}
