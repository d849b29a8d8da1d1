// Clear-field correction: an 8-bit grey image divided by an image of the
// empty field of view, the quotients spread over the image's own grey range;
// and the pseudo clear field made from the image's block maxima.
#ifndef PEXAL_WORKSPACE_CLEAR_FIELD_H
#define PEXAL_WORKSPACE_CLEAR_FIELD_H

#include <windows.h>

#include <cstdint>
#include <functional>

#include "clear_field_ids.h"

// One row of 8-bit pixels and its neighbours in memory, row 0 the bottom row.
struct GreyPlane {
  BYTE* bits;
  uint64_t stride;  // bytes from one stored row to the next
  LONG width, height;
  BYTE* row(LONG y) const { return bits + uint64_t(y) * stride; }
};

// Called at the rows where a pass reports: (done, total). False stops the
// pass as a cancel.
using PassProgress = std::function<bool(LONG done, LONG total)>;

// Ratios im / cf of the planes' overlap into ratios (width x height floats of
// that overlap, row by row) and the counts of the image values whose ratio is
// at most 1. A zero clear-field pixel divides by its left, else its right
// neighbour. 0, IDS_CFZEROPIXEL when a zero pixel has no non-zero neighbour,
// IDS_CANCELED when progress says stop. Nothing is shown.
WORD DivideByClearField(const GreyPlane& image, const GreyPlane& clearField, float* ratios,
                        DWORD counts[256], const PassProgress& progress);
// The trimmed range of the counts: the first values from 1 up and from 254
// down past 20 counted pixels. FALSE when there is none or hi <= lo.
BOOL FindClearFieldRange(const DWORD counts[256], BYTE* lo, BYTE* hi);
// out = trunc(lo + (hi - lo) * ratio) for the out plane's pixels. 0 or
// IDS_CANCELED.
WORD RemapClearFieldRatios(const float* ratios, BYTE lo, BYTE hi, const GreyPlane& out,
                           const PassProgress& progress);

// The integer line walk from (ps, vs) to (pe, ve), calling plot at each step.
void InterpolateLine(LONG ps, LONG vs, LONG pe, LONG ve, const std::function<void(LONG, LONG)>& plot);

// The pseudo clear field of the plane's pixels, in place: the block maxima of
// an X x Y grid interpolated from edge to edge. progress is asked with
// (block row, Y) during the block pass and (row, height) every ten rows of
// the row pass. 0, IDS_CANCELED, or IDS_NOMEMORY (nothing shown; the plane may
// be partly overwritten).
WORD MakePseudoClearFieldPlane(const GreyPlane& plane, int nX, int nY,
                               const PassProgress& blockProgress, const PassProgress& rowProgress);

typedef struct tagPseudoClearFieldRequest {
  HGLOBAL hbi;  // the image's processing DIB
  short nX, nY;  // divisions, 2 to 8
} PseudoClearFieldRequest;

extern "C" {

// A new DIB holding the pseudo clear field of the request's image, or 0
// after a shown error. The progress box is owned by the active image window.
HGLOBAL MakePseudoClearField(const PseudoClearFieldRequest FAR* lpRequest);

// The image window's processing DIB corrected by the clear field's into a
// new DIB; progress boxes owned by hwndOwner (none without one). The DIB, or
// 0 after a shown error (*lpwError the id).
HGLOBAL CorrectDibWithClearField(HGLOBAL hImage, HGLOBAL hClearField, HWND hwndOwner,
                                 WORD FAR* lpwError);
// Nonzero after the image window was replaced by the corrected image.
BOOL CorrectWithClearField(HWND hwndImage, HWND hwndClearField, HWND hwndOwner);

BOOL CLEARFIELDDLG(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_CLEAR_FIELD_H
