// The model's calls into parts of itself that have not landed yet, one
// section per owner; each goes when its owner lands.

#include <gp_model.h>
#include <qz_real.h>
#include <tabrin.h>

#include <cmath>

// --- Ready-made graphs (the graph issue) --------------------------------------

// No graph can be made yet: the answer of a graph that could not be made.
WORD GPMake2DGraph(HGLOBAL, LPCRECT16, WORD) { return GPERR_NOMEMORY; }
WORD GPMake3DGraph(HGLOBAL, LPCRECT16, WORD) { return GPERR_NOMEMORY; }
WORD GPMakePieGraph(HGLOBAL, LPCRECT16, WORD) { return GPERR_NOMEMORY; }

// --- Attribute values in worksheet cells (the worksheet cells issue) ---------

WORD GPWorksheetCycleRow(WORD hdw, WORD column, DWORD index) {
  WORD size = DWGETCOLUMNSIZE(hdw, column);
  return size ? WORD(index % size) : 0;
}

namespace {

constexpr BYTE kAttributeTag = 21;
enum : BYTE { kColourCell = 1, kPatternCell = 2, kLineCell = 3, kSymbolCell = 4 };

WORD Word(const DWCell& cell, int at) { return WORD(cell.value[at] | (cell.value[at + 1] << 8)); }

// One cell at a worksheet position, or false when it cannot be read.
bool ReadCell(WORD hdw, WORD column, WORD row, DWCell& cell) {
  return DWGETN(hdw, &cell, column, row, 1) == 0;
}

bool IsBlank(const DWCell& cell) { return cell.tag == DWT_BLANK || cell.tag == DWT_MISSING; }
bool IsKind(const DWCell& cell, BYTE kind) {
  return cell.tag == kAttributeTag && cell.value[14] == kind;
}

}  // namespace

extern "C" {

// Texts need the name lists of the cells issue: a text cell gives no value.
BOOL GPCOLORINWORKSHEET(WORD hdw, WORD column, WORD row, DWORD FAR* colour) {
  DWCell cell;
  if (!ReadCell(hdw, column, row, cell) || !IsKind(cell, kColourCell)) return FALSE;
  if (colour) *colour = MAKELONG(Word(cell, 0), Word(cell, 2));
  return TRUE;
}

BOOL GPPATTERNINWORKSHEET(WORD hdw, WORD column, WORD row, WORD FAR* pattern, WORD FAR* density) {
  DWCell cell;
  if (!ReadCell(hdw, column, row, cell)) return FALSE;
  WORD p = 1, d = 0;
  if (IsKind(cell, kPatternCell)) {
    p = Word(cell, 0);
    d = Word(cell, 2);
  } else if (!IsBlank(cell)) {
    return FALSE;
  }
  if (pattern) *pattern = p;
  if (density) *density = d;
  return TRUE;
}

BOOL GPLINEINWORKSHEET(WORD hdw, WORD column, WORD row, WORD FAR* style) {
  DWCell cell;
  if (!ReadCell(hdw, column, row, cell)) return FALSE;
  WORD s = 1;
  if (IsKind(cell, kLineCell))
    s = Word(cell, 0);
  else if (!IsBlank(cell))
    return FALSE;
  if (style) *style = s;
  return TRUE;
}

}  // extern "C"

BOOL GPSymbolInWorksheetEx(WORD hdw, WORD column, WORD row, WORD FAR* shape, DWORD FAR* fillBits,
                           LPSTR text, short maximum) {
  if (text && maximum > 0) text[0] = 0;
  DWCell cell;
  if (!ReadCell(hdw, column, row, cell)) return FALSE;
  WORD s = 1;
  DWORD bits = 0;
  if (IsKind(cell, kSymbolCell)) {
    s = Word(cell, 0);
    bits = WORD(Word(cell, 2) << 9);
  } else if (cell.tag >= 1 && cell.tag <= DWT_TEXTMAX) {
    // Without the name lists no text is a symbol description: it is the
    // text of a text symbol.
    if (text && maximum > 0) {
      int n = cell.tag < maximum - 1 ? cell.tag : maximum - 1;
      for (int i = 0; i < n; ++i) text[i] = char(cell.value[i]);
      text[n] = 0;
    }
    return FALSE;
  } else if (!IsBlank(cell)) {
    return FALSE;
  }
  if (shape) *shape = s;
  if (fillBits) *fillBits = bits;
  return TRUE;
}

BOOL GPSizeInWorksheet(WORD hdw, WORD column, WORD row, short FAR* size) {
  DWCell cell;
  QZREAL real;
  if (!ReadCell(hdw, column, row, cell) || cell.tag != DWT_NUMBER || !DWGETNUMERIC(&cell, &real))
    return FALSE;
  long double thousandths = std::trunc(QZRealToLongDouble(real) * 1000.0L);
  // The low 16 bits, as the cells keep lengths.
  long long whole = std::isfinite(thousandths) && std::fabs(thousandths) < 9.0e18L
                        ? static_cast<long long>(thousandths)
                        : 0;
  if (size) *size = short(WORD(whole & 0xFFFF));
  return TRUE;
}
