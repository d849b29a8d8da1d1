// The range primitives every operator and built-in is written on: reading
// and writing values, their end tests, rewinding, clearing, indexed access
// and the temporary columns.
#include "ranges.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Gives the evaluator its operations to read, write, rewind, clear and index a range, and moves
// the cells behind them in runs of up to 256. A range is a value kind and a few 16-bit words in
// its node; the sequential operations advance cursors kept in those words. Worksheet reads pass
// through ReadCell and the node's read run, range writes through WriteCell and the node's write
// run. The runs share two global lists and one held error, so a write can be accepted now and fail
// later: a series of writes must end with TakeWriteError, and a node's runs with ReleaseRuns.
constexpr WORD kRunCells = 256;

// Cells first .. first + count - 1 of a worksheet column.
struct EVCellRun {
  HDW sheet;
  // Selects the absolute or the ordinary worksheet calls. It is part of the match on a run, so one
  // run does not mix the two.
  bool absolute;
  WORD column;
  DWORD first;
  // Zero means the run holds nothing, and the fields above then have no meaning.
  DWORD count;
  DWCell cells[kRunCells];
};

// Only the read runs holding cells are listed, so a write looks at the few
// that nodes being evaluated still read, not at every node's.
struct EVReadRun : EVCellRun {
  EVReadRun* next;  // in the list of runs holding cells
  // Null for the head as well as for a run outside the list, so List and Unlist compare with
  // g_reads to tell these apart.
  EVReadRun* previous;
  EVNode* owner;
};

// Stays in the list of write runs from its creation until ReleaseRuns, even while it is empty.
struct EVWriteRun : EVCellRun {
  EVWriteRun* next;
  EVNode* owner;
};

namespace formiq {

namespace {

DWCell g_result;  // the shared result cell

EVContext& Context() {
  // Stands in when there is no current context, so that callers need no null test. It is one
  // shared object, so nothing may be written through the reference.
  static EVContext none{};
  EVContext* c = Current();
  return c ? *c : none;
}

const DWCell* Result(const DWCell& cell) {
  // The copy detaches the answer from the read run, whose buffer may be refilled or freed while
  // the caller still holds the pointer.
  g_result = cell;
  return &g_result;
}

}  // namespace

// ---- Runs ----
// Cells move between the worksheets and the nodes in runs, so that a
// million values are not a million calls. The results are those of moving
// them one by one: a read run is dropped when this library writes into one
// of its cells and whenever the trace hook runs (it may pump messages that
// edit the worksheet); a write run is written out before any read from a
// worksheet, before the trace hook, and when its node's evaluation ends.
// No write run reaches the set-up's row or column limit, so a value the
// worksheet cannot hold fails as it would alone.

namespace {

EVReadRun* g_reads = nullptr;
EVWriteRun* g_writes = nullptr;
// Kept until TakeWriteError clears it. While it is set, WriteCell reports it instead of writing
// its own cell.
WORD g_writeError = 0;  // the first failure of a run written out

WORD PutCells(HDW sheet, bool absolute, WORD column, DWORD row, const DWCell* cells, DWORD count) {
  // The cast below keeps 16 bits, so row 65536 would otherwise land on row 0.
  if (row > 0xFFFF) return DWERR_BADROW;
  return absolute ? DWPUTABSOLUTEN(sheet, cells, column, static_cast<WORD>(row), static_cast<WORD>(count))
                  : DWPUTN(sheet, cells, column, static_cast<WORD>(row), static_cast<WORD>(count));
}

WORD GetCells(HDW sheet, bool absolute, WORD column, DWORD row, DWCell* cells, DWORD count) {
  // Rows and columns are not checked here: ReadCell has refused what does not fit in 16 bits
  // before it calls.
  return absolute ? DWGETABSOLUTEN(sheet, cells, column, static_cast<WORD>(row), static_cast<WORD>(count))
                  : DWGETN(sheet, cells, column, static_cast<WORD>(row), static_cast<WORD>(count));
}

WORD Flush(EVWriteRun* w) {
  if (!w->count) return 0;
  DWORD count = w->count;
  // Emptied before the write, so a run that fails is not tried again at the next flush.
  w->count = 0;
  WORD e = PutCells(w->sheet, w->absolute, w->column, w->first, w->cells, count);
  if (!e) return 0;
  // Written one by one, the run stops at the value that fails.
  for (DWORD i = 0; i < count; ++i)
    if (WORD one = PutCells(w->sheet, w->absolute, w->column, w->first + i, &w->cells[i], 1)) return one;
  // The run was refused as a whole but its cells went in singly, so there is no failure to report.
  return 0;
}

// Harmless for a run outside the list: its links are null and it is not the head, so just the
// count changes.
void Unlist(EVReadRun* r) {
  r->count = 0;
  if (r->previous)
    r->previous->next = r->next;
  else if (g_reads == r)
    g_reads = r->next;
  if (r->next) r->next->previous = r->previous;
  r->next = r->previous = nullptr;
}

void List(EVReadRun* r) {
  // A run that is refilled while listed keeps its place; linking it twice would make the list
  // circular.
  if (r == g_reads || r->previous) return;
  r->next = g_reads;
  if (g_reads) g_reads->previous = r;
  g_reads = r;
}

void DropReads(HDW sheet, WORD column, DWORD row) {
  for (EVReadRun* r = g_reads; r;) {
    // Taken first because Unlist clears the links of the run it removes.
    EVReadRun* next = r->next;
    // The test row >= first must precede the unsigned subtraction, which would wrap for a smaller
    // row. A run with first 100 and count 256 covers rows 100 to 355. The absolute flag is left
    // out, so a write by either kind of call drops the run.
    if (r->column == column && r->sheet == sheet && row >= r->first && row - r->first < r->count)
      Unlist(r);
    r = next;
  }
}

// A cell of a worksheet, through the node's read run.
const DWCell* ReadCell(EVNode* owner, HDW hdw, bool absolute, DWORD column, DWORD row, DWORD end) {
  if (column > 0xFFFF || row > 0xFFFF) return Result(MissingCell());
  EVReadRun* r = owner->readRun;
  // A hit needs no flush: WriteCell drops the read runs that cover a cell before it takes the new
  // value.
  if (r && r->count && r->sheet == hdw && r->column == column && r->absolute == absolute &&
      row >= r->first && row - r->first < r->count)
    return Result(r->cells[row - r->first]);
  // The cells about to be fetched may still be waiting in some node's write run.
  FlushWrites();
  if (!r) {
    // Without memory for a run the cell is still read, singly, at the end of the function.
    r = static_cast<EVReadRun*>(EVLocalAlloc(sizeof(EVReadRun)));
    if (r) {
      r->owner = owner;
      owner->readRun = r;
    }
  }
  // The exclusive end limits how far to read ahead: row 10 of a range ending at 1000 fetches 256
  // cells, row 990 fetches 10. A row at or past the end fetches one.
  DWORD count = end > row ? std::min<DWORD>(end - row, kRunCells) : 1;
  // Keeps the run from passing row 65535, the last one a 16-bit row can name.
  count = std::min<DWORD>(count, 0x10000 - row);
  // A read the worksheet library refuses gives a missing cell, never an
  // earlier read's bytes.
  if (r && count > 1 && GetCells(hdw, absolute, static_cast<WORD>(column), row, r->cells, count) == 0) {
    r->sheet = hdw;
    r->absolute = absolute;
    r->column = static_cast<WORD>(column);
    r->first = row;
    r->count = count;
    List(r);
    return Result(r->cells[0]);
  }
  // A refused read may have left part of its cells in the buffer, so the run must not answer later
  // reads.
  if (r) Unlist(r);
  DWCell cell;
  if (GetCells(hdw, absolute, static_cast<WORD>(column), row, &cell, 1)) return Result(MissingCell());
  return Result(cell);
}

// A cell into a worksheet, through the node's write run.
WORD WriteCell(EVNode* owner, HDW hdw, bool absolute, DWORD column, DWORD row, const DWCell& cell) {
  if (column > 0xFFFF) return DWERR_BADCOLUMN;
  if (row > 0xFFFF) return DWERR_BADROW;
  // The earlier failure ends this write before it is made. Taking it also writes out the other
  // pending runs and clears the error.
  if (g_writeError) return TakeWriteError();
  // Done when the value is accepted, not when it reaches the worksheet; otherwise a hit in a read
  // run would give the old value in between.
  DropReads(hdw, static_cast<WORD>(column), row);
  // With a row limit of 1000, rows 0 to 998 may wait in a run while row 999 is written at once. A
  // null owner also means an immediate write, and so an immediate error.
  bool runnable = owner && row + 1 < State().rowLimit && column + 1 < State().columnLimit;
  EVWriteRun* w = runnable ? owner->writeRun : nullptr;
  if (runnable && !w) {
    w = static_cast<EVWriteRun*>(EVLocalAlloc(sizeof(EVWriteRun)));
    if (w) {
      w->owner = owner;
      w->next = g_writes;
      g_writes = w;
      owner->writeRun = w;
    }
  }
  if (!w) return PutCells(hdw, absolute, static_cast<WORD>(column), row, &cell, 1);
  // A cell joins the run if it is the next one down the same column: a run with first 40 and three
  // cells takes row 43. Anything else, or a full run, writes the old cells out first.
  if (w->count && (w->sheet != hdw || w->absolute != absolute || w->column != column ||
                   row != w->first + w->count || w->count == kRunCells))
    if (WORD e = Flush(w)) return e;
  if (!w->count) {
    w->sheet = hdw;
    w->absolute = absolute;
    w->column = static_cast<WORD>(column);
    w->first = row;
  }
  w->cells[w->count++] = cell;
  // Zero here means accepted into the run. A failure to write it appears at a later flush.
  return 0;
}

}  // namespace

WORD WriteTargetCell(EVNode* owner, DWORD column, DWORD row, const DWCell& cell) {
  return WriteCell(owner, Context().worksheet, false, column, row, cell);
}

WORD WriteTempCell(EVNode* owner, DWORD column, DWORD row, const DWCell& cell) {
  return WriteCell(owner, Context().tempWorksheet, true, column, row, cell);
}

WORD FlushWrites() {
  // Goes on after a failure, so that the other nodes' cells are still written; later failures do
  // not replace the first.
  for (EVWriteRun* w = g_writes; w; w = w->next)
    if (WORD e = Flush(w))
      if (!g_writeError) g_writeError = e;
  return g_writeError;
}

WORD TakeWriteError() {
  // Flushing first makes the answer cover the writes of every node up to this moment, not just
  // those already sent.
  FlushWrites();
  WORD e = g_writeError;
  g_writeError = 0;
  return e;
}

void DropAllReads() {
  while (g_reads) Unlist(g_reads);
}

void DropNodeReads(EVNode* node) {
  if (node && node->readRun) Unlist(node->readRun);
}

void ReleaseRuns(EVNode* node) {
  if (EVWriteRun* w = node->writeRun) {
    // The cells still waiting would be lost with the run's memory. This function returns nothing,
    // so a failure is held for the next TakeWriteError.
    if (WORD e = Flush(w))
      if (!g_writeError) g_writeError = e;
    for (EVWriteRun** p = &g_writes; *p; p = &(*p)->next)
      if (*p == w) {
        *p = w->next;
        break;
      }
    EVLocalFree(w);
    node->writeRun = nullptr;
  }
  if (EVReadRun* r = node->readRun) {
    // Must come before the free, or the list of reads would keep a pointer to released memory.
    Unlist(r);
    EVLocalFree(r);
    node->readRun = nullptr;
  }
}

namespace {

// Blocks are walked down a column, then on to the next.
void NextInBlock(WORD& column, WORD& row, WORD startRow, DWORD endRow) {
  // The end row is exclusive: with start 0 and end 3 the walk is rows 0, 1, 2 of one column and
  // then row 0 of the next.
  if (DWORD(row) + 1 >= endRow) {
    row = startRow;
    ++column;
  } else {
    ++row;
  }
}

HDW SheetOf(const EVNode* n) {
  return n->valueKind == EVR_TEMPCOLUMN || n->valueKind == EVR_TEMPBLOCK ? Context().tempWorksheet
                                                                          : Context().worksheet;
}

bool IsTemporary(const EVNode* n) {
  // Serves as the absolute flag for ReadCell and WriteCell, so temporary ranges use the absolute
  // calls and the others the ordinary ones.
  return n->valueKind == EVR_TEMPCOLUMN || n->valueKind == EVR_TEMPBLOCK;
}

void Internal(LPCSTR tag) { EVFLAGERROR(EVCAT_EVALUATE, EVERR_INTERNAL, tag); }

// The trace check every written value passes.
WORD TraceCheck(EVNode* range) {
  EVContext* c = Current();
  if (!c) return 0;
  WORD before = c->elementCounter++;
  WORD frequency = c->traceFrequency ? c->traceFrequency : 1;
  // The count before this value decides: with a frequency of 100 the hook runs at counts 0, 100
  // and 200. The line above turns a frequency of 0 into 1, which avoids a division by zero.
  if (!c->traceHook || before % frequency != 0) return 0;
  FlushWrites();
  BOOL stop = c->traceHook(range, 0);
  DropAllReads();
  if (stop) {
    EVFLAGERROR(EVCAT_EVALUATE, EVERR_USERCANCEL, nullptr);
    return EVERR_USERCANCEL;
  }
  // Reports what the flush before the hook may have found. When the hook does not run, a held
  // failure waits for a later call.
  return TakeWriteError();
}

}  // namespace

const DWCell& MissingCell() {
  static const DWCell missing = [] {
    DWCell m;
    DWBUILDMISSING(&m);
    return m;
  }();
  return missing;
}

DWCell SpecialNumberCell(long double value) {
  QZREAL real;
  std::memcpy(real.bytes, &value, sizeof real.bytes);
  DWCell cell;
  DWBUILDNUMERIC(&cell, &real);
  return cell;
}

bool IsBlock(const EVNode* n) {
  return n && (n->valueKind == EVR_BLOCK || n->valueKind == EVR_TEMPBLOCK);
}

bool IsColumn(const EVNode* n) {
  return n && (n->valueKind == EVR_COLUMN || n->valueKind == EVR_TEMPCOLUMN);
}

void CopyRange(EVNode* to, const EVNode* from) {
  to->valueKind = from->valueKind;
  // Copies the words or the scalar, not worksheet cells: both nodes then name the same cells but
  // have their own cursors.
  std::copy(std::begin(from->value), std::end(from->value), to->value);
}

DWORD RangeSize(const EVNode* n) {
  if (!n) return 0;
  const WORD* w = Words(n);
  switch (n->valueKind) {
    case EVR_PENDING:
      return 0;
    case EVR_SCALAR:
      return 1;
    case EVR_COLUMN:
    case EVR_TEMPCOLUMN:
      // Counts the whole range wherever the read cursor stands. An end at or below the start gives
      // 0 instead of a wrapped difference.
      return w[kEndRow] > w[kStartRow] ? DWORD(w[kEndRow] - w[kStartRow]) : 0;
    case EVR_BLOCK:
    case EVR_TEMPBLOCK: {
      DWORD width = w[kEndCol] > w[kStartCol] ? DWORD(w[kEndCol] - w[kStartCol]) : 0;
      DWORD height = w[kBlockEndRow] > w[kBlockStartRow] ? DWORD(w[kBlockEndRow] - w[kBlockStartRow]) : 0;
      return width * height;
    }
    default:
      Internal("EVRS");
      return 0;
  }
}

DWORD RangeSizeOf(const EVNode* node) { return RangeSize(node); }

WORD EVAllocTempColumns(DWORD n, WORD* first) {
  DWORD next = State().nextTempColumn;
  // The limit itself is a valid next column: from 16298 two columns can be taken, three are
  // refused and nothing changes.
  if (next + n > kTempColumnLimit) return DWERR_BADCOLUMN;
  State().nextTempColumn = next + n;
  if (first) *first = static_cast<WORD>(next);
  return 0;
}

const DWCell* EVGetNextValue(EVNode* n, WORD heightOverride) {
  if (!n || n->valueKind == EVR_PENDING) return Result(MissingCell());
  WORD* w = Words(n);
  switch (n->valueKind) {
    case EVR_SCALAR:
      // There is no cursor to move, so a scalar gives the same value at each read and can be
      // paired with a longer range.
      return Result(*CellOf(n));
    case EVR_COLUMN:
    case EVR_TEMPCOLUMN:
      if (w[kReadRow] >= w[kEndRow]) return Result(MissingCell());
      return ReadCell(n, SheetOf(n), IsTemporary(n), w[kColumn], w[kReadRow]++, w[kEndRow]);
    case EVR_BLOCK:
    case EVR_TEMPBLOCK: {
      // An override walks the block as if it had that height. For a block of rows 0 and 1, an
      // override of 3 gives two cells and one missing value per column, which keeps it in step
      // with a taller block.
      DWORD limit = heightOverride ? DWORD(w[kBlockStartRow]) + heightOverride : w[kBlockEndRow];
      if (w[kReadCol] >= w[kEndCol]) return Result(MissingCell());
      const DWCell* cell = w[kBlockReadRow] < w[kBlockEndRow] && w[kBlockReadRow] < limit
                               ? ReadCell(n, SheetOf(n), IsTemporary(n), w[kReadCol], w[kBlockReadRow],
                                          std::min<DWORD>(limit, w[kBlockEndRow]))
                               : Result(MissingCell());
      // The cursor moves even when the cell was past the block's own rows, or the walk would stay
      // there.
      NextInBlock(w[kReadCol], w[kBlockReadRow], w[kBlockStartRow], limit);
      return cell;
    }
    default:
      Internal("EVGN");
      return Result(MissingCell());
  }
}

WORD EVPutNextValue(const DWCell& cell, EVNode* n) {
  if (!n) return 0;
  if (WORD e = TraceCheck(n)) return e;
  WORD* w = Words(n);
  switch (n->valueKind) {
    case EVR_PENDING:
      n->valueKind = EVR_SCALAR;
      *CellOf(n) = cell;
      // The first value restarts the trace count at one, so a long result is counted from its own
      // start.
      if (EVContext* c = Current()) c->elementCounter = 1;
      return 0;
    case EVR_SCALAR: {
      // The scalar and the range's words share the node's value storage, so the cell must be saved
      // before the words are set.
      DWCell first = *CellOf(n);
      WORD column = 0;
      if (WORD e = EVAllocTempColumns(1, &column)) return e;
      n->valueKind = EVR_TEMPCOLUMN;
      w[kColumn] = column;
      w[kStartRow] = w[kReadRow] = 0;
      // The column stays empty until its first cell is accepted. After that the end becomes 1 and
      // the fall-through appends the new value at row 1.
      w[kEndRow] = 0;
      if (WORD e = WriteCell(n, Context().tempWorksheet, true, column, 0, first)) return e;
      w[kEndRow] = 1;
      [[fallthrough]];
    }
    case EVR_TEMPCOLUMN:
    case EVR_COLUMN: {
      // One more row would wrap the 16-bit end to 0 and make the column look empty.
      if (w[kEndRow] == 0xFFFF) return DWERR_BADROW;
      if (WORD e = WriteCell(n, SheetOf(n), IsTemporary(n), w[kColumn], w[kEndRow], cell)) return e;
      ++w[kEndRow];
      return 0;
    }
    case EVR_BLOCK:
    case EVR_TEMPBLOCK: {
      if (w[kWriteCol] >= w[kEndCol]) return 0;  // past the last column: dropped
      WORD e = WriteCell(n, SheetOf(n), IsTemporary(n), w[kWriteCol], w[kWriteRow], cell);
      // The write cursor moves on even if this cell failed; the error is still returned.
      NextInBlock(w[kWriteCol], w[kWriteRow], w[kBlockStartRow], w[kBlockEndRow]);
      return e;
    }
    default:
      Internal("EVPN");
      return EVERR_INTERNAL;
  }
}

BOOL EVRangeHasMore(EVNode* n) {
  if (!n) return FALSE;
  const WORD* w = Words(n);
  switch (n->valueKind) {
    case EVR_PENDING:
    case EVR_SCALAR:
      // A scalar can be read without end, so a loop over one has to take its length from another
      // range.
      return FALSE;
    case EVR_COLUMN:
    case EVR_TEMPCOLUMN:
      return w[kReadRow] < w[kEndRow];
    case EVR_BLOCK:
    case EVR_TEMPBLOCK:
      return w[kReadCol] < w[kEndCol];
    default:
      Internal("EVM");
      return FALSE;
  }
}

BOOL EVEitherHasMore(EVNode* a, EVNode* b) {
  if (!a) return FALSE;
  if (a->valueKind == EVR_SCALAR) return EVRangeHasMore(b);
  // A column is matched with the block's first column: the loop ends when the column is used up or
  // the block's read cursor enters its second column.
  if (IsColumn(a) && IsBlock(b))
    return EVRangeHasMore(a) && Words(b)[kReadCol] == Words(b)[kStartCol];
  if (IsBlock(a) && IsColumn(b))
    return EVRangeHasMore(b) && Words(a)[kReadCol] == Words(a)[kStartCol];
  if (IsColumn(a) || IsBlock(a)) return EVRangeHasMore(a) || EVRangeHasMore(b);
  Internal("EVM");
  return FALSE;
}

void EVResetRange(EVNode* n) {
  if (!n) return;
  WORD* w = Words(n);
  switch (n->valueKind) {
    case EVR_PENDING:
    case EVR_SCALAR:
      return;
    case EVR_COLUMN:
    case EVR_TEMPCOLUMN:
      // Rewinds reading alone. A column's end is also where the next value is appended, so later
      // writes still go after the existing ones.
      w[kReadRow] = w[kStartRow];
      return;
    case EVR_BLOCK:
    case EVR_TEMPBLOCK:
      w[kWriteCol] = w[kReadCol] = w[kStartCol];
      w[kWriteRow] = w[kBlockReadRow] = w[kBlockStartRow];
      return;
    default:
      Internal("EVRR");
  }
}

void EVClearRange(EVNode* n) {
  if (!n) return;
  WORD* w = Words(n);
  switch (n->valueKind) {
    case EVR_PENDING:
      return;
    case EVR_SCALAR:
      // A literal keeps its value, which returning it to pending would lose.
      if ((n->kind & EVN_KINDMASK) != EVN_LITERAL) n->valueKind = EVR_PENDING;
      return;
    case EVR_TEMPCOLUMN:
      // The temporary column stays with the node and is filled again from its start.
      w[kEndRow] = w[kReadRow] = w[kStartRow];
      return;
    case EVR_TEMPBLOCK:
      EVResetRange(n);
      return;
    case EVR_COLUMN:
    case EVR_BLOCK:
      return;
    default:
      Internal("EVClrR");
  }
}

const DWCell* EVIndexedGet(EVNode* n, DWORD columnOffset, DWORD rowOffset) {
  if (!n) return Result(MissingCell());
  const WORD* w = Words(n);
  switch (n->valueKind) {
    case EVR_SCALAR:
      return Result(*CellOf(n));
    case EVR_COLUMN:
    case EVR_TEMPCOLUMN:
      return ReadCell(n, SheetOf(n), IsTemporary(n), w[kColumn], DWORD(w[kStartRow]) + rowOffset,
                      w[kEndRow]);
    case EVR_BLOCK:
    case EVR_TEMPBLOCK: {
      DWORD column = DWORD(w[kStartCol]) + columnOffset;
      DWORD row = DWORD(w[kBlockStartRow]) + rowOffset;
      // An offset outside the block gives a missing value instead of a neighbouring cell of the
      // worksheet.
      if (column >= w[kEndCol] || row >= w[kBlockEndRow]) return Result(MissingCell());
      return ReadCell(n, SheetOf(n), IsTemporary(n), column, row, w[kBlockEndRow]);
    }
    default:
      Internal("EVArrayRef");
      return Result(MissingCell());
  }
}

const DWCell* EVElementAt(EVNode* n, long double index) {
  DWORD size = RangeSize(n);
  if (!n || index != index || index != truncl(index) || index == 0.0L ||
      fabsl(index) > static_cast<long double>(size))
    return Result(MissingCell());
  long offset = WholePart<long>(index);
  // Positive indexes count from 1 at the front, negative ones from the end: of 10 values, 3 is row
  // 2, -1 is row 9 and -10 is row 0.
  DWORD row = offset > 0 ? DWORD(offset - 1) : DWORD(long(size) + offset);
  return EVIndexedGet(n, 0, row);
}

}  // namespace formiq

using namespace formiq;

extern "C" {

WORD EVINITRANGE(LPEVNODE range, WORD count, long double value) {
  if (!range) return 0;
  WORD* w = Words(range);
  switch (range->valueKind) {
    case EVR_SCALAR:
      range->valueKind = EVR_PENDING;
      break;
    case EVR_COLUMN:
    case EVR_TEMPCOLUMN:
      // A worksheet column keeps its own length and ignores the caller's count. The size must be
      // taken before the end row is reset below.
      if (range->valueKind == EVR_COLUMN) count = static_cast<WORD>(std::min<DWORD>(RangeSize(range), 0xFFFF));
      if (count > 1)
        w[kEndRow] = w[kReadRow] = w[kStartRow];
      else
        range->valueKind = EVR_PENDING;
      break;
    default:
      break;
  }
  DWCell cell = NumberCell(value);
  for (WORD i = 0; i < count; ++i)
    if (WORD e = EVPutNextValue(cell, range)) return e;
  return TakeWriteError();
}

WORD EVRANGESIZE(LPEVNODE range) {
  return static_cast<WORD>(std::min<DWORD>(RangeSize(range), 0xFFFF));
}

LPDWCELL EVINDEXEDGETNUM(LPEVNODE range, WORD columnOffset, WORD rowOffset, LPDWCELL cell) {
  if (cell) *cell = *EVIndexedGet(range, columnOffset, rowOffset);
  return cell;
}

WORD EVINDEXEDPUTNUMBER(LPEVNODE range, WORD, WORD rowOffset, DWCell cell) {
  if (!range) return 0;
  WORD* w = Words(range);
  switch (range->valueKind) {
    case EVR_SCALAR:
      *CellOf(range) = cell;
      return 0;
    case EVR_COLUMN:
    case EVR_TEMPCOLUMN: {
      DWORD row = DWORD(w[kStartRow]) + rowOffset;
      // The null owner makes the write immediate, so the end row grows only after the cell is
      // really in the worksheet.
      WORD e = WriteCell(nullptr, SheetOf(range), IsTemporary(range), w[kColumn], row, cell);
      // Writing past the end extends the column: with end 5, a write to row 9 makes the end 10,
      // and the rows between become part of the range.
      if (!e && row >= w[kEndRow]) w[kEndRow] = static_cast<WORD>(row + 1);
      return e;
    }
    default:
      Internal("EVArrayRef");
      return EVERR_INTERNAL;
  }
}

WORD EVSETNEXTCOLUMN(short column) {
  WORD previous = static_cast<WORD>(std::min<DWORD>(State().nextTempColumn, 0xFFFF));
  // The value -1 just asks. Setting back an earlier answer gives the columns taken since then free
  // for reuse.
  if (column != -1) State().nextTempColumn = static_cast<WORD>(column);
  return previous;
}

WORD EVSETTRACEFREQ(short n) {
  EVContext* c = Current();
  if (!c) return 0;
  // Zero asks for the frequency; other values set it, a negative one by its size.
  if (n == 0) return c->traceFrequency;
  c->traceFrequency = static_cast<WORD>(n < 0 ? -n : n);
  return 0;
}

long double _DWGETNUMERICREPRESENTATION(LPCDWCELL cell) { return cell ? CellNumber(*cell) : MissingValue(); }

LPDWCELL _DWGETDWREPRESENTATION(long double value) {
  static DWCell converted;
  converted = NumberCell(value);
  return &converted;
}

LPDWCELL DWGETDWFORM(long double value, LPDWCELL cell) {
  if (cell) *cell = NumberCell(value);
  return cell;
}

}  // extern "C"
