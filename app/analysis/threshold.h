// Overlay painting and threshold planes: the visible planes drawn over an
// image window in their colours, and planes built from the grey values (or
// palette indices) of a value set.
#ifndef PEXAL_ANALYSIS_THRESHOLD_H
#define PEXAL_ANALYSIS_THRESHOLD_H

#include <windows.h>

#include <cstddef>
#include <functional>

#include "overlay.h"

// An inclusive interval of values, 0 <= first <= last <= the largest value;
// a plane's pairs are a movable global block of them.
typedef struct tagThresholdPair {
  short first;
  short last;  // inclusive
} ThresholdPair;

typedef struct tagThresholdEdit {
  HGLOBAL planeAtOpen;   // the slot's plane when the dialog opened
  COLORREF fillColor;    // colour of the pairs in the bar and the live display
  COLORREF labelColor;
  short changed;
  short selected;
  short pairCount;
  HGLOBAL pairs;         // ThresholdPair list, 0 when none
  short currentPair;     // -1 when none
} ThresholdEdit;

#define THRESHOLD_EDITS 4

typedef struct tagThresholdDialogState {
  HGLOBAL histogram;     // the HistogramGraph record
  HWND dialog;
  HWND histogramControl;
  short originX;
  short editCount;
  ThresholdEdit edits[THRESHOLD_EDITS];
  OverlaySlot savedSlots[THRESHOLD_EDITS];
  short editsLive;
  HPALETTE paletteCopy;
  HGLOBAL logPalette;    // the colours the live display starts from
  short current;
  RECT barRect;
  HWND bar;
  short maxValue;
  HGLOBAL colorBar;
} ThresholdDialogState;

// The threshold editor's state as the workspace's live display reads it.
typedef ThresholdDialogState ThresholdEditState;

// What the threshold editor hands its Save and Load dialogs.
typedef struct tagThresholdTransfer {
  short FAR* pairCount;
  ThresholdPair FAR* pairs;      // locked while saving
  HPALETTE palette;              // the image's own colours
  const WORD FAR* rankToIndex;   // 256 entries, for a colour threshold
  WORD mono;
  HGLOBAL FAR* pairsHandle;      // replaced when loading
} ThresholdTransfer;

extern "C" {

// Value sets and pair lists. Only values and map entries 0 to 255 count:
// anything else is ignored, so no call writes or reads outside a set or a
// map.
WORD ValueSetToPairs(const DWORD FAR* lpSet, short FAR* lpCount, HGLOBAL FAR* lphPairs);
void MapValueSet(const WORD FAR* lpMap, const DWORD FAR* lpSet, DWORD FAR* lpOut);
// Both return 0.
WORD RangesToValueSet(DWORD FAR* lpSet, short nCount, const ThresholdPair FAR* lpPairs);
WORD RangesToMappedValueSet(DWORD FAR* lpSet, short nCount, const ThresholdPair FAR* lpPairs,
                            const WORD FAR* lpMap);
WORD PairsToValueSet(DWORD FAR* lpSet, short nCount, HGLOBAL hPairs);
short PairsToMappedValueSet(DWORD FAR* lpSet, short nCount, HGLOBAL hPairs,
                            const WORD FAR* lpMap);

// Painting the planes of slots 0 to 3 over the image.
WORD PaintOverlays(HWND hwnd, HDC hdc, const RECT FAR* lprcUpdate);
WORD PaintOverlayPlane(HGLOBAL hPlane, HDC hdc, int xDst, int yDst, int dxDst, int dyDst,
                       int xSrc, int ySrc, int dxSrc, int dySrc);
WORD PaintOverlayPlaneIn(HWND hwnd, short n, DWORD dwLeftTop, DWORD dwRightBottom);
WORD PaintOverlayPlaneWhole(HWND hwnd, short n);
WORD RepaintOverlays(HWND hwnd);
// Widens the rectangle to multiples of n (a power of two, 2 or more).
void AlignRectToGrid(RECT FAR* lprc, int n);
WORD GenOverlayPalette(void);

// Threshold planes.
WORD MakeThresholdOverlay(short n, HWND hwndOwner);
WORD BuildThresholdOverlay(tagImagePrivData FAR* lpImage, short n, HGLOBAL hPlane, HGLOBAL hImage,
                           LONG lWidth, LONG lHeight, HWND hwndOwner);

// The threshold editor. Results are 0 or a shown error id unless stated.
// Negated id of the failure, 0 when the dialog is ready.
short OpenThresholdDialog(ThresholdDialogState FAR* lpState, HWND hDlg);
short LoadThresholdsFromOverlays(HGLOBAL hHistogram, BOOL fMono, short nCount,
                                 ThresholdEdit FAR* lpEdits, const OverlaySlot FAR* lpSlots,
                                 ThresholdDialogState FAR* lpState);
WORD AddPair(ThresholdDialogState FAR* lpState, short nPlane, short nFirst, short nLast);
WORD DeleteCurrentPair(ThresholdDialogState FAR* lpState, short nPlane);
WORD SetPairBound(ThresholdDialogState FAR* lpState, ThresholdPair FAR* lpPairs, short nPair,
                  BOOL fUpper, short nValue);
WORD OnBoundEdited(HWND hDlg, int idControl, ThresholdDialogState FAR* lpState);
// 1 for a message that is not the bar's business.
WORD OnBarMouse(UINT uMsg, HWND hDlg, POINT pt, ThresholdDialogState FAR* lpState);
WORD SelectPair(ThresholdDialogState FAR* lpState, short nIndex);
WORD RedrawPairs(ThresholdDialogState FAR* lpState, BOOL fErase);
void ShowCurrentPairInEdits(ThresholdDialogState FAR* lpState);
WORD RefreshThresholdDisplay(ThresholdDialogState FAR* lpState);
// The last result; -1 when a record cannot be locked.
short ApplyThresholds(ThresholdDialogState FAR* lpState, OverlaySlot FAR* lpSlots);
void CloseThresholdDialog(ThresholdDialogState FAR* lpState);
BOOL MAKEBINARYDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// A plane's threshold in four worksheet columns (Red, Green, Blue, State).
WORD SaveThresholdDialog(HWND hwndOwner, short FAR* lpCount, HGLOBAL FAR* lphPairs,
                         HPALETTE hpal, const WORD FAR* lpRankToIndex, BOOL fMono);
// 0 after OK, else 16735.
WORD LoadThresholdDialog(HWND hwndOwner, short FAR* lpCount, HGLOBAL FAR* lphPairs,
                         HPALETTE hpal, const WORD FAR* lpRankToIndex, BOOL fMono);
WORD SaveThresholdToColumns(HWND hDlg, const ThresholdTransfer FAR* lpTransfer, WORD wColumn);
WORD ReadThresholdColumns(HWND hDlg, const ThresholdTransfer FAR* lpTransfer, void FAR* lpBuffer,
                          WORD wColumn);
WORD ConvertLoadedThreshold(HWND hDlg, const ThresholdTransfer FAR* lpTransfer,
                            const void FAR* lpBuffer);
BOOL SAVETHRESHOLDDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL LOADTHRESHOLDDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The notice of a long overlay operation the user cancelled, over its
// progress box, which is disabled meanwhile.
void ShowOverlayCancelNotice(HWND hwndBox);

}  // extern "C"

namespace overlay {

// Image rows against a value set: out[x] = 1 when in[x] is in the set (bit
// v % 32 of word v / 32), else 0. The tables are built once per set.
enum class RowForm { Best, Scalar, Ssse3, Avx2 };
class ThresholdKernel {
 public:
  explicit ThresholdKernel(const DWORD valueSet[8], RowForm form = RowForm::Best);
  void operator()(const BYTE* in, BYTE* out, size_t n) const;

 private:
  RowForm form_;
  BYTE table_[256];
  // For each low nibble l, the set's bits of the values (h << 4 | l) with
  // high nibble h 0 to 7 and 8 to 15; and each high nibble's bit within its
  // half. Doubled for the two lanes of a 32-byte register.
  alignas(32) BYTE lowHalf_[32];
  alignas(32) BYTE highHalf_[32];
  alignas(32) BYTE lowBit_[32];
  alignas(32) BYTE highBit_[32];
  friend struct KernelForms;
};
void ThresholdRow(const BYTE* in, BYTE* out, size_t n, const DWORD valueSet[8],
                  RowForm form = RowForm::Best);
// Whether this processor runs the form.
bool RowFormAvailable(RowForm form);

// The threshold table of the worksheet: one row per palette index with its
// Red, Green and Blue and a State of 1 for the indices in the set.
struct ThresholdCell {
  bool isNumber;       // a number cell (tag 17); anything else is not
  long double value;
};
struct ThresholdColumns {
  BYTE red[256], green[256], blue[256];
  WORD state[256];
};
// Membership by palette index from pairs over values (grey) or ranks
// (colour, through the rank-to-index map); bounds and map entries outside
// 0 to 255 are ignored.
void MembershipFromPairs(const ThresholdPair* pairs, short count, bool mono,
                         const WORD* rankToIndex, BYTE member[256]);
// Checks the cells read back, row by row, Red, Green, Blue, then State:
// 0; 22839 (a colour cell not a whole number 0 to 255) or 22838 (a State not
// 0 or 1), with the failing row (0 to 255) and column (0 to 3).
WORD CheckThresholdCells(const ThresholdCell (&cells)[4][256], ThresholdColumns* out, int* row,
                         int* column);
// Whether Red, Green and Blue agree in every row.
bool ThresholdColumnsAreMono(const ThresholdColumns& columns);
// Membership by rank of a colour table: member[rank(i)] = state[i]; false
// when a rank is not 0 to 255.
bool MembershipByRank(const ThresholdColumns& columns, const WORD* indexToRank, BYTE member[256]);
// The runs of a membership as pairs, increasing: at most 128.
short MembershipToPairs(const BYTE member[256], ThresholdPair out[128]);

// The bound labels of the editor's bar: which pair's bound lies under a
// point of the bar (its client coordinates), the pairs tried in list order
// and a pair's lower label before its upper one. `width` gives the text
// width of a bound's label. -1 when no label is hit.
int HitBoundLabel(const ThresholdPair* pairs, short count, int originX, int barHeight, POINT pt,
                  const std::function<int(int)>& width, bool* upper);
// A bound dragged to `value`: kept within its pair (a lower bound no higher
// than the upper one, and the other way round) and within 0 to maxValue.
short ClampDraggedBound(const ThresholdPair& pair, bool upper, int value, short maxValue);

// What the two typed bound fields ask for. Both empty delete the pair;
// otherwise both are read as unsigned numbers (empty or not a number: 0),
// clipped to 0..maxValue, and a lower bound above the upper one stores
// nothing until the user has finished typing.
enum class TypedBoundsKind { DeletePair, StorePair, Inverted };
struct TypedBounds {
  TypedBoundsKind kind;
  short first, last;
};
TypedBounds ReadTypedBounds(const char* lower, const char* upper, short maxValue);

// The editor of the open threshold dialog (one at a time); 0 when none is
// open.
ThresholdDialogState* OpenThresholdEditor();
// Whether the bound fields show a lower bound above the upper one, which
// was not stored.
bool TypedBoundsInverted();
// Ends a drag of a bound (the dialog is going away).
void EndBoundDrag();

}  // namespace overlay

#endif  // PEXAL_ANALYSIS_THRESHOLD_H
