// The built-ins' argument conventions, the worksheet references "cell",
// "col" and "block", the block built-ins, and the assignment of a value
// into the part of the worksheet a definition names.
#include "evaluator.h"

#include <algorithm>
#include <cmath>

namespace formiq {

namespace {

// The limits as they were set up (up to 65,536); ends stored in a range's
// 16-bit words are cut to 0xFFFF.
DWORD ColumnLimit() { return State().columnLimit; }
DWORD RowLimit() { return State().rowLimit; }
WORD StoredEnd(DWORD end) { return static_cast<WORD>(std::min<DWORD>(end, 0xFFFF)); }
// Without a current context the handle is 0.
HDW Target() { return Current() ? Current()->worksheet : 0; }

// The first test refuses a NaN. An infinity passes here and is stopped by the bounds in Within.
bool Whole(long double v) { return v == v && v == truncl(v); }
bool Within(long double v, long double low, long double high) {
  return Whole(v) && v >= low && v <= high;
}

// A position argument: evaluated, single, its number; absent (or missing)
// leaves present false.
struct Arg {
  bool present = false;
  long double value = 0;
};

WORD ReadArg(EVNode* cell, int n, LPCSTR text, Arg& arg) {
  arg = Arg();
  EVNode* expr = EVGetArg(cell, n);
  // An absent argument is not an error here: present stays false and the caller decides whether it
  // may be left out.
  if (!expr) return 0;
  if (WORD e = EvaluateNode(expr)) return e;
  if (!EVIsSingle(expr)) return EVFlagArgError(cell, EVCAT_EVALUATE, EVERR_MUSTBESCALAR, text);
  // Rewound before and after the read, so that the value comes from the start and the next reader
  // of the same expression finds it there too.
  EVResetRange(expr);
  arg.value = CellNumber(*EVGetNextValue(expr, 0));
  EVResetRange(expr);
  // A NaN is the one value unequal to itself, so it counts as no argument.
  arg.present = arg.value == arg.value;
  return 0;
}

// A column argument: a text literal names the column by its title, a
// number n is column n - 1.
WORD ReadColumn(EVNode* cell, LPCSTR text, Arg& column) {
  EVNode* expr = EVGetArg(cell, 1);
  if (expr && EVIsTextLiteral(expr)) {
    // The text starts with its quote, which is skipped. The answer is not checked here; the
    // callers' test against the column limit does that.
    DWORD found = DWCOLUMNBYTITLE(Target(), expr->text + 1);
    column.present = true;
    column.value = static_cast<long double>(found);
    return 0;
  }
  if (WORD e = ReadArg(cell, 1, text, column)) return e;
  // An absent argument ends up as -1 with present false, so callers test present as well as the
  // range.
  column.value -= 1;
  return 0;
}

WORD Invalid(EVNode* cell, LPCSTR text) {
  return EVFlagArgError(cell, EVCAT_EVALUATE, EVERR_INVALIDFUNCTION, text);
}

WORD TooMany(EVNode* cell, LPCSTR function) {
  // Serves for too few arguments as well as too many.
  return EVFlagArgError(cell, EVCAT_EVALUATE, EVERR_PARAMETERCOUNT, function);
}

struct CellPlace {
  DWORD column = 0, row = 0;
};

WORD ResolveCell(EVNode* cell, CellPlace& at) {
  Arg c, r;
  if (WORD e = ReadColumn(cell, "cell: column", c)) return e;
  if (!c.present || !Within(c.value, 0, static_cast<long double>(ColumnLimit()) - 1))
    return Invalid(cell, "cell: column");
  if (WORD e = ReadArg(cell, 2, "cell: row", r)) return e;
  r.value -= 1;
  if (!r.present || !Within(r.value, 0, static_cast<long double>(RowLimit()) - 1))
    return Invalid(cell, "cell: row");
  // Converted after the range tests, so the numbers are whole and fit. A reference to column 2,
  // row 5 becomes column 1, row 4.
  at.column = WholePart<DWORD>(c.value);
  at.row = WholePart<DWORD>(r.value);
  return 0;
}

// Rows and column are 0-based and the end is exclusive.
struct ColPlace {
  DWORD column = 0, start = 0, end = 0;
  bool endGiven = false;
};

WORD ResolveCol(EVNode* cell, ColPlace& at) {
  if (EVCountArgs(cell) > 3) return TooMany(cell, "col");
  Arg c, s, e;
  if (WORD err = ReadColumn(cell, "col: column", c)) return err;
  if (!c.present || !Within(c.value, 0, static_cast<long double>(ColumnLimit()) - 1))
    return Invalid(cell, "col: column");
  at.column = WholePart<DWORD>(c.value);
  if (WORD err = ReadArg(cell, 2, "col: start row", s)) return err;
  if (s.present) {
    s.value -= 1;
    if (!Within(s.value, 0, static_cast<long double>(RowLimit()) - 1))
      return Invalid(cell, "col: start row");
    at.start = WholePart<DWORD>(s.value);
  }
  if (WORD err = ReadArg(cell, 3, "col: end row", e)) return err;
  if (e.present) {
    // The end row is not reduced by one: a 1-based last row equals a 0-based exclusive end. Start
    // 3 and end 7 become 2 and 7, five rows. The lower bound makes a given end cover at least one
    // row.
    if (!Within(e.value, static_cast<long double>(at.start) + 1, static_cast<long double>(RowLimit())))
      return Invalid(cell, "col: end row");
    at.end = WholePart<DWORD>(e.value);
    at.endGiven = true;
  } else {
    // The column's present size may lie below the start row, so users of this place must allow for
    // an end before the start.
    at.end = DWGETCOLUMNSIZE(Target(), static_cast<WORD>(at.column));
  }
  return 0;
}

struct BlockPlace {
  DWORD startCol = 0, startRow = 0, endCol = 0, endRow = 0;
  // Recorded because the ends get filled in later, while an assignment has to know whether the
  // user wrote them.
  bool endColGiven = false, endRowGiven = false;
};

// The four block arguments from index first on, 0-based with exclusive
// ends; absent ends stay absent.
WORD ResolveBlockArgs(EVNode* cell, int first, const LPCSTR texts[4], BlockPlace& at) {
  Arg a[4];
  // All four arguments are evaluated before the first range test, so an evaluation error comes
  // ahead of an invalid position.
  for (int i = 0; i < 4; ++i)
    if (WORD e = ReadArg(cell, first + i, texts[i], a[i])) return e;
  const long double columns = static_cast<long double>(ColumnLimit());
  const long double rows = static_cast<long double>(RowLimit());
  long double sc = a[0].value - 1;
  // The start column is the one position that must be given; an absent start row means the first
  // row.
  if (!a[0].present || !Within(sc, 0, columns - 1)) return Invalid(cell, texts[0]);
  long double sr = 0;
  if (a[1].present) {
    sr = a[1].value - 1;
    if (!Within(sr, 0, rows - 1)) return Invalid(cell, texts[1]);
  }
  at.startCol = WholePart<DWORD>(sc);
  at.startRow = WholePart<DWORD>(sr);
  if (a[2].present) {
    // Measured from the start column, so a given end leaves at least one column. As in ResolveCol,
    // the 1-based last column serves directly as the exclusive end.
    if (!Within(a[2].value, sc + 1, columns)) return Invalid(cell, texts[2]);
    at.endCol = WholePart<DWORD>(a[2].value);
    at.endColGiven = true;
  }
  if (a[3].present) {
    if (!Within(a[3].value, sr + 1, rows)) return Invalid(cell, texts[3]);
    at.endRow = WholePart<DWORD>(a[3].value);
    at.endRowGiven = true;
  }
  return 0;
}

void SetBlock(EVNode* n, short kind, DWORD sc, DWORD sr, DWORD ec, DWORD er) {
  n->valueKind = kind;
  WORD* w = Words(n);
  // Both cursors start at the first cell, so the block can be filled and then, after a rewind,
  // read.
  w[kStartCol] = w[kWriteCol] = w[kReadCol] = static_cast<WORD>(sc);
  w[kBlockStartRow] = w[kWriteRow] = w[kBlockReadRow] = static_cast<WORD>(sr);
  w[kEndCol] = StoredEnd(ec);
  w[kBlockEndRow] = StoredEnd(er);
}

void SetColumn(EVNode* n, short kind, DWORD column, DWORD start, DWORD end) {
  n->valueKind = kind;
  WORD* w = Words(n);
  w[kColumn] = static_cast<WORD>(column);
  w[kStartRow] = w[kReadRow] = static_cast<WORD>(start);
  w[kEndRow] = StoredEnd(end);
}

// The end must not lie below the start, since the unsigned difference would wrap; RangeSize guards
// against this, Width and Height do not.
DWORD Width(const EVNode* b) { return DWORD(Words(b)[kEndCol]) - Words(b)[kStartCol]; }
DWORD Height(const EVNode* b) { return DWORD(Words(b)[kBlockEndRow]) - Words(b)[kBlockStartRow]; }

const LPCSTR kBlockTexts[4] = {"block: start column", "block: start row", "block: end column",
                               "block: end row"};
const LPCSTR kSubBlockTexts[4] = {"subblock: start column", "subblock: start row",
                                  "subblock: end column", "subblock: end row"};

WORD ResolveBlock(EVNode* cell, BlockPlace& at) {
  if (EVCountArgs(cell) > 4) return TooMany(cell, "block");
  if (WORD e = ResolveBlockArgs(cell, 1, kBlockTexts, at)) return e;
  DWORD endCol = at.endColGiven ? at.endCol : ColumnLimit();
  // The rows are settled before the columns, because the column extent below is measured over the
  // rows found here. An absent end column counts as the column limit for this first step.
  if (!at.endRowGiven) {
    DWORD used = UsedColumnExtent(static_cast<WORD>(at.startCol), StoredEnd(endCol - 1));
    // Keeps at least one row when the used cells end above the start: used 20 and start row 30
    // give end row 31.
    at.endRow = std::max(used, at.startRow + 1);
  }
  if (!at.endColGiven) {
    DWORD used = UsedRowExtent(static_cast<WORD>(at.startRow), static_cast<WORD>(at.endRow - 1));
    endCol = std::max(used, at.startCol + 1);
  }
  at.endCol = endCol;
  return 0;
}


// The block routines need their one argument to be a block.
WORD BlockArgument(EVNode* cell, LPCSTR function, EVNode*& block) {
  block = EVGetArg(cell, 1);
  if (!block) return TooMany(cell, function);
  // IsBlock looks at the computed value, so the argument has to be evaluated first.
  if (WORD e = EvaluateNode(block)) return e;
  if (!IsBlock(block)) return EVFlagArgError(cell, EVCAT_EVALUATE, EVERR_NEEDSBLOCK, function);
  return 0;
}

}  // namespace

// ---- Conventions ----

EVNode* EVGetArg(EVNode* cell, int n) {
  // Arguments are numbered from 1 along the next links, with the expression itself in left. A
  // number past the last gives null.
  for (int i = 1; cell; cell = cell->next, ++i)
    if (i == n) return cell->left;
  return nullptr;
}

int EVCountArgs(EVNode* cell) {
  int n = 0;
  for (; cell; cell = cell->next) {
    // A node of another kind in the chain ends the count with an internal error, and the arguments
    // before it are still returned.
    if ((cell->kind & EVN_KINDMASK) != EVN_ARG) {
      EVFLAGERROR(EVCAT_ANALYZE, EVERR_INTERNAL, "EVNP");
      break;
    }
    ++n;
  }
  return n;
}

BOOL EVIsSingle(const EVNode* r) {
  // An absent range counts as single. A block does not, even with one cell, nor does a pending
  // node.
  if (!r || r->valueKind == EVR_SCALAR) return TRUE;
  return IsColumn(r) && RangeSize(r) == 1;
}

BOOL EVIsTextLiteral(const EVNode* n) {
  return n && (n->kind & EVN_KINDMASK) == EVN_LITERAL && n->text && n->text[0] == '"';
}

WORD EVFlagArgError(EVNode* cell, WORD category, WORD code, LPCSTR name) {
  if (cell) {
    // Gives the failed call a missing value, so its node is not left pending.
    cell->valueKind = EVR_SCALAR;
    *CellOf(cell) = MissingCell();
  }
  EVFLAGERROR(category, code, name);
  return code;
}

WORD EVMakeBlockResult(EVNode* cell, EVNode* first, EVNode* second, WORD* width, WORD* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  // With no block among the operands the node is left alone, and the zero width tells the caller
  // so.
  if (!IsBlock(first) && !IsBlock(second)) return 0;
  DWORD w = 0, h = 0;
  if (IsBlock(first)) {
    w = Width(first);
    h = Height(first);
  }
  if (IsBlock(second)) {
    // The result takes the larger of each measure: 3 columns by 5 rows with 4 by 2 gives 4 by 5.
    w = std::max(w, Width(second));
    h = std::max(h, Height(second));
  }
  WORD column = 0;
  if (WORD e = EVAllocTempColumns(w, &column)) return e;
  SetBlock(cell, EVR_TEMPBLOCK, column, 0, DWORD(column) + w, h);
  if (width) *width = static_cast<WORD>(w);
  if (height) *height = static_cast<WORD>(h);
  return 0;
}

// Names column 0 without reserving one, so the result is meant for reading as empty, not for
// appending.
void EVEmptyColumnResult(EVNode* cell) { SetColumn(cell, EVR_TEMPCOLUMN, 0, 0, 0); }

// ---- The routines ----

WORD BuiltinCell(EVNode* cell) {
  CellPlace at;
  if (WORD e = ResolveCell(cell, at)) return e;
  // The position has been resolved and checked by now, but a node that already has a value is not
  // given a second one.
  if (cell->valueKind != EVR_PENDING) return 0;
  DWCell value = MissingCell();
  if (DWGETN(Target(), &value, static_cast<WORD>(at.column), static_cast<WORD>(at.row), 1))
    value = MissingCell();
  return EVPutNextValue(value, cell);
}

WORD BuiltinCol(EVNode* cell) {
  ColPlace at;
  if (WORD e = ResolveCol(cell, at)) return e;
  // Exactly one row becomes a scalar holding the cell's value; other lengths stay a reference to
  // the worksheet.
  if (at.end - at.start != 1 || at.end < at.start) {
    // A start row beyond the column's size gives an empty column: start 10 in a column of 6 rows
    // ends at 10.
    SetColumn(cell, EVR_COLUMN, at.column, at.start, std::max(at.end, at.start));
    return 0;
  }
  DWCell value = MissingCell();
  if (DWGETN(Target(), &value, static_cast<WORD>(at.column), static_cast<WORD>(at.start), 1) ||
      !DWISNUMERIC(&value))
    value = MissingCell();
  cell->valueKind = EVR_SCALAR;
  *CellOf(cell) = value;
  return 0;
}

WORD BuiltinBlock(EVNode* cell) {
  BlockPlace at;
  if (WORD e = ResolveBlock(cell, at)) return e;
  // No cells are copied: the block refers to the worksheet and reads it when its values are asked
  // for.
  SetBlock(cell, EVR_BLOCK, at.startCol, at.startRow, at.endCol, at.endRow);
  return 0;
}

WORD BuiltinMakeBlock(EVNode* cell) {
  if (EVCountArgs(cell) != 3) return TooMany(cell, "makeblock");
  Arg w, h;
  if (WORD e = ReadArg(cell, 1, "block: width", w)) return e;
  // No test of present is needed: an absent width is 0 and a NaN is not whole, so both are
  // refused.
  if (!Within(w.value, 1, static_cast<long double>(ColumnLimit()) - 1))
    return EVFlagArgError(cell, EVCAT_EVALUATE, EVERR_BADVALUE, "block: width");
  if (WORD e = ReadArg(cell, 2, "block: height", h)) return e;
  if (!Within(h.value, 1, static_cast<long double>(RowLimit()) - 1))
    return EVFlagArgError(cell, EVCAT_EVALUATE, EVERR_BADVALUE, "block: height");
  EVNode* data = EVGetArg(cell, 3);
  if (WORD e = EvaluateNode(data)) return e;
  DWORD width = WholePart<DWORD>(w.value), height = WholePart<DWORD>(h.value);
  WORD column = 0;
  if (WORD e = EVAllocTempColumns(width, &column)) return e;
  SetBlock(cell, EVR_TEMPBLOCK, column, 0, DWORD(column) + width, height);
  EVResetRange(data);
  // The block is filled down its columns. Data 1, 2, 3 in a block two wide and two high give the
  // columns 1, 2 and 3, 1.
  for (DWORD k = 0; k < width * height; ++k) {
    DWCell v = *EVGetNextValue(data, 0);
    if (WORD e = EVPutNextValue(v, cell)) return e;
    // Short data repeat from their start.
    if (!EVRangeHasMore(data)) EVResetRange(data);
  }
  // Puts the read and write cursors back at the first cell for the block's users.
  EVResetRange(cell);
  return 0;
}

static WORD BlockMeasure(EVNode* cell, LPCSTR function, bool width) {
  if (EVCountArgs(cell) != 1) return TooMany(cell, function);
  EVNode* block = nullptr;
  if (WORD e = BlockArgument(cell, function, block)) return e;
  return EVPutNextValue(NumberCell(width ? Width(block) : Height(block)), cell);
}

WORD BuiltinBlockWidth(EVNode* cell) { return BlockMeasure(cell, "blockwidth", true); }
WORD BuiltinBlockHeight(EVNode* cell) { return BlockMeasure(cell, "blockheight", false); }

WORD BuiltinSubBlock(EVNode* cell) {
  if (EVCountArgs(cell) > 5) return TooMany(cell, "subblock");
  EVNode* block = nullptr;
  if (WORD e = BlockArgument(cell, "subblock", block)) return e;
  BlockPlace at;
  if (WORD e = ResolveBlockArgs(cell, 2, kSubBlockTexts, at)) return e;
  // Positions count within the block, so absent ends are its own width and height, not the
  // worksheet's extent.
  if (!at.endColGiven) at.endCol = Width(block);
  if (!at.endRowGiven) at.endRow = Height(block);
  // A start at or past the end gives a measure of 0, and the result is an empty block. Start
  // column 2 and end column 3 give columns 1 and 2, a width of 2.
  DWORD w = at.endCol > at.startCol ? at.endCol - at.startCol : 0;
  DWORD h = at.endRow > at.startRow ? at.endRow - at.startRow : 0;
  WORD column = 0;
  if (WORD e = EVAllocTempColumns(w, &column)) return e;
  SetBlock(cell, EVR_TEMPBLOCK, column, 0, DWORD(column) + w, h);
  // Columns are the outer loop because EVPutNextValue fills a block down its columns. Positions
  // beyond the source block are read as missing by EVIndexedGet.
  for (DWORD i = at.startCol; i < at.endCol; ++i)
    for (DWORD j = at.startRow; j < at.endRow; ++j)
      if (WORD e = EVPutNextValue(*EVIndexedGet(block, i, j), cell)) return e;
  EVResetRange(cell);
  return 0;
}

}  // namespace formiq

using namespace formiq;

extern "C" {

WORD CALLBACK EVPUTLVALINDW(LPVOID symbolPointer) {
  auto* s = static_cast<EVSymbol*>(symbolPointer);
  // A symbol without a target or without a value has nothing to assign, which counts as success.
  if (!s || !s->second || !s->definition) return 0;
  EVNode* v = s->definition;
  EVNode* d = s->second;
  if ((d->kind & EVN_KINDMASK) != EVN_CALL || !d->symbol || !IsAssignable(d->symbol->name)) return 0;
  // Evaluating the target gives its node the range. The branches below resolve the arguments again
  // to learn which ends were written.
  if (WORD e = EvaluateNode(d)) return e;
  const LPCSTR name = d->symbol->name;
  const EVBuiltin* table = BuiltinTable();
  EVResetRange(v);
  // Compares pointers, not text, so the symbol must hold the table's own name. Entries 0 and 1
  // must stay the cell and the column reference; other assignable names are treated as a block.
  if (name == table[0].name) {
    CellPlace at;
    if (WORD e = ResolveCell(d->args, at)) return e;
    // The write's answer is the assignment's: a cell that cannot be
    // written fails the run.
    DWCell value = *EVGetNextValue(v, 0);
    if (WORD e = WriteTargetCell(nullptr, at.column, at.row, value)) return e;
    // The cell went out at once, so this picks up failures still held or pending from other nodes.
    return TakeWriteError();
  }
  if (name == table[1].name) {
    ColPlace at;
    if (WORD e = ResolveCol(d->args, at)) return e;
    // BuiltinCol turns a one-row reference into a scalar, which has no place in the worksheet, so
    // the reference is rebuilt here.
    if (d->valueKind != EVR_COLUMN) SetColumn(d, EVR_COLUMN, at.column, at.start, at.start + 1);
    // From a block just the first column is taken, since its values are read down the columns.
    DWORD count = IsBlock(v) ? Height(v) : RangeSize(v);
    // A given end row limits the write: rows 3 to 7 take 5 of 10 values. With 2 values, the other
    // three rows keep what they had.
    count = std::min(count, at.endGiven ? RangeSize(d) : RowLimit());
    // The put appends at the end row, so an emptied column makes it write from the start row. The
    // named size has been read just above and would be lost if this came first.
    Words(d)[kEndRow] = Words(d)[kStartRow];
    for (DWORD k = 0; k < count; ++k)
      if (WORD e = EVPutNextValue(*EVGetNextValue(v, 0), d)) return e;
    return TakeWriteError();
  }
  BlockPlace at;
  if (WORD e = ResolveBlock(d->args, at)) return e;
  if (IsBlock(v)) {
    // A given end keeps the size that was named, an absent one takes the value's. If the target is
    // named 4 columns wide and the value has 2, the last two columns are written as missing.
    DWORD w = at.endColGiven ? Width(d) : Width(v);
    DWORD h = at.endRowGiven ? Height(d) : Height(v);
    // Going down each column lets consecutive cells share the target node's write run.
    for (DWORD i = 0; i < w; ++i)
      for (DWORD j = 0; j < h; ++j)
        if (WORD e = WriteTargetCell(d, DWORD(Words(d)[kStartCol]) + i,
                                     DWORD(Words(d)[kBlockStartRow]) + j, *EVIndexedGet(v, i, j)))
          return e;
    return TakeWriteError();
  }
  // An open end was sized by the used cells, which would cut a longer value short, so it is moved
  // out to the limit.
  if (!at.endRowGiven) Words(d)[kBlockEndRow] = StoredEnd(RowLimit());
  if (!at.endColGiven) Words(d)[kEndCol] = StoredEnd(ColumnLimit());
  // Evaluation or earlier use may have moved the write cursor, and the values must start at the
  // first cell.
  EVResetRange(d);
  // A column fills no more than the target's first column; other values may use the whole block.
  // The product fits in 32 bits even at 65,535 by 65,535.
  DWORD count = IsColumn(v) ? Height(d) : Height(d) * Width(d);
  // Stops at the end of the value, so the rest of the target is left as it was.
  count = std::min(count, RangeSize(v));
  for (DWORD k = 0; k < count; ++k)
    if (WORD e = EVPutNextValue(*EVGetNextValue(v, 0), d)) return e;
  return TakeWriteError();
}

}  // extern "C"
