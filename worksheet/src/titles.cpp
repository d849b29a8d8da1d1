// Column titles (the text cells of matrix row 0), the worksheet's name and
// named regions, which are titled whole columns.
#include "tabrin_internal.h"

#include <qzsupport.h>
#include <vorta.h>

#include <cstdint>
#include <cstring>

namespace tabrin {

namespace {

// A window's text is read up to this many characters.
constexpr int kWindowTextSize = 32;

// The column's title into buffer (16 bytes); false when it has none.
bool ReadTitle(const Sheet& s, WORD column, char* buffer) {
  buffer[0] = '\0';
  DWCell cell;
  WORD read = 0;
  if (VORTAGET(s.matrix, column, 0, 1, &cell, &read) != VORTA_OK || read != 1) return false;
  if (!DWISTEXT(&cell)) return false;
  DWGETTEXT(&cell, buffer);
  return true;
}

// Used columns in order: column 0 first when it holds anything, then each
// next used column. The callback answers true to stop; the column it
// stopped at, or 0xFFFF.
template <class F>
WORD ForEachUsedColumn(const Sheet& s, F visit) {
  WORD c = 0;
  if (ColumnLength(s.matrix, 0) == 0 && VORTANEXTCOLUMN(s.matrix, 0, &c) != VORTA_OK) return 0xFFFF;
  for (;;) {
    if (visit(c)) return c;
    WORD next = c;
    if (VORTANEXTCOLUMN(s.matrix, c, &next) != VORTA_OK || next == c) return 0xFFFF;
    c = next;
  }
}

WORD FindTitle(const Sheet& s, LPCSTR text) {
  return ForEachUsedColumn(s, [&](WORD c) {
    char title[DWT_TEXTMAX + 1];
    return ReadTitle(s, c, title) && QZStrICmp(title, text) == 0;
  });
}

// The column of a 1-based number text, clamped to the last column with flag
// 1 when it lies outside (0, negative and numbers beyond 32 bits included).
DWORD ColumnOfNumber(LPCSTR text) {
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  unsigned long long value = 0;
  bool huge = false;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + static_cast<unsigned>(*text - '0');
    if (value > 0xFFFFFFFFULL) huge = true, value = 0xFFFFFFFFULL;
  }
  const WORD lastColumn = static_cast<WORD>(State().columnLimit - 1);
  if (huge || negative || value == 0 || value - 1 > lastColumn) return MAKELONG(lastColumn, 1);
  return MAKELONG(static_cast<WORD>(value - 1), 0);
}

bool IsRegion(const DWBlock* block) {
  if (block->kind != DWB_REGION) return false;
  DWCell name;
  std::memcpy(&name, block->data, sizeof name);
  return DWISTEXT(&name);
}

void BuildRegion(DWBlock* block, WORD column, LPCSTR name) {
  std::memset(block, 0, sizeof *block);
  block->kind = DWB_REGION;
  block->left = block->right = column;
  block->top = 0;
  block->bottom = 0xFFFF;
  DWCell cell;
  DWBUILDTEXT(&cell, name);
  std::memcpy(block->data, &cell, sizeof cell);
}

}  // namespace

}  // namespace tabrin

using namespace tabrin;

extern "C" {

WORD DWSETCOLUMNTITLE(HDW hdw, WORD column, LPCSTR title) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (!title) return DWERR_BADARGUMENT;
  if (column >= State().columnLimit) return DWERR_BADCOLUMN;
  if (QZIsIntegerString(title)) return DWERR_WRONGTYPE;
  // Uniqueness is tested on the title as it will be stored, cut to 15
  // characters, so that two long texts cannot end as one title.
  DWCell cell;
  DWBUILDTEXT(&cell, title);
  char stored[DWT_TEXTMAX + 1] = "";
  DWGETTEXT(&cell, stored);
  if (stored[0]) {
    WORD found = FindTitle(s, stored);
    if (found != 0xFFFF && found != column) return DWERR_BADARGUMENT;
  }
  WORD answer = VORTAPUT(s.matrix, column, 0, 1, s.owner, &cell);
  if (answer == 0) DWNotifyWindows(hdw, DWN_TITLECHANGED, column, 0);
  return answer;
}

WORD DWGETCOLUMNTITLE(HDW hdw, WORD column, LPSTR buffer) {
  if (buffer) buffer[0] = '\0';
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (column >= State().columnLimit) return DWERR_BADCOLUMN;
  char title[DWT_TEXTMAX + 1];
  if (!ReadTitle(s, column, title)) return 0;
  if (buffer) lstrcpy(buffer, title);
  return static_cast<WORD>(lstrlen(title));
}

DWORD DWCOLUMNBYTITLE(HDW hdw, LPCSTR textOrWindow) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  char windowText[kWindowTextSize] = "";
  LPCSTR text = textOrWindow;
  if (reinterpret_cast<uintptr_t>(textOrWindow) < 0x10000) {
    HWND window(static_cast<WORD>(reinterpret_cast<uintptr_t>(textOrWindow)));
    if (window) GetWindowText(window, windowText, sizeof windowText);
    text = windowText;
  }
  if (!text[0]) return DW_NOCOLUMN;
  if (QZIsIntegerString(text)) return ColumnOfNumber(text);
  WORD found = FindTitle(s, text);
  return found == 0xFFFF ? DW_NOCOLUMN : MAKELONG(found, 0);
}

WORD DWSETWORKSHEETNAME(HDW hdw, LPCSTR name) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (!name) return DWERR_BADARGUMENT;
  return VORTASETNAME(s.matrix, name);
}

DWORD DWGETWORKSHEETNAME(HDW hdw, LPSTR buffer, WORD size) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  char name[VORTA_NAME_SIZE] = "";
  if (WORD answer = VORTAINFO(s.matrix, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
    return answer;
  if (!buffer) return static_cast<DWORD>(lstrlen(name));
  if (size == 0) return 0;
  lstrcpyn(buffer, name, size);
  return static_cast<DWORD>(lstrlen(buffer));
}

WORD DWSETREGION(HDW hdw, LPDWBLOCK region, DWORD) {
  if (!region) return DWERR_BADARGUMENT;
  if (!IsRegion(region)) return DWERR_WRONGTYPE;
  if (region->left != region->right || region->top != 0 || region->bottom < State().rowCapacity)
    return DWERR_NOTIMPLEMENTED;
  DWCell name;
  std::memcpy(&name, region->data, sizeof name);
  char text[DWT_TEXTMAX + 1];
  DWGETTEXT(&name, text);
  return DWSETCOLUMNTITLE(hdw, region->left, text);
}

WORD DWGETREGION(HDW hdw, LPDWBLOCK region) {
  if (!region) return DWERR_BADARGUMENT;
  if (!IsRegion(region)) return DWERR_WRONGTYPE;
  DWCell name;
  std::memcpy(&name, region->data, sizeof name);
  char text[DWT_TEXTMAX + 1];
  DWGETTEXT(&name, text);
  DWORD found = DWCOLUMNBYTITLE(hdw, text);
  if (found == DW_NOCOLUMN || found == DWERR_BADHANDLE) return DWERR_BADARGUMENT;
  BuildRegion(region, LOWORD(found), text);
  return 0;
}

WORD DWENUMREGIONS(HDW hdw, DWENUMREGIONPROC callback, WORD word1, WORD word2, DWORD) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (!callback) return DWERR_BADARGUMENT;
  WORD answer = 0;
  ForEachUsedColumn(s, [&](WORD c) {
    char title[DWT_TEXTMAX + 1];
    if (!ReadTitle(s, c, title)) return false;
    DWBlock region;
    BuildRegion(&region, c, title);
    answer = callback(hdw, &region, word1, word2);
    return answer != 0;
  });
  return answer;
}

}  // extern "C"
