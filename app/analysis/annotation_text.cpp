// The "Text Annotation" dialog: the text the text tool writes into a plane.
#include "annotation.h"

#include "resource.h"
#include "state.h"
#include "utilities.h"

extern "C" short AskAnnotationText(void) {
  return short(RunModalDialog(hInst, MAKEINTRESOURCE(IDD_ANNOTATIONTEXT), hWndMDIClient,
                              reinterpret_cast<DLGPROC>(ANNTEXTDLGPROC), 0));
}

extern "C" BOOL ANNTEXTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  // One byte is kept for the terminating null. EM_LIMITTEXT counts characters without the null
  // while GetDlgItemText counts it, hence kLimit in one call and kLimit + 1 in the other.
  constexpr int kLimit = sizeof Annotation.text - 1;
  switch (uMsg) {
    case WM_INITDIALOG:
      SendDlgItemMessage(hDlg, IDC_ANNOTATIONTEXT, EM_LIMITTEXT, kLimit, 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          GetDlgItemText(hDlg, IDC_ANNOTATIONTEXT, Annotation.text, kLimit + 1);
          Annotation.text[kLimit] = '\0';
          EndDialog(hDlg, IDOK);
          return TRUE;
        case IDCANCEL:
          // The text tool goes on without looking at the dialog's result, so an emptied text is
          // what makes Cancel draw nothing.
          Annotation.text[0] = '\0';
          EndDialog(hDlg, IDCANCEL);
          return TRUE;
        case IDC_ANNOTATIONTEXT:
          return TRUE;
      }
      break;
  }
  return FALSE;
}
