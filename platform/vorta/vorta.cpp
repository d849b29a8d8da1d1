// The store's exports: each one hands its arguments to the store and keeps
// any exception inside (a failed allocation is the store being full).
#include <vorta.h>

#include "error_text.h"
#include "store.h"

#include <cstring>

using vorta::Store;

namespace {

// Runs the call on the one shared store and turns any exception, not just a failed allocation,
// into VORTA_ERR_FULL. Nothing may escape: callers reach these exports through a C interface, and
// an exception leaving a noexcept function ends the process. Fetching the instance inside the try
// covers that step too.
template <class F>
VORTAANSWER Guarded(F call) noexcept {
  try {
    return call(Store::Instance());
  } catch (...) {
    return VORTA_ERR_FULL;
  }
}

}  // namespace

extern "C" {

// The unnamed parameters are ignored, but they belong to the signature that callers use and have
// to stay.
VORTAANSWER VORTASTART(WORD, WORD, LPVOID, WORD) {
  return Guarded([](Store& s) { return s.Start(); });
}

VORTAANSWER VORTASTOP(WORD, WORD) {
  return Guarded([](Store& s) { return s.Stop(); });
}

// The option word is unnamed and never reaches the store, so no value of it can be refused.
// Capturing by reference is sound here and below because Guarded runs the lambda before it
// returns.
VORTAANSWER VORTAOPEN(LPVOID, LPCSTR name, WORD FAR* matrix, WORD, WORD elementSize) {
  return Guarded([&](Store& s) { return s.Open(name, matrix, elementSize); });
}

VORTAANSWER VORTACLOSE(WORD matrix, WORD owner) {
  return Guarded([&](Store& s) { return s.Close(matrix, owner); });
}

VORTAANSWER VORTAINFO(WORD matrix, LPSTR name, WORD FAR* lastColumn, WORD FAR* lastRow,
                      WORD FAR* columnLimit, WORD FAR* rowCapacity, WORD FAR* unused1,
                      WORD FAR* unused2) {
  return Guarded([&](Store& s) {
    return s.Info(matrix, name, lastColumn, lastRow, columnLimit, rowCapacity, unused1, unused2);
  });
}

VORTAANSWER VORTACOLUMNLENGTH(WORD matrix, WORD column, WORD FAR* length) {
  return Guarded([&](Store& s) { return s.ColumnLength(matrix, column, length); });
}

VORTAANSWER VORTANEXTCOLUMN(WORD matrix, WORD column, WORD FAR* next) {
  return Guarded([&](Store& s) { return s.NextColumn(matrix, column, next); });
}

VORTAANSWER VORTAGET(WORD matrix, WORD column, WORD firstRow, WORD count, LPVOID cells,
                     WORD FAR* countRead) {
  return Guarded(
      [&](Store& s) { return s.Get(matrix, column, firstRow, count, cells, countRead); });
}

VORTAANSWER VORTAPUT(WORD matrix, WORD column, WORD firstRow, WORD count, WORD owner,
                     LPCVOID cells) {
  return Guarded([&](Store& s) { return s.Put(matrix, column, firstRow, count, owner, cells); });
}

VORTAANSWER VORTASETCOLUMNLENGTH(WORD matrix, WORD column, WORD length, WORD owner) {
  return Guarded([&](Store& s) { return s.SetColumnLength(matrix, column, length, owner); });
}

VORTAANSWER VORTACLEAR(WORD matrix, WORD owner) {
  return Guarded([&](Store& s) { return s.Clear(matrix, owner); });
}

// Unlike the calls that change cells or columns, a rename carries no owner.
VORTAANSWER VORTASETNAME(WORD matrix, LPCSTR name) {
  return Guarded([&](Store& s) { return s.SetName(matrix, name); });
}

VORTAANSWER VORTAINSERTCOLUMNS(WORD matrix, WORD first, WORD count, WORD owner) {
  return Guarded([&](Store& s) { return s.InsertColumns(matrix, first, count, owner); });
}

VORTAANSWER VORTADELETECOLUMNS(WORD matrix, WORD first, WORD count, WORD owner) {
  return Guarded([&](Store& s) { return s.DeleteColumns(matrix, first, count, owner); });
}

VORTAANSWER VORTALOCK(WORD matrix, WORD owner) {
  return Guarded([&](Store& s) { return s.Lock(matrix, owner); });
}

VORTAANSWER VORTAUNLOCK(WORD matrix, WORD owner) {
  return Guarded([&](Store& s) { return s.Unlock(matrix, owner); });
}

// Does not go through Guarded or the store, so it also works before a start.
WORD VORTAERRORTEXT(WORD code, LPSTR buffer, WORD size) {
  // A size of 0 must leave here: size - 1u would wrap to a huge number, and the terminator would
  // have no room.
  if (!buffer || size == 0) return 0;
  const char* text = vorta::ErrorText(code);
  // ErrorText may give null, which strlen must not receive.
  if (!text) text = "";
  size_t n = std::strlen(text);
  // Leaves room for the terminator: a 26-character text in a buffer of 8 is cut to 7 characters,
  // and 7 is returned.
  if (n > size - 1u) n = size - 1u;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<WORD>(n);
}

}  // extern "C"
