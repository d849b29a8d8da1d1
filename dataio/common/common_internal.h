// What the shared pieces of the plug-ins tell one another.
#ifndef DATAIO_COMMON_INTERNAL_H
#define DATAIO_COMMON_INTERNAL_H

#include <dwfilter.h>
#include <windows.h>

// The instance the plug-in's texts load from (set with its portion layout),
// else the dialog's own.
HINSTANCE DWTextInstance(HWND hDlg);
// The layout the plug-in set (all zero before it did).
const DWPORTIONLAYOUT& DWPortionLayout();

#endif  // DATAIO_COMMON_INTERNAL_H
