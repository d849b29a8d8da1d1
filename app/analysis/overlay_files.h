// Overlay planes kept beside their image as NAME.OV1 to NAME.OV4: the
// names, writing, reading and deleting them, and the rule for what a file
// may bring into a slot.
#ifndef PEXAL_ANALYSIS_OVERLAY_FILES_H
#define PEXAL_ANALYSIS_OVERLAY_FILES_H

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "overlay.h"

struct tagImagePrivData;

extern "C" {

// The path with its extension replaced by "OV" and k + 1, in a buffer of
// 260 characters; FALSE (the buffer emptied) when it does not fit.
BOOL OverlayFileName(LPCSTR lpszPath, short k, LPSTR lpszOut);
// Slots 0 to 3 that hold a plane: the window's record, or with no window
// the record given; -1 (shown) when the record cannot be locked.
short CountOverlayPlanes(HWND hwnd, struct tagImagePrivData FAR* lpRecord);
BOOL FileExists(LPCSTR lpszPath);
// The library's result, 0 when the file was written.
WORD SaveOverlayPlaneFile(LPCSTR lpszPath, HGLOBAL hPlane);
// Writes plane k for every non-zero flags[k] and deletes the files of the
// others: 0 or the first error.
WORD SaveOverlayFiles(HWND hwnd, const WORD FAR* lpFlags);
// Reads one file into slot n of the active image: 0 or an error.
WORD LoadOverlayPlaneFile(LPCSTR lpszPath, short n);
// Reads the files that exist into slots 0 to 3: 0 or the first error.
WORD LoadOverlayFiles(LPCSTR lpszPath, HWND hwnd);
// Deletes the four files (a missing one is no error): 0.
WORD DeleteOverlayFiles(LPCSTR lpszPath);

// Burns the visible planes into the record's 8-bit display DIB: 0 (also
// with no plane visible), 16735 when cancelled, or the error shown; on any
// failure the pixels and palette are as they were.
WORD MergeOverlaysIntoDib(struct tagImagePrivData FAR* lpRecord);
// The same on the window's record, then its processing DIB rebuilt.
WORD MergeOverlaysIntoImage(HWND hwnd);
// The colour-table entry (256 palette indices, or the DIB's own table) whose
// palette colour is nearest the colour; -1 with *lpError set (and shown) on
// failure; a DIB that cannot be locked gives 0 with 16270.
short FindNearestColorTableIndex(const WORD FAR* lpTable, HPALETTE hpal, COLORREF colour,
                                 WORD FAR* lpError);
short FindNearestDibColorIndex(HGLOBAL hDib, HPALETTE hpal, COLORREF colour, WORD FAR* lpError);

}  // extern "C"

namespace overlay {

// A DIB may become a plane of an image of that size when it is one bit,
// uncompressed, with a two-entry colour table and exactly that size.
bool AcceptablePlane(HGLOBAL dib, LONG width, LONG height);
// A plane file read through the image-file library, the library's box
// shown or not: 0 with the plane, the library's error, or kRefusedPlane for
// a picture that is no plane of that size (freed, nothing shown).
constexpr WORD kRefusedPlane = 0xFFFF;
WORD ReadPlaneFile(LPCSTR path, LONG width, LONG height, HWND owner, BOOL report,
                   HGLOBAL* plane);
// The plane as a one-bit BMP file: 0 or the library's error.
WORD WritePlaneFile(LPCSTR path, HGLOBAL plane, HWND owner, BOOL report);

// The burn's pieces without windows. Its error for a table too short for
// the planes ("Failure while building palette").
constexpr WORD kBurnPaletteError = 18132;
// No other of the first `count` entries names the palette entry of entry i.
bool IsUniqueEntry(const WORD* table, int i, int count);
// The n pixel values the planes take over, from the counts of every value
// and the colour table's palette indices (numColors entries): 0, or
// kBurnPaletteError when the table has fewer entries than planes.
WORD PickEntries(const DWORD* counts, const WORD* table, int numColors, int n, short* entries);
// What each pixel value outside every plane becomes: the chain over the
// planes in order, later planes seeing earlier changes.
void BuildRemap(const WORD* table, int numColors, const short* entries,
                const WORD* paletteIndex, const short* nearest, int n, BYTE* remap);
// Burns one row (planeRows[i][x] non-zero where plane i is set); true when
// any pixel changed.
bool BurnRow(BYTE* pixels, int width, const BYTE* const* planeRows, const short* entries, int n,
             const BYTE* remap);
// The same from top[x], the number (from 1) of the highest plane set at x or
// 0, which MarkTopPlane builds from each packed one-bit plane row in turn.
void MarkTopPlane(BYTE* top, int width, const BYTE* packed, int plane);
bool BurnRowTop(BYTE* pixels, int width, const BYTE* top, const short* entries, int n,
                const BYTE* remap);
// The same burn from the packed one-bit plane rows, eight pixels a step: what
// the rows of a whole image go through. present[v], when given, says
// whether the image holds value v at all.
class ThresholdKernel;
class PackedBurn {
 public:
  PackedBurn(const short* entries, int n, const BYTE* remap, const bool* present = nullptr);
  ~PackedBurn();
  PackedBurn(const PackedBurn&) = delete;
  PackedBurn& operator=(const PackedBurn&) = delete;
  void operator()(BYTE* pixels, int width, const BYTE* const* planeRows);

 private:
  int n_;
  BYTE remap_[256];
  uint64_t entry_[OVERLAY_USER_PLANES] = {};
  bool anyMoved_ = false;
  std::unique_ptr<ThresholdKernel> kernel_;
  std::vector<BYTE> scratch_;
};

}  // namespace overlay

#endif  // PEXAL_ANALYSIS_OVERLAY_FILES_H
