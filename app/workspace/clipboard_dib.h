// The check a picture from the clipboard passes before the program uses it.
#ifndef PEXAL_WORKSPACE_CLIPBOARD_DIB_H
#define PEXAL_WORKSPACE_CLIPBOARD_DIB_H

#include <windows.h>

extern "C" {

// TRUE for an uncompressed bottom-up packed DIB of 1, 4, 8 or 24 bits whose
// header, colour table and rows all lie within the size bytes.
BOOL IsAcceptableDibBytes(const void FAR* lpBytes, DWORD dwSize);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_CLIPBOARD_DIB_H
