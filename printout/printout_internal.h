// What the image printing library's files share: its instance and state,
// the layout settings, the page geometry, the image job and its seams.
#ifndef PRINTOUT_INTERNAL_H
#define PRINTOUT_INTERNAL_H

#include <windows.h>

#include "printout.h"
#include "resource.h"

namespace printout {

// Fit modes of the layout settings.
inline constexpr short kBestFit = 1;
inline constexpr short kStretch = 2;
inline constexpr short kScale = 3;

// How every image is placed on the page; kept for the life of the library
// so that the user's choices last from one print to the next.
struct ImageLayoutSettings {
  short leftMargin, topMargin, rightMargin, bottomMargin;  // hundredths of an inch
  RECT marginRect;                                         // printer device units
  char title[104];  // the window being printed
  short displayTitle, displayDate;  // kept, never printed
  short xScale, yScale;             // percent
  short fitMode;
};

void SetLayoutDefaults(ImageLayoutSettings& s);

// The printer's page as the rectangles need it.
struct PageMetrics {
  int dpiX, dpiY;        // LOGPIXELSX, LOGPIXELSY
  int horzRes, vertRes;  // the printable area
  bool hasPhysical;      // whether the driver answered GETPHYSPAGESIZE
  int physWidth, physHeight;
};

PageMetrics ReadPageMetrics(HDC dc);
// The margins as a rectangle of device coordinates (which start at the
// printable area).
RECT MarginRect(const PageMetrics& m, const ImageLayoutSettings& s);
// The rectangle a W x H image is printed into, from the margin rectangle
// already in the settings.
RECT ImageDestRect(const PageMetrics& m, const ImageLayoutSettings& s, LONG width, LONG height);
void ComputeMarginRect(HDC dc, ImageLayoutSettings& s);
void ComputeImageDestRect(HDC dc, const ImageLayoutSettings& s, LONG width, LONG height,
                          RECT* out);

// A typed margin: "cm" or "CM" anywhere makes the leading number
// centimetres, else inches; hundredths of an inch, truncated. False when
// there is no number or the value is not from 1 to 32767.
bool ReadMarginText(const char* text, short* hundredths);
// A typed scale: a signed whole number at the start of the text. False when
// there is none or it is not from 1 to 32767.
bool ReadScaleText(const char* text, short* percent);
// A margin as the layout dialog shows it: 50 is 0.50".
void FormatMargin(short hundredths, char out[16]);

// The instance the library's resources come from.
HINSTANCE Instance();
// One of the library's own procedures by its export name: bound through
// the module when the code runs as the module, else (a program that links
// the code itself) the function given.
FARPROC OwnProc(LPCSTR name, FARPROC direct);
// The library's text of an error id (an id above 16 is 13) in a 100-character
// buffer.
void ErrorText(int id, char out[101]);
// The base name of a source file path.
const char* BaseName(const char* path);
// A warning box through the support library; the text is shown as it is.
void WarningBox(HWND owner, LPCSTR caption, LPCSTR text);

// An abort procedure's message pump: dispatches what is queued (the box's
// own messages through IsDialogMessage) until the queue is empty or the
// flag is set; TRUE while it is clear.
BOOL PumpUntilCancelled(const HWND& box, const bool& cancelled);

// The library's state.
struct State {
  bool started = false;  // the layout defaults are set
  ImageLayoutSettings layout{};
  int pendingError = 0;
  PrintRequest* request = nullptr;  // the running PRINTIMAGES call's
  HGLOBAL selected{};                // the selected entries, SelectedSlot each
  short selectedCount = 0;
  HWND printingBox{};  // the "Printing" box of the running image job
  bool jobCancelled = false;
  ImageLayoutSettings* layoutShown = nullptr;  // the layout dialog's record
  HWND spoolBox{};  // the "PrintDlgBox" box
  bool spoolCancelled = false;
};
State& Lib();

// One picked window: its title and the index of its entry.
struct SelectedSlot {
  char title[PW_TITLEMAX + 1];
  short entry;
};
inline constexpr short kMaxSelected = 100;

// Results of the image job.
inline constexpr short kJobOk = 0;
inline constexpr short kJobLock = 3;
inline constexpr short kJobNoImage = 5;
inline constexpr short kJobStretch = 9;
inline constexpr short kJobStartDoc = 11;
inline constexpr short kJobAbortProc = 13;
inline constexpr short kJobNewFrame = 15;
inline constexpr short kJobEndDoc = 17;
inline constexpr short kJobEmpty = 20;
inline constexpr short kJobCancelled = 22;

// Prints one image with its overlays as a one-page job; the job's result,
// a failure other than a cancel shown first.
short PrintBitmaps(HDC dc, HGLOBAL image, const HGLOBAL overlays[4], ImageLayoutSettings& layout);
// Runs the job over a zero-terminated list of DIBs, the image first.
short PrintDibList(HDC dc, const HGLOBAL* dibs, ImageLayoutSettings& layout);
// Draws one DIB of the list into the part of the destination the band
// covers; an overlay in its two transparent passes.
short DrawDibInBand(HDC dc, const RECT& dest, const RECT& band, BOOL graphics, HGLOBAL dib,
                    bool overlay);
short PrintDataWorksheet(HDC dc, HWND window, ImageLayoutSettings& layout);
short PrintPlot(HDC dc, HWND window, ImageLayoutSettings& layout);

// The page window's print message, until the page library's header exists.
inline constexpr UINT kGpmPrint = 0x1405;

using EscapeProc = int (*)(HDC, int, int, const void*, void*);
// The escapes the job calls: Escape, unless a test puts a fake in its place.
EscapeProc JobEscape();

namespace testing {
// nullptr restores Escape.
void SetEscapeProc(EscapeProc proc);
// Forgets the layout settings, as a fresh load of the library would.
void ResetState();
}  // namespace testing

}  // namespace printout

#endif  // PRINTOUT_INTERNAL_H
