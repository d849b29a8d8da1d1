// SETUPPRINTER: the default printer driver's own set-up dialog.
#include <qz_window.h>

#include "printout_internal.h"

// The support library reads the [windows] device entry, refuses a driver
// named with a path, and calls the driver's DEVICEMODE.
extern "C" short SETUPPRINTER(HWND hwndOwner) { return QZPrinterSetup(hwndOwner) ? 0 : 1; }
