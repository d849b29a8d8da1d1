// Graph attribute values in texts, worksheet cells and worksheet positions:
// colours, symbols, patterns, line styles, sizes and directions.
#include <gp_model.h>
#include <lorva.h>
#include <qz_string.h>
#include <qz_window.h>
#include <tabrin.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Symbol and pattern texts are cut into words on a copy of this many
// characters.
constexpr int kWordChars = 31;
// A name that contains one of these characters cannot match as a whole in a symbol or pattern
// text.
constexpr const char* kWordBreaks = "- /";

// Words lie low byte first: bytes 0x34, 0x12 read as 0x1234. Going byte by byte puts no alignment
// demand on the offset.
WORD CellWord(const DWCell& cell, int at) {
  return WORD(cell.value[at] | (cell.value[at + 1] << 8));
}
void PutCellWord(DWCell& cell, int at, WORD w) {
  cell.value[at] = LOBYTE(w);
  cell.value[at + 1] = HIBYTE(w);
}

// The kind byte has a meaning only under the DWT_OWNER tag, so the tag is tested first.
bool IsKind(const DWCell& cell, BYTE kind) {
  return cell.tag == DWT_OWNER && cell.value[GP_CELLKIND] == kind;
}
// A text cell's tag is its length, which is why a whole range of tags counts as text.
bool IsText(WORD tag) { return tag >= 1 && tag <= DWT_TEXTMAX; }
bool IsBlank(WORD tag) { return tag == DWT_BLANK || tag == DWT_MISSING; }

// The text of a text cell: its characters up to its length.
void CellText(const DWCell& cell, char (&text)[DWT_TEXTMAX + 1]) {
  // The caller must have checked IsText: the tag serves as the byte count, and the array has room
  // for DWT_TEXTMAX characters and the terminator.
  int n = cell.tag;
  std::memcpy(text, cell.value, static_cast<size_t>(n));
  text[n] = '\0';
}

// A fresh tag-21 cell of the kind; nothing of an earlier value is left.
void StartCell(DWCell& cell, BYTE kind) {
  std::memset(cell.value, 0, sizeof cell.value);
  cell.value[GP_CELLKIND] = kind;
  cell.tag = DWT_OWNER;
}

// Stores a text in a bounded buffer (maximum bytes, terminator included) or
// a window (segment 0): false when nothing could be stored.
bool PutText(LPSTR dest, short maximum, LPCSTR text) {
  // Here the low word of the pointer is a window handle, not an address, so this test must come
  // before any write through dest. The maximum plays no part for a window.
  if (QZ_ISTEXTID(dest)) {
    HWND hwnd(static_cast<WORD>(reinterpret_cast<uintptr_t>(dest)));
    return hwnd && IsWindow(hwnd) && QZCopyWindowText(hwnd, text) >= 0;
  }
  if (maximum < 1) return false;
  lstrcpyn(dest, text, maximum);
  return true;
}

bool ReadCell(HDW hdw, WORD column, WORD row, DWCell& cell) {
  return DWGETN(hdw, &cell, column, row, 1) == 0;
}
BOOL StoreCell(HDW hdw, WORD column, WORD row, const DWCell& cell) {
  // The cast to short makes a 16-bit failure code show as negative: 0xFFFF becomes -1.
  return static_cast<short>(DWPUTN(hdw, &cell, column, row, 1)) < 0 ? FALSE : TRUE;
}

// The position of the word in a loaded list, or -1.
int FindIn(LPCSTR word, GPNameList list) {
  // The list's group must have been loaded with GPEnsureNameGroup; the callers do that before
  // their first search.
  int count = 0;
  LPSTR const* slots = GPNameListSlots(list, &count);
  return GPFindNameInList(word, slots, count);
}

}  // namespace

// Rows repeat when the index runs past the column: index 12 in a column of 5 gives row 2. An empty
// column gives 0, which also avoids a remainder by zero.
WORD GPWorksheetCycleRow(WORD hdw, WORD column, DWORD index) {
  WORD size = DWGETCOLUMNSIZE(hdw, column);
  return size ? WORD(index % size) : 0;
}

extern "C" {

// --- Texts ----------------------------------------------------------------------

BOOL GPCOLORINSTRING(LPCSTR text, DWORD FAR* colour) {
  if (!text || !GPEnsureNameGroup(GPNG_COLOURS)) return FALSE;
  // No colour name is longer than a word copy; a longer text matches none.
  if (strnlen(text, kWordChars + 1) > kWordChars) return FALSE;
  // The whole text is one name here, not cut into words as symbols and patterns are.
  int k = FindIn(text, GPNL_COLOURS);
  if (k < 0) return FALSE;
  // The names are the stock colours themselves, whatever the automatic
  // cycle leaves out at the moment; "Custom" follows the cycle round to
  // Black.
  if (colour) *colour = k < 17 ? GPStockColors[k] : GPStockColors[1];
  return TRUE;
}

// Words may come in any order. A later shape word replaces an earlier one, while fills add up.
// Once the names are loaded both outputs are written, even when the answer is FALSE.
BOOL GPSYMBOLINSTRING(LPCSTR text, WORD FAR* shape, DWORD FAR* fillBits) {
  if (!text || !GPEnsureNameGroup(GPNG_SYMBOLS)) return FALSE;
  char copy[kWordChars + 1];
  // Characters after the 31st are dropped and the rest is still read, where GPCOLORINSTRING
  // refuses a longer text.
  lstrcpyn(copy, text, sizeof copy);
  WORD s = 0;
  DWORD bits = 0;
  for (LPSTR word = QZStrTok(copy, kWordBreaks); word; word = QZStrTok(nullptr, kWordBreaks)) {
    int k;
    if ((k = FindIn(word, GPNL_SHAPES)) >= 0 || (k = FindIn(word, GPNL_SHAPECODES)) >= 0)
      s = WORD(k + 1);
    else if ((k = FindIn(word, GPNL_FILLS)) >= 0 || (k = FindIn(word, GPNL_FILLCODES)) >= 0)
      bits |= GPSymbolFillBit(k);
  }
  // A fill word without a shape stands for shape 1, so it is enough for success.
  if (s == 0 && bits) s = 1;
  if (shape) *shape = s;
  if (fillBits) *fillBits = bits;
  return s != 0;
}

BOOL GPPATTERNINSTRING(LPCSTR text, WORD FAR* pattern, WORD FAR* density) {
  if (!text || !GPEnsureNameGroup(GPNG_PATTERNS)) return FALSE;
  char copy[kWordChars + 1];
  lstrcpyn(copy, text, sizeof copy);
  // List positions become numbers: the first pattern gives 1, the first density 100. Density 0
  // means that no density word was found, and of several words the last one counts.
  WORD p = 0, d = 0;
  for (LPSTR word = QZStrTok(copy, kWordBreaks); word; word = QZStrTok(nullptr, kWordBreaks)) {
    int k;
    if ((k = FindIn(word, GPNL_PATTERNS)) >= 0 || (k = FindIn(word, GPNL_PATTERNCODES)) >= 0)
      p = WORD(k + 1);
    else if ((k = FindIn(word, GPNL_DENSITIES)) >= 0 ||
             (k = FindIn(word, GPNL_DENSITYCODES)) >= 0)
      d = WORD(k + 100);
  }
  if (pattern) *pattern = p;
  if (density) *density = d;
  // A density alone is stored but does not count as a pattern, so the answer is FALSE.
  return p != 0;
}

// The names contain blanks, so the text is compared whole instead of being cut into words. No name
// group has to be loaded for it.
BOOL GPLINEINSTRING(LPCSTR text, WORD FAR* style) {
  static const struct {
    const char* name;
    WORD style;
  } kStyles[] = {{"solid", 2},      {"long dash", 3}, {"medium dash", 4}, {"short dash", 5},
                 {"dotted", 6},     {"dash dot", 7},  {"dash dot dot", 8}, {"none", 1}};
  if (!text) return FALSE;
  for (const auto& s : kStyles) {
    if (QZStrICmp(text, s.name) == 0) {
      if (style) *style = s.style;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GPPUTCOLORINSTRING(LPSTR dest, short maximum, DWORD colour) {
  if (!GPEnsureNameGroup(GPNG_COLOURS)) return FALSE;
  char text[kWordChars + 1];
  // The first equal stock colour supplies the name. A colour without one is written in numbers:
  // 0x000080FF becomes rgb(255,128,0). The longest such text has 16 characters and fits the
  // buffer.
  int k = 0;
  while (k < 17 && GPStockColors[k] != colour) ++k;
  int count = 0;
  LPSTR const* names = GPNameListSlots(GPNL_COLOURS, &count);
  if (k < 17 && k < count && names[k])
    lstrcpyn(text, names[k], sizeof text);
  else
    std::snprintf(text, sizeof text, "%s(%u,%u,%u)", "rgb", unsigned(GetRValue(colour)),
                  unsigned(GetGValue(colour)), unsigned(GetBValue(colour)));
  return PutText(dest, maximum, text);
}

BOOL GPPUTSYMBOLINSTRING(LPSTR dest, short maximum, WORD shape, DWORD fillBits) {
  if (!GPEnsureNameGroup(GPNG_SYMBOLS)) return FALSE;
  int count = 0, fills = 0;
  LPSTR const* names = GPNameListSlots(GPNL_SHAPES, &count);
  LPSTR const* fill = GPNameListSlots(GPNL_FILLS, &fills);
  // Zero is ruled out before shape - 1 is used as an index; shapes 1 to 7 use entries 0 to 6.
  if (shape == 0 || shape > 7 || !names[shape - 1]) return FALSE;
  char text[kWordChars + 1];
  // The blank goes in before the word because each insertion lands at the start of the text. A
  // fill without a loaded name leaves the text as it was.
  auto front = [&](int k) {
    if (!fill[k]) return;
    QZStrInsert(text, " ", sizeof text);
    QZStrInsert(text, fill[k], sizeof text);
  };
  // Shape 1 with one of these fills is written as the fill word alone, the form GPSYMBOLINSTRING
  // takes as shape 1.
  if (shape == 1) {
    LPCSTR word = (fillBits & 0x800) && fill[3]   ? fill[3]
                  : (fillBits & 0x400) && fill[2] ? fill[2]
                                                  : names[0];
    lstrcpyn(text, word, sizeof text);
  } else {
    lstrcpyn(text, names[shape - 1], sizeof text);
    // The order of insertion sets the order of words. For 0xA00, fill[3] goes before the shape
    // name and then fill[1] before both. 0x800 takes precedence over 0x400, so only one of those
    // two appears.
    if (fillBits & 0x800)
      front(3);
    else if (fillBits & 0x400)
      front(2);
    if (fillBits & 0x200) front(1);
  }
  return PutText(dest, maximum, text);
}

BOOL GPPUTPATTERNINSTRING(LPSTR, short, WORD, WORD) { return FALSE; }
BOOL GPPUTLINEINSTRING(LPSTR, short, WORD) { return FALSE; }

// --- Cells ----------------------------------------------------------------------

BOOL GPCOLORINCELL(LPCDWCELL cell, DWORD FAR* colour) {
  if (!cell) return FALSE;
  WORD tag = DWDATATYPE(cell);
  if (IsText(tag)) {
    char text[DWT_TEXTMAX + 1];
    CellText(*cell, text);
    return GPCOLORINSTRING(text, colour);
  }
  // A blank cell has no default colour, unlike patterns, lines and symbols: the answer is FALSE
  // and the output stays untouched.
  if (!IsKind(*cell, GP_CELLCOLOUR)) return FALSE;
  if (colour) *colour = MAKELONG(CellWord(*cell, 0), CellWord(*cell, 2));
  return TRUE;
}

BOOL GPPATTERNINCELL(LPCDWCELL cell, WORD FAR* pattern, WORD FAR* density) {
  if (!cell) return FALSE;
  WORD tag = DWDATATYPE(cell);
  if (IsText(tag)) {
    char text[DWT_TEXTMAX + 1];
    CellText(*cell, text);
    return GPPATTERNINSTRING(text, pattern, density);
  }
  // These defaults are what a blank or missing cell yields, with TRUE as the answer.
  WORD p = 1, d = 0;
  if (IsKind(*cell, GP_CELLPATTERN)) {
    p = CellWord(*cell, 0);
    d = CellWord(*cell, 2);
  } else if (!IsBlank(tag)) {
    return FALSE;
  }
  if (pattern) *pattern = p;
  if (density) *density = d;
  return TRUE;
}

BOOL GPLINEINCELL(LPCDWCELL cell, WORD FAR* style) {
  if (!cell) return FALSE;
  WORD tag = DWDATATYPE(cell);
  if (IsText(tag)) {
    char text[DWT_TEXTMAX + 1];
    CellText(*cell, text);
    return GPLINEINSTRING(text, style);
  }
  // A blank cell gives style 1, the same number GPLINEINSTRING gives for "none".
  WORD s = 1;
  if (IsKind(*cell, GP_CELLLINE))
    s = CellWord(*cell, 0);
  else if (!IsBlank(tag))
    return FALSE;
  if (style) *style = s;
  return TRUE;
}

// No text buffer is passed, so a text symbol is simply FALSE here.
BOOL GPSYMBOLINCELL(LPCDWCELL cell, WORD FAR* shape, DWORD FAR* fillBits) {
  return GPSymbolInCellEx(cell, shape, fillBits, nullptr, 0);
}

BOOL GPDIRECTIONINCELL(LPCDWCELL cell, DWORD FAR* direction) {
  DWORD word = 0;
  BOOL found = FALSE;
  // A null cell gets tag 0, which fits neither branch below, so the direction is stored as 0 and
  // the answer is FALSE.
  WORD tag = cell ? DWDATATYPE(cell) : 0;
  if (tag == DWT_NUMBER || tag == DWT_BLANK || tag == DWT_OWNER || tag == DWT_MISSING) {
    // A cell without text gives this value but still answers FALSE, so the caller can tell it from
    // a direction that was written out.
    word = 0x18;
  } else if (IsText(tag)) {
    // Upper-cased on a copy: the caller's cell stays as it was.
    char text[DWT_TEXTMAX + 1];
    CellText(*cell, text);
    AnsiUpper(text);
    // Only the first two characters count, and they apply in order. "PT" gives 0x08, then 0x1C;
    // "TP" gives 0x14, then loses 0x04 and gains 0x08, which makes 0x18.
    for (int i = 0; i < 2 && text[i]; ++i) {
      switch (text[i]) {
        case 'P': word = (word & ~DWORD(0x04)) | 0x08; found = TRUE; break;
        case 'N': word = (word & ~DWORD(0x04)) | 0x10; found = TRUE; break;
        case 'F': word |= 0x0C; found = TRUE; break;
        case 'T': word |= 0x14; found = TRUE; break;
        default: break;
      }
    }
  }
  if (direction) *direction = word;
  return found;
}

BOOL GPPUTCOLORINCELL(LPDWCELL cell, DWORD colour) {
  if (!cell) return FALSE;
  StartCell(*cell, GP_CELLCOLOUR);
  // Colour 0x00FF8040 is stored as the words 0x8040 and 0x00FF, which GPCOLORINCELL joins again in
  // the same order.
  PutCellWord(*cell, 0, LOWORD(colour));
  PutCellWord(*cell, 2, HIWORD(colour));
  return TRUE;
}

BOOL GPPUTSYMBOLINCELL(LPDWCELL cell, WORD shape, DWORD fillBits) {
  if (!cell) return FALSE;
  StartCell(*cell, GP_CELLSYMBOL);
  PutCellWord(*cell, 0, shape);
  // The fill bits start at bit 9, so they are shifted down to fit a word: 0xA00 is stored as 5.
  // GPSymbolInCellEx shifts them back up, and the two shifts must stay equal.
  PutCellWord(*cell, 2, WORD(fillBits >> 9));
  return TRUE;
}

BOOL GPPUTPATTERNINCELL(LPDWCELL cell, WORD pattern, WORD density) {
  if (!cell) return FALSE;
  StartCell(*cell, GP_CELLPATTERN);
  PutCellWord(*cell, 0, pattern);
  PutCellWord(*cell, 2, density);
  return TRUE;
}

BOOL GPPUTLINEINCELL(LPDWCELL cell, WORD style) {
  if (!cell) return FALSE;
  StartCell(*cell, GP_CELLLINE);
  PutCellWord(*cell, 0, style);
  return TRUE;
}

// --- Worksheet positions --------------------------------------------------------

BOOL GPCOLORINWORKSHEET(HDW hdw, WORD column, WORD row, DWORD FAR* colour) {
  DWCell cell;
  // When the read fails the cell is never looked at, so its undefined contents do no harm and the
  // output stays untouched.
  return ReadCell(hdw, column, row, cell) && GPCOLORINCELL(&cell, colour);
}

BOOL GPSYMBOLINWORKSHEET(HDW hdw, WORD column, WORD row, WORD FAR* shape, DWORD FAR* fillBits) {
  return GPSymbolInWorksheetEx(hdw, column, row, shape, fillBits, nullptr, 0);
}

BOOL GPPATTERNINWORKSHEET(HDW hdw, WORD column, WORD row, WORD FAR* pattern, WORD FAR* density) {
  DWCell cell;
  return ReadCell(hdw, column, row, cell) && GPPATTERNINCELL(&cell, pattern, density);
}

BOOL GPLINEINWORKSHEET(HDW hdw, WORD column, WORD row, WORD FAR* style) {
  DWCell cell;
  return ReadCell(hdw, column, row, cell) && GPLINEINCELL(&cell, style);
}

BOOL GPPUTCOLORINWORKSHEET(HDW hdw, WORD column, WORD row, DWORD colour) {
  DWCell cell;
  // The result can be ignored: the call fails only for a null cell, and this one is a local. It
  // also fills the cell before it is stored.
  GPPUTCOLORINCELL(&cell, colour);
  return StoreCell(hdw, column, row, cell);
}

BOOL GPPUTSYMBOLINWORKSHEET(HDW hdw, WORD column, WORD row, WORD shape, DWORD fillBits) {
  DWCell cell;
  GPPUTSYMBOLINCELL(&cell, shape, fillBits);
  return StoreCell(hdw, column, row, cell);
}

BOOL GPPUTPATTERNINWORKSHEET(HDW hdw, WORD column, WORD row, WORD pattern, WORD density) {
  DWCell cell;
  GPPUTPATTERNINCELL(&cell, pattern, density);
  return StoreCell(hdw, column, row, cell);
}

BOOL GPPUTLINEINWORKSHEET(HDW hdw, WORD column, WORD row, WORD style) {
  DWCell cell;
  GPPUTLINEINCELL(&cell, style);
  return StoreCell(hdw, column, row, cell);
}

}  // extern "C"

BOOL GPSymbolInCellEx(LPCDWCELL cell, WORD FAR* shape, DWORD FAR* fillBits, LPSTR text,
                      short maximum) {
  // Emptied before any return, so that text left in the buffer afterwards can only come from this
  // cell.
  if (text && maximum > 0) text[0] = '\0';
  if (!cell) return FALSE;
  WORD tag = DWDATATYPE(cell);
  if (IsText(tag)) {
    char own[DWT_TEXTMAX + 1];
    CellText(*cell, own);
    // Known symbol names win over free text. FALSE with a filled buffer tells the caller that the
    // cell's own text is to be the symbol.
    if (GPSYMBOLINSTRING(own, shape, fillBits)) return TRUE;
    // The text of a text symbol.
    if (text && maximum > 0) lstrcpyn(text, own, maximum);
    return FALSE;
  }
  WORD s = 1;
  DWORD bits = 0;
  if (IsKind(*cell, GP_CELLSYMBOL)) {
    s = CellWord(*cell, 0);
    // The cast keeps 16 bits, so only bits 9 to 15 can come back: a stored 5 gives 0xA00.
    bits = WORD(CellWord(*cell, 2) << 9);
  } else if (!IsBlank(tag)) {
    return FALSE;
  }
  if (shape) *shape = s;
  if (fillBits) *fillBits = bits;
  return TRUE;
}

BOOL GPSymbolInWorksheetEx(HDW hdw, WORD column, WORD row, WORD FAR* shape, DWORD FAR* fillBits,
                           LPSTR text, short maximum) {
  // Needed here as well, because a failed read never reaches the cell function that empties the
  // buffer.
  if (text && maximum > 0) text[0] = '\0';
  DWCell cell;
  return ReadCell(hdw, column, row, cell) &&
         GPSymbolInCellEx(&cell, shape, fillBits, text, maximum);
}

BOOL GPSizeInCell(LPCDWCELL cell, short FAR* size) {
  QZREAL real;
  // Only number cells count; a text made of digits is refused.
  if (!cell || DWDATATYPE(cell) != DWT_NUMBER || !DWGETNUMERIC(cell, &real)) return FALSE;
  // Sizes are whole thousandths, cut toward zero: 0.25 gives 250 and -1.5 gives -1500. A value of
  // 70 gives 70000, of which the low 16 bits are 4464.
  long double thousandths = std::trunc(QZRealToLongDouble(real) * 1000.0L);
  // Beyond 64 bits (or not a number at all) there is no size to take.
  if (!std::isfinite(thousandths) || std::fabs(thousandths) >= 9.2e18L) return FALSE;
  // Lengths keep their low 16 bits.
  if (size) *size = static_cast<short>(static_cast<WORD>(static_cast<long long>(thousandths) & 0xFFFF));
  return TRUE;
}

BOOL GPSizeInWorksheet(HDW hdw, WORD column, WORD row, short FAR* size) {
  DWCell cell;
  return ReadCell(hdw, column, row, cell) && GPSizeInCell(&cell, size);
}
