// A plane's threshold kept in the data worksheet: the image palette in
// three columns (Red, Green, Blue) and a State column of 1 for the palette
// indices in the plane's set, written from the editor's pairs and read back
// into them.
#include <qz_box.h>
#include <qz_real.h>
#include <tabrin.h>

#include "commands.h"
#include "errors.h"
#include "histogram.h"
#include "resource.h"
#include "state.h"
#include "status.h"
#include "threshold.h"
#include "utilities.h"
#include "worksheet_glue.h"

namespace {

constexpr int kColumnField = 102;
constexpr int kHelp = 103;
constexpr WPARAM kHelpTopic = 0xC001;

// The record of the Save or Load dialog that is open (one at a time).
const ThresholdTransfer* g_transfer;

HDW Worksheet() {
  return hWndDW ? HDW(SendMessage(hWndDW, DWM_DATAWS, DWM_MATRIXHANDLE, 0)) : HDW();
}

// The starting column the field names, 0-based, after the field's check.
bool StartingColumn(HWND hDlg, WORD* column) {
  if (!ValidateColumnField(hDlg, kColumnField, IDS_BADCOLUMNFIELD)) return false;
  *column = WORD(GetDlgItemInt(hDlg, kColumnField, nullptr, FALSE) - 1);
  return true;
}

// The question for the first of the four columns that holds cells: false
// when the user wants to give other columns.
bool MayOverwrite(HWND hDlg, WORD column) {
  const HDW hdw = Worksheet();
  if (!hdw) return true;  // the save reports the missing worksheet
  for (WORD c = column; c < column + 4; ++c) {
    if (DWGETCOLUMNSIZE(hdw, c) == 0) continue;
    char question[512];
    wsprintf(question, LoadStringRotating(IDS_COLUMNOCCUPIED), UINT(c + 1));
    return MessageBox(hDlg, question, szCaption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
  }
  return true;
}

// The two dialogs share all but what OK does.
BOOL ColumnDialog(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, bool saving) {
  switch (uMsg) {
    case WM_INITDIALOG:
      g_transfer = reinterpret_cast<const ThresholdTransfer*>(lParam);
      SetDlgItemInt(hDlg, kColumnField, saving ? UINT(FindFreeWorksheetColumn(hWndDW)) + 1 : 1,
                    FALSE);
      QZInstallHelpHook(hInst, hDlg, kHelp);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          WORD column = 0;
          if (!g_transfer || !StartingColumn(hDlg, &column)) return TRUE;
          if (saving) {
            if (!MayOverwrite(hDlg, column)) return TRUE;
            if (SaveThresholdToColumns(hDlg, g_transfer, column) == 0) EndDialog(hDlg, IDOK);
            return TRUE;
          }
          BeginWaitCursor();
          overlay::ThresholdColumns columns{};
          WORD result = ReadThresholdColumns(hDlg, g_transfer, &columns, column);
          if (!result) result = ConvertLoadedThreshold(hDlg, g_transfer, &columns);
          EndWaitCursor();
          if (!result) EndDialog(hDlg, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(hDlg, IDCANCEL);
          return TRUE;
        case kHelp:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
      }
      break;
    case WM_DESTROY:
      QZReleaseHelpHook();
      g_transfer = nullptr;
      break;
  }
  return FALSE;
}

}  // namespace

extern "C" BOOL SAVETHRESHOLDDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ColumnDialog(hDlg, uMsg, wParam, lParam, true);
}

extern "C" BOOL LOADTHRESHOLDDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ColumnDialog(hDlg, uMsg, wParam, lParam, false);
}

extern "C" WORD SaveThresholdDialog(HWND hwndOwner, short FAR* lpCount, HGLOBAL FAR* lphPairs,
                                    HPALETTE hpal, const WORD FAR* lpRankToIndex, BOOL fMono) {
  auto* pairs = *lphPairs ? static_cast<ThresholdPair*>(GlobalLock(*lphPairs)) : nullptr;
  if (!pairs) return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  // No more pairs than the list holds.
  const DWORD held = GlobalSize(*lphPairs) / sizeof(ThresholdPair);
  short count = *lpCount < 0 ? 0 : *lpCount;
  if (DWORD(count) > held) count = short(held);
  ThresholdTransfer t{&count, pairs, hpal, lpRankToIndex, WORD(fMono ? 1 : 0), lphPairs};
  RunModalDialog(hInst, "SAVETHRESHOLD", hwndOwner, SAVETHRESHOLDDLGPROC,
                 LPARAM(reinterpret_cast<uintptr_t>(&t)));
  GlobalUnlock(*lphPairs);
  return 0;
}

extern "C" WORD LoadThresholdDialog(HWND hwndOwner, short FAR* lpCount, HGLOBAL FAR* lphPairs,
                                    HPALETTE hpal, const WORD FAR* lpRankToIndex, BOOL fMono) {
  ThresholdTransfer t{lpCount, nullptr, hpal, lpRankToIndex, WORD(fMono ? 1 : 0), lphPairs};
  const int ended = RunModalDialog(hInst, "LOADTHRESHOLD", hwndOwner, LOADTHRESHOLDDLGPROC,
                                   LPARAM(reinterpret_cast<uintptr_t>(&t)));
  return ended == IDOK ? 0 : IDS_CANCELED;
}

extern "C" WORD SaveThresholdToColumns(HWND, const ThresholdTransfer FAR* t, WORD s) {
  BeginWaitCursor();
  const HDW hdw = Worksheet();
  if (!hdw) {
    EndWaitCursor();
    return SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
  }
  const UINT titles[4] = {IDS_TITLERED, IDS_TITLEGREEN, IDS_TITLEBLUE, IDS_TITLESTATE};
  for (WORD c = 0; c < 4; ++c) DWSETCOLUMNTITLE(hdw, WORD(s + c), LoadStringRotating(titles[c]));
  BYTE member[256];
  overlay::MembershipFromPairs(t->pairs, *t->pairCount, t->mono != 0, t->rankToIndex, member);
  PALETTEENTRY entries[256] = {};
  if (t->palette) GetPaletteEntries(t->palette, 0, 256, entries);
  // Every write is checked: a failure (shown by the write) stops the save
  // and keeps the dialog open.
  for (WORD r = 0; r < 256; ++r) {
    const PALETTEENTRY& e = entries[r];
    const long double values[4] = {(long double)e.peRed, (long double)e.peGreen,
                                   (long double)e.peBlue, member[r] ? 1.0L : 0.0L};
    for (WORD c = 0; c < 4; ++c)
      if (WORD failed = PutWorksheetNumber(r, WORD(s + c), QZRealFromLongDouble(values[c]))) {
        EndWaitCursor();
        return failed;
      }
  }
  EndWaitCursor();
  return 0;
}

extern "C" WORD ReadThresholdColumns(HWND, const ThresholdTransfer FAR*, void FAR* lpBuffer,
                                     WORD s) {
  static overlay::ThresholdCell cells[4][256];
  for (WORD c = 0; c < 4; ++c)
    for (WORD r = 0; r < 256; ++r) {
      BOOL isNumber = FALSE;
      const QZREAL v = GetWorksheetNumber(r, WORD(s + c), &isNumber);
      cells[c][r] = overlay::ThresholdCell{isNumber != FALSE, QZRealToLongDouble(v)};
    }
  int row = 0, column = 0;
  const WORD result =
      overlay::CheckThresholdCells(cells, static_cast<overlay::ThresholdColumns*>(lpBuffer), &row,
                                   &column);
  if (!result) return 0;
  char text[512];
  wsprintf(text, LoadStringRotating(result), UINT(row + 1), UINT(s + column + 1));
  TheErrorDisplay().ErrorMessageBox(__LINE__, ErrorModuleName(__FILE__), text, HWND(), 0);
  return result;
}

extern "C" WORD ConvertLoadedThreshold(HWND, const ThresholdTransfer FAR* t,
                                       const void FAR* lpBuffer) {
  const auto& columns = *static_cast<const overlay::ThresholdColumns*>(lpBuffer);
  const bool mono = t->mono != 0;
  if (overlay::ThresholdColumnsAreMono(columns) != mono) SHOW_ERROR(IDS_MONOMISMATCH, HWND(), 0);
  BYTE member[256];
  if (mono) {
    for (int v = 0; v < 256; ++v) member[v] = BYTE(columns.state[v] ? 1 : 0);
  } else {
    // The ranks of the colours stored in the columns, ordered as the
    // histogram orders an image's palette.
    HGLOBAL hLog = GlobalAlloc(GHND, 4 + 256 * 4);
    if (!hLog) return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    auto* p = static_cast<BYTE*>(GlobalLock(hLog));
    if (!p) {
      GlobalFree(hLog);
      return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    }
    p[0] = 0x00;
    p[1] = 0x03;  // version 0x300
    p[2] = 0x00;
    p[3] = 0x01;  // 256 entries
    for (int i = 0; i < 256; ++i) {
      p[4 + 4 * i] = columns.red[i];
      p[5 + 4 * i] = columns.green[i];
      p[6 + 4 * i] = columns.blue[i];
      p[7 + 4 * i] = 0;
    }
    GlobalUnlock(hLog);
    WORD indexToRank[256], rankToIndex[256];
    const WORD ordered = BuildPaletteOrderMaps(hLog, indexToRank, rankToIndex, 0);
    GlobalFree(hLog);
    if (ordered) return ordered;
    if (!overlay::MembershipByRank(columns, indexToRank, member)) {
      SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
      return IDS_INTERNALERROR;
    }
  }
  // The new list first: when it cannot be had, the plane keeps its pairs.
  HGLOBAL h = GlobalAlloc(GHND, 128 * sizeof(ThresholdPair));
  if (!h) return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
  auto* pairs = static_cast<ThresholdPair*>(GlobalLock(h));
  if (!pairs) {
    GlobalFree(h);
    return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  }
  const short count = overlay::MembershipToPairs(member, pairs);
  GlobalUnlock(h);
  if (*t->pairsHandle) GlobalFree(*t->pairsHandle);
  *t->pairsHandle = h;
  *t->pairCount = count;
  return 0;
}
