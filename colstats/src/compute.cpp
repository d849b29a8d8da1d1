// Column statistics: the pending columns and the timer that recomputes them
// one a tick after a quiet period, the accumulation of a column, and the
// statistic cells.
#include "statlo_internal.h"

#include <gpstat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace statlo {

namespace {

// Columns first..last of a window wait for recomputation.
struct PendingNode {
  // The block's own handle, kept so that FreeNode can unlock and free the node from its pointer
  // alone.
  HLOCAL self;
  PendingNode* next;
  HWND window;
  WORD first;
  WORD last;
};
// Served from the head, while new nodes join at the tail, so ranges are recomputed in the order
// they were queued.
PendingNode* g_pending = nullptr;
// Ticks left before the head node is taken.
WORD g_countdown = 0;
// Ticks of quiet after a new node.
constexpr WORD kQuietTicks = 8;

PendingNode* NewNode() {
  HLOCAL h = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(PendingNode));
  if (!h) return nullptr;
  auto* node = static_cast<PendingNode*>(LocalLock(h));
  if (!node) {
    LocalFree(h);
    return nullptr;
  }
  node->self = h;
  return node;
}

// The handle is copied out first, since the node must not be read once its block is unlocked.
void FreeNode(PendingNode* node) {
  HLOCAL h = node->self;
  LocalUnlock(h);
  LocalFree(h);
}

// Joins the column to a range of the same window that contains or touches it, and makes a new node
// otherwise. With 3..5 queued, column 4 changes nothing, column 6 gives 3..6, column 2 gives 2..5,
// and column 9 gets a node of its own.
void Defer(HWND window, HDW worksheet, WORD column) {
  bool queued = false;
  for (PendingNode* n = g_pending; n && !queued; n = n->next) {
    if (n->window != window) continue;
    if (column >= n->first && column <= n->last) {
      queued = true;
    } else if (n->first > 0 && column == n->first - 1) {
      n->first = column;
      queued = true;
    } else if (n->last < 0xFFFF && column == n->last + 1) {
      n->last = column;
      queued = true;
    }
  }
  if (!queued) {
    // Only a new node restarts the quiet period, and it does so for the whole queue. From 8, eight
    // ticks count down to 0 and the ninth takes the first column; after that each tick takes one.
    g_countdown = kQuietTicks;
    // A node that cannot be made drops the request: the column shows no
    // statistics until its next change.
    if (PendingNode* node = NewNode()) {
      node->window = window;
      node->first = node->last = column;
      // Walking the links rather than the nodes lets an empty queue and a filled one be appended
      // to in the same way.
      PendingNode** tail = &g_pending;
      while (*tail) tail = &(*tail)->next;
      *tail = node;
    }
  }
  // The old figures go at once, whether or not the column was already queued, so that they are not
  // shown beside changed data.
  ClearColumn(worksheet, column);
}

constexpr long double kInf = std::numeric_limits<long double>::infinity();

// The extremes start at opposite infinities so that the first number replaces them without a
// special case. The caller's update function and its value sit in the same accumulator and must
// survive a new column, so they are left alone.
void Reset(ColStatAccumulator& a, WORD column) {
  a.column = static_cast<short>(column);
  a.size = a.numeric = a.missing = a.other = 0;
  a.min = kInf;
  a.max = -kInf;
  a.minPositive = kInf;
  a.total = 0;
  a.sumSquares = 0;
  a.valid = 0;
}

long double CellValue(const DWCell& cell) {
  long double x = 0;
  // Only the ten bytes of the extended number are copied; whatever padding a long double has stays
  // zero.
  std::memcpy(&x, cell.value, 10);
  return x;
}

// Each cell raises size and exactly one of the three other counts. The cells 2, missing and -4
// give size 3, numeric 2, missing 1, total -2, sumSquares 20, min -4, max 2 and minPositive 2.
void Add(ColStatAccumulator& a, const DWCell& cell) {
  ++a.size;
  if (cell.tag == DWT_NUMBER) {
    const long double x = CellValue(cell);
    ++a.numeric;
    a.total += x;
    a.sumSquares += x * x;
    if (x > a.max) a.max = x;
    if (x < a.min) a.min = x;
    if (x > 0 && x < a.minPositive) a.minPositive = x;
    // The derived values depend on numbers alone, so a missing or other cell leaves the cached
    // ones valid.
    a.valid &= ~CSV_DERIVED;
  } else if (cell.tag == DWT_MISSING) {
    ++a.missing;
  } else {
    ++a.other;
  }
}

// The caller's update function, when one is installed; false when the
// window's record went away meanwhile.
bool Tell(HWND window, HLOCAL record, WORD code, LPDWCELL cell) {
  COLSTATUPDATEPROC update;
  LPARAM value;
  {
    // The lock ends before the function is called, because that function may read the statistics,
    // replace itself or close the window.
    RecordLock lock(window);
    if (!lock.rec || lock.handle() != record) return false;
    update = lock.rec->acc.update;
    value = lock.rec->acc.updateValue;
  }
  if (update) update(window, code, cell, value);
  // RecordGone knows only of records released under a hold, so this check relies on the RecordHold
  // taken in UPDATECOLSTATCOLUMN.
  return !RecordGone(record) && IsWindow(window);
}

// Writes the accumulator's statistics into the column's cells.
void WriteStatistics(HWND window, WORD column) {
  ColStatAccumulator acc;
  {
    RecordLock lock(window);
    if (!lock.rec) return;
    // An empty column shows nothing at all, rather than a row of zeros.
    if (lock.rec->acc.size == 0) {
      ClearColumn(lock.rec->worksheet, column);
      return;
    }
    // The cached values are computed once, into the record.
    for (WORD s : {CS_MEAN, CS_STDDEV, CS_STDERR, CS_CONF95, CS_CONF99})
      StatisticValue(lock.rec->acc, s);
    // A copy lets the cells be written without holding this lock; each write locks the record
    // again for itself.
    acc = lock.rec->acc;
  }
  // The result is ignored on purpose: a statistic without a row gives CSERR_BADINDEX and is simply
  // not written.
  auto put = [&](WORD s) { PUTCOLSTATNUMBER(window, StatisticValue(acc, s), CSINDEX(s, column)); };
  for (WORD s : {CS_MEAN, CS_STDDEV, CS_STDERR, CS_SUMSQRS, CS_SIZE, CS_TOTAL}) put(s);
  // Without a number the extremes are still infinite and the confidence values missing, so blanks
  // are written instead.
  for (WORD s : {CS_CONF95, CS_CONF99, CS_MIN, CS_MAX, CS_MINPOS}) {
    if (acc.numeric > 0)
      put(s);
    else
      PUTCOLSTATBLANK(window, column, s);
  }
  for (WORD s : {CS_MISSING, CS_OTHER, CS_NUMERIC}) put(s);
}

// How many cells one read takes.
constexpr WORD kRun = 512;

// Reads the data column in runs, feeds the accumulator and writes the cells. The record is locked
// only for short stretches and checked again after each gap. A window that vanishes on the way is
// no error and gives 0.
WORD Recompute(HWND window, WORD column) {
  HLOCAL record;
  HDW data;
  WORD rows;
  {
    RecordLock lock(window);
    if (!lock.rec || !lock.rec->worksheet) return CSERR_NOWORKSHEET;
    HWND dataWindow = DataWindow(window);
    data =
        dataWindow ? HDW(LOWORD(SendMessage(dataWindow, DWM_DATAWS, DWM_MATRIXHANDLE, 0))) : HDW();
    if (!data) return CSERR_NOWORKSHEET;
    record = lock.handle();
    rows = DWGETCOLUMNSIZE(data, column);
    Reset(lock.rec->acc, column);
  }
  if (!Tell(window, record, CSU_COLUMNSTART, nullptr)) return 0;
  std::array<DWCell, kRun> cells;
  for (DWORD row = 0; row < rows;) {
    // A column of 1100 rows is read as 512, 512 and 76 cells.
    const WORD count = static_cast<WORD>(std::min<DWORD>(kRun, rows - row));
    // A failed read ends the column here; it stays empty until it changes.
    if (WORD error = DWGETN(data, cells.data(), column, WORD(row), count)) return error;
    bool tellEach;
    {
      RecordLock lock(window);
      if (!lock.rec || lock.handle() != record) return 0;
      // Decided anew for every run, since the update function may have been installed or removed
      // meanwhile. Without one, the whole run is added under a single lock.
      tellEach = lock.rec->acc.update != nullptr;
      if (!tellEach)
        for (WORD i = 0; i < count; ++i) Add(lock.rec->acc, cells[i]);
    }
    // A caller following the accumulation sees the record after each cell.
    for (WORD i = 0; tellEach && i < count; ++i) {
      {
        RecordLock lock(window);
        if (!lock.rec || lock.handle() != record) return 0;
        Add(lock.rec->acc, cells[i]);
      }
      if (!Tell(window, record, CSU_CELLADDED, &cells[i])) return 0;
    }
    row += count;
  }
  WriteStatistics(window, column);
  Tell(window, record, CSU_COLUMNWRITTEN, nullptr);
  return 0;
}

// The statistic's row and the statistics worksheet, or an error.
WORD CellPlace(HWND window, DWORD index, HDW& worksheet, WORD& row) {
  RecordLock lock(window);
  if (!lock.rec) return CSERR_NORECORD;
  const WORD statistic = LOWORD(index);
  if (statistic >= CS_SLOTS) return CSERR_BADINDEX;
  const short r = lock.rec->rowOfStat[statistic];
  // A hidden statistic has row -1 and is refused here, so it can be neither written nor read.
  if (r < 0 || r >= CS_SLOTS) return CSERR_BADINDEX;
  worksheet = lock.rec->worksheet;
  row = WORD(r);
  return 0;
}

// A derived value kept in the accumulator until a number is added; missing
// while the column holds no number.
template <typename Compute>
long double Cached(ColStatAccumulator& a, DWORD bit, long double& field, Compute compute) {
  // The bit is set for a missing result too, so an empty column is not worked out again. A compute
  // step may call StatisticValue for another statistic, which then sets its own bit.
  if (!(a.valid & bit)) {
    field = a.numeric ? compute() : MissingValue();
    a.valid |= bit;
  }
  return field;
}

}  // namespace

// Ten bytes of ones form a NaN in the x87 extended format. It compares unequal even to itself, so
// it cannot be tested for with ==.
long double MissingValue() {
  long double value = 0;
  std::memset(&value, 0xFF, 10);
  return value;
}

// The accumulator is not const because derived values are cached in it on demand. They build on
// each other: a confidence value asks for the standard deviation, which asks for the mean. For 2
// and -4 the mean is -2 / 2 = -1. Indices without a case give the missing value.
long double StatisticValue(ColStatAccumulator& a, WORD statistic) {
  const long double n = a.numeric;
  switch (statistic) {
    case CS_SIZE:
      return a.size;
    case CS_MIN:
      return a.min;
    case CS_MAX:
      return a.max;
    case CS_MINPOS:
      return a.minPositive;
    case CS_TOTAL:
      return a.total;
    case CS_SUMSQRS:
      return a.sumSquares;
    case CS_NUMERIC:
      return a.numeric;
    case CS_MISSING:
      return a.missing;
    case CS_OTHER:
      return a.other;
    case CS_MEAN:
      return Cached(a, CSV_MEAN, a.mean, [&] { return a.total / n; });
    case CS_STDDEV:
      return Cached(a, CSV_STDDEV, a.stdDev,
                    [&] { return StatStdDev(a.sumSquares, StatisticValue(a, CS_MEAN), n); });
    case CS_STDERR:
      return Cached(a, CSV_STDERR, a.stdErr,
                    [&] { return StatStdErr(StatisticValue(a, CS_STDDEV), n); });
    case CS_CONF95:
      return Cached(a, CSV_CONF95, a.conf95,
                    [&] { return StatConfidence(95, StatisticValue(a, CS_STDDEV), n); });
    case CS_CONF99:
      return Cached(a, CSV_CONF99, a.conf99,
                    [&] { return StatConfidence(99, StatisticValue(a, CS_STDDEV), n); });
    default:
      return MissingValue();
  }
}

// Covers all 32 possible rows, whichever statistics are shown at the moment.
void ClearColumn(HDW worksheet, WORD column) {
  if (worksheet) DWDELN(worksheet, column, 0, CS_SLOTS);
}

// A copy, so the caller's list stays usable when the queue changes afterwards.
std::vector<PendingRange> PendingList() {
  std::vector<PendingRange> out;
  for (PendingNode* n = g_pending; n; n = n->next) out.push_back({n->window, n->first, n->last});
  return out;
}

// The link moves on only past a node that is kept; after a removal it already points at the next
// one. This also covers removal of the head.
void ForgetPending(HWND window) {
  PendingNode** link = &g_pending;
  while (*link) {
    PendingNode* n = *link;
    if (n->window == window) {
      *link = n->next;
      FreeNode(n);
    } else {
      link = &n->next;
    }
  }
}

}  // namespace statlo

using namespace statlo;

extern "C" {

// Postpones the work only while the timer runs, because nothing else empties the queue. Without a
// timer the column is computed before the call returns.
WORD UPDATECOLSTATCOLUMN(HWND window, WORD column, BOOL immediate) {
  // Keeps the record's memory from being freed while update functions run, even if one of them
  // closes the window.
  const RecordHold hold;
  HDW worksheet;
  {
    RecordLock lock(window);
    if (!lock.rec) return CSERR_NORECORD;
    worksheet = lock.rec->worksheet;
  }
  if (!immediate && State().timer) {
    Defer(window, worksheet, column);
    return 0;
  }
  return Recompute(window, column);
}

void COLSTATTIMERPROC(HWND, UINT, UINT, DWORD) {
  if (!g_pending) return;
  if (g_countdown > 0) {
    --g_countdown;
    return;
  }
  // The queue is brought up to date before the recomputation, whose callbacks may queue more
  // columns or free this very node. A range 3..5 becomes 4..5 and column 3 is computed; a single
  // column takes its node with it.
  PendingNode* head = g_pending;
  HWND window = head->window;
  const WORD column = head->first;
  if (head->first >= head->last) {
    g_pending = head->next;
    FreeNode(head);
  } else {
    ++head->first;
  }
  UPDATECOLSTATCOLUMN(window, column, TRUE);
}

// True only while the column waits. The timer takes it out of the queue before computing it, so it
// is no longer invalid by then.
BOOL ISCOLSTATCOLUMNINVALID(HWND window, WORD column) {
  {
    RecordLock lock(window);
    if (!lock.rec) return FALSE;
  }
  for (PendingNode* n = g_pending; n; n = n->next)
    if (n->window == window && column >= n->first && column <= n->last) return TRUE;
  return FALSE;
}

BOOL ISCOLSTATCOLUMNBUSY(HWND window, WORD column) {
  RecordLock lock(window);
  // The accumulator holds the column as a short, so the argument is cast alike; otherwise 40000
  // would be compared with -25536 and never match.
  return lock.rec && lock.rec->acc.column == static_cast<short>(column);
}

short GETWORKINGSTATISTICCOLUMN(HWND window) {
  RecordLock lock(window);
  return lock.rec ? lock.rec->acc.column : short(-1);
}

// During CSU_CELLADDED this gives the statistic of the cells added so far. It returns 0 without a
// record or for an index above 31.
long double _GETWORKINGSTATISTIC(HWND window, WORD statistic) {
  RecordLock lock(window);
  if (!lock.rec || statistic >= CS_SLOTS) return 0;
  return StatisticValue(lock.rec->acc, statistic);
}

// The old function is unhooked before it hears CSU_REMOVED, so it gets no further calls. It may
// close the window, hence the second lookup; the new function is then neither stored nor told. A
// null update only removes.
WORD SETCOLSTATUPDATEFUNCTION(HWND window, COLSTATUPDATEPROC update, LPARAM value) {
  const RecordHold hold;
  COLSTATUPDATEPROC old;
  LPARAM oldValue;
  {
    RecordLock lock(window);
    if (!lock.rec) return CSERR_NORECORD;
    old = lock.rec->acc.update;
    oldValue = lock.rec->acc.updateValue;
    lock.rec->acc.update = nullptr;
    lock.rec->acc.updateValue = 0;
  }
  if (old) old(window, CSU_REMOVED, nullptr, oldValue);
  {
    RecordLock lock(window);
    if (!lock.rec) return CSERR_NORECORD;
    lock.rec->acc.update = update;
    lock.rec->acc.updateValue = value;
  }
  if (update) update(window, CSU_INSTALLED, nullptr, value);
  return 0;
}

WORD PUTCOLSTAT(HWND window, LPCDWCELL cell, DWORD index) {
  // The statistic 0xFFFF only asks whether the window has a record; nothing is written.
  if (LOWORD(index) == 0xFFFF) {
    RecordLock lock(window);
    return lock.rec ? 0 : CSERR_NORECORD;
  }
  HDW worksheet;
  WORD row;
  if (WORD error = CellPlace(window, index, worksheet, row)) return error;
  if (!cell) return CSERR_BADINDEX;
  return DWPUTN(worksheet, cell, HIWORD(index), row, 1);
}

WORD GETCOLSTAT(HWND window, LPDWCELL cell, DWORD index) {
  if (LOWORD(index) == 0xFFFF) {
    RecordLock lock(window);
    return lock.rec ? 0 : CSERR_NORECORD;
  }
  HDW worksheet;
  WORD row;
  if (WORD error = CellPlace(window, index, worksheet, row)) return error;
  if (!cell) return CSERR_BADINDEX;
  return DWGETN(worksheet, cell, HIWORD(index), row, 1);
}

WORD PUTCOLSTATNUMBER(HWND window, long double value, DWORD index) {
  const QZREAL real = QZRealFromLongDouble(value);
  DWCell cell;
  DWBUILDNUMERIC(&cell, &real);
  return PUTCOLSTAT(window, &cell, index);
}

// Takes column before statistic, the reverse of CSINDEX.
WORD PUTCOLSTATBLANK(HWND window, WORD column, WORD statistic) {
  DWCell cell;
  DWBUILDBLANK(&cell);
  return PUTCOLSTAT(window, &cell, CSINDEX(statistic, column));
}

WORD GETCOLSTATNUMBER(HWND window, long double FAR* value, DWORD index) {
  DWCell cell;
  if (WORD error = GETCOLSTAT(window, &cell, index)) return error;
  // For this index GETCOLSTAT succeeds without filling the cell, so it must be refused before the
  // cell is read.
  if (LOWORD(index) == 0xFFFF) return CSERR_NOTNUMBER;
  QZREAL real;
  if (!DWGETNUMERIC(&cell, &real)) return CSERR_NOTNUMBER;
  // The value may be null, which makes the call a mere test for a number.
  if (value) *value = QZRealToLongDouble(real);
  return 0;
}

}  // extern "C"
