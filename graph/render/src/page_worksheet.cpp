// What a page window does with its worksheet window's notifications: it
// binds to the worksheet at the refresh, follows its caption, marks the
// columns that changed and holds its updates while a cell is edited.
#include <qz_window.h>

#include <algorithm>

#include "page_library.h"

namespace {

// The worksheet's last used column, or -1 when it answers an error code.
long LastColumn(HWND worksheet) {
  HDW hdw = HDW(LOWORD(SendMessage(worksheet, DWM_DATAWS, DWM_MATRIXHANDLE, 0)));
  WORD last = DWLASTCOLUMN(hdw);
  return last >= DWERR_NOTEMPWS ? -1 : long(last);
}

void ColumnsChanged(HGLOBAL page, HWND worksheet, DWORD first) {
  long last = LastColumn(worksheet);
  for (long c = long(first); c <= last; ++c)
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_COLUMNCHANGED, GPVALUE(WORD(c)));
}

}  // namespace

extern "C" WORD CALLBACK PAGEDATAWSUPDATEFUNC(HWND hwndWorksheet, HWND hwndPage, WORD code,
                                              WORD value, LPARAM lParam) {
  LPGPPAGEVIEW view = GPGetPageViewRecord(hwndPage);
  if (!view) return 0;
  lorva::render::ViewHold hold(view);
  // The long's two words are its low 32 bits.
  const DWORD bits = static_cast<DWORD>(lParam);
  switch (code) {
    case DWN_DESTROYED:
      CLOSEPAGEWINDOW(hwndPage);
      break;
    case DWN_REFRESH: {
      HDW hdw = HDW(LOWORD(SendMessage(hwndWorksheet, DWM_DATAWS, DWM_MATRIXHANDLE, 0)));
      view->hwndWorksheet = hwndWorksheet;
      if (view->hPage) GPSETPAGEATTRIBUTEDIRECT(view->hPage, SPA_WORKSHEET, GPVALUE(WORD(hdw)));
      if (!hold.gone()) InvalidateRect(hwndPage, nullptr, TRUE);
      break;
    }
    case DWN_CAPTIONCHANGED:
      QZSetWindowCaption(hwndPage, reinterpret_cast<LPCSTR>(lParam), 0);
      break;
    case DWN_CELLSCHANGED:
      if (view->hPage) GPSETPAGEATTRIBUTEDIRECT(view->hPage, SPA_COLUMNCHANGED, GPVALUE(value));
      break;
    case DWN_COLUMNSCHANGED:
      if (view->hPage)
        ColumnsChanged(view->hPage, hwndWorksheet, std::min(LOWORD(bits), HIWORD(bits)));
      break;
    case DWN_ROWSCHANGED:
      if (view->hPage) ColumnsChanged(view->hPage, hwndWorksheet, 0);
      break;
    case DWN_EDITSTART:
      if (view->hPage) GPHoldPageUpdate(view->hPage, TRUE, 5);
      break;
    case DWN_EDITEND:
      if (view->hPage) GPHoldPageUpdate(view->hPage, FALSE, 5);
      break;
    default:
      break;
  }
  return 0;
}
