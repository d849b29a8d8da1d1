// What TABRIN's parts share: the worksheet record, the library state and the
// internal calls between the parts.
#ifndef TABRIN_INTERNAL_H
#define TABRIN_INTERNAL_H

#include <tabrin.h>

namespace tabrin {

// A movable global buffer of n elements, locked for its life; data is null
// when there was no memory. Zero-filled unless other flags are given.
template <class T>
class GlobalBuffer {
 public:
  explicit GlobalBuffer(size_t n, UINT flags = GHND) {
    handle_ = GlobalAlloc(flags, static_cast<DWORD>(n * sizeof(T)));
    if (handle_) data = static_cast<T*>(GlobalLock(handle_));
  }
  ~GlobalBuffer() {
    if (data) GlobalUnlock(handle_);
    if (handle_) GlobalFree(handle_);
  }
  GlobalBuffer(const GlobalBuffer&) = delete;
  GlobalBuffer& operator=(const GlobalBuffer&) = delete;
  T* data = nullptr;

 private:
  HGLOBAL handle_;
};

inline constexpr WORD kCheckHead = 0x1234;
inline constexpr WORD kCheckTail = 0x4321;
inline constexpr WORD kCheckClosed = 0xFFFF;
inline constexpr WORD kMaxUsers = 4;
// Worksheet names hold file paths.
inline constexpr int kNameSize = 260;

// The record in front of every open matrix, in TABRIN's local heap. Lock
// records (DWLOCKMATRIX) have the same layout with a non-zero lock count.
struct WorksheetRecord {
  WORD checkHead;
  WORD next;
  WORD matrix;
  WORD owner;
  WORD lockCount;
  WORD source;
  DWORD flags;
  WORD userCount;
  WORD users[kMaxUsers];
  WORD reservedWord;
  WORD reservedRows;
  WORD insertMode;
  WORD signature;
  WORD undoList;
  WORD undoFlags;
  WORD undoName;
  WORD checkTail;
};

struct LibraryState {
  WORD useCount = 0;
  HINSTANCE instance;
  DWCell blank;
  DWCell missing;
  WORD columnLimit = 0;
  WORD rowCapacity = 0;
  WORD rowLimit = 0;
  bool limitsRead = false;
  WORD lastError = 0;
  WORD openList = 0;
  DWORD temporaryCounter = 0;
};
LibraryState& State();

// Locks a record for the life of the object; rec is null when the handle
// names no record (bad handle, check words wrong, or a block too small).
class RecordLock {
 public:
  explicit RecordLock(HDW hdw);
  ~RecordLock();
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;
  WorksheetRecord* rec = nullptr;

 private:
  HLOCAL handle_;
};

// What the data calls need of an open worksheet, copied out so that no
// record stays locked while windows are told of a change (they may close
// the worksheet).
struct Sheet {
  HDW hdw = 0;
  WORD matrix = 0;
  WORD owner = 0;
  WORD reserved = 0;
  WORD insertMode = 0;
};
// False for anything but an open worksheet (lock records included).
bool GetSheet(HDW hdw, Sheet& sheet);
// Sets the record's DWF_CHANGED bit.
void MarkChanged(HDW hdw);

// Tells every user of the worksheet that is a live window of a change; the
// first non-zero answer, else 0.
LRESULT DWNotifyWindows(HDW hdw, WORD code, WORD value, LPARAM range);
// A change range of two user rows or columns, first in the low word.
inline LPARAM Range(DWORD low, DWORD high) {
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(low), static_cast<WORD>(high)));
}

// The one place where cell changes register their undo blocks (user rows);
// 0 or the error that stops the change.
WORD DWRegisterUndo(HDW hdw, WORD firstColumn, WORD firstRow, WORD lastColumn, WORD lastRow);

// Undo, for the worksheet window's commands. A bad worksheet gives 36101.
// Saves the cells of a rectangle (user rows) once per step while armed; 0,
// 36100 or the block's error, which refuses the change.
WORD DWSaveUndoBlock(HDW hdw, WORD c1, WORD r1, WORD c2, WORD r2);
// Forgets what was saved and starts a step with the name (armed), or with
// NULL, a name of 256 characters or more or one no atom can hold (disarmed).
WORD DWMarkUndo(HDW hdw, LPCSTR name);
// Writes the saved blocks back in overwrite mode, newest first, saving what
// they overwrite; the first write error, else 0.
WORD DWUndo(HDW hdw);
// "Undo <name>", "Redo <name>" or "Nothing to Undo" with its length + 1;
// "Cannot Undo <name>" with 0 when disarmed.
WORD DWDescribeUndo(HDW hdw, LPSTR buffer, WORD size);
// Drops every saved block and disarms the step (the name stays): for the
// changes that move cells without saving them.
void DWDiscardUndo(HDW hdw);
// Frees all undo state of a record that goes away.
void DWFreeUndo(HDW hdw);

// The module whose file and string table are the library's.
HINSTANCE OwnInstance();
// A TABRIN text by id: at most size - 1 characters and a zero; the length.
int LoadTabrinText(UINT id, LPSTR buffer, int size);

// The store's column length; 0 for a column that holds no cells.
WORD ColumnLength(WORD matrix, WORD column);
// The larger of the column length and the reserved rows.
WORD EffectiveEnd(const Sheet& sheet, WORD column);
// The store's last used column and row (0xFFFF each when empty).
void LastUsed(WORD matrix, WORD* column, WORD* row);
// Moves n cells inside a column from row s to row d (matrix rows).
WORD MoveCells(const Sheet& sheet, WORD column, WORD s, WORD d, WORD n);
// Writes n copies of the cell from the row on (matrix rows).
WORD FillCells(const Sheet& sheet, WORD column, WORD row, WORD n, const DWCell& cell);

// DWPUTN (fill false) and DWFILLN (fill true, one cell copied), and DWDELN,
// in the given insert mode, or the worksheet's own when mode is -1.
WORD WriteUserCells(HDW hdw, LPCDWCELL cells, bool fill, WORD column, WORD row, WORD count,
                    int mode);
WORD DeleteUserCells(HDW hdw, WORD column, WORD row, WORD count, int mode);

// Reads columns [left, left + columns) over the user rows from top into a
// column-major buffer (rows cells a column). Places beyond a column's end or
// the row capacity come back blank; every column is read, and the first
// read error is the answer.
WORD ReadRectangle(const Sheet& sheet, WORD left, WORD top, DWORD columns, DWORD rows, DWCell* out);

// Copies columns [left, right] over user rows [top, bottom] so that the
// rectangle's left column lands at newLeft, written back in overwrite mode.
WORD CopyRectangle(const Sheet& sheet, WORD left, WORD top, WORD right, WORD bottom, WORD newLeft);

}  // namespace tabrin

#endif  // TABRIN_INTERNAL_H
