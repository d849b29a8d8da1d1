// The "Manual Measurement Setup" dialog.
#include "measurement.h"

extern "C" BOOL MANMEASSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
