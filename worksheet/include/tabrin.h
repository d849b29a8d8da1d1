// TABRIN, the data worksheet library: typed 16-byte cells, worksheets kept
// in the matrix store and shared by up to four users, and the data calls
// that read and change their cells, columns, rows, titles and regions.
#ifndef TABRIN_H
#define TABRIN_H

#include <windows.h>

#include <qz_real.h>

#include <cstddef>
#include <cstdint>

// A worksheet handle: the 16-bit value of TABRIN's local handle of the
// worksheet's record. 0 is never a worksheet.
typedef WORD HDW;

// ---- Cells ----

// Type tags (byte 15 of a cell). Tags 1..15 are texts of that length.
#define DWT_TEXTMAX 15
#define DWT_NUMBER 17
#define DWT_BLANK 18
#define DWT_MISSING 255

// Infinity mark of a number cell (byte 14).
#define DWINF_PLUS 0x01
#define DWINF_MINUS 0xFF

// A cell: value bytes 0..14 by the tag in byte 15. A number keeps its 80-bit
// real in bytes 0..9; a cell made in C++ starts all zero.
typedef struct DWCell {
  BYTE value[15] = {};
  BYTE tag = 0;
} DWCell;
typedef DWCell FAR* LPDWCELL;
typedef const DWCell FAR* LPCDWCELL;
static_assert(sizeof(DWCell) == 16, "a cell is 16 bytes");

// Display styles of DWFORMATCELL (style & 0x0F); any other value is 4.
#define DWFMT_GENERAL 1
#define DWFMT_EXPONENTIAL 2
#define DWFMT_FIXED 3
#define DWFMT_FIXEDORBIG 4
// The width-and-places word: width in the high byte, places in the low.
#define DWWIDTHPLACES(width, places) ((WORD)((((width)&0xFF) << 8) | ((places)&0xFF)))

// ---- Cell blocks ----

#define DWB_HANDLE 1
#define DWB_MEMORY 2
#define DWB_INLINE 3
#define DWB_REGION 4

#define DWBF_TITLEROW 0x0002
#define DWBF_OWNSDATA 0x2000
#define DWBF_TRANSPOSED 0x4000
#define DWBF_UNFILLED 0x8000

// The descriptor of a rectangle of cells. Its data area holds, by kind, a
// global handle (1), a pointer (2), the cells (3) or a name cell (4); its
// first 34 bytes are the stored form (header and one cell).
typedef struct DWBlock {
  WORD kind;
  WORD flags;
  WORD left;
  WORD top;
  WORD right;
  WORD bottom;
  BYTE reserved[6];
  BYTE data[16];
} DWBlock;
typedef DWBlock FAR* LPDWBLOCK;
static_assert(offsetof(DWBlock, data) == 18 && sizeof(DWBlock) == 34,
              "a block's data begins 18 bytes in; header and one cell are 34 bytes");

// A block given to the block calls: a value up to 0xFFFF is the handle of a
// global block that holds the descriptor, anything larger a pointer to one.
typedef uintptr_t DWBLOCKREF;
// The size calls' answer for a rectangle whose size does not fit 32 bits.
#define DWB_SIZETOOLARGE 0xFFFFFFFFUL

// One rectangle of DWSORT: the columns that travel with the key, and (in
// the first one) the rows sorted.
typedef struct DWSortRect {
  WORD left;
  WORD top;
  WORD right;
  WORD bottom;
} DWSortRect;

// ---- Worksheet flags ----

#define DWF_CHANGED 0x0001L
#define DWF_EXCLUSIVE 0x0040L
#define DWF_MUSTBENEW 0x0080L
#define DWF_LIBRARYOPENED 0x0100L
#define DWF_TEMPORARY 0x0200L
// The flags argument of DWOPENWORKSHEET: flag bits and reserved rows.
#define DWOPENFLAGS(flags, reservedRows) ((DWORD)MAKELONG((flags), (reservedRows)))

// ---- Window command message and notifications ----

#define DWM_DATAWS 0x0D00

#define DWN_DESTROYED 0x0D01
#define DWN_REFRESH 0x0D02
#define DWN_CAPTIONCHANGED 0x0D08
#define DWN_OPSTART 0x0D0B
#define DWN_OPSTEP 0x0D0C
#define DWN_OPEND 0x0D0D
#define DWN_CELLSCHANGED 0x0D20
#define DWN_COLUMNSCHANGED 0x0D21
#define DWN_ROWSCHANGED 0x0D22
#define DWN_TITLECHANGED 0x0D23
#define DWN_INSERTMODECHANGED 0x0D4D

// ---- Error codes ----

#define DWERR_NOTEMPWS 36097        // no temporary worksheet found (obsolete services)
#define DWERR_TOOMANYTEMPWS 36098   // too many temporary worksheets (obsolete services)
#define DWERR_LOCKFAILED 36099      // memory could not be locked
#define DWERR_NOMEMORY 36100        // out of memory
#define DWERR_BADHANDLE 36101       // not an open worksheet
#define DWERR_INTERNAL 36102        // a matrix exists without a worksheet record
#define DWERR_WINDOWMISSING 36103   // a close by a user that is not registered
#define DWERR_BADWINDOW 36104       // not a worksheet window, or no such subscriber
#define DWERR_BADROW 36105          // row beyond the row capacity
#define DWERR_BADCOLUMN 36106       // column at or beyond the column limit
#define DWERR_NOTIMPLEMENTED 36107  // a feature this version does not have
#define DWERR_ZEROCOLUMNS 36108     // nothing usable to paste
#define DWERR_BADARGUMENT 36109     // a bad argument
#define DWERR_USECOUNTS 36110       // use counts do not agree
#define DWERR_WRONGTYPE 36111       // an argument of the wrong kind
#define DWERR_JOINREFUSED 36113     // a join was refused

// DWCOLUMNBYTITLE's answer when no column has the title.
#define DW_NOCOLUMN 0x1FFFFL

#ifndef RC_INVOKED

// DWENUMWORKSHEETS: (worksheet, flags, user count, word 1, word 2).
typedef WORD(CALLBACK* DWENUMWSPROC)(HDW hdw, DWORD flags, WORD users, WORD word1, WORD word2);
// DWENUMWORKSHEETWINDOWS: (user, worksheet, user pointer).
typedef WORD(CALLBACK* DWENUMUSERPROC)(WORD user, HDW hdw, LPVOID data);
// DWENUMREGIONS: (worksheet, region block, word 1, word 2).
typedef WORD(CALLBACK* DWENUMREGIONPROC)(HDW hdw, LPDWBLOCK region, WORD word1, WORD word2);

extern "C" {

// Library start and stop, version.
DWORD IDENTIFYDLLVERSION(LPSTR destination, WORD FAR* length);
BOOL INITDATAWS(HINSTANCE client);
BOOL SHUTDOWNDATAWS(HINSTANCE client);
WORD DWINITSYSTEM(HINSTANCE instance);
WORD DWSHUTDOWN(HINSTANCE instance);

// Cells.
WORD DWDATATYPE(LPCDWCELL cell);
BOOL DWISMISSING(LPCDWCELL cell);
BOOL DWISNUMERIC(LPCDWCELL cell);
BOOL DWISTEXT(LPCDWCELL cell);
// The builders return the new tag (0 for a null cell).
WORD DWBUILDNUMERIC(LPDWCELL cell, LPCQZREAL real);
WORD DWBUILDTEXT(LPDWCELL cell, LPCSTR text);
WORD DWBUILDMISSING(LPDWCELL cell);
WORD DWBUILDBLANK(LPDWCELL cell);
BOOL DWGETNUMERIC(LPCDWCELL cell, LPQZREAL real);
BOOL DWGETTEXT(LPCDWCELL cell, LPSTR buffer);
LPSTR DWFORMATCELL(LPCDWCELL cell, WORD FAR* alignment, WORD widthPlaces, WORD style);
WORD DWPARSESTRING(LPDWCELL cell, LPCSTR text);

// Worksheets.
HDW DWOPENWORKSHEET(LPCSTR name, WORD user, DWORD flags);
WORD DWCLOSEWORKSHEET(HDW hdw, WORD user);
BOOL DWCANJOINWORKSHEET(HDW hdw);
WORD DWOPENCOUNT(HDW hdw);
DWORD DWSETWORKSHEETFLAGS(HDW hdw, DWORD mask, BOOL set);
DWORD DWGETWORKSHEETFLAGS(HDW hdw, DWORD mask);
WORD DWSETWORKSHEETSIGNATURE(HDW hdw, WORD signature);
WORD DWGETWORKSHEETSIGNATURE(HDW hdw);
WORD DWRESERVEDROWS(HDW hdw);
WORD DWINSERTMODE(HDW hdw, WORD mode);
WORD DWENUMWORKSHEETS(DWENUMWSPROC callback, WORD word1, WORD word2);
WORD DWENUMWORKSHEETWINDOWS(HDW hdw, DWENUMUSERPROC callback, LPVOID data);
WORD DWLOCKMATRIX(HDW hdw, HDW FAR* lockHandle);
WORD DWUNLOCKMATRIX(HDW lockHandle, HDW FAR* hdw);
WORD DWLOCKCOLUMNS(HDW hdw, WORD first, WORD count, HDW FAR* out);
WORD DWUNLOCKCOLUMNS(HDW hdw, WORD first, WORD count, HDW FAR* out);

// The obsolete temporary-worksheet services: a caller's key names a bare
// matrix (matrix rows, no notifications).
WORD DWTWOPENWORKSHEET(WORD key);
WORD DWTWCLOSEWORKSHEET(WORD key);
WORD DWTWCLEAR(WORD key);
WORD DWTWPUTN(WORD key, LPCDWCELL cells, WORD column, WORD row, WORD count);
WORD DWTWGETN(WORD key, LPDWCELL cells, WORD column, WORD row, WORD count);

// Cells of a worksheet. Rows are user rows (after the reserved rows) unless
// the name says absolute.
WORD DWPUTN(HDW hdw, LPCDWCELL cells, WORD column, WORD row, WORD count);
WORD DWGETN(HDW hdw, LPDWCELL cells, WORD column, WORD row, WORD count);
WORD DWDELN(HDW hdw, WORD column, WORD row, WORD count);
WORD DWFILLN(HDW hdw, LPCDWCELL cell, WORD column, WORD row, WORD count);
WORD DWPUTABSOLUTEN(HDW hdw, LPCDWCELL cells, WORD column, WORD row, WORD count);
WORD DWGETABSOLUTEN(HDW hdw, LPDWCELL cells, WORD column, WORD row, WORD count);
WORD DWDELABSOLUTEN(HDW hdw, WORD column, WORD row, WORD count);
WORD DWFILLABSOLUTEN(HDW hdw, LPCDWCELL cell, WORD column, WORD row, WORD count);
WORD DWCLEARWORKSHEET(HDW hdw);
WORD DWTYPECOUNT(HDW hdw, WORD column, WORD row);

// Extents.
WORD DWGETCOLUMNSIZE(HDW hdw, WORD column);
WORD DWGETCOLUMNSIZEABSOLUTE(HDW hdw, WORD column);
WORD DWSETCOLUMNSIZE(HDW hdw, WORD column, WORD length);
WORD DWSETCOLUMNSIZEABSOLUTE(HDW hdw, WORD column, WORD length);
WORD DWROWSIZE(HDW hdw, WORD row);
WORD DWLASTCOLUMN(HDW hdw);
WORD DWLASTVORTACOLUMN(HDW hdw);
WORD DWLASTROW(HDW hdw);
DWORD DWLASTCOLUMNANDROW(HDW hdw, WORD FAR* column, WORD FAR* row);
WORD DWGETNEXTCOLUMN(HDW hdw, WORD column, WORD FAR* next);

// Columns, rows and cells as shapes.
WORD DWINSERTCOLUMNS(HDW hdw, WORD first, WORD count, DWORD rows);
WORD DWINSERTROWS(HDW hdw, WORD row, WORD count, DWORD columns);
WORD DWINSERTCELLS(HDW hdw, WORD left, WORD top, WORD right, WORD bottom, BOOL down);
WORD DWDELETECELLS(HDW hdw, WORD left, WORD top, WORD right, WORD bottom, BOOL down);

// Titles, names and regions.
WORD DWSETCOLUMNTITLE(HDW hdw, WORD column, LPCSTR title);
WORD DWGETCOLUMNTITLE(HDW hdw, WORD column, LPSTR buffer);
// The argument is a text, or a window (a value below 0x10000) whose text is
// used.
DWORD DWCOLUMNBYTITLE(HDW hdw, LPCSTR textOrWindow);
// Fills a combo box with the used columns' titles (or 1-based numbers) and
// sets its text to one column's.
WORD DWLOADCOLUMNTITLECOMBOBOX(HDW hdw, HWND combo);
WORD DWSELECTCOLUMNTITLECOMBOBOX(HDW hdw, HWND combo, WORD column);
WORD DWLOADCOLUMNTITLECB(HDW hdw, HWND combo, WORD column);
WORD DWSETWORKSHEETNAME(HDW hdw, LPCSTR name);
DWORD DWGETWORKSHEETNAME(HDW hdw, LPSTR buffer, WORD size);
WORD DWSETREGION(HDW hdw, LPDWBLOCK region, DWORD reserved);
WORD DWGETREGION(HDW hdw, LPDWBLOCK region);
WORD DWENUMREGIONS(HDW hdw, DWENUMREGIONPROC callback, WORD word1, WORD word2, DWORD reserved);

// Cell blocks. The data argument is a handle (kind 1), a pointer to the
// cells (kind 2) or to the name text (kind 4), or 0 for a new buffer.
DWORD DWBLOCKDATASIZE(WORD kind, WORD flags, WORD left, WORD top, WORD right, WORD bottom);
DWORD DWBLOCKSIZE(WORD kind, WORD flags, WORD left, WORD top, WORD right, WORD bottom);
DWORD DWINITIALIZEBLOCK(LPDWBLOCK block, WORD kind, WORD flags, WORD left, WORD top, WORD right,
                        WORD bottom, uintptr_t data);
WORD DWCREATEMEMORYBLOCK(LPDWBLOCK block, WORD kind, WORD flags, WORD left, WORD top, WORD right,
                         WORD bottom, uintptr_t data);
WORD DWCREATEHANDLEBLOCK(HGLOBAL FAR* out, WORD kind, WORD flags, WORD left, WORD top, WORD right,
                         WORD bottom, uintptr_t data);
WORD DWDESTROYBLOCK(DWBLOCKREF block);
WORD DWCOPYDWTOBLOCK(HDW hdw, DWBLOCKREF block, DWORD reserved);
WORD DWCOPYBLOCKTODW(HDW hdw, DWBLOCKREF block, DWORD reserved);
WORD DWTRANSPOSEBLOCK(DWBLOCKREF block);
WORD DWOFFSETBLOCK(DWBLOCKREF block, WORD left, WORD top);
WORD DWGETBLOCKINFO(DWBLOCKREF block, WORD FAR* kind, WORD FAR* flags, WORD FAR* left,
                    WORD FAR* top, WORD FAR* right, WORD FAR* bottom);
BOOL DWISBLOCKREGION(const DWBlock FAR* block);
BOOL DWISBLOCKCOLUMN(const DWBlock FAR* block);
BOOL DWISBLOCKROW(const DWBlock FAR* block);

// Sorting rows by one key column. DWSORT uses the first key only; the three
// reserved words are ignored.
WORD DWSORT(HDW hdw, const WORD FAR* keys, WORD keyCount, const WORD FAR* descending,
            const DWSortRect FAR* rects, WORD rectCount, DWORD reserved1, DWORD reserved2,
            DWORD reserved3);
WORD DWSORTRECT(HDW hdw, WORD key, WORD left, WORD top, WORD right, WORD bottom, WORD descending);
WORD DWQUICKSORT(WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD);

// Errors.
WORD DATAWSGETLASTERROR(HWND window, WORD flags);
DWORD DATAWSERRORSTRING(WORD code, LPSTR buffer, WORD size);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // TABRIN_H
