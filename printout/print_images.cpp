// PRINTIMAGES: the print dialog with the caller's windows in its list, and
// the printing of every window picked; the dialog's hook, the common
// dialog's failures, and the worksheet and page windows asked to print
// themselves.
#include <commdlg.h>
#include <tabrin.h>

#include <cstring>

#include "printout_internal.h"

namespace printout {

namespace {

constexpr DWORD kPrintDlgSize = 52;
constexpr DWORD kPrintFlags =
    PD_SELECTION | PD_NOPAGENUMS | PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE;
constexpr WORD kSlotSize = sizeof(SelectedSlot);

void InternalErrorBox(LPCSTR format, DWORD code) {
  char text[100];
  wsprintf(text, format, code);
  WarningBox(HWND(), "Internal Error", text);
}

// Whether the common dialog names this failure of its own.
bool KnownDialogError(DWORD code) {
  switch (code) {
    case 0x0001:
    case 0x0003:
    case 0x0004:
    case 0x0005:
    case 0x0006:
    case 0x0007:
    case 0x0008:
    case 0x000B:
    case 0x2000:
    case 0x2001:
    case 0x3000:
    case 0x3002:
    case 0x3003:
    case 0x4000:
    case 0x5000:
      return true;
    default:
      return code >= PDERR_PRINTERCODES && code <= PDERR_PRINTERNOTFOUND;
  }
}

// The pending error id of a common dialog failure, with a box naming the
// code where it is not a want of memory.
int CommonDialogError(DWORD code) {
  switch (code) {
    case 0:  // the user cancelled
      return PE_OK;
    case 0x0002:
    case 0x0009:
    case 0x000A:
    case 0x3001:
    case 0xFFFF:
      return PE_NOMEMORY;
    default:
      InternalErrorBox(KnownDialogError(code) ? "Common dialog extended error %lX encountered"
                                              : "Unknown common dialog extended error %lX encountered",
                       code);
      return PE_COMMDLG;
  }
}

void ShowPendingError(HWND owner, int id) {
  char text[101];
  ErrorText(id, text);
  WarningBox(owner, "Image Printing Error", text);
}

void FreeSelection() {
  State& lib = Lib();
  if (lib.selected) GlobalFree(lib.selected);
  lib.selected = HGLOBAL();
  lib.selectedCount = 0;
}

// OK in the print dialog: the picked entries, in list order, into the
// selected-titles block. TRUE keeps the dialog open.
UINT TakeSelection(HWND dlg) {
  State& lib = Lib();
  FreeSelection();
  HWND list = GetDlgItem(dlg, IDC_WINDOWLIST);
  const LRESULT count = SendMessage(list, LB_GETSELCOUNT, 0, 0);
  if (count < 0) {
    lib.pendingError = PE_LISTBOX;
    return FALSE;
  }
  if (count == 0) {
    char text[101];
    ErrorText(PE_NOSELECTION, text);
    WarningBox(dlg, "Image Printing Error", text);
    return TRUE;
  }
  const short n = static_cast<short>(count > kMaxSelected ? kMaxSelected : count);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(n) * kSlotSize);
  if (!block) {
    lib.pendingError = PE_NOMEMORY;
    return FALSE;
  }
  auto* slots = static_cast<SelectedSlot*>(GlobalLock(block));
  if (!slots) {
    GlobalFree(block);
    lib.pendingError = PE_MEMORY;
    return FALSE;
  }
  int items[kMaxSelected];
  const LRESULT got = SendMessage(list, LB_GETSELITEMS, WPARAM(n), reinterpret_cast<LPARAM>(items));
  bool ok = got == n;
  for (short i = 0; ok && i < n; ++i) {
    const LRESULT length = SendMessage(list, LB_GETTEXTLEN, WPARAM(items[i]), 0);
    ok = length >= 0 && length <= PW_TITLEMAX &&
         SendMessage(list, LB_GETTEXT, WPARAM(items[i]), reinterpret_cast<LPARAM>(slots[i].title)) !=
             LB_ERR;
    // Each item carries the index of its entry, so that two windows of one
    // title are each printed once.
    slots[i].entry = static_cast<short>(SendMessage(list, LB_GETITEMDATA, WPARAM(items[i]), 0));
  }
  GlobalUnlock(block);
  if (!ok) {
    GlobalFree(block);
    lib.pendingError = PE_LISTBOX;
    return FALSE;
  }
  lib.selected = block;
  lib.selectedCount = n;
  return FALSE;
}

void ListWindows(HWND dlg) {
  const PrintRequest* request = Lib().request;
  HWND list = GetDlgItem(dlg, IDC_WINDOWLIST);
  for (short i = 0; request && i < request->count; ++i) {
    const PrintableWindow& w = request->windows[i];
    char title[PW_TITLEMAX + 1];
    // A title is read no further than its field, ended or not.
    const size_t length = strnlen(w.title, PW_TITLEMAX);
    std::memcpy(title, w.title, length);
    title[length] = '\0';
    const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
    if (at >= 0) SendMessage(list, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
  }
}

void RunLayoutDialog(HWND dlg) {
  auto proc = reinterpret_cast<DLGPROC>(
      OwnProc("LayoutDlgProc", reinterpret_cast<FARPROC>(&LAYOUTDLGPROC)));
  if (DialogBoxParam(Instance(), "ImageLayout", dlg, proc,
                     reinterpret_cast<LPARAM>(&Lib().layout)) == -1) {
    char text[101];
    ErrorText(PE_NOMEMORY, text);
    WarningBox(dlg, "Image Layout", text);
  }
}

// Prints the picked windows in list order; a failure or cancel ends it.
void PrintSelected(HDC dc, PrintRequest& request) {
  State& lib = Lib();
  ComputeMarginRect(dc, lib.layout);
  if (HRGN clip = CreateRectRgnIndirect(&lib.layout.marginRect)) {
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
  }
  if (!lib.selected) return;
  const auto* slots = static_cast<const SelectedSlot*>(GlobalLock(lib.selected));
  if (!slots) return;
  for (short i = 0; i < lib.selectedCount; ++i) {
    const short index = slots[i].entry;
    if (index < 0 || index >= request.count) break;
    const PrintableWindow& w = request.windows[index];
    lstrcpyn(lib.layout.title, slots[i].title, sizeof lib.layout.title);
    short result;
    switch (w.kind) {
      case PW_IMAGE:
        result = PrintBitmaps(dc, w.image, w.overlays, lib.layout);
        break;
      case PW_WORKSHEET:
        result = PrintDataWorksheet(dc, w.window, lib.layout);
        break;
      case PW_PAGE:
        result = PrintPlot(dc, w.window, lib.layout);
        break;
      default:
        WarningBox(request.owner, slots[i].title, "Unknown printable window type");
        continue;
    }
    if (result != 0) break;
    ++request.printed;
  }
  GlobalUnlock(lib.selected);
}

}  // namespace

short PrintDataWorksheet(HDC, HWND window, ImageLayoutSettings&) {
  if (!window) {
    WarningBox(GetFocus(), "Error...", "Internal error: Null hWnd in PrintDataWorksheet.");
    return kJobNoImage;
  }
  // The worksheet runs its own print dialog and job.
  SendMessage(window, DWM_DATAWS, DWM_DLG_PRINT, 0);
  return 0;
}

short PrintPlot(HDC, HWND window, ImageLayoutSettings&) {
  if (!window) {
    WarningBox(GetFocus(), "Error...", "Internal error: Null hWnd in PrintPlot.");
    return kJobNoImage;
  }
  // The page prints itself on the default printer.
  SendMessage(window, kGpmPrint, 0, 0);
  return 0;
}

}  // namespace printout

using printout::Lib;

extern "C" UINT PRINTHOOKPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      printout::ListWindows(hwnd);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) return printout::TakeSelection(hwnd);
      if (wParam == IDC_LAYOUT) {
        printout::RunLayoutDialog(hwnd);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

extern "C" short PRINTIMAGES(PrintRequest FAR* lpRequest) {
  if (!lpRequest) return PE_GENERAL;
  printout::State& lib = Lib();
  if (!lib.started) {
    printout::SetLayoutDefaults(lib.layout);
    lib.started = true;
  }
  PrintRequest& request = *lpRequest;
  request.printed = 0;
  if (request.count < 0) request.count = 0;

  PRINTDLG pd{};
  pd.lStructSize = printout::kPrintDlgSize;
  pd.hwndOwner = request.owner;
  pd.Flags = printout::kPrintFlags;
  pd.hInstance = printout::Instance();
  pd.lpPrintTemplateName = "IMAGEPRINT";
  pd.lpfnPrintHook = reinterpret_cast<LPPRINTHOOKPROC>(
      printout::OwnProc("PrintHookProc", reinterpret_cast<FARPROC>(&PRINTHOOKPROC)));
  pd.lCustData = reinterpret_cast<LPARAM>(&request);
  lib.pendingError = 0;
  lib.request = &request;

  if (PrintDlg(&pd)) {
    if (lib.pendingError == 0 && pd.hDC) printout::PrintSelected(pd.hDC, request);
  } else if (lib.pendingError == 0) {
    lib.pendingError = printout::CommonDialogError(CommDlgExtendedError());
  }

  if (pd.hDC) DeleteDC(pd.hDC);
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  printout::FreeSelection();
  lib.request = nullptr;
  const int error = lib.pendingError;
  lib.pendingError = 0;
  if (error) printout::ShowPendingError(request.owner, error);
  return static_cast<short>(error);
}
