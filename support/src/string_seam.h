// Texts from a module's string table, in one place for the library.
#ifndef QZ_STRING_SEAM_H
#define QZ_STRING_SEAM_H

#include <windows.h>

namespace qz {

// As LoadString: at most size - 1 characters and a zero, the count copied; 0
// when the string does not load (the buffer then holds ""). A null instance
// has no strings: the library never takes its texts from the platform's.
int LoadText(HINSTANCE instance, UINT id, LPSTR buffer, int size);

}  // namespace qz

#endif  // QZ_STRING_SEAM_H
