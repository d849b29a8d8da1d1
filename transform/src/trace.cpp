// Running a transform from the editor: the set-up on the data worksheet,
// the modeless trace window with its hook, the error shown with the caret
// on the failing place, and the clean-up.
#include "editor.h"

#include "evaluator.h"
#include "statements.h"

#include <cstdio>
#include <string>

namespace formiq {

namespace {

// Runs the editor's text against a worksheet while a modeless window shows progress and lets the
// user pause, step or cancel. RunTransformFromEditor sets up the context, creates the window,
// installs TraceHook, runs the text and then undoes all of it. During the run TraceHook pumps
// messages, and the dialog procedure answers through the context's singleStep, watch,
// traceContinue and traceCancel fields. Dispatched messages can change the selected context, so
// both the hook and the runner select their own again afterwards.
void SetItemText(HWND dialog, int id, const std::string& text) {
  SetDlgItemText(dialog, id, text.c_str());
}

std::string ItemText(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// watch is tested first, so it decides the text when both flags are set.
LPCSTR StatusText(const EVContext& c) {
  if (c.watch) return "Watching Expression...";
  if (c.singleStep) return "Evaluating Expression...";
  return "Evaluating Transform...";
}

std::string ResultText(EVNode* n) {
  char text[128];
  if (n->valueKind == EVR_SCALAR) {
    const DWCell& cell = *CellOf(n);
    char value[20] = "";
    // A missing value is formatted along the number path too; only the remaining cells are read as
    // text.
    if (IsNumber(cell) || DWISMISSING(&cell))
      QZFormatRealGeneral(QZRealFromLongDouble(CellNumber(cell)), value, sizeof value, 10);
    else
      DWGETTEXT(&cell, value);
    std::snprintf(text, sizeof text, "Returns %s", value);
  } else if (n->valueKind == EVR_BLOCK || n->valueKind == EVR_TEMPBLOCK) {
    const WORD* w = Words(n);
    // Both ends are inclusive: columns 2 to 5 give 4. An end before its start gives 0 rather than
    // a wrapped unsigned value.
    unsigned columns = w[kEndCol] >= w[kStartCol] ? w[kEndCol] - w[kStartCol] + 1u : 0u;
    unsigned rows = w[kBlockEndRow] >= w[kBlockStartRow] ? w[kBlockEndRow] - w[kBlockStartRow] + 1u : 0u;
    std::snprintf(text, sizeof text, "Returns a block of %u columns by %u rows.", columns, rows);
  } else {
    std::snprintf(text, sizeof text, "Returns a range of %u values.",
                  static_cast<unsigned>(RangeSize(n)));
  }
  return text;
}

std::string PositionText(EVNode* n) {
  char text[64];
  if (n->valueKind == EVR_BLOCK || n->valueKind == EVR_TEMPBLOCK) {
    const WORD* w = Words(n);
    // Positions are shown from 1 relative to the block: writing column 4 of a block that starts at
    // column 2 shows as 3.
    std::snprintf(text, sizeof text, "(%5u, %5u)", static_cast<unsigned>(w[kWriteCol] - w[kStartCol] + 1),
                  static_cast<unsigned>(w[kWriteRow] - w[kBlockStartRow] + 1));
  } else {
    std::snprintf(text, sizeof text, "(%5u)", static_cast<unsigned>(RangeSize(n)));
  }
  return text;
}

std::string NodeText(EVNode* n) {
  char text[100] = "";
  EVBUILDEXPRSTR(n, text, sizeof text);
  return text;
}

// The context a trace window belongs to: its "hAppInst" property.
EVContext* ContextOf(HWND dialog) {
  // Selecting the context is a side effect that outlasts the call, which is why TraceHook restores
  // the selection after dispatching.
  WORD id = static_cast<WORD>(GetProp(dialog, "hAppInst"));
  EVSETTFCONTEXT(HWND(), id);
  return Current();
}

}  // namespace

// Returns nonzero to cancel. With n nonzero the node's text is shown, and with n below 0 its
// result as well; with n equal to 0 the current position is shown.
BOOL CALLBACK TraceHook(LPVOID node, int n) {
  EVContext* c = Current();
  if (!c) return FALSE;
  const WORD selected = State().selected;
  c->traceCancel = 0;
  MSG msg;
  if (!c->traceDialog) {
    // Without a window, one message per call is still handled, so the application keeps responding
    // during a long run.
    if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    State().selected = selected;
    return c->traceCancel;
  }
  HWND dialog = c->traceDialog;
  auto* e = static_cast<EVNode*>(node);
  if (c->watch || c->singleStep) {
    if (n != 0) SetItemText(dialog, 608, NodeText(e));
    if (n < 0) SetItemText(dialog, 610, ResultText(e));
    if (n == 0) {
      // An argument cell by itself says little, so the call that owns it is shown, through the
      // link set by the analyser.
      EVNode* shown = (e->kind & EVN_KINDMASK) == EVN_ARG && e->owner ? e->owner : e;
      SetItemText(dialog, 608, NodeText(shown));
      SetItemText(dialog, 610, PositionText(e));
    }
  }
  // When not stepping, the wait below is skipped. When stepping, each call with n nonzero pauses
  // again, while n equal to 0 leaves the previous choice in force.
  if (!c->singleStep)
    c->traceContinue = 1;
  else if (n != 0)
    c->traceContinue = 0;
  // Wait for the user's step, pumping messages; an empty queue sleeps
  // until something arrives instead of polling.
  while (!c->traceContinue && !c->traceCancel) {
    if (!PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    // The window is looked up again for each message, because a dispatched WM_CLOSE clears
    // traceDialog.
    if (!c->traceDialog || !IsDialogMessage(c->traceDialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    State().selected = selected;
  }
  // One pending message even when not waiting, so the window can be used.
  if (c->traceDialog && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (!IsDialogMessage(c->traceDialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  State().selected = selected;
  return c->traceCancel;
}

}  // namespace formiq

using namespace formiq;

extern "C" BOOL CALLBACK TRACEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The property must be set before ContextOf, which reads the context id from it.
      SetProp(dialog, "hAppInst", HANDLE(static_cast<WORD>(lParam)));
      EVContext* c = ContextOf(dialog);
      if (!c) return TRUE;
      c->traceDialog = dialog;
      HWND owner = GetWindow(dialog, GW_OWNER);
      QZPlaceWindow(dialog, owner, 68);
      // Disabling the owner makes the modeless window act as a modal one; WM_CLOSE enables it
      // again.
      if (owner) EnableWindow(owner, FALSE);
      if (!c->singleStep) {
        SetItemText(dialog, 600, ItemText(dialog, 611));
        EnableWindow(GetDlgItem(dialog, 602), FALSE);
      }
      SetItemText(dialog, 606, StatusText(*c));
      c->traceContinue = 1;
      return TRUE;
    }
    case WM_COMMAND: {
      EVContext* c = ContextOf(dialog);
      if (!c) return FALSE;
      switch (LOWORD(wParam)) {
        // Toggles between running and stepping. Controls 609 and 611 only supply the button's two
        // captions: 611 while running, 609 while stepping. Going back to running sets
        // traceContinue, which releases a waiting TraceHook.
        case 600: {
          bool paused = c->singleStep != 0;
          SetItemText(dialog, 600, ItemText(dialog, paused ? 611 : 609));
          c->singleStep = !paused;
          c->watch = 1;
          c->traceContinue = paused;
          EVSETTRACEFREQ(30);
          EnableWindow(GetDlgItem(dialog, 602), c->singleStep);
          SetItemText(dialog, 606, StatusText(*c));
          return TRUE;
        }
        case 602:
          // While TraceHook waits the flag is 0, so a press sets it and lets evaluation go on to
          // the next pause.
          c->traceContinue = !c->traceContinue;
          return TRUE;
        case 604:
        case IDCANCEL:
          // Only requests the cancel. The window stays until RunTransformFromEditor sends
          // WM_CLOSE, once the evaluation has unwound.
          c->traceCancel = 1;
          return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE: {
      EVContext* c = ContextOf(dialog);
      if (c) c->traceCancel = 1;
      HWND owner = GetWindow(dialog, GW_OWNER);
      // The owner is enabled before the window is destroyed; otherwise Windows would pass
      // activation to some other window.
      if (owner) EnableWindow(owner, TRUE);
      if (c) c->traceDialog = HWND();
      RemoveProp(dialog, "hAppInst");
      DestroyWindow(dialog);
      return TRUE;
    }
  }
  return FALSE;
}

namespace formiq {

WORD RunTransformFromEditor(HWND worksheetWindow, HWND editor, LPSTR text, WORD units,
                            WORD maxColumn, WORD maxRow) {
  EVContext* c = Current();
  if (!c) return EVERR_NOCONTEXT;
  // The id is kept because the selection may change while messages are dispatched; c is fetched
  // again through it after each such stretch.
  const WORD id = c->id;
  HDW hdw = static_cast<HDW>(SendMessage(worksheetWindow, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
  if (!hdw) return EVERR_NOMATRIX;
  // Nothing has been created yet, so this return needs no clean-up.
  if (WORD e = EVSETUPFORDW(maxColumn, maxRow, hdw)) return e;
  EVSETTRIGUNITS(units);
  FARPROC dialogProc = MakeProcInstance(reinterpret_cast<FARPROC>(TRACEDLGPROC), OwnInstance());
  c->traceDialogProc = dialogProc;
  c->traceCancel = 0;
  HWND trace = CreateDialogParam(OwnInstance(), "TRACE", editor,
                                 reinterpret_cast<DLGPROC>(dialogProc), id);
  EVSETTFCONTEXT(HWND(), id);
  c = Current();
  FARPROC hook = MakeProcInstance(reinterpret_cast<FARPROC>(TraceHook), OwnInstance());
  // Must follow EVSETUPFORDW, which clears the trace hook.
  EVSETTRACEFUNC(reinterpret_cast<EVTRACEPROC>(hook));
  EVSETTRACEFREQ(30);
  const int length = lstrlen(text);
  LPSTR* lines = nullptr;
  void* block = nullptr;
  WORD result = static_cast<WORD>(CreateStrList(text, &lines, &block));
  if (result == 0) result = RunTransformText(lines);
  EVSETTFCONTEXT(HWND(), id);
  c = Current();
  // The user may have closed the window already; the context forgot it.
  if (c->traceDialog && IsWindow(c->traceDialog)) SendMessage(c->traceDialog, WM_CLOSE, 0, 0);
  (void)trace;
  // Freed only after the window is closed, since the window calls its procedure through this
  // instance.
  if (c->traceDialogProc) FreeProcInstance(c->traceDialogProc);
  c->traceDialogProc = nullptr;
  if (result != 0) {
    EVSHOWERROR();
    WORD line = 0, offset = 0;
    EVPARSEERRORLOC(&line, &offset);
    HWND edit = c->editWindow;
    if (edit) {
      // EM_LINEINDEX gives the line's first character, or -1 if there is no such line. A line
      // starting at 40 with offset 5 puts the caret at 45; equal ends select nothing.
      LRESULT start = SendMessage(edit, EM_LINEINDEX, line, 0);
      if (start >= 0) {
        LPARAM at = static_cast<LPARAM>(start + offset);
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(at, at));
      }
    }
  }
  if (block) DestroyStrList(text, length, block);
  EVCLEANUP();
  // Clearing the hook frees its procedure instance.
  EVSETTRACEFUNC(nullptr);
  return result;
}

}  // namespace formiq
