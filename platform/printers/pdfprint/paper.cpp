/*
 * Holds the table of supported papers and works out a page's geometry in printer dots from it. The
 * table keeps sizes in points, and PageGeometry rounds them to dots for the given resolution,
 * turns the sheet if asked and takes off the margins.
 */
#include "paper.h"

#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace pdfprint {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// The first pair of sizes is in tenths of a millimetre: 2159 is 8.5 inches, or 612 points. A4 is
// converted from millimetres, as it has no whole number of points.
const PaperSize kPapers[] = {
    {{DMPAPER_LETTER, "Letter", 2159, 2794}, 612, 792},
    {{DMPAPER_LEGAL, "Legal", 2159, 3556}, 612, 1008},
    {{DMPAPER_A4, "A4", 2100, 2970}, 210 * kPointsPerMm, 297 * kPointsPerMm},
};

int Dots(double points, int dpi) { return int(std::lround(points * dpi / 72.0)); }

}  // namespace

std::span<const PaperSize> Papers() { return kPapers; }

std::span<const w16::PrinterPaper> OfferedPapers() {
  // Built once and kept static, so the returned span stays valid.
  static const auto offered = [] {
    std::array<w16::PrinterPaper, std::size(kPapers)> list{};
    for (size_t i = 0; i < list.size(); ++i) list[i] = kPapers[i].paper;
    return list;
  }();
  return offered;
}

const PaperSize* FindPaper(short code) {
  for (const PaperSize& p : kPapers)
    if (p.paper.code == code) return &p;
  return nullptr;
}

w16::PrinterGeometry PageGeometry(const PaperSize& paper, bool landscape, int dpi,
                                  w16::PrinterTechnology technology) {
  w16::PrinterGeometry g;
  g.dpiX = g.dpiY = dpi;
  g.physicalWidth = Dots(paper.widthPt, dpi);
  g.physicalHeight = Dots(paper.lengthPt, dpi);
  if (landscape) std::swap(g.physicalWidth, g.physicalHeight);
  // The same whole number of dots on both sides, so that the offset is
  // exactly half of what the printable area leaves of the sheet.
  const int margin = int(std::lround(dpi / 4.0));
  g.offsetX = g.offsetY = margin;
  // Letter at 300 dpi is 2550 x 3300 dots with a margin of 75, which leaves 2400 x 3150.
  g.printableWidth = g.physicalWidth - 2 * margin;
  g.printableHeight = g.physicalHeight - 2 * margin;
  g.technology = technology;
  return g;
}

}  // namespace pdfprint
