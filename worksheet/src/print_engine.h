// The worksheet print engine: a rectangle of a window's worksheet printed as
// a table on a printer device context, and the window's print command.
#ifndef TABRIN_PRINT_ENGINE_H
#define TABRIN_PRINT_ENGINE_H

#include "window_internal.h"

#include <functional>

namespace tabrin {

// The notification value and command code of printing.
inline constexpr WORD kPrintCode = 143;

// Prints the rectangle between two corners (column in the low word, row in
// the high word, user rows) of the window's worksheet on the DC. A null
// document title prints as "Data Worksheet", a null page title as the
// worksheet's name. 0 when the job ended normally; 1 when it could not
// start, was cancelled, failed, or another job was running.
WORD PrintWorksheet(HWND window, HDC dc, DWORD corner1, DWORD corner2, DWROWPROC rowLabel,
                    LPCSTR documentTitle, LPCSTR pageTitle, DWORD flags);

// Whether a print job is running in the library.
bool PrintJobRunning();

// Command 143: prints the window's points 1 to 2 with the caller's block or,
// without one, with the flags of point 4; the engine's answer, or 36101 when
// no printer device context can be had.
LRESULT PrintCommand(WindowRecord& r, LPARAM block);

namespace testing {
// Sees every text the engine draws, with its rectangle and DrawText format,
// before it is drawn. An empty function removes it.
using PrintTextObserver = std::function<void(const char* text, const RECT& rect, UINT format)>;
void SetPrintTextObserver(PrintTextObserver observer);
}  // namespace testing

}  // namespace tabrin

#endif  // TABRIN_PRINT_ENGINE_H
