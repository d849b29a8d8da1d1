// The atom calls: the local forms use the program's local table (one for
// every module), the Global forms the global one.
#include <windows.h>

#include "kernel/atom_table.h"
#include "kernel/memory_guard.h"

#include <cstring>

using w16::AtomTable;
using w16::GuardedCall;

namespace {

// Cuts the name to fit and always ends it with a null: "Hello" into a size of 4 gives "Hel" and
// returns 3. An unknown atom gives an empty string and 0, the same result as a missing buffer,
// which is left unwritten.
UINT CopyName(const AtomTable& table, ATOM atom, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string name = table.Name(atom);
  size_t n = name.size() < size_t(size - 1) ? name.size() : size_t(size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return UINT(n);
}

}  // namespace

extern "C" {

ATOM AddAtom(LPCSTR lpszName) {
  return GuardedCall(ATOM(0), [&] { return AtomTable::Local().Add(lpszName); });
}

ATOM FindAtom(LPCSTR lpszName) {
  return GuardedCall(ATOM(0), [&] { return AtomTable::Local().Find(lpszName); });
}

ATOM DeleteAtom(ATOM atm) {
  // The result is reversed from Delete's: 0 means done, and the atom itself comes back when it was
  // not in the table.
  return GuardedCall(atm, [&] { return AtomTable::Local().Delete(atm) ? ATOM(0) : atm; });
}

// Integer atoms have a text too: atom 10 yields "#10" and a length of 3.
UINT GetAtomName(ATOM atm, LPSTR lpszBuffer, int cbBuffer) {
  return GuardedCall(UINT(0),
                     [&] { return CopyName(AtomTable::Local(), atm, lpszBuffer, cbBuffer); });
}

ATOM GlobalAddAtom(LPCSTR lpszName) {
  return GuardedCall(ATOM(0), [&] { return AtomTable::Global().Add(lpszName); });
}

// Searches the global table alone; an atom added through AddAtom is not found here.
ATOM GlobalFindAtom(LPCSTR lpszName) {
  return GuardedCall(ATOM(0), [&] { return AtomTable::Global().Find(lpszName); });
}

ATOM GlobalDeleteAtom(ATOM atm) {
  return GuardedCall(atm, [&] { return AtomTable::Global().Delete(atm) ? ATOM(0) : atm; });
}

UINT GlobalGetAtomName(ATOM atm, LPSTR lpszBuffer, int cbBuffer) {
  return GuardedCall(UINT(0),
                     [&] { return CopyName(AtomTable::Global(), atm, lpszBuffer, cbBuffer); });
}

}  // extern "C"
