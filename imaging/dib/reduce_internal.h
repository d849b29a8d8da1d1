// What the colour-reduction sources share: the progress box bound from
// PROGRESS, the reduction's message boxes, the histogram and candidate
// tables, and the stages of the reduction.
#ifndef REDUCE_INTERNAL_H
#define REDUCE_INTERNAL_H

#include <windows.h>

#include "pixor_internal.h"

// The reduction's results are string ids of the library's table.
#define CR_CANCELLED 107
#define CR_INTERNAL 108
#define CR_NOMEMORY 116
#define CR_LOCK 117
#define CR_FASTFORMAT 122
#define CR_FASTTOOMANY 123
#define CR_FASTRANGE 124
#define CR_FASTHANDLE 125

#define CR_CELLS 32768
#define CR_ENTRIES 256
#define CR_POPULAR_SLOTS 241  // slots 0 to 240; 241 to 255 take the fixed colours
#define CR_USED_MAX 256       // at most this many used cells for the exact method

// The progress box's exports as PROGRESS numbers them (3, 4, 5, 10).
struct ProgressApi {
  HWND(WINAPI* create)(HWND, LPCSTR, DWORD, WORD FAR*);
  BOOL(WINAPI* update)(HWND, short, short, LPCSTR, WORD FAR*);
  WORD(WINAPI* destroy)(HWND);
  WORD(WINAPI* adjust)(HWND, short, short);
};
// The bound exports, or null when PROGRESS cannot be loaded.
const ProgressApi* ProgressBinding();

// The box of one reduction: updates go to it and report a cancel (or any
// error of the box, which stops the work the same way).
class ReductionProgress {
 public:
  explicit ReductionProgress(HWND box, const ProgressApi* api) : box_(box), api_(api) {}
  // True when the user has cancelled. Totals beyond the box's 16-bit range
  // are scaled down, so tall pictures still show their progress.
  bool update(DWORD done, DWORD total, LPCSTR text);

 private:
  HWND box_;
  const ProgressApi* api_;
};

// The reduction's error box, owned by the focus window: the text of id and
// the place that raised it. Returns id.
WORD ReductionErrorBoxAt(WORD id, const char* file, int line);
#define ReductionErrorBox(id) ReductionErrorBoxAt((id), __FILE__, __LINE__)
// The "cancelled at your request" box; returns 107.
WORD ReductionCancelBox();

// One row of palette candidates, as the candidate table holds it.
struct PaletteCandidate {
  DWORD count;
  WORD reserved;  // stays 0
  WORD c0, c1, c2;
  WORD used;
};

// Colour cells: five bits of each stored byte, the first byte lowest.
inline WORD CellOfBytes(BYTE b0, BYTE b1, BYTE b2) {
  return static_cast<WORD>((b0 >> 3) | ((b1 >> 3) << 5) | ((b2 >> 3) << 10));
}

// Counts sampled cells of a 24-bit source into the histogram (32768
// counts). 0, or the id after its box.
WORD BuildHistogram(HGLOBAL hSource, DWORD FAR* histogram, ReductionProgress& progress);
// Fills the candidate table from the histogram: the exact method when at
// most 256 cells are used, else the popularity method (which empties the
// cells it takes; *pPopular tells it). 0, or 107 after the cancel box.
WORD ChooseCandidates(DWORD FAR* histogram, PaletteCandidate FAR* table,
                      ReductionProgress& progress, bool* pPopular);
// The 256-entry LOGPALETTE block of the candidates in stored byte order
// (the fixed colours from entry 241 on after the popularity method; the grey
// ramp when every entry is grey) and its GDI palette. 0, or the id after its
// box; nothing is left on failure.
WORD MakeCandidatePalette(const PaletteCandidate FAR* table, bool popular, HGLOBAL* phLogPal,
                          HPALETTE* phPal);
// Maps every pixel of the 24-bit source to the nearest entry of hPal, one
// search per colour cell, into the 8-bit hDest of the same size. 0, or the
// id after its box (107 after the cancel box).
WORD MapPixels(HGLOBAL hSource, HGLOBAL hDest, HPALETTE hPal, ReductionProgress& progress);
// Writes each pixel's first stored byte as its grey index. As MapPixels.
WORD CopyFirstBytes(HGLOBAL hSource, HGLOBAL hDest, ReductionProgress& progress);

#endif  // REDUCE_INTERNAL_H
