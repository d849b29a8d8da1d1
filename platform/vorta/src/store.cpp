/*
 * Carries out the store's calls on one process-wide Store, which maps 16-bit handles to matrices
 * it owns. A call resolves its handle through Find, or through FindForChange when the matrix lock
 * must be respected, then checks its arguments against the limits and hands the work to the
 * Matrix. The cell budget is shared by all matrices and passed to the operations that store or
 * remove cells. Find remembers the last matrix it found, so Forget has to run before a matrix is
 * destroyed.
 */
#include "store.h"

#include "store_memory.h"

#include <kernel/dos_chars.h>

#include <cstring>
#include <new>
#include <string_view>

namespace vorta {

namespace {

// A name fits a buffer of VORTA_NAME_SIZE bytes with its terminator.
bool ValidName(LPCSTR name) { return name && ::strnlen(name, VORTA_NAME_SIZE) < VORTA_NAME_SIZE; }

// The row range first..first+count-1 lies inside the row capacity.
bool RowsFit(WORD first, WORD count) {
  // The sum is taken in 32 bits, so it cannot wrap: row 65507 with count 1 fits, with count 2 it
  // does not. A range starting at 65508 is refused even when empty.
  return first < VORTA_ROW_CAPACITY && DWORD{first} + count <= VORTA_ROW_CAPACITY;
}

}  // namespace

Store& Store::Instance() {
  // Never destroyed: a module stopping the store from its own exit code must
  // still find it.
  static Store& store = *new Store;
  return store;
}

WORD Store::Start() {
  ++starts_;
  return VORTA_OK;
}

WORD Store::Stop() {
  if (starts_ == 0) return VORTA_OK;
  if (--starts_ == 0) {
    // 0 is never a handle and here means whatever is remembered; it goes first because found_
    // points into the map's matrices.
    Forget(0);
    matrices_.clear();
    // Every matrix is gone, so the whole count goes back at once. The budget limit itself stays as
    // set.
    budget_.Give(budget_.used());
  }
  return VORTA_OK;
}

Matrix* Store::Find(WORD matrix, WORD& answer) {
  if (!started()) {
    answer = VORTA_ERR_NOTSTARTED;
    return nullptr;
  }
  answer = VORTA_OK;
  // Repeated calls on one matrix skip the map. Handle 0 must not match here: foundHandle_ is 0
  // while nothing is remembered, and the caller would get a null matrix with a success answer.
  if (matrix != 0 && matrix == foundHandle_) return found_;
  auto it = matrices_.find(matrix);
  if (it == matrices_.end()) {
    answer = VORTA_ERR_HANDLE;
    return nullptr;
  }
  foundHandle_ = matrix;
  // The matrix lives in its own allocation, so this pointer stays good while other matrices are
  // added.
  found_ = it->second.get();
  return found_;
}

void Store::Forget(WORD matrix) {
  if (matrix == 0 || matrix == foundHandle_) {
    foundHandle_ = 0;
    found_ = nullptr;
  }
}

Matrix* Store::FindForChange(WORD matrix, WORD owner, WORD& answer) {
  Matrix* m = Find(matrix, answer);
  // The lock is judged before the caller checks its other arguments, so a foreign owner gets this
  // answer even for a bad column or row.
  if (m && m->LockedByOther(owner)) {
    answer = VORTA_ERR_LOCKEDCHANGE;
    return nullptr;
  }
  return m;
}

Matrix* Store::FindByName(LPCSTR name, WORD* handle) {
  // A scan over all open matrices; the handle is written only on a match.
  for (auto& [h, m] : matrices_) {
    if (w16::dos::EqualNoCase(m->name(), name)) {
      if (handle) *handle = h;
      return m.get();
    }
  }
  return nullptr;
}

WORD Store::IssueHandle() {
  // Continues after the last handle issued, so a closed matrix's handle is not given out again at
  // once. The counter skips 0 when it wraps, and 65535 tries cover every other value; 0 then means
  // that all are taken.
  for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
    if (++lastHandle_ == 0) ++lastHandle_;
    if (!matrices_.contains(lastHandle_)) return lastHandle_;
  }
  return 0;
}

WORD Store::Open(LPCSTR name, WORD* matrix, WORD elementSize) {
  if (!started()) return VORTA_ERR_NOTSTARTED;
  if (!matrix || !ValidName(name)) return VORTA_ERR_ARGUMENT;
  if (elementSize != VORTA_ELEMENT_SIZE) return VORTA_ERR_ELEMENTSIZE;
  // On a match FindByName has already stored the handle for the caller.
  if (Matrix* m = FindByName(name, matrix)) {
    m->AddOpening();
    return VORTA_INFO_EXISTING;
  }
  WORD handle = IssueHandle();
  if (!handle || AllocationRefused(sizeof(Matrix))) return VORTA_ERR_FULL;
  try {
    // If this throws, the map is unchanged and the caller's handle word has not been written.
    matrices_.emplace(handle, std::make_unique<Matrix>(name));
  } catch (const std::bad_alloc&) {
    return VORTA_ERR_FULL;
  }
  *matrix = handle;
  return VORTA_OK;
}

WORD Store::Close(WORD matrix, WORD owner) {
  WORD answer;
  Matrix* m = Find(matrix, answer);
  if (!m) return answer;
  if (m->LockedByOther(owner)) return VORTA_ERR_LOCKEDCLOSE;
  m->DropOpening();
  if (m->openings() != 0) return VORTA_INFO_OTHEROPENINGS;
  // The count must be read before the erase, which destroys the matrix behind m.
  budget_.Give(m->cells());
  Forget(matrix);
  matrices_.erase(matrix);
  return VORTA_OK;
}

WORD Store::Info(WORD matrix, LPSTR name, WORD* lastColumn, WORD* lastRow, WORD* columnLimit,
                 WORD* rowCapacity, WORD* unused1, WORD* unused2) {
  WORD answer;
  Matrix* m = Find(matrix, answer);
  if (!m) return answer;
  // Fits a buffer of VORTA_NAME_SIZE bytes, since Open and SetName admit at most 259 characters.
  if (name) std::memcpy(name, m->name().c_str(), m->name().size() + 1);
  if (lastColumn) *lastColumn = static_cast<WORD>(m->LastUsedColumn().value_or(0xFFFF));
  if (lastRow) *lastRow = static_cast<WORD>(m->LongestColumn() - 1);  // 0xFFFF when empty
  if (columnLimit) *columnLimit = VORTA_COLUMN_LIMIT;
  if (rowCapacity) *rowCapacity = VORTA_ROW_CAPACITY;
  if (unused1) *unused1 = 0;
  if (unused2) *unused2 = 0;
  return VORTA_OK;
}

WORD Store::ColumnLength(WORD matrix, WORD column, WORD* length) {
  WORD answer;
  Matrix* m = Find(matrix, answer);
  if (!m) return answer;
  if (!length) return VORTA_ERR_ARGUMENT;
  if (column >= VORTA_COLUMN_LIMIT) return VORTA_ERR_COLUMN;
  *length = static_cast<WORD>(m->ColumnLength(column));
  return *length ? VORTA_OK : VORTA_ERR_NOCELLS;
}

WORD Store::NextColumn(WORD matrix, WORD column, WORD* next) {
  WORD answer;
  Matrix* m = Find(matrix, answer);
  if (!m) return answer;
  if (!next) return VORTA_ERR_ARGUMENT;
  // 0xFFFF is the column before the first, as in the information call.
  unsigned from = column == 0xFFFF ? 0 : unsigned{column} + 1;
  // 0xFFFF lies above the limit as a number, so it is exempted here.
  if (column != 0xFFFF && column >= VORTA_COLUMN_LIMIT) return VORTA_ERR_COLUMN;
  auto found = m->NextUsedFrom(from);
  if (!found) return VORTA_ERR_NOCELLS;
  *next = static_cast<WORD>(*found);
  return VORTA_OK;
}

WORD Store::Get(WORD matrix, WORD column, WORD firstRow, WORD count, void* cells, WORD* countRead) {
  WORD answer;
  Matrix* m = Find(matrix, answer);
  if (!m) return answer;
  if (!cells && count) return VORTA_ERR_ARGUMENT;
  if (column >= VORTA_COLUMN_LIMIT) return VORTA_ERR_COLUMN;
  // Checked against the row capacity, not the column's length: a range past the last cell is valid
  // and just reads fewer cells, down to 0.
  if (!RowsFit(firstRow, count)) return VORTA_ERR_ROW;
  size_t n = m->Get(column, firstRow, count, static_cast<Cell*>(cells));
  if (countRead) *countRead = static_cast<WORD>(n);
  return VORTA_OK;
}

WORD Store::Put(WORD matrix, WORD column, WORD firstRow, WORD count, WORD owner,
                const void* cells) {
  WORD answer;
  Matrix* m = FindForChange(matrix, owner, answer);
  if (!m) return answer;
  if (!cells && count) return VORTA_ERR_ARGUMENT;
  if (column >= VORTA_COLUMN_LIMIT) return VORTA_ERR_COLUMN;
  if (!RowsFit(firstRow, count)) return VORTA_ERR_ROW;
  return m->Put(column, firstRow, count, static_cast<const Cell*>(cells), budget_);
}

WORD Store::SetColumnLength(WORD matrix, WORD column, WORD length, WORD owner) {
  WORD answer;
  Matrix* m = FindForChange(matrix, owner, answer);
  if (!m) return answer;
  if (column >= VORTA_COLUMN_LIMIT) return VORTA_ERR_COLUMN;
  // A length is a count, not a row index, so 65508 itself is allowed.
  if (length > VORTA_ROW_CAPACITY) return VORTA_ERR_ROW;
  return m->SetLength(column, length, budget_);
}

WORD Store::Clear(WORD matrix, WORD owner) {
  WORD answer;
  Matrix* m = FindForChange(matrix, owner, answer);
  if (!m) return answer;
  m->Clear(budget_);
  return VORTA_OK;
}

WORD Store::SetName(WORD matrix, LPCSTR name) {
  WORD answer;
  Matrix* m = Find(matrix, answer);
  if (!m) return answer;
  if (!ValidName(name)) return VORTA_ERR_ARGUMENT;
  Matrix* holder = FindByName(name);
  // The matrix may hold the name itself, which lets a rename change only the case of its letters.
  if (holder && holder != m) return VORTA_ERR_NAMEINUSE;
  if (AllocationRefused(std::strlen(name) + 1)) return VORTA_ERR_FULL;
  try {
    // The new string is built before Rename runs, so a failed allocation leaves the old name.
    m->Rename(name);
  } catch (const std::bad_alloc&) {
    return VORTA_ERR_FULL;
  }
  return VORTA_OK;
}

WORD Store::InsertColumns(WORD matrix, WORD first, WORD count, WORD owner) {
  WORD answer;
  Matrix* m = FindForChange(matrix, owner, answer);
  if (!m) return answer;
  // The range may end exactly at the limit: first 16290 with count 10 passes, with 11 it is
  // refused.
  if (first >= VORTA_COLUMN_LIMIT || DWORD{first} + count > VORTA_COLUMN_LIMIT)
    return VORTA_ERR_COLUMN;
  return m->InsertColumns(first, count);
}

WORD Store::DeleteColumns(WORD matrix, WORD first, WORD count, WORD owner) {
  WORD answer;
  Matrix* m = FindForChange(matrix, owner, answer);
  if (!m) return answer;
  // A range reaching past the limit is refused whole, not clipped.
  if (first >= VORTA_COLUMN_LIMIT || DWORD{first} + count > VORTA_COLUMN_LIMIT)
    return VORTA_ERR_COLUMN;
  m->DeleteColumns(first, count, budget_);
  return VORTA_OK;
}

WORD Store::Lock(WORD matrix, WORD owner) {
  WORD answer;
  Matrix* m = Find(matrix, answer);
  return m ? m->Lock(owner) : answer;
}

WORD Store::Unlock(WORD matrix, WORD owner) {
  WORD answer;
  Matrix* m = Find(matrix, answer);
  return m ? m->Unlock(owner) : answer;
}

// These reach the store whether or not it is started, so a test can set the budget before the
// first start.
size_t CellBudget() { return Store::Instance().budget().limit(); }
void SetCellBudget(size_t cells) { Store::Instance().budget().SetLimit(cells); }
size_t CellsInUse() { return Store::Instance().budget().used(); }

}  // namespace vorta
