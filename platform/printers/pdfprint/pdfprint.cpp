// PDFPRINT: a printer driver that writes each print job as a PDF file.
#include "paper.h"
#include "pdf_device.h"
#include "settings.h"
#include "setup_dialog.h"

#include <windows.h>
#include <w16/printer_driver.h>

#include <new>

namespace {

constexpr int kIdCancel = 2;

class PdfDriver final : public w16::PrinterDriver {
 public:
  std::unique_ptr<w16::PrinterDevice> CreateDevice(const char* device, const char* port,
                                                   const DEVMODE* devMode) noexcept override {
    if (!device) return nullptr;
    try {
      pdfprint::Settings s = pdfprint::ReadSettings(device, port ? port : "");
      if (devMode) pdfprint::ApplyDevMode(s, *devMode);
      return std::make_unique<pdfprint::PdfDevice>(std::move(s));
    } catch (...) {
      return nullptr;
    }
  }

  std::span<const w16::PrinterPaper> Papers() const noexcept override {
    return pdfprint::OfferedPapers();
  }
};

}  // namespace

extern "C" {

w16::PrinterDriver* W16PRINTERDRIVER() {
  static PdfDriver driver;
  return &driver;
}

// The set-up dialog, modal to the owner; IDOK when the settings were
// written.
int DEVICEMODE(HWND hWndOwner, HINSTANCE hModule, LPSTR lpszDevice, LPSTR lpszPort) {
  if (!lpszDevice) return kIdCancel;
  try {
    return pdfprint::RunSetupDialog(hWndOwner, hModule, lpszDevice, lpszPort ? lpszPort : "");
  } catch (...) {
    return kIdCancel;
  }
}

}  // extern "C"
