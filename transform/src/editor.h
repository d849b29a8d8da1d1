// The transform editor, its trace window and the run from it.
#ifndef FORMIQ_EDITOR_H
#define FORMIQ_EDITOR_H

#include "formiq_internal.h"

#include <commdlg.h>

// Controls of the editor.
#define IDC_TFLABEL 65535
#define IDC_EXECUTE 100
#define IDC_CLOSE 101
#define IDC_NEW 102
#define IDC_OPEN 103
#define IDC_REVERT 104
#define IDC_SAVEAS 105
#define IDC_SAVE 106
#define IDC_SINGLESTEP 107
#define IDC_WATCH 108
#define IDC_DEGREES 120
#define IDC_RADIANS 121
#define IDC_GRAD 122
#define IDC_TRIGGROUP 123
// Controls of the trace window.
#define IDC_TRACEGO 600
#define IDC_TRACESTEP 602
#define IDC_TRACECANCEL 604
#define IDC_TRACESTATUS 606
#define IDC_TRACEEXPR 608
#define IDC_TRACEGOTEXT 609
#define IDC_TRACERESULT 610
#define IDC_TRACEPAUSETEXT 611

namespace formiq {

// The smallest editor window, in pixels.
constexpr int kEditorMinWidth = 392;
constexpr int kEditorMinHeight = 365;

WORD RunTransformFromEditor(HWND worksheetWindow, HWND editor, LPSTR text, WORD units,
                            WORD maxColumn, WORD maxRow);
BOOL CALLBACK TraceHook(LPVOID node, int n);

}  // namespace formiq

extern "C" {
BOOL CALLBACK TRACEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK TFEDITDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EDITPROC(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
UINT CALLBACK GFNHOOKFUNC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

#endif  // FORMIQ_EDITOR_H
