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

// Command codes (wParam of DWM_DATAWS) that other modules send.
#define DWM_SELECTCELL 10
#define DWM_STRETCHSELECTION 11
#define DWM_SETFOCUSPOINT 12
#define DWM_GETFOCUSPOINT 13
#define DWM_SETSELECTPOINT 14
#define DWM_GETSELECTPOINT 15
#define DWM_SETANCHORPOINT 16
#define DWM_GETANCHORPOINT 17
#define DWM_SETTOPLEFT 18
#define DWM_GETTOPLEFT 19
#define DWM_GETWINDOWSIZE 20
#define DWM_SETNOTIFY 21
#define DWM_GETNOTIFY 22
#define DWM_SCROLLWINDOW 23
#define DWM_LASTERROR 25
#define DWM_SETROWWINDOWWIDTH 26
#define DWM_GETROWWINDOWWIDTH 27
#define DWM_SETICON 28
#define DWM_GETICON 29
#define DWM_SETFONT 30
#define DWM_GETFONT 31
#define DWM_SETCOLUMNWIDTH 32
#define DWM_GETCOLUMNWIDTH 33
#define DWM_SETCOLUMNFORMAT 34
#define DWM_GETCOLUMNFORMAT 35
#define DWM_SELECTCOLUMN 36
#define DWM_SELECTROW 37
#define DWM_SETINSERTMODE 38
#define DWM_GETINSERTMODE 39
#define DWM_SETCELLSTRING 40
#define DWM_GETCELLSTRING 41
#define DWM_MOVEFOCUS 44
#define DWM_MOVESELECTION 45
#define DWM_SETBLACKOUT 46
#define DWM_GETBLACKOUT 47
#define DWM_SETWINDOWSIGNATURE 57
#define DWM_GETWINDOWSIGNATURE 58
#define DWM_SETCAPTURE 61
#define DWM_CLEARWORKSHT 65
#define DWM_SETWORKSHTNAME 66
#define DWM_GETWORKSHTNAME 67
#define DWM_DESCRIBECELLS 68
#define DWM_EXECUTESTRING 69
#define DWM_SETCHANGED 70
#define DWM_GETCHANGED 71
#define DWM_CUT 100
#define DWM_COPY 101
#define DWM_PASTE 102
#define DWM_CANPASTE 103
#define DWM_CLEAR 104
#define DWM_TITLEINDEX 112
#define DWM_ISSINGLESELECTION 113
#define DWM_MAXVALIDCOLROW 116
#define DWM_MAXUSEDCOLROW 117
#define DWM_DESCRIBESELECT 118
#define DWM_MATRIXHANDLE 120
#define DWM_UPDATEMESSAGE 123
#define DWM_SETUPDATEFUNC 124
#define DWM_GETUPDATEFUNC 125
#define DWM_SETPOINT1 130
#define DWM_GETPOINT1 131
#define DWM_SETPOINTS 138
#define DWM_GETPOINTS 139
#define DWM_COPYPOINTS 140
#define DWM_SETROWFUNC 152
#define DWM_GETROWFUNC 153
#define DWM_SETFOOTERFUNC 154
#define DWM_GETFOOTERFUNC 155
#define DWM_SETFORMATFUNC 156
#define DWM_GETFORMATFUNC 157
#define DWM_SETPARSEFUNC 158
#define DWM_GETPARSEFUNC 159
#define DWM_SETRENDERFUNC 160
#define DWM_GETRENDERFUNC 161
#define DWM_INVALIDATEROW 165
#define DWM_SETAPPWORD 180
#define DWM_GETAPPWORD 181
#define DWM_SETAPPLONG 182
#define DWM_GETAPPLONG 183
#define DWM_ADDSUBSCRIBER 184
#define DWM_REMOVESUBSCRIBER 185
#define DWM_SETSUBSCRIBEINFO 186
#define DWM_GETSUBSCRIBEINFO 187
#define DWM_ENUMSUBSCRIBERS 188
#define DWM_MARKUNDO 189
#define DWM_UNDO 190
#define DWM_DESCRIBEUNDO 191
#define DWM_REGISTERUNDOBLOCK 192
#define DWM_SHOULDSAVE 195
#define DWM_ISNEW 196

// Window flags (low word of OPENDATAWSWINDOWEXTRA's options).
#define DWWF_STYLEMASK 0x000F
#define DWWF_COMPACT 0x0200
#define DWWF_NOSELECTION 0x1000
#define DWWF_REDRAWOFF 0x8000

// Subscriber flags: a set bit suppresses that path.
#define DWSF_NOMESSAGE 0x01
#define DWSF_NOCALLBACK 0x02
#define DWSF_NOCHANGEMESSAGE 0x10
#define DWSF_NOCHANGECALLBACK 0x20

#define DWN_CREATED 0x0D00
#define DWN_DESTROYED 0x0D01
#define DWN_REFRESH 0x0D02
#define DWN_UNSUBSCRIBED 0x0D03
#define DWN_ACTIVATED 0x0D04
#define DWN_DEACTIVATED 0x0D05
#define DWN_PREVIEW 0x0D06
#define DWN_QUERYCLOSE 0x0D07
#define DWN_CAPTIONCHANGED 0x0D08
#define DWN_DIALOGOK 0x0D0E
#define DWN_LEFTCOLUMNCHANGED 0x0D44
#define DWN_TOPROWCHANGED 0x0D45
#define DWN_EDITSTART 0x0D46
#define DWN_EDITEND 0x0D47
#define DWN_FOCUSCOLUMNCHANGED 0x0D4A
#define DWN_FOCUSROWCHANGED 0x0D4B
#define DWN_EDITSTORE 0x0D4C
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

// A worksheet window's subscriber: (worksheet window, subscriber, code,
// value, long) -> answer.
typedef WORD(CALLBACK* DWSUBSCRIBERPROC)(HWND ws, HWND subscriber, WORD code, WORD value,
                                         LPARAM lparam);
typedef struct DWSubscriber {
  WORD window;
  DWORD flags;
  DWSUBSCRIBERPROC callback;
  BYTE ownerData[8];
} DWSubscriber;
typedef WORD(CALLBACK* DWENUMSUBSCRIBERPROC)(HWND ws, DWSubscriber FAR* subscriber);

// Cell callbacks of a worksheet window; NULL selects the library's default.
typedef WORD(CALLBACK* DWROWPROC)(HWND ws, WORD row, LPSTR buffer, WORD size);
typedef WORD(CALLBACK* DWFOOTERPROC)(HWND ws, WORD column, LPSTR buffer, WORD size);
typedef WORD(CALLBACK* DWFORMATPROC)(HWND ws, LPDWCELL cell, LPSTR buffer, WORD size);
typedef WORD(CALLBACK* DWPARSEPROC)(HWND ws, LPDWCELL cell, LPCSTR text);
typedef WORD(CALLBACK* DWRENDERPROC)(HWND matrix, LPDWCELL cell, HDC dc, RECT FAR* rect,
                                     DWORD reserved);

// Owner-defined cells carry this tag.
#define DWT_OWNER 21

// The block a worksheet dialog is opened with. A caller sets size to 40; a
// block whose size is below 40 is read for that many leading bytes only.
typedef struct DWDialogParams {
  DWORD size;
  DWORD value;
  HWND window;
  DWORD helpTopic;
  HDC printerDC;
  LPSTR pageTitle;
  BYTE spare[18];
  LPCSTR documentTitle;
} DWDialogParams;
#define DWDIALOGPARAMS_SIZE 40

// What the list of open worksheets shows and returns.
typedef struct DWListParams {
  LPCSTR caption;
  WORD zero;
  WORD signature;  // 0x0D00
  HDW current;
  LPSTR buffer;
  WORD size;
} DWListParams;

// Worksheet dialog command codes.
#define DWM_DLG_GOTO 200
#define DWM_DLG_PRINT 201
#define DWM_DLG_INSERTCOL 202
#define DWM_DLG_INSERTROW 203
#define DWM_DLG_SORT 204
#define DWM_DLG_PREFERENCES 205
#define DWM_DLG_ABOUT 206
#define DWM_DLG_COLUMNTITLES 207
#define DWM_DLG_DELETECOL 208
#define DWM_DLG_DELETEROW 209
#define DWM_DLG_INSERTSELECT 210
#define DWM_DLG_DELETESELECT 211

// Printing: the window's points 1 to 2 with the caller's block (or NULL:
// the flags of point 4); 0 printed, 1 not printed, 36101 without a printer.
#define DWM_PRINT 143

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

// Worksheet windows. Positions and sizes are short; (short)0x8000 is
// CW_USEDEFAULT.
HWND OPENDATAWSWINDOW(HWND mdiClient, LPCSTR title, short x, short y, short width, short height,
                      HWND notify);
HWND OPENDATAWSWINDOWEXTRA(HWND mdiClient, LPCSTR title, short x, short y, short width,
                           short height, HWND notify, DWORD options);
BOOL CLOSEDATAWSWINDOW(HWND window);
LRESULT DATAWSMDIWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DATAWSCHILDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ISRESTRICTEDDATAWSCELL(HWND window, WORD column, WORD row);
BOOL ISHANDLEDATAWSWINDOW(HWND window);
LRESULT SENDDATAWSWINDOWMESSAGE(WORD reserved, HWND parent, UINT message, WPARAM wParam,
                                LPARAM lParam);
HWND SENDTOPDATAWSWINDOWMESSAGE(HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DATAWSENUM(HWND window, LPARAM data);
WORD ENUMDUPLICATEWORKSHEETS(WORD user, HDW hdw, LPVOID data);

// Subscribers.
WORD DATAWSNOTIFYSUBSCRIBERS(HWND window, WORD code, WORD value, LPARAM lparam);
WORD DATAWSUPDATEINFO(WORD FAR* value, LPARAM FAR* lparam);

// Cells and callbacks.
WORD DATAWSPARSESTRING(HWND window, LPDWCELL cell, LPCSTR text);
LPSTR DATAWSFORMATCELL(HWND window, LPDWCELL cell, WORD FAR* flags, WORD widthPlaces, WORD style);
DWORD DATAWSOWNERDRAWCELLLOCATION(HWND window);
WORD DATAWSDEFAULTROW(HWND ws, WORD row, LPSTR buffer, WORD size);
WORD DATAWSDEFAULTFOOTER(HWND ws, WORD column, LPSTR buffer, WORD size);
WORD DATAWSDEFAULTFORMAT(HWND ws, LPDWCELL cell, LPSTR buffer, WORD size);
WORD DATAWSDEFAULTPARSE(HWND ws, LPDWCELL cell, LPCSTR text);
WORD DATAWSDEFAULTRENDER(HWND matrix, LPDWCELL cell, HDC dc, RECT FAR* rect, DWORD reserved);
WORD DATAWSSORTSELECTION(HWND window, WORD key, WORD descending);
BOOL ISDATAWSSELECTIONSINGLECELL(HWND window);

// Window procedures of the panes and controls.
LRESULT BMPBUTTONWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DATAWSMATRIXWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DATAWSCOLTITLEWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DATAWSROWWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DATAWSFOOTERWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DATAWSEDITSUBCLASSWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DWORD DATAWSERRORSTRING(WORD code, LPSTR buffer, WORD size);

// Worksheet dialogs: (instance, owner, worksheet window, two reserved
// words, block or NULL); the end code, or 36101 for a null window.
int DWGOTODIALOG(HINSTANCE instance, HWND owner, HWND window, WORD, WORD,
                 DWDialogParams FAR* block);
int DWINSCOLDIALOG(HINSTANCE instance, HWND owner, HWND window, WORD, WORD,
                   DWDialogParams FAR* block);
int DWINSROWDIALOG(HINSTANCE instance, HWND owner, HWND window, WORD, WORD,
                   DWDialogParams FAR* block);
int DWDELCOLDIALOG(HINSTANCE instance, HWND owner, HWND window, WORD, WORD,
                   DWDialogParams FAR* block);
int DWDELROWDIALOG(HINSTANCE instance, HWND owner, HWND window, WORD, WORD,
                   DWDialogParams FAR* block);
int DWINSCELLDIALOG(HINSTANCE instance, HWND owner, HWND window, WORD, WORD,
                    DWDialogParams FAR* block);
int DWDELCELLDIALOG(HINSTANCE instance, HWND owner, HWND window, WORD, WORD,
                    DWDialogParams FAR* block);
BOOL WINAPI DWINSCELLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI DWDELCELLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int DWABOUTDIALOG(HINSTANCE instance, HWND owner, HWND window, WORD, WORD,
                  DWDialogParams FAR* block);
BOOL WINAPI DWABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI DWDIAGNOSTICSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD WINAPI DWDIAGENUMHDW(HDW hdw, DWORD flags, WORD users, WORD list, WORD word2);
int DWLISTDATAWSDIALOG(HINSTANCE instance, HWND owner, DWListParams FAR* list, WORD, WORD, WORD,
                       WORD);
int DWJOINDATAWSDIALOG(HINSTANCE instance, HWND window, LPSTR buffer, WORD size, WORD, WORD, WORD,
                       WORD);
BOOL WINAPI DWLISTDATAWSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD WINAPI DWLISTENUMHDW(HDW hdw, DWORD flags, WORD users, WORD list, WORD word2);
BOOL WINAPI DWGOTODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI DWINSCOLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI DWINSROWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI DWDELCOLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI DWDELROWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The Print Data Worksheet dialog: (instance, owner, worksheet window, two
// reserved words, print settings block or NULL); 36101 for a null window,
// else the dialog's end code, or the print's answer when OK started one.
int DWPRINTDATAWS(HINSTANCE instance, HWND owner, HWND window, WORD, WORD,
                  DWDialogParams FAR* block);
BOOL WINAPI PRINTDWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The Preferences and Sort Selection dialogs, with the same arguments.
int DWPREFERENCEDIALOG(HINSTANCE instance, HWND owner, HWND window, WORD, WORD,
                       DWDialogParams FAR* block);
BOOL WINAPI DWPREFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int DWSORTDIALOG(HINSTANCE instance, HWND owner, HWND window, WORD, WORD,
                 DWDialogParams FAR* block);
BOOL WINAPI DWSORTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The Column Titles dialog, opened by the window's command 207.
BOOL WINAPI DWCOLUMNTITLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // TABRIN_H
