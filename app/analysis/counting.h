// Automatic counting: Fast Count of the 8-connected objects of the source
// overlay, Fill Holes of its enclosed background, the shared count work
// buffers, and the automatic measurement and classification dialogs.
#ifndef PEXAL_ANALYSIS_COUNTING_H
#define PEXAL_ANALYSIS_COUNTING_H

#include <windows.h>

#include <stdint.h>

struct tagImagePrivData;

// A one-bit plane as stored: rows from the bottom, the most significant
// bit of a byte the leftmost pixel, rows stride bytes apart.
typedef struct tagPackedPlane {
  BYTE FAR* bits;
  DWORD stride;
  long width, height;
} PackedPlane;

// Progress and cancel of the counting cores: update returns nonzero when
// the user cancelled; rowLabels (may be null) sees the labels Fast Count
// gave each examined row (width entries). A null sink shows nothing.
#define COUNT_STAGE_FASTCOUNT 0
#define COUNT_STAGE_FILLFIRST 1
#define COUNT_STAGE_FILLSECOND 2
typedef struct tagCountProgress {
  BOOL (*update)(void* context, int stage, long done, long total);
  void (*rowLabels)(void* context, long y, const DWORD FAR* labels, long width);
  // Each run of hole pixels of a row (x0 to x1 inclusive) once its bits are
  // set, for painting.
  void (*holeRun)(void* context, long y, long x0, long x1);
  void* context;
} CountProgress;

// What Fast Count's core found: the result (0, 16735, 16290, or
// COUNT_LIMIT_REACHED), the objects counted, the labels given and the row
// where a limit stop or a cancel came.
#define COUNT_LIMIT_REACHED 19034
typedef struct tagFastCountOutcome {
  WORD result;
  DWORD objects;
  DWORD labels;
  long row;
} FastCountOutcome;

#ifdef __cplusplus
#include <bit>
#include <cstring>
// The 64 pixels from x (a multiple of 64) of a packed row, the leftmost in
// the top bit; bits past the row's width read as 0.
inline uint64_t PlaneWord(const BYTE* row, long x, long width) {
  if (x + 64 <= width) {
    uint64_t v;
    std::memcpy(&v, row + x / 8, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
  }
  uint64_t v = 0;
  const long bytes = (width - x + 7) / 8;
  for (long k = 0; k < bytes && k < 8; ++k) v |= uint64_t(row[x / 8 + k]) << (56 - 8 * k);
  const long bits = width - x;
  return bits >= 64 ? v : v & ~(~uint64_t(0) >> bits);
}
#endif

extern "C" {

// The shared count work buffers: seven movable blocks with the pointer each
// is locked at (null when unlocked).
#define COUNT_BUFFERS 7
typedef struct tagCountBuffer {
  HGLOBAL handle;
  void FAR* locked;
} CountBuffer;
extern CountBuffer CountBuffers[COUNT_BUFFERS];

// Buffer n holding at least the bytes, locked (zeroed when fZero); null
// when it cannot be had.
void FAR* CountBufferAt(int n, DWORD dwBytes, BOOL fZero);
void FreeCountBuffers(void);
// Releases the label workspace's lock and the image record (when given),
// then the buffers; returns the result.
WORD EndCountWork(WORD wResult, HWND hwndImage, struct tagImagePrivData FAR* lpImage);

// The cores, without windows.
void FastCountCore(const PackedPlane FAR* lpPlane, const CountProgress FAR* lpProgress,
                   FastCountOutcome FAR* lpOutcome);
// Sets the bits of every hole: 0, 16735 (a cancel in either pass; after the
// second pass began the plane is partly filled) or 16290.
WORD FillHolesCore(PackedPlane FAR* lpPlane, const CountProgress FAR* lpProgress,
                   BOOL FAR* lpSecondPass);

// The operations of the automatic measurement dialog.
WORD FastCount(HWND hDlg);
WORD FillHoles(HWND hDlg, HWND hwndImage, short nSlot);
WORD FullCountStep(HWND hDlg, short nSlot);
BOOL AUTOMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The classification dialog; the request is built on OK and the
// classification step does nothing in this version.
typedef struct tagClassifyRequest {
  WORD classStart[4], classEnd[4];
  WORD feature[3];
  WORD dataStart, dataEnd;
  WORD resultsColumn;
} ClassifyRequest;
// The first cell of the request that is not a number: its 1-based row and
// column and the control to focus; FALSE when every cell is a number.
typedef BOOL (*ClassifyCellReader)(WORD row, WORD column);
BOOL FindInvalidFeatureCell(const ClassifyRequest FAR* lpRequest, ClassifyCellReader isNumber,
                            WORD FAR* lpRow, WORD FAR* lpColumn, int FAR* lpControl);
void ClassifyObjects(void);
BOOL CLASSIFYDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // PEXAL_ANALYSIS_COUNTING_H
