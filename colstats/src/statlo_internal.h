// The library's state, the window record and the helpers its files share.
#ifndef STATLO_INTERNAL_H
#define STATLO_INTERNAL_H

#include <statlo.h>

#include <cstddef>
#include <vector>

// The column being, or last, summarised.
struct ColStatAccumulator {
  short column;
  WORD size;
  WORD numeric;
  WORD missing;
  WORD other;
  long double min;
  long double max;
  long double minPositive;
  long double total;
  long double mean;
  long double sumSquares;
  long double stdDev;
  long double stdErr;
  long double conf95;
  long double conf99;
  LPARAM updateValue;
  DWORD valid;
  COLSTATUPDATEPROC update;
};

// Cached values of the accumulator that are current.
#define CSV_MEAN 0x20UL
#define CSV_STDDEV 0x40UL
#define CSV_STDERR 0x80UL
#define CSV_CONF95 0x1000UL
#define CSV_CONF99 0x2000UL
#define CSV_DERIVED (CSV_MEAN | CSV_STDDEV | CSV_STDERR | CSV_CONF95 | CSV_CONF99)

// One per statistics window, in a zero-filled local block whose handle is the
// window's application long.
struct ColStatRecord {
  HDW worksheet;
  short rowOfStat[CS_SLOTS];
  ATOM nameAtom[CS_SLOTS];
  short statOfRow[CS_SLOTS];
  ColStatAccumulator acc;
};

namespace statlo {

struct LibraryState {
  HINSTANCE instance = HINSTANCE();
  HICON icon = HICON();
  DWSUBSCRIBERPROC dataUpdate = nullptr;
  DWSUBSCRIBERPROC internalUpdate = nullptr;
  DWROWPROC rowFunc = nullptr;
  TIMERPROC timerProc = nullptr;
  UINT timer = 0;
  WORD useCount = 0;
};
LibraryState& State();
// The resource instance: the one kept at load, else the module found by name
// (a program that links the library's code itself).
HINSTANCE OwnInstance();
int LoadText(UINT id, LPSTR buffer, int size);
// A box captioned "Column Statistics" with one of the library's texts.
void ShowError(HWND owner, UINT textId);

// The window record of a statistics window, locked while the object lives;
// rec is null when the window is no statistics window or has no record.
class RecordLock {
 public:
  explicit RecordLock(HWND window);
  ~RecordLock();
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;
  ColStatRecord* rec = nullptr;
  HLOCAL handle() const { return handle_; }

 private:
  HLOCAL handle_ = HLOCAL();
};

// Held around code that calls out (a caller's update function, the
// worksheet's notifications) while it uses a record: a record freed meanwhile
// is released only when the outermost hold ends, and is marked gone.
class RecordHold {
 public:
  RecordHold();
  ~RecordHold();
  RecordHold(const RecordHold&) = delete;
  RecordHold& operator=(const RecordHold&) = delete;
};
// Frees a record now, or at the end of the outermost hold.
void ReleaseRecord(HLOCAL record);
// Whether a record was released while held.
bool RecordGone(HLOCAL record);

// The data worksheet window the statistics window watches.
HWND DataWindow(HWND window);
// Marks every column of the data worksheet for recomputation.
void MarkAllColumns(HWND window);
// Drops the pending columns of a window.
void ForgetPending(HWND window);
// Deletes a column's statistic cells.
void ClearColumn(HDW worksheet, WORD column);
// The value of a statistic of the accumulator, computing cached values.
long double StatisticValue(ColStatAccumulator& acc, WORD statistic);
long double MissingValue();

// The pending list as it stands, head first (for the tests).
struct PendingRange {
  HWND window;
  WORD first;
  WORD last;
  bool operator==(const PendingRange&) const = default;
};
std::vector<PendingRange> PendingList();

}  // namespace statlo

#endif  // STATLO_INTERNAL_H
