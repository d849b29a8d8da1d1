// The "PDFSETUP" dialog behind DEVICEMODE: the settings of one device and
// port, shown and, on OK, written back to WIN.INI.
#ifndef W16_PRINTERS_PDFPRINT_SETUP_DIALOG_H
#define W16_PRINTERS_PDFPRINT_SETUP_DIALOG_H

#include <windows.h>

#include <string>

namespace pdfprint {

// IDOK when the settings were written, IDCANCEL when nothing was.
int RunSetupDialog(HWND owner, HINSTANCE module, const std::string& device,
                   const std::string& port);

}  // namespace pdfprint

#endif  // W16_PRINTERS_PDFPRINT_SETUP_DIALOG_H
