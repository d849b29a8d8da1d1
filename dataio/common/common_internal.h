// What the shared pieces of the plug-ins tell one another.
#ifndef DATAIO_COMMON_INTERNAL_H
#define DATAIO_COMMON_INTERNAL_H

#include <windows.h>

// The instance the plug-in's texts load from (set with its portion layout),
// else the dialog's own.
HINSTANCE DWTextInstance(HWND hDlg);

#endif  // DATAIO_COMMON_INTERNAL_H
