// Printing: the device mode record that printer drivers take and give, and
// the results of a print job.
#ifndef W16_PRINT_H
#define W16_PRINT_H

#include <w16/types.h>

#define CCHDEVICENAME 32

// The layout version of DEVMODE below.
#define DM_SPECVERSION 0x0300

// dmFields: which of the fields a DEVMODE sets.
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_SCALE 0x00000010L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DM_PRINTQUALITY 0x00000400L
#define DM_COLOR 0x00000800L
#define DM_DUPLEX 0x00001000L

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A4 9

// Results of the print job escapes; every error is negative.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

#ifndef RC_INVOKED

// The device mode record: 16-bit fields, laid out as drivers and their
// callers exchange it (64 bytes, no padding).
typedef struct tagDEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;         // the bytes of the public part, sizeof(DEVMODE)
  WORD dmDriverExtra;  // driver bytes that follow the public part
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;  // dots per inch when above 0
  short dmColor;
  short dmDuplex;
} DEVMODE, *PDEVMODE, *LPDEVMODE, *NPDEVMODE;

static_assert(sizeof(DEVMODE) == 64, "DEVMODE is 64 bytes");
static_assert(offsetof(DEVMODE, dmFields) == 40 && offsetof(DEVMODE, dmOrientation) == 44 &&
                  offsetof(DEVMODE, dmDuplex) == 62,
              "DEVMODE has the 16-bit layout");

#endif  // RC_INVOKED

#endif  // W16_PRINT_H
