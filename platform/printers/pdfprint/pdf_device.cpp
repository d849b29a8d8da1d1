/*
 * Turns the print jobs of one device into PDF files. The constructor fixes the geometry and the
 * sheet size from the settings, which then stay as they are. BeginDocument resolves the output
 * folder and opens a job, WritePage adds pages to the job's own buffer, and EndDocument has
 * Deliver copy that buffer to a newly named file. job_ is the state between the calls: it is null
 * when no job is open, and then WritePage and EndDocument return SP_ERROR.
 */
#include "pdf_device.h"

#include "output_file.h"
#include "paper.h"

#include <windows.h>
#include <w16/diag.h>

#include <algorithm>
#include <utility>

namespace pdfprint {

namespace {

// _lwrite takes a UINT count; a job is written in pieces well below it.
constexpr size_t kWriteChunk = size_t(1) << 20;

}  // namespace

PdfDevice::PdfDevice(Settings settings) : settings_(std::move(settings)) {
  const PaperSize* paper = FindPaper(settings_.paper);
  // The fallback is dereferenced below, so Letter has to stay among the offered papers.
  if (!paper) paper = FindPaper(DMPAPER_LETTER);
  geometry_ = PageGeometry(*paper, settings_.landscape, settings_.dpi, settings_.technology);
  paperWidthPt_ = settings_.landscape ? paper->lengthPt : paper->widthPt;
  paperHeightPt_ = settings_.landscape ? paper->widthPt : paper->lengthPt;
}

DEVMODE PdfDevice::DevMode() const noexcept { return ToDevMode(settings_); }

int PdfDevice::BeginDocument(const char* name) noexcept {
  try {
    if (job_) return SP_ERROR;
    auto folder = OutputFolder(settings_.outputFolder);
    if (!folder) return SP_ERROR;
    auto job = std::make_unique<Job>();
    job->name = name ? name : "";
    job->folder = std::move(*folder);
    // job_ is set only after the writer has begun, so a failed start leaves the device without an
    // open job.
    if (!job->writer.Begin(job->name)) return SP_ERROR;
    job_ = std::move(job);
    return ++jobs_;
  } catch (...) {
    return SP_OUTOFMEMORY;
  }
}

int PdfDevice::WritePage(const w16::PrinterPage& page) noexcept {
  if (!job_ || page.width != geometry_.printableWidth || page.height != geometry_.printableHeight)
    return SP_ERROR;
  w16::printers::PdfPage p;
  p.widthPt = paperWidthPt_;
  p.heightPt = paperHeightPt_;
  p.image = {page.width, page.height, page.stride, page.rgb};
  // At 75 dpi a dot is 0.96 points: an offset of 19 dots becomes 18.24 points and a width of 839
  // dots 805.44.
  const double ptPerDotX = 72.0 / geometry_.dpiX, ptPerDotY = 72.0 / geometry_.dpiY;
  p.xPt = geometry_.offsetX * ptPerDotX;
  p.yPt = geometry_.offsetY * ptPerDotY;
  p.imageWidthPt = page.width * ptPerDotX;
  p.imageHeightPt = page.height * ptPerDotY;
  return job_->writer.AddPage(p) ? 1 : SP_ERROR;
}

int PdfDevice::EndDocument() noexcept {
  if (!job_) return SP_ERROR;
  // Taking the job out first closes it on every return below, so the device can start another one
  // even after a failure.
  std::unique_ptr<Job> job = std::move(job_);
  try {
    // A job without pages prints nothing, so it makes no file either.
    if (job->writer.Failed()) return SP_ERROR;
    if (job->writer.PageCount() == 0) return 1;
    if (!job->writer.Finish()) return SP_ERROR;
    return Deliver(*job);
  } catch (...) {
    return SP_OUTOFMEMORY;
  }
}

int PdfDevice::Deliver(const Job& job) {
  auto path = FreeOutputPath(job.folder, OutputBaseName(job.name));
  if (!path) {
    w16::Log("PDF output: no free file name for \"%s\" in %s", job.name.c_str(),
             job.folder.c_str());
    return SP_ERROR;
  }
  HFILE f = _lcreat(path->c_str(), 0);
  if (f == HFILE_ERROR) {
    w16::Log("PDF output: cannot create %s", path->c_str());
    return SP_ERROR;
  }
  bool written = true;
  // A buffer of 2.5 MB goes out as 1 MB, 1 MB and 0.5 MB; a short write ends the loop.
  for (size_t at = 0; at < job.bytes.size() && written; at += kWriteChunk) {
    const UINT n = UINT(std::min(kWriteChunk, job.bytes.size() - at));
    written = _lwrite(f, job.bytes.data() + at, n) == n;
  }
  // A failed write spoils the save: closing then leaves no file.
  const bool closed = _lclose(f) == 0;
  if (!written || !closed) {
    w16::Log("PDF output: cannot write %s", path->c_str());
    return SP_OUTOFDISK;
  }
  return 1;
}

}  // namespace pdfprint
