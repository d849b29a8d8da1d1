// Where the imported cells will land, as the import dialogs tell it.
#include <dwfilter.h>
#include <tabrin.h>

#include "common_internal.h"

void DWSetLocationText(HWND hDlg, int idControl, HWND hwndWorksheet, WORD wColumn, WORD wRow,
                       UINT idInsert, UINT idOverwrite) {
  if (!hDlg) return;
  const bool insert = hwndWorksheet && SendMessage(hwndWorksheet, DWM_DATAWS, DWM_GETINSERTMODE, 0);
  // The plug-in's own text: its format takes "%u" or "%d".
  char format[128] = "";
  if (LoadString(DWTextInstance(hDlg), insert ? idInsert : idOverwrite, format, sizeof format) <= 0) return;
  char text[160];
  wsprintf(text, format, unsigned(wRow) + 1, unsigned(wColumn) + 1);
  SetDlgItemText(hDlg, idControl, text);
}
