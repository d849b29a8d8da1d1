// Cell blocks: rectangles of cells carried between a worksheet and memory.
// The descriptor's header is read and written byte by byte, little-endian,
// because a kind-3 handle block is also the private clipboard format.
#include "tabrin_internal.h"

#include <algorithm>
#include <cstring>

namespace tabrin {

namespace {

// Sizes, creates, fills, writes back, moves and frees cell blocks. A descriptor is a header with
// two corners, followed by a cell handle, a cell pointer, a name or the cells themselves,
// depending on its kind. Calls that take a DWBLOCKREF open it through BlockAccess, read the header
// with Load and, when they copy, reach the cells through CellAccess; both drop their locks on
// return. Cells lie column after column, behind one title per column when DWBF_TITLEROW is set.
// Corners are stored as the caller gave them and put in order for arithmetic.
constexpr DWORD kHeaderSize = 18;
constexpr UINT kCellBlockFlags = GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT;
constexpr UINT kBufferFlags = GMEM_MOVEABLE | GMEM_ZEROINIT;

WORD Get16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
void Put16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v & 0xFF);
  p[1] = static_cast<BYTE>(v >> 8);
}

BYTE* Bytes(DWBlock* b) { return reinterpret_cast<BYTE*>(b); }
const BYTE* Bytes(const DWBlock* b) { return reinterpret_cast<const BYTE*>(b); }

// The header fields of a descriptor, as stored.
struct Header {
  WORD kind, flags, left, top, right, bottom;
};

Header Load(const DWBlock* b) {
  const BYTE* p = Bytes(b);
  return {Get16(p), Get16(p + 2), Get16(p + 4), Get16(p + 6), Get16(p + 8), Get16(p + 10)};
}

// Writes bytes 0 to 11 and leaves the reserved bytes and the data behind them as they were.
void Store(DWBlock* b, const Header& h) {
  BYTE* p = Bytes(b);
  Put16(p, h.kind);
  Put16(p + 2, h.flags);
  Put16(p + 4, h.left);
  Put16(p + 6, h.top);
  Put16(p + 8, h.right);
  Put16(p + 10, h.bottom);
}

void SetFlags(DWBlock* b, WORD flags) { Put16(Bytes(b) + 2, flags); }

// The rectangle with each corner pair in order; sizes in 32 bits.
struct Rect {
  WORD left, top, right, bottom;
  // Both ends count, so 5..5 is one column. In 32 bits 0..65535 gives 65536, which a WORD would
  // turn into 0.
  DWORD columns() const { return DWORD{right} - left + 1; }
  DWORD rows() const { return DWORD{bottom} - top + 1; }
};

Rect Ordered(WORD left, WORD top, WORD right, WORD bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right),
          std::max(top, bottom)};
}
Rect Ordered(const Header& h) { return Ordered(h.left, h.top, h.right, h.bottom); }

// The cells a block of this shape holds; 64 bits so that nothing wraps.
uint64_t CellCount(WORD kind, WORD flags, const Rect& r) {
  if (kind == 0) return 0;
  if (kind == DWB_REGION) return 1;
  // Titles add one cell per column: columns 2..4 and rows 0..9 with titles make 3 * 11 = 33 cells,
  // or 528 bytes at 16 bytes a cell.
  uint64_t rows = r.rows() + ((flags & DWBF_TITLEROW) ? 1 : 0);
  return uint64_t{r.columns()} * rows;
}

uint64_t DataSize(const Header& h) {
  return CellCount(h.kind, h.flags, Ordered(h)) * sizeof(DWCell);
}

// A rectangle of 65536 by 65536 cells takes 2^36 bytes, so a size beyond 32 bits is answered with
// a marker instead of being cut short.
DWORD Fit32(uint64_t size) { return size > 0xFFFFFFFFULL ? DWB_SIZETOOLARGE : DWORD(size); }

// An inline block grows with its cells; the other kinds keep a handle, a pointer or a name inside
// the fixed descriptor.
uint64_t HandleBlockSize(const Header& h) {
  return h.kind == DWB_INLINE ? kHeaderSize + DataSize(h) : sizeof(DWBlock);
}

HGLOBAL CellHandle(const DWBlock* b) { return HGLOBAL(Get16(b->data)); }
void SetCellHandle(DWBlock* b, HGLOBAL h) { Put16(b->data, static_cast<WORD>(h)); }

// Copied as bytes because the pointer lies behind an 18-byte header and need not be aligned.
DWCell* CellPointer(const DWBlock* b) {
  DWCell* p;
  std::memcpy(&p, b->data, sizeof p);
  return p;
}
void SetCellPointer(DWBlock* b, DWCell* p) { std::memcpy(b->data, &p, sizeof p); }

// A block reference made usable for one call: a handle is locked until the
// object ends.
class BlockAccess {
 public:
  // A value up to 0xFFFF is taken as a global handle, a larger one as a pointer to a descriptor in
  // the caller's memory. A pointer brings no size to check, so the caller answers for its length.
  // The block member stays null when a handle can't be used.
  explicit BlockAccess(DWBLOCKREF ref) {
    if (ref == 0) return;
    if (ref > 0xFFFF) {
      block = reinterpret_cast<DWBlock*>(ref);
      return;
    }
    handle_ = HGLOBAL(static_cast<WORD>(ref));
    // The header has to fit before Load may read it; the full size can be checked only after the
    // kind is known.
    if (GlobalSize(handle_) < kHeaderSize) return;
    block = static_cast<DWBlock*>(GlobalLock(handle_));
    if (block) {
      locked_ = true;
      // A handle block holds at least what its kind needs, or it is refused.
      if (GlobalSize(handle_) < HandleBlockSize(Load(block))) {
        GlobalUnlock(handle_);
        locked_ = false;
        block = nullptr;
      }
    }
  }
  ~BlockAccess() {
    if (locked_) GlobalUnlock(handle_);
  }
  BlockAccess(const BlockAccess&) = delete;
  BlockAccess& operator=(const BlockAccess&) = delete;

  bool isHandle() const { return locked_; }
  HGLOBAL handle() const { return handle_; }
  // Unlocks now (before the handle block itself is freed).
  void release() {
    if (locked_) GlobalUnlock(handle_);
    locked_ = false;
    block = nullptr;
  }

  DWBlock* block = nullptr;

 private:
  HGLOBAL handle_;
  bool locked_ = false;
};

// The cell buffer of a block of kind 1, 2 or 3, for one call; kind 1's
// cell block is locked until the object ends.
class CellAccess {
 public:
  // The cells pointer stays null when the handle is empty, its memory is too small for the
  // header's rectangle or the lock fails, so callers test it before use. A kind 2 pointer is taken
  // as stored, with no size check.
  explicit CellAccess(DWBlock* b) {
    Header h = Load(b);
    switch (h.kind) {
      case DWB_HANDLE: {
        handle_ = CellHandle(b);
        uint64_t size = DataSize(h);
        if (!handle_ || GlobalSize(handle_) < size) return;
        cells = static_cast<DWCell*>(GlobalLock(handle_));
        locked_ = cells != nullptr;
        break;
      }
      case DWB_MEMORY:
        cells = CellPointer(b);
        break;
      case DWB_INLINE:
        cells = reinterpret_cast<DWCell*>(b->data);
        break;
      default:
        break;
    }
  }
  ~CellAccess() {
    if (locked_) GlobalUnlock(handle_);
  }
  CellAccess(const CellAccess&) = delete;
  CellAccess& operator=(const CellAccess&) = delete;

  DWCell* cells = nullptr;

 private:
  HGLOBAL handle_;
  bool locked_ = false;
};

bool HoldsCells(WORD kind) {
  return kind == DWB_HANDLE || kind == DWB_MEMORY || kind == DWB_INLINE;
}

// What copying between a block and a worksheet needs first: a block that
// holds cells, and the worksheet. 0 or the error to answer.
WORD CheckCopy(HDW hdw, const DWBlock* b, Header& h, Sheet& s) {
  if (!b) return DWERR_BADARGUMENT;
  h = Load(b);
  if (!HoldsCells(h.kind)) return DWERR_BADARGUMENT;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  return 0;
}

// Source column i, row j goes to worksheet column left + j, row top + i. Each pass gathers one
// source row into a buffer, because the cells lie by columns and WriteUserCells takes a contiguous
// run. With 2 columns and 3 rows, pass j = 1 collects data[1] and data[4] and writes them to
// column left + 1.
WORD WriteTransposed(HDW hdw, const Rect& r, const DWCell* data) {
  const DWORD n = r.columns(), m = r.rows();
  // The source's columns become rows here, hence the row error; the count must also fit the WORD
  // passed below.
  if (n > 0xFFFF) return DWERR_BADROW;
  GlobalBuffer<DWCell> row(n);
  if (!row.data) return DWERR_NOMEMORY;
  for (DWORD j = 0; j < m; ++j) {
    DWORD column = DWORD{r.left} + j;
    if (column >= State().columnLimit) return DWERR_BADCOLUMN;
    for (DWORD i = 0; i < n; ++i) row.data[i] = data[size_t{i} * m + j];
    if (WORD e = WriteUserCells(hdw, row.data, false, static_cast<WORD>(column), r.top,
                                static_cast<WORD>(n), -1))
      return e;
  }
  return 0;
}

}  // namespace

}  // namespace tabrin

using namespace tabrin;

extern "C" {

DWORD DWBLOCKDATASIZE(WORD kind, WORD flags, WORD left, WORD top, WORD right, WORD bottom) {
  return Fit32(DataSize({kind, flags, left, top, right, bottom}));
}

DWORD DWBLOCKSIZE(WORD kind, WORD flags, WORD left, WORD top, WORD right, WORD bottom) {
  return Fit32(HandleBlockSize({kind, flags, left, top, right, bottom}));
}

// Fills in a descriptor without allocating cells. The kind decides how data is read: a cell
// handle, a cell pointer or, for a region, the name's text, where 0 gives a blank name; other
// kinds ignore it. Flags are stored as given, so passing DWBF_OWNSDATA with a handle or pointer
// hands those cells to DWDESTROYBLOCK.
DWORD DWINITIALIZEBLOCK(LPDWBLOCK block, WORD kind, WORD flags, WORD left, WORD top, WORD right,
                        WORD bottom, uintptr_t data) {
  if (!block) return DWERR_BADARGUMENT;
  Store(block, {kind, flags, left, top, right, bottom});
  std::memset(block->reserved, 0, sizeof block->reserved);
  switch (kind) {
    case DWB_HANDLE:
      SetCellHandle(block, HGLOBAL(static_cast<WORD>(data)));
      break;
    case DWB_MEMORY:
      SetCellPointer(block, reinterpret_cast<DWCell*>(data));
      break;
    case DWB_REGION: {
      DWCell name;
      if (data)
        DWBUILDTEXT(&name, reinterpret_cast<LPCSTR>(data));
      else
        DWBUILDBLANK(&name);
      std::memcpy(block->data, &name, sizeof name);
      break;
    }
    default:
      break;
  }
  return 0;
}

// With data given the block refers to the caller's cells. With 0, the handle and memory kinds get
// zeroed cells of their own and are marked as owners. An inline block needs room for its cells
// behind the descriptor beforehand, as DWCREATEHANDLEBLOCK provides.
WORD DWCREATEMEMORYBLOCK(LPDWBLOCK block, WORD kind, WORD flags, WORD left, WORD top, WORD right,
                         WORD bottom, uintptr_t data) {
  if (!block) return DWERR_BADARGUMENT;
  const Header h{kind, flags, left, top, right, bottom};
  const DWORD size = Fit32(DataSize(h));
  if (HoldsCells(kind) && size == DWB_SIZETOOLARGE) return DWERR_NOMEMORY;
  DWINITIALIZEBLOCK(block, kind, flags, left, top, right, bottom, data);
  if (data != 0) return 0;
  if (kind == DWB_HANDLE) {
    HGLOBAL cells = GlobalAlloc(kCellBlockFlags, size);
    if (!cells) return DWERR_NOMEMORY;
    SetCellHandle(block, cells);
    SetFlags(block, flags | DWBF_OWNSDATA);
  } else if (kind == DWB_MEMORY) {
    HGLOBAL buffer = GlobalAlloc(kBufferFlags, size);
    if (!buffer) return DWERR_NOMEMORY;
    // This lock is kept for the life of the block: the memory is moveable, and the stored address
    // holds only while it is locked. DWDESTROYBLOCK undoes it.
    auto* cells = static_cast<DWCell*>(GlobalLock(buffer));
    if (!cells && size) {
      GlobalFree(buffer);
      return DWERR_LOCKFAILED;
    }
    SetCellPointer(block, cells);
    SetFlags(block, flags | DWBF_OWNSDATA);
  }
  return 0;
}

// Allocates the descriptor, and for an inline block its cells too, then has DWCREATEMEMORYBLOCK
// fill it in while it is locked. The output handle is written only on success; on failure the new
// memory is freed.
WORD DWCREATEHANDLEBLOCK(HGLOBAL FAR* out, WORD kind, WORD flags, WORD left, WORD top, WORD right,
                         WORD bottom, uintptr_t data) {
  if (!out) return DWERR_BADARGUMENT;
  const DWORD size = Fit32(HandleBlockSize({kind, flags, left, top, right, bottom}));
  if (size == DWB_SIZETOOLARGE) return DWERR_NOMEMORY;
  HGLOBAL h = GlobalAlloc(kCellBlockFlags, size);
  if (!h) return DWERR_NOMEMORY;
  auto* block = static_cast<DWBlock*>(GlobalLock(h));
  if (!block) {
    GlobalFree(h);
    return DWERR_LOCKFAILED;
  }
  WORD answer = DWCREATEMEMORYBLOCK(block, kind, flags, left, top, right, bottom, data);
  GlobalUnlock(h);
  if (answer) {
    GlobalFree(h);
    return answer;
  }
  *out = h;
  return 0;
}

// Frees the cells if the block owns them, then the descriptor if it was given by handle. A
// descriptor given by pointer stays with the caller, with its cell reference and owner flag
// cleared so that a second call doesn't free the cells again. Inline cells go with their block.
WORD DWDESTROYBLOCK(DWBLOCKREF ref) {
  BlockAccess access(ref);
  DWBlock* b = access.block;
  if (!b) return DWERR_BADARGUMENT;
  Header h = Load(b);
  if (h.flags & DWBF_OWNSDATA) {
    if (h.kind == DWB_HANDLE) {
      if (HGLOBAL cells = CellHandle(b)) GlobalFree(cells);
      SetCellHandle(b, HGLOBAL());
      SetFlags(b, h.flags & ~DWBF_OWNSDATA);
    } else if (h.kind == DWB_MEMORY) {
      if (DWCell* cells = CellPointer(b)) {
        // Only the address was stored, so the handle is found from it; the unlock matches the lock
        // taken at creation.
        HGLOBAL buffer(static_cast<WORD>(GlobalHandle(cells)));
        GlobalUnlock(buffer);
        GlobalFree(buffer);
      }
      SetCellPointer(b, nullptr);
      SetFlags(b, h.flags & ~DWBF_OWNSDATA);
    }
  }
  if (access.isHandle()) {
    HGLOBAL own = access.handle();
    // Unlocking first also stops the destructor from touching the handle after it is freed.
    access.release();
    GlobalFree(own);
  }
  return 0;
}

WORD DWCOPYDWTOBLOCK(HDW hdw, DWBLOCKREF ref, DWORD) {
  BlockAccess access(ref);
  DWBlock* b = access.block;
  Header h;
  Sheet s;
  if (WORD e = CheckCopy(hdw, b, h, s)) return e;
  CellAccess cells(b);
  if (!cells.cells) return DWERR_BADARGUMENT;
  const Rect r = Ordered(h);
  DWCell* data = cells.cells;
  // Titles are read as row 0 of the absolute cells and fill the first columns() places; the data
  // pointer then moves past them.
  if (h.flags & DWBF_TITLEROW) {
    for (DWORD i = 0; i < r.columns(); ++i)
      if (DWGETABSOLUTEN(hdw, &data[i], static_cast<WORD>(r.left + i), 0, 1))
        data[i] = State().blank;
    data += r.columns();
  }
  // Read errors leave blank cells: a block always comes back filled.
  ReadRectangle(s, r.left, r.top, r.columns(), r.rows(), data);
  SetFlags(b, h.flags & ~DWBF_UNFILLED);
  return 0;
}

// Writes column by column and stops at the first error, by which time the columns before it have
// been written. The transposed path skips over the titles without writing them.
WORD DWCOPYBLOCKTODW(HDW hdw, DWBLOCKREF ref, DWORD) {
  BlockAccess access(ref);
  DWBlock* b = access.block;
  Header h;
  Sheet s;
  if (WORD e = CheckCopy(hdw, b, h, s)) return e;
  CellAccess cells(b);
  if (!cells.cells) return DWERR_BADARGUMENT;
  const Rect r = Ordered(h);
  const DWCell* titles = cells.cells;
  const DWCell* data = cells.cells + ((h.flags & DWBF_TITLEROW) ? r.columns() : 0);
  if (h.flags & DWBF_TRANSPOSED) return WriteTransposed(hdw, r, data);
  const DWORD m = r.rows();
  // Rows 0..65535 make 65536 cells a column, one more than the WORD count can pass on.
  if (m > 0xFFFF) return DWERR_BADROW;
  for (DWORD i = 0; i < r.columns(); ++i) {
    DWORD column = DWORD{r.left} + i;
    if (column >= State().columnLimit) return DWERR_BADCOLUMN;
    if (WORD e = WriteUserCells(hdw, data + size_t{i} * m, false, static_cast<WORD>(column), r.top,
                                static_cast<WORD>(m), -1))
      return e;
    if (h.flags & DWBF_TITLEROW) {
      if (WORD e = DWPUTABSOLUTEN(hdw, &titles[i], static_cast<WORD>(column), 0, 1)) return e;
      DWNotifyWindows(hdw, DWN_TITLECHANGED, static_cast<WORD>(column), 0);
    }
  }
  return 0;
}

// Flips the flag and moves no cells; DWCOPYBLOCKTODW acts on it when writing. Two calls cancel
// out.
WORD DWTRANSPOSEBLOCK(DWBLOCKREF ref) {
  BlockAccess access(ref);
  if (!access.block) return DWERR_BADARGUMENT;
  WORD flags = Load(access.block).flags ^ DWBF_TRANSPOSED;
  SetFlags(access.block, flags);
  return flags == DWBF_TRANSPOSED ? 1 : 0;
}

// Shifts both stored corners so that the ordered top left lands on the given cell, keeping the
// order in which they were stored. With left 7 and right 5, a move to column 2 gives dc = -3 and
// stores 4 and 2. The header is unchanged when the target doesn't fit.
WORD DWOFFSETBLOCK(DWBLOCKREF ref, WORD left, WORD top) {
  BlockAccess access(ref);
  DWBlock* b = access.block;
  if (!b) return DWERR_BADARGUMENT;
  Header h = Load(b);
  const Rect r = Ordered(h);
  const long dc = long{left} - r.left;
  const long dr = long{top} - r.top;
  const bool wholeColumn = DWISBLOCKCOLUMN(b);
  if (long{r.right} + dc >= State().columnLimit) return DWERR_BADARGUMENT;
  // A whole column keeps its open-ended bottom row when it stays at row 0.
  if (!(wholeColumn && dr == 0) && long{r.bottom} + dr >= State().rowCapacity)
    return DWERR_BADARGUMENT;
  h.left = static_cast<WORD>(h.left + dc);
  h.right = static_cast<WORD>(h.right + dc);
  h.top = static_cast<WORD>(h.top + dr);
  h.bottom = static_cast<WORD>(h.bottom + dr);
  Store(b, h);
  return 0;
}

// Null outputs are skipped. The corners come back as stored, so left may exceed right.
WORD DWGETBLOCKINFO(DWBLOCKREF ref, WORD FAR* kind, WORD FAR* flags, WORD FAR* left, WORD FAR* top,
                    WORD FAR* right, WORD FAR* bottom) {
  BlockAccess access(ref);
  if (!access.block) return DWERR_BADARGUMENT;
  Header h = Load(access.block);
  if (kind) *kind = h.kind;
  if (flags) *flags = h.flags;
  if (left) *left = h.left;
  if (top) *top = h.top;
  if (right) *right = h.right;
  if (bottom) *bottom = h.bottom;
  return 0;
}

BOOL DWISBLOCKREGION(const DWBlock FAR* block) { return block && Load(block).kind == DWB_REGION; }

// A bottom row at or past the row capacity marks an open-ended column. The corners are tested as
// stored, so a block with top and bottom swapped doesn't match.
BOOL DWISBLOCKCOLUMN(const DWBlock FAR* block) {
  if (!block) return FALSE;
  Header h = Load(block);
  return h.left == h.right && h.top == 0 && h.bottom >= State().rowCapacity;
}

BOOL DWISBLOCKROW(const DWBlock FAR* block) {
  if (!block) return FALSE;
  Header h = Load(block);
  return h.top == h.bottom && h.left == 0 && h.right >= State().columnLimit;
}

}  // extern "C"
