// One PDF printer device. A job's pages are compressed into memory as they
// come and the file is written only when the job ends, so an aborted or
// unfinished job leaves nothing behind.
#ifndef W16_PRINTERS_PDFPRINT_PDF_DEVICE_H
#define W16_PRINTERS_PDFPRINT_PDF_DEVICE_H

#include "settings.h"

#include "pdf_writer.h"

#include <w16/printer_driver.h>

#include <memory>
#include <string>
#include <vector>

namespace pdfprint {

class PdfDevice final : public w16::PrinterDevice {
 public:
  explicit PdfDevice(Settings settings);

  w16::PrinterGeometry Geometry() const noexcept override { return geometry_; }
  DEVMODE DevMode() const noexcept override;
  int BeginDocument(const char* name) noexcept override;
  int WritePage(const w16::PrinterPage& page) noexcept override;
  int EndDocument() noexcept override;
  void AbortDocument() noexcept override { job_.reset(); }
  bool DocumentOpen() const noexcept override { return job_ != nullptr; }

 private:
  struct Job {
    std::string name;
    std::string folder;  // full DOS path
    std::vector<uint8_t> bytes;
    w16::printers::PdfWriter writer{w16::printers::PdfWriter::ToBuffer(bytes)};
  };

  int Deliver(const Job& job);

  Settings settings_;
  w16::PrinterGeometry geometry_;
  double paperWidthPt_ = 0;
  double paperHeightPt_ = 0;
  std::unique_ptr<Job> job_;
  int jobs_ = 0;
};

}  // namespace pdfprint

#endif  // W16_PRINTERS_PDFPRINT_PDF_DEVICE_H
