// The image record: the block every image window owns, reached through its
// window word 0 by locking it or field by field by IWI index.
#ifndef PEXAL_WORKSPACE_IMAGE_RECORD_H
#define PEXAL_WORKSPACE_IMAGE_RECORD_H

#include <windows.h>

#include "analysis.h"

#define CBHPRIVDATA 0
#define IMAGE_PATH_CHARS 256

typedef struct tagImagePrivData {
  char path[IMAGE_PATH_CHARS];  // the file part is the window title
  short titled;                 // loaded from or saved to a file
  short modified;               // image or calibration changed since then
  HGLOBAL hdib;                 // display DIB: colour table of palette indices
  HBITMAP hbm;                  // device-dependent bitmap, made on demand
  HGLOBAL hbi;                  // RGB DIB every operation works on
  HPALETTE hpal;
  DWORD histogram[256];
  short word21;        // kept by index only
  short lutSaveChoice;
  short paintable;     // both DIBs exist
  double zoom;
  RECT aoiRect;        // client coordinates
  short width;
  short height;
  short keepInMemory;
  short updateColorsNow;
  short eraseAndRedraw;
  short renderDirectly;
  short backgroundMode;  // OPAQUE or TRANSPARENT
  short colorUsage;      // 1: the display DIB holds palette indices
  HGLOBAL FFTr;
  HGLOBAL FFTi;
  short word25;  // kept by index only
  OverlaySlot Ovl[OVERLAY_SLOTS];
  short aoiSource;  // -1: the whole image counts
  short overlayDisplayCount;
  CalibrationData calibration;
  HGLOBAL hCountWksp;
  HGLOBAL hObj;
  HWND hwndCompanion;  // closed when the record is emptied
} ImagePrivData;

typedef ImagePrivData FAR* LPIMAGEPRIVDATA;

// The IWI indices: the only ones that exist.
#define IWI_HPAL 10
#define IWI_HDIB 11
#define IWI_HBI 12
#define IWI_MODIFIED 15
#define IWI_PAINTABLE 16
#define IWI_AOISOURCE 18
#define IWI_HEIGHT 19
#define IWI_WIDTH 20
#define IWI_WORD21 21
#define IWI_OVERLAYDISPLAY 22
#define IWI_FFTR 23
#define IWI_FFTI 24
#define IWI_WORD25 25
#define IWI_COLORUSAGE 26
#define IWI_COMPANION 28
#define IWI_LUTSAVE 30
#define IWI_TITLED 32

extern "C" {

BOOL IsImageWindow(HWND hwnd);
// Null, without a message, for anything but an image window with a record.
LPIMAGEPRIVDATA LockImageRecord(HWND hwnd);
BOOL UnlockImageRecord(HWND hwnd);
// A copy of the zoom in one program-wide double, valid until the next call.
double FAR* GetZoom(HWND hwnd);
DWORD GetImageWindowInfo(HWND hwnd, short nIndex);
BOOL SetImageWindowInfo(HWND hwnd, DWORD dwValue, short nIndex);
void InitImageRecord(LPIMAGEPRIVDATA lpImage);
void FreeImageRecordContents(HWND hwnd);
BOOL DestroyImageRecord(HWND hwnd);
// A deep copy of the first window's record in the second's.
BOOL DuplicateImageRecord(HWND hwndFrom, HWND hwndTo);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_IMAGE_RECORD_H
