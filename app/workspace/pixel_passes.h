// Shared pieces of the passes over an image's rows: the progress box,
// updated every few rows and asked for a cancel there, and the row look-up.
#ifndef PEXAL_WORKSPACE_PIXEL_PASSES_H
#define PEXAL_WORKSPACE_PIXEL_PASSES_H

#include <windows.h>

#include "resource.h"

#include <cstdint>

// to[x] = table[from[x]] for x < width; the rows do not overlap. Runs the
// AVX2 path below where the processor has it, else the scalar one.
void MapPixelRow(const BYTE* from, BYTE* to, uint64_t width, const BYTE* table);
// The paths, each bit-identical to the plain loop: 8 pixels a 64-bit word,
// and byte shuffles over 16 or 32 pixels. A path runs only where
// MapPixelRowPathSupported(0, 1 or 2) says so.
void MapPixelRowScalar(const BYTE* from, BYTE* to, uint64_t width, const BYTE* table);
void MapPixelRowSsse3(const BYTE* from, BYTE* to, uint64_t width, const BYTE* table);
void MapPixelRowAvx2(const BYTE* from, BYTE* to, uint64_t width, const BYTE* table);
bool MapPixelRowPathSupported(int path);

// A new zero-filled DIB of 1, 4 or 8 bits whose colour table is the grey
// ramp, or 0 after one shown message, idFailure when the block cannot be
// had (the DIB library says nothing then, and twice when its own ramp
// cannot be made).
HGLOBAL NewGreyDib(LONG width, LONG height, WORD bits, UINT idFailure = IDS_NOMEMORY);

// Colour to Mono's row pass: each pixel of the 8-bit colour DIB becomes the
// grey of its colour into the new 8-bit DIB of the same size, under a
// progress box that can cancel. 0, 16735 after a cancel, or a shown error.
WORD ConvertRowsToGrey(HGLOBAL hbi, HGLOBAL result);

class RowProgress {
 public:
  // No box without an owner. When the box cannot be made, reportFailure
  // shows 18007 and the pass goes on without one.
  RowProgress(HWND owner, LPCSTR title, DWORD flags, LONG rows, LONG divisor, bool reportFailure);
  ~RowProgress();
  RowProgress(const RowProgress&) = delete;
  RowProgress& operator=(const RowProgress&) = delete;

  // False when the user cancelled at this row; the cancel message has been
  // shown over the box.
  bool Row(LONG r, LPCSTR text);
  HWND box() const { return box_; }

 private:
  HWND box_ = HWND();
  LONG rows_;
  LONG step_;
};

// The wait cursor for the life of the object.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

#endif  // PEXAL_WORKSPACE_PIXEL_PASSES_H
