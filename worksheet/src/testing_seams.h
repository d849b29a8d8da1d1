// Seams through which the tests reach what the library otherwise takes from
// outside: the store's version and the broadcasts to windows.
#ifndef TABRIN_TESTING_SEAMS_H
#define TABRIN_TESTING_SEAMS_H

#include <tabrin.h>

namespace tabrin::testing {

// The store's version word as INITDATAWS reads it; null restores the real
// source.
void SetVortaVersionSource(DWORD (*source)());

// Sees every broadcast before the windows do; a non-zero answer is the
// broadcast's answer and the windows are not told. Null removes it.
using NotifyObserver = LRESULT (*)(HDW hdw, WORD code, WORD value, LPARAM range);
void SetNotifyObserver(NotifyObserver observer);

}  // namespace tabrin::testing

#endif  // TABRIN_TESTING_SEAMS_H
