// Resources: string tables and the find, load and lock calls over a module's
// resources.
#ifndef W16_RESOURCES_H
#define W16_RESOURCES_H

#include <w16/types.h>

#ifndef RC_INVOKED

// The standard resource types.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

#define UnlockResource(h) GlobalUnlock(h)

extern "C" {

// A null hInstance everywhere below means the platform's own resources.
// Names and types are ids (MAKEINTRESOURCE, or a text "#123") or texts that
// compare without case.

// Copies string uID: at most nBufferMax - 1 characters and a NUL; the count
// copied is returned. A missing string gives 0 and an empty buffer; a null
// buffer or nBufferMax below 1 gives 0 and writes nothing.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax);

// The same resource always gives the same handle while its module is loaded;
// 0 when there is no such resource.
HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType);
// A moveable global block holding a copy of the resource. Loading a resource
// again gives the same block and counts a use.
HGLOBAL LoadResource(HINSTANCE hInstance, HRSRC hResInfo);
void* LockResource(HGLOBAL hResData);
// Counts a use down and frees the block at the last one: FALSE on success,
// TRUE for a handle that is no loaded resource.
BOOL FreeResource(HGLOBAL hResData);
// The resource's exact size in bytes; 0 for a bad handle.
DWORD SizeofResource(HINSTANCE hInstance, HRSRC hResInfo);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_RESOURCES_H
