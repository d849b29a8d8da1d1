// The papers the PDF printer offers and the page geometry they give.
#ifndef W16_PRINTERS_PDFPRINT_PAPER_H
#define W16_PRINTERS_PDFPRINT_PAPER_H

#include <w16/printer_driver.h>

#include <span>

namespace pdfprint {

struct PaperSize {
  w16::PrinterPaper paper;
  double widthPt;  // the portrait sheet in points
  double lengthPt;
};

std::span<const PaperSize> Papers();
// The same papers as the driver lists them.
std::span<const w16::PrinterPaper> OfferedPapers();
// The paper of a DMPAPER_ code; null for one that is not offered.
const PaperSize* FindPaper(short code);

// The sheet at dpi dots per inch, less a quarter inch on each side for the
// printable area; landscape turns the sheet.
w16::PrinterGeometry PageGeometry(const PaperSize& paper, bool landscape, int dpi,
                                  w16::PrinterTechnology technology);

}  // namespace pdfprint

#endif  // W16_PRINTERS_PDFPRINT_PAPER_H
