// Copy and paste of a worksheet window's cells: a private format that keeps
// the cells exactly, and text for other programs. Data from the clipboard
// comes from anywhere, so every read of it is bounded by its block's size.
#include "window_internal.h"

#include <qz_box.h>

#include "../resource.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tabrin {

namespace {

// Copies a window's selection to the clipboard in two formats and pastes either back.
// CopySelection builds an inline cell block and a tab-separated text before it opens the
// clipboard. PasteCells tries the block first, checked by UsablePrivateBlock and written through a
// copy, and turns to the text when there is no usable block. Text is cut into fields by
// SplitPastedText, and PasteText parses and stores them one at a time. A negative result inside
// the paste path means that nothing usable was found, while 0 and above is the final answer.
constexpr DWORD kCutHelp = 0x0D000064UL;
constexpr DWORD kPasteHelp = 0x0D000066UL;
constexpr DWORD kHeaderBytes = 18;
constexpr size_t kFieldCount = 79;

WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// The message goes through "%s" so that a percent sign in it isn't read as a format.
void Tell(WindowRecord& r, UINT style, DWORD help, UINT id) {
  char caption[64], text[200];
  LoadTabrinText(IDS_CAPTION, caption, sizeof caption);
  LoadTabrinText(id, text, sizeof text);
  QZMessageBox(r.self, caption, 0x01FF, style, help, "%s", (LPCSTR)text);
}

struct Extent {
  WORD c1, r1, c2, r2;
};

Extent Selection(const WindowRecord& r) {
  return Extent{std::min(r.anchorColumn, r.selectColumn), std::min(r.anchorRow, r.selectRow),
                std::max(r.anchorColumn, r.selectColumn), std::max(r.anchorRow, r.selectRow)};
}

// The last row of the longest column of c1..c2, 0 when all are empty.
WORD LongestEnd(HDW hdw, WORD c1, WORD c2) {
  // Column sizes are counts: sizes 0, 4 and 9 give last row 8.
  WORD longest = 0;
  ForEachUsedColumn(hdw, c1, c2,
                    [&](WORD c) { longest = std::max(longest, DWGETCOLUMNSIZE(hdw, c)); });
  return longest ? static_cast<WORD>(longest - 1) : 0;
}

HGLOBAL PrivateBlock(WindowRecord& r) {
  Extent e = Selection(r);
  // Columns past the last used one are dropped, but at least the first selected column remains.
  e.c2 = std::min(e.c2, DWLASTCOLUMN(r.hdw));
  if (e.c1 > e.c2) e.c2 = e.c1;
  WORD flags = DWBF_OWNSDATA;
  // A selection of whole columns ends at its longest column and takes the titles along. Columns
  // 2..5 with a longest size of 10 become rows 0..9 plus titles, 4 * 11 = 44 cells.
  if (e.r1 == 0 && e.r2 >= RowLimit() - 1) {
    e.r2 = LongestEnd(r.hdw, e.c1, e.c2);
    flags |= DWBF_TITLEROW;
  }
  HGLOBAL block{};
  if (DWCREATEHANDLEBLOCK(&block, DWB_INLINE, flags, e.c1, e.r1, e.c2, e.r2, 0) != 0) return {};
  if (DWCOPYDWTOBLOCK(r.hdw, static_cast<DWBLOCKREF>(WORD(block)), 0) != 0) {
    GlobalFree(block);
    return {};
  }
  return block;
}

HGLOBAL TextBlock(WindowRecord& r) {
  Extent e = Selection(r);
  if (e.c2 >= ColumnLimit() - 1) e.c2 = std::max(e.c1, DWLASTCOLUMN(r.hdw));
  if (e.r2 >= RowLimit() - 1) e.r2 = std::max(e.r1, LongestEnd(r.hdw, e.c1, e.c2));
  const WORD widthPlaces = DWWIDTHPLACES(0, r.places);
  const WORD style = r.flags & DWWF_STYLEMASK;
  const DWORD rows = DWORD{e.r2} - e.r1 + 1;
  // Each column is read once, for the rows it has.
  std::vector<std::vector<DWCell>> columns;
  // The counter is wider than a WORD, so the loop ends even if the last column is 65535.
  for (DWORD c = e.c1; c <= e.c2; ++c) {
    const WORD size = DWGETCOLUMNSIZE(r.hdw, WORD(c));
    std::vector<DWCell> cells;
    if (size > e.r1) {
      // With size 10, first row 4 and 3 rows selected, min(6, 3) = 3 cells are read. Rows past a
      // column's end, or a column that fails to read, give empty fields.
      cells.resize(std::min<DWORD>(size - e.r1, rows));
      if (DWGETN(r.hdw, cells.data(), WORD(c), e.r1, WORD(cells.size())) != 0) cells.clear();
    }
    columns.push_back(std::move(cells));
  }
  std::string text;
  for (DWORD j = 0; j < rows; ++j) {
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i) text += '\t';
      if (j < columns[i].size()) {
        // The text is returned in a shared buffer, so it is appended before the next cell is
        // formatted.
        LPSTR shown = DATAWSFORMATCELL(r.self, &columns[i][j], nullptr, widthPlaces, style);
        if (shown) text += shown;
      }
    }
    text += "\r\n";
  }
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
  if (!h) return {};
  char* p = static_cast<char*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return {};
  }
  std::memcpy(p, text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  return h;
}

}  // namespace

// Accepts inline blocks only, since the other kinds carry a handle or pointer instead of their
// cells. The rectangle must lie within the worksheet limits and its cells within the memory given.
// Spare bytes at the end are allowed, as GlobalSize may report more than was asked for.
bool UsablePrivateBlock(const BYTE* data, DWORD size) {
  if (!data || size < kHeaderBytes) return false;
  const WORD kind = Le16(data), flags = Le16(data + 2);
  if (kind != DWB_INLINE || (flags & ~(DWBF_OWNSDATA | DWBF_TITLEROW)) != 0) return false;
  const WORD a = Le16(data + 4), b = Le16(data + 6), c = Le16(data + 8), d = Le16(data + 10);
  const WORD left = std::min(a, c), right = std::max(a, c);
  const WORD top = std::min(b, d), bottom = std::max(b, d);
  if (right >= ColumnLimit() || bottom >= RowLimit()) return false;
  const DWORD need = DWBLOCKDATASIZE(kind, flags, left, top, right, bottom);
  return need != DWB_SIZETOOLARGE && need <= size - kHeaderBytes;
}

// Both blocks exist before EmptyClipboard is called, so running out of memory leaves the old
// contents alone. Once handed to SetClipboardData they belong to the system and are not freed
// here.
LRESULT CopySelection(WindowRecord& r) {
  HGLOBAL block = PrivateBlock(r);
  HGLOBAL text = block ? TextBlock(r) : HGLOBAL{};
  if (block && text && OpenClipboard(r.self)) {
    EmptyClipboard();
    SetClipboardData(Windows().clipboardFormat, block);
    SetClipboardData(CF_TEXT, text);
    CloseClipboard();
    return 0;
  }
  if (block) GlobalFree(block);
  if (text) GlobalFree(text);
  Tell(r, MB_OK | MB_ICONSTOP, kCutHelp, IDS_CLIPBOARDMEMORY);
  return DWERR_NOMEMORY;
}

BOOL CanPasteCells() {
  return IsClipboardFormatAvailable(Windows().clipboardFormat) ||
         IsClipboardFormatAvailable(CF_TEXT);
}

namespace {

// The private block pasted from a copy of its own, so that the clipboard's
// data stays as it was whatever happens to the copy. -1 when the clipboard's
// block is not usable.
long PastePrivate(WindowRecord& r, HGLOBAL source, bool transposed) {
  const DWORD size = GlobalSize(source);
  const BYTE* data = static_cast<const BYTE*>(GlobalLock(source));
  if (!data) return -1;
  if (!UsablePrivateBlock(data, size)) {
    GlobalUnlock(source);
    return -1;
  }
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  BYTE* target = copy ? static_cast<BYTE*>(GlobalLock(copy)) : nullptr;
  if (!target) {
    GlobalUnlock(source);
    if (copy) GlobalFree(copy);
    return DWERR_NOMEMORY;
  }
  std::memcpy(target, data, size);
  GlobalUnlock(source);
  GlobalUnlock(copy);
  const DWBLOCKREF ref = static_cast<DWBLOCKREF>(WORD(copy));
  // Moves the copy's top left corner to the focus cell; the clipboard's own header still names the
  // place it was copied from.
  WORD error = DWOFFSETBLOCK(ref, r.focusColumn, r.focusRow);
  if (!error && transposed) error = DWTRANSPOSEBLOCK(ref);
  if (!error) error = DWCOPYBLOCKTODW(r.hdw, ref, 0);
  // Freeing the handle is enough, because an inline block keeps its cells in the same memory.
  GlobalFree(copy);
  return error;
}

}  // namespace

// Calls fn with each field, its line and its place in the line, until fn returns false or the text
// ends at its size or a zero byte. "1\t2\r\n3" gives 1 at (0, 0), 2 at (0, 1) and 3 at (1, 0). A
// separator at the very end adds no empty field.
void SplitPastedText(const char* text, DWORD size,
                     const std::function<bool(const std::string&, DWORD, DWORD)>& fn) {
  DWORD line = 0, place = 0, i = 0;
  auto end = [&](DWORD at) { return !text || at >= size || text[at] == '\0'; };
  while (!end(i)) {
    std::string field;
    while (!end(i) && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') {
      // Characters beyond the limit are read past but not kept, so the next field still starts in
      // the right place.
      if (field.size() < kFieldCount) field += text[i];
      ++i;
    }
    if (!fn(field, line, place) || end(i)) return;
    const char separator = text[i++];
    if (separator == '\t') {
      ++place;
      continue;
    }
    // CR LF and LF CR end one line.
    if (!end(i) && (text[i] == '\r' || text[i] == '\n') && text[i] != separator) ++i;
    ++line;
    place = 0;
  }
}

LRESULT PasteText(WindowRecord& r, const char* text, DWORD size, bool transposed,
                  const std::function<bool()>& allowOverflow) {
  const Extent e = Selection(r);
  const bool single = e.c1 == e.c2 && e.r1 == e.r2;
  const WORD former = SetBlackout(r, 255);
  // A single selected cell is just a starting point, so text may spread from it unasked. For a
  // larger selection the question comes once, at the first field outside it.
  int decision = single ? 1 : 0;  // 0 not asked, 1 overflow, 2 drop
  LRESULT result = 0;
  SplitPastedText(text, size, [&](const std::string& field, DWORD line, DWORD place) {
    const DWORD column = DWORD{e.c1} + (transposed ? line : place);
    const DWORD row = DWORD{e.r1} + (transposed ? place : line);
    const bool outside = column > e.c2 || row > e.r2;
    if (outside && decision == 0) decision = allowOverflow() ? 1 : 2;
    // Skipped fields return true so that later ones inside the selection are still stored; an
    // error from DWPUTN ends the paste.
    if ((outside && decision != 1) || column >= ColumnLimit() || row >= RowLimit()) return true;
    DWCell cell;
    DATAWSPARSESTRING(r.self, &cell, field.c_str());
    const WORD error = DWPUTN(r.hdw, &cell, WORD(column), WORD(row), 1);
    if (error) result = error;
    return error == 0;
  });
  SetBlackout(r, former);
  if (r.matrix) InvalidateRect(r.matrix, nullptr, TRUE);
  UpdateScrollBars(r, true);
  ReloadEditLine(r);
  return result;
}

LRESULT PasteCells(WindowRecord& r, LPARAM options) {
  const bool transposed = (options & 1) != 0;
  if (!OpenClipboard(r.self)) return DWERR_NOMEMORY;
  long result = -1;
  if (HANDLE own = GetClipboardData(Windows().clipboardFormat))
    result = PastePrivate(r, HGLOBAL(WORD(own)), transposed);
  // An error from the private block is 0 or above and is kept; the text is tried only after -1.
  if (result < 0) {
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      HGLOBAL text = HGLOBAL(WORD(h));
      const DWORD size = GlobalSize(text);
      const char* p = static_cast<const char*>(GlobalLock(text));
      if (p) {
        result = PasteText(r, p, size, transposed, [&] {
          char caption[64], question[200];
          LoadTabrinText(IDS_CAPTION, caption, sizeof caption);
          LoadTabrinText(IDS_PASTEOVERFLOW, question, sizeof question);
          return QZMessageBox(r.self, caption, 0x01FF, MB_YESNO | MB_ICONQUESTION, kPasteHelp,
                              "%s", (LPCSTR)question) == IDYES;
        });
        GlobalUnlock(text);
      }
    }
  }
  // Closed before the message, so that other programs can use the clipboard while it is shown.
  CloseClipboard();
  if (result < 0) {
    Tell(r, MB_OK, kPasteHelp, IDS_PASTENOTHING);
    return DWERR_ZEROCOLUMNS;
  }
  return result;
}

}  // namespace tabrin
