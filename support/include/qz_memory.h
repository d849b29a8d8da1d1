// Allocate-and-lock helpers and texts from the string table in local blocks.
#ifndef QZ_MEMORY_H
#define QZ_MEMORY_H

#include <windows.h>

extern "C" {

// A zero-filled movable global block, returned locked; NULL when it cannot
// be had.
LPVOID QZGlobalAllocPtr(DWORD dwBytes);
// Unlocks and frees the block the pointer lies in: 1, or 0 when it lies in
// no global block. NULL is allowed.
BOOL QZGlobalFreePtr(LPVOID lp);
LPVOID QZLocalAllocPtr(UINT uBytes);
BOOL QZLocalFreePtr(LPVOID p);

// The same through the memory checker, which keeps the file and line.
LPVOID QZGlobalAllocPtrDbg(DWORD dwBytes, LPCSTR lpszFile, DWORD dwLine);
BOOL QZGlobalFreePtrDbg(LPVOID lp, LPCSTR lpszFile, DWORD dwLine);
LPVOID QZLocalAllocPtrDbg(UINT uBytes, LPCSTR lpszFile, DWORD dwLine);
BOOL QZLocalFreePtrDbg(LPVOID p, LPCSTR lpszFile, DWORD dwLine);

// A new local block of cbSize bytes holding the string (empty when the id is
// missing), or NULL when the block cannot be had. Freed with QZFreeString.
LPSTR QZLoadString(HINSTANCE hInstance, UINT id, int cbSize);
BOOL QZFreeString(LPSTR lpsz);

}  // extern "C"

#endif  // QZ_MEMORY_H
