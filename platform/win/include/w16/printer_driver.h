// The interface between printer DCs and printer driver modules (platform
// extension). A driver module exports W16PRINTERDRIVER, which returns its one
// driver object; CreateDC and CreateIC ask it for a device, draw each page on
// a surface of the device's printable area and hand the pixels over.
//
// Devices are made and destroyed by the driver module's own code, so every
// device must be destroyed before the module is freed.
#ifndef W16_PRINTER_DRIVER_H
#define W16_PRINTER_DRIVER_H

#include <w16/print.h>
#include <w16/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace w16 {

enum class PrinterTechnology {
  Raster,   // GetDeviceCaps TECHNOLOGY answers DT_RASPRINTER
  Plotter,  // DT_PLOTTER
};

// A device's page in device pixels. Device coordinates start at the
// printable area's top-left corner, which lies offsetX, offsetY into the
// sheet; the printable area is what the DC draws on.
struct PrinterGeometry {
  int dpiX = 0;           // LOGPIXELSX
  int dpiY = 0;           // LOGPIXELSY
  int physicalWidth = 0;  // the whole sheet (GETPHYSPAGESIZE)
  int physicalHeight = 0;
  int printableWidth = 0;  // HORZRES, VERTRES
  int printableHeight = 0;
  int offsetX = 0;  // GETPRINTINGOFFSET
  int offsetY = 0;
  PrinterTechnology technology = PrinterTechnology::Raster;
};

// A read-only view of one drawn page: 8-bit R, G, B per pixel, rows top-down,
// stride bytes from one row to the next.
struct PrinterPage {
  int width = 0;
  int height = 0;
  size_t stride = 0;
  const uint8_t* rgb = nullptr;
};

// A paper the driver offers, as the print dialog lists it; sizes are of the
// portrait sheet.
struct PrinterPaper {
  short code;  // DMPAPER_*
  const char* name;
  short widthTenthsMm;
  short lengthTenthsMm;
};

// One printer: a device name on a port, with its settings fixed when it was
// made. It holds at most one print job at a time.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;

  virtual PrinterGeometry Geometry() const noexcept = 0;
  // The settings in force, for the print dialog.
  virtual DEVMODE DevMode() const noexcept = 0;

  // Opens a job (the document name may be null); a positive job number, or
  // SP_ERROR when a job is open already or the output cannot be made.
  virtual int BeginDocument(const char* name) noexcept = 0;
  // Appends a page of exactly the printable size; positive when done, else
  // SP_ERROR (no job, a page of another size, output that failed).
  virtual int WritePage(const PrinterPage& page) noexcept = 0;
  // Finishes the job and delivers its output; positive, or an SP_ error
  // (nothing is delivered then). The job is closed either way.
  virtual int EndDocument() noexcept = 0;
  // Discards the job, if one is open: nothing of it is delivered.
  virtual void AbortDocument() noexcept = 0;
  virtual bool DocumentOpen() const noexcept = 0;
};

class PrinterDriver {
 public:
  // A device for device name and port (a null port reads as ""), with the
  // fields of an optional DEVMODE overriding its settings; null when it
  // cannot be made. Destroying the device aborts a job still open.
  virtual std::unique_ptr<PrinterDevice> CreateDevice(const char* device, const char* port,
                                                      const DEVMODE* devMode) noexcept = 0;
  // The papers the driver offers, in the order a dialog lists them.
  virtual std::span<const PrinterPaper> Papers() const noexcept = 0;

 protected:
  ~PrinterDriver() = default;
};

// The type of a driver module's W16PRINTERDRIVER export, for GetProcAddress.
using PrinterDriverEntry = PrinterDriver* (*)();

}  // namespace w16

#endif  // W16_PRINTER_DRIVER_H
