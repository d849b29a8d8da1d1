// Overlay planes kept beside their image as NAME.OV1 to NAME.OV4: the
// names, writing, reading and deleting them, and the rule for what a file
// may bring into a slot.
#ifndef PEXAL_ANALYSIS_OVERLAY_FILES_H
#define PEXAL_ANALYSIS_OVERLAY_FILES_H

#include <windows.h>

struct tagImagePrivData;

extern "C" {

// The path with its extension replaced by "OV" and k + 1, in a buffer of
// 260 characters; FALSE (the buffer emptied) when it does not fit.
BOOL OverlayFileName(LPCSTR lpszPath, short k, LPSTR lpszOut);
// Slots 0 to 3 that hold a plane: the window's record, or with no window
// the record given; -1 (shown) when the record cannot be locked.
short CountOverlayPlanes(HWND hwnd, struct tagImagePrivData FAR* lpRecord);
BOOL FileExists(LPCSTR lpszPath);
// The library's result, 0 when the file was written.
WORD SaveOverlayPlaneFile(LPCSTR lpszPath, HGLOBAL hPlane);
// Writes plane k for every non-zero flags[k] and deletes the files of the
// others: 0 or the first error.
WORD SaveOverlayFiles(HWND hwnd, const WORD FAR* lpFlags);
// Reads one file into slot n of the active image: 0 or an error.
WORD LoadOverlayPlaneFile(LPCSTR lpszPath, short n);
// Reads the files that exist into slots 0 to 3: 0 or the first error.
WORD LoadOverlayFiles(LPCSTR lpszPath, HWND hwnd);
// Deletes the four files (a missing one is no error): 0.
WORD DeleteOverlayFiles(LPCSTR lpszPath);

}  // extern "C"

namespace overlay {

// A DIB may become a plane of an image of that size when it is one bit,
// uncompressed, with a two-entry colour table and exactly that size.
bool AcceptablePlane(HGLOBAL dib, LONG width, LONG height);

}  // namespace overlay

#endif  // PEXAL_ANALYSIS_OVERLAY_FILES_H
