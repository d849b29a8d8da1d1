// Copying the worksheet section of an RW file into the data worksheet, and
// reporting what went wrong in words.
#include <percio.h>
#include <qzsupport.h>
#include <tabrin.h>

#include <algorithm>
#include <cstring>

#include "inkova_internal.h"
#include "../resource.h"

HINSTANCE g_inkovaInstance;

namespace {

constexpr size_t kItemMax = 10;
// The worksheet's last row and column index.
constexpr DWORD kLastIndex = 0xFFFF;

bool IsError(WORD code) { return code & 0x8000; }

}  // namespace

WORD ReportRWGError(HWND owner, WORD code, RWFileHandle* h) {
  char text[81] = "";
  LPSTR loaded = nullptr;
  const WORD family = code & 0x7F00;
  if (family == 0x0A00 || family == 0x0D00) {
    DATAWSERRORSTRING(code, text, sizeof text);
  } else if (family == 0x6000) {
    lstrcpyn(text, RWErrorText(code), sizeof text);
  } else {
    loaded = QZLoadString(g_inkovaInstance, code, sizeof text);
    // A text that cannot be had shows as empty.
    if (loaded) lstrcpyn(text, loaded, sizeof text);
  }
  LPSTR format = QZLoadString(g_inkovaInstance, IDS_READERROR, 81);
  LPSTR caption = QZLoadString(g_inkovaInstance, IDS_CAPTION, 81);
  char message[200];
  wsprintf(message, format ? format : "%s", text);
  QZMessageBox(owner, caption ? caption : "", 255, MB_OK, DWF_HELPTOPIC, "%s", message);
  for (LPSTR s : {loaded, format, caption})
    if (s) QZFreeString(s);
  if (h) RWClose(h);
  return code;
}

WORD LoadRWGDataFrom(RWFileHandle* h, const RWGPortion& p) {
  BYTE header[RW_HEADER_SIZE];
  if (WORD r = RWOpenSection(h, header, RW_DW)) return r;
  const WORD columns = WORD(header[78] | header[79] << 8);
  DWORD lastColumn = p.lastColumn;
  if (!columns) return 0;
  lastColumn = std::min<DWORD>(lastColumn, columns - 1u);
  if (lastColumn < p.firstColumn) return 0;
  const DWORD rows = p.lastRow - p.firstRow + 1;

  // The first pass sizes the progress and builds the record index. A pass
  // that does not reach the section's end means a damaged file: nothing is
  // stored from it.
  DWORD total = 0;
  for (;;) {
    WORD words[RW_RECORD_WORDS];
    const WORD r = RWNextRecord(h, words);
    if (r == RWG_DONE) break;
    if (r) return r;
    if (words[1] >= p.firstColumn && words[1] <= lastColumn)
      total += std::min<DWORD>(words[6], rows);
  }

  DWORD done = 0;
  char progress[40] = "";
  for (DWORD k = p.firstColumn; k <= lastColumn && done < total; ++k) {
    WORD words[RW_RECORD_WORDS];
    // A column the file does not hold is left out.
    if (RWGotoRecord(h, WORD(k), words)) continue;
    const DWORD items = words[6];
    // A column that ends at or before the first row has nothing to give.
    if (items <= p.firstRow) continue;
    if (WORD r = RWSkipToItem(h, WORD(p.firstRow))) return r;
    const DWORD column = p.targetColumn + k - p.firstColumn;
    if (column > kLastIndex) return DWERR_BADCOLUMN;
    wsprintf(progress, "Processing column %u", unsigned(column + 1));
    for (DWORD r = p.firstRow; r <= p.lastRow && r < items; ++r) {
      BYTE item[kItemMax];
      const WORD read = RWReadItems(h, 1, item, sizeof item);
      if (read == RWG_DONE) break;
      if (read) return read;
      RWCellSwap(h, item);
      DWCell cell;
      bool store = true;
      if (RWCellIsText(h, item)) {
        char text[RW_LABEL_MAX + 1];
        if (WORD t = RWCellText(h, item, text, sizeof text)) return t;
        DWBUILDTEXT(&cell, text);
      } else if (!RWCellIsMissing(h, item)) {
        QZREAL real;
        if (WORD t = RWCellToReal(h, item, &real)) return t;
        DWBUILDNUMERIC(&cell, &real);
      } else {
        store = false;
      }
      if (store) {
        const DWORD row = p.targetRow + r - p.firstRow;
        if (row > kLastIndex) return DWERR_BADROW;
        const WORD put = DWPUTN(p.hdw, &cell, WORD(column), WORD(row), 1);
        if (IsError(put)) return put;
      }
      ++done;
      if (p.box) {
        WORD error = 0;
        if (DWUpdateProgress(p.box, done, total, progress, &error)) return 0;
      }
    }
  }

  if (p.titles) {
    for (DWORD k = p.firstColumn; k <= lastColumn; ++k) {
      const DWORD column = p.targetColumn + k - p.firstColumn;
      if (column > kLastIndex) break;
      char title[RW_TITLE_SIZE];
      RWColumnTitle(h, WORD(k), title);
      DWSETCOLUMNTITLE(p.hdw, WORD(column), title);
    }
  }
  return 0;
}

WORD LoadRWGData(const RWGPortion& p) {
  if (p.lastRow < p.firstRow || p.lastColumn < p.firstColumn || !p.path || !*p.path) {
    QZReportBadParameters("LoadRWGData");
    return 6;
  }
  INITPROGRESS(WORD(g_inkovaInstance));
  RWFileHandle* h = nullptr;
  WORD r = RWOpen(&h, p.path, nullptr, RW_OPEN_INDEX);
  if (!r) {
    r = LoadRWGDataFrom(h, p);
    RWClose(h);
  }
  SHUTDOWNPROGRESS(WORD(g_inkovaInstance));
  return r;
}
