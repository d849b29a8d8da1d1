// The store: the counted start, the open matrices by handle and name, and
// the checks every call makes before it touches a matrix. Each call answers
// a store code and either does all it says or changes nothing.
#ifndef VORTA_STORE_H
#define VORTA_STORE_H

#include "cell_budget_counter.h"
#include "matrix.h"

#include <memory>
#include <unordered_map>

namespace vorta {

class Store {
 public:
  static Store& Instance();

  WORD Start();
  WORD Stop();
  bool started() const { return starts_ != 0; }

  WORD Open(LPCSTR name, WORD* matrix, WORD elementSize);
  WORD Close(WORD matrix, WORD owner);
  WORD Info(WORD matrix, LPSTR name, WORD* lastColumn, WORD* lastRow, WORD* columnLimit,
            WORD* rowCapacity, WORD* unused1, WORD* unused2);
  WORD ColumnLength(WORD matrix, WORD column, WORD* length);
  WORD NextColumn(WORD matrix, WORD column, WORD* next);
  WORD Get(WORD matrix, WORD column, WORD firstRow, WORD count, void* cells, WORD* countRead);
  WORD Put(WORD matrix, WORD column, WORD firstRow, WORD count, WORD owner, const void* cells);
  WORD SetColumnLength(WORD matrix, WORD column, WORD length, WORD owner);
  WORD Clear(WORD matrix, WORD owner);
  WORD SetName(WORD matrix, LPCSTR name);
  WORD InsertColumns(WORD matrix, WORD first, WORD count, WORD owner);
  WORD DeleteColumns(WORD matrix, WORD first, WORD count, WORD owner);
  WORD Lock(WORD matrix, WORD owner);
  WORD Unlock(WORD matrix, WORD owner);

  CellBudgetCounter& budget() { return budget_; }

 private:
  Store() = default;

  // The open matrix of the handle; null with the refusing answer in answer.
  Matrix* Find(WORD matrix, WORD& answer);
  // The same for a call that changes the matrix on behalf of owner.
  Matrix* FindForChange(WORD matrix, WORD owner, WORD& answer);
  // Drops the matrix (0: every matrix) from the last-found entry.
  void Forget(WORD matrix);
  // The open matrix of that name (without case), its handle through handle.
  Matrix* FindByName(LPCSTR name, WORD* handle = nullptr);
  // A handle no open matrix has, counting on from the last one issued so a
  // closed matrix's handle is not reissued at once; 0 when none is left.
  WORD IssueHandle();

  unsigned starts_ = 0;
  std::unordered_map<WORD, std::unique_ptr<Matrix>> matrices_;
  WORD lastHandle_ = 0;
  // The matrix found last: calls come in long runs on one matrix.
  WORD foundHandle_ = 0;
  Matrix* found_ = nullptr;
  CellBudgetCounter budget_;
};

}  // namespace vorta

#endif  // VORTA_STORE_H
