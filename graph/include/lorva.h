// LORVA, the graph page library: the exported C interface of its object
// model. Every graph object is a movable global block known by its handle;
// its attributes are read and changed by 16-bit attribute ids,
// (object type << 8) | number, ids below 0x100 applying to every object.
#ifndef LORVA_H
#define LORVA_H

#include <windows.h>

// A Set's value and a Get's result: 32-bit numbers travel zero-extended from
// their 32 bits (read them back as (DWORD) or (LONG)), pointers whole.
typedef LONG_PTR GPVALUE;

// The 16-bit geometry of the object records and of attribute buffers: y grows
// upward, units are thousandths of an inch.
typedef struct RECT16 {
  short left;
  short top;
  short right;
  short bottom;
} RECT16, FAR* LPRECT16;
typedef const RECT16 FAR* LPCRECT16;

typedef struct POINT16 {
  short x;
  short y;
} POINT16, FAR* LPPOINT16;

static_assert(sizeof(RECT16) == 8 && sizeof(POINT16) == 4, "16-bit geometry");

// Object types: the first word of every record.
enum GPObjectType : WORD {
  GPOT_CORE = 0,  // only in messages: the attributes every object shares
  GPOT_PAGE = 1,
  GPOT_GRAPH = 2,
  GPOT_PLOT = 3,
  GPOT_AXIS = 4,
  GPOT_TEXT = 5,
  GPOT_LINE = 6,
  GPOT_SYMBOL = 7,
  GPOT_SOLID = 8,
  GPOT_TUPLE = 9,
  GPOT_FUNCTION = 10,
  GPOT_EXTERNAL = 11,
  GPOT_BAG = 12,
  GPOT_LAST = 12,
  GPOT_DELETED = 0xFFFF,  // a block whose object has been deleted
};

// Error codes, returned as results and reported through one routine.
#define GPERR_NOTAVAILABLE 0x8D01  // the feature is not in this library
#define GPERR_BADTYPE 0x8D02       // a handle of another type, or no such current object
#define GPERR_NOTINTABLE 0x8D03    // an id that is not in a descriptor table
#define GPERR_BADVALUE 0x8D04
#define GPERR_NOMEMORY 0x8D05
#define GPERR_CORRUPT 0x8D06  // not an object, or inconsistent data
#define GPERR_UNFINISHED 0x8D07  // an attribute nobody handles
#define GPERR_BUSY 0x8D09
#define GPERR_STOPPED 0x8D0A
#define GPERR_NOCALLBACK 0x8D0B

// The operation word of an error report: the object type whose name goes
// into the title in the low byte, a verb and a suffix.
#define GPOP_CREATE 0x0100
#define GPOP_DESTROY 0x0200
#define GPOP_GET 0x0300
#define GPOP_SET 0x0400
#define GPOP_VALIDATE 0x0500
#define GPOP_RENDER 0x0600
#define GPOP_WINDOWLEVEL 0x1000
#define GPOP_STRING 0x2000
#define GPOP_BITMAPRES 0x3000

// Header state bits (wFlags).
#define GPF_BUSY 0x0004
#define GPF_SELECTED 0x0008
#define GPF_NEEDSVALIDATION 0x0010
#define GPF_NEEDSREDRAW 0x0020
#define GPF_DIRTY 0x0030

// Outline kinds (wShape) for hit testing.
#define GPSHAPE_RECT 1
#define GPSHAPE_ELLIPSE 2
#define GPSHAPE_POLYGON 3
#define GPSHAPE_POLYGONFILLED 4

// Selection handle codes: the bits of wHandles and the values of wGrab.
#define GPH_MOVE 0x0004
#define GPH_TOP 0x0008
#define GPH_BOTTOM 0x0010
#define GPH_LEFT 0x0020
#define GPH_RIGHT 0x0040
#define GPH_TOPLEFT 0x0080
#define GPH_TOPRIGHT 0x0100
#define GPH_BOTTOMLEFT 0x0200
#define GPH_BOTTOMRIGHT 0x0400
#define GPH_LINESTART 0x0800
#define GPH_LINEEND 0x1000

// The stock colour that is drawn as nothing.
#define GP_CLEAR_COLOR 0xFF000000UL

// Value kinds of the descriptor rows.
enum GPValueKind : WORD {
  GPVK_SHORT = 0,      // 16-bit number; selector rows of repeated groups
  GPVK_CHILDLIST = 1,  // Set with a callback called for each child
  GPVK_LONG = 2,
  GPVK_LENGTH = 3,   // thousandths of an inch
  GPVK_ANGLE = 4,    // tenths of a degree
  GPVK_PERCENT = 5,  // tenths of a percent
  GPVK_WIDE = 6,     // kept in an 8-byte field of the interchange format
  GPVK_FLAGS = 7,
  GPVK_COLOR = 8,
  GPVK_TEXT = 9,
  GPVK_REAL = 10,  // ten-byte real
  GPVK_RECT = 11,
  GPVK_POINT = 12,
  GPVK_SUBOBJECT = 13,
  GPVK_REFERENCE = 14,
  GPVK_REFERENCE2 = 15,
};

// Descriptor row flags.
#define GPDF_PERSISTENT 0x00800000UL
#define GPDF_SELECTOR 0x00010000UL
#define GPDF_GROUPSTART 0x1000UL  // plus the repetition count in the low byte
#define GPDF_GROUPEND 0x2000UL
// Enumeration flag: walk repeated groups once per repetition.
#define GPENUM_REPEATGROUPS 0x00010000UL

// Generic attribute ids (every object).
#define SOA_POSITION 0x01
#define SOA_SIZE 0x02
#define SOA_SHAPE 0x03
#define SOA_COLOR 0x04
#define SOA_COPYHEADER 0x06  // also answered at 188
#define SOA_LEFT 0x07
#define SOA_TOP 0x08
#define SOA_RIGHT 0x09
#define SOA_BOTTOM 0x0A
#define SOA_EXTENT 0x0B
#define SOA_HITTEST 0x0C
#define SOA_OFFSET 0x0D
#define SOA_TYPE 0x11
#define SOA_INRECT 0x12
#define SOA_AREA 0x13
#define SOA_POINTIN 0x15
#define SOA_HITEXTENT 0x16
#define SOA_ALIGNLEFT 0x17
#define SOA_ALIGNCENTER 0x18
#define SOA_ALIGNRIGHT 0x19
#define SOA_ALIGNTOP 0x1A
#define SOA_ALIGNMIDDLE 0x1B
#define SOA_ALIGNBOTTOM 0x1C
#define SOA_USERDATA 0x1D
#define SOA_VALIDATE 158
#define SOA_MARK 159
#define SOA_OWNER 163
#define SOA_PAGE 164
#define SOA_PRIV_UPDATEEXTENT 165
#define SOA_COLUMNCHANGED 166
#define SOA_SETPOINT 167
#define SOA_SETCORNER 168
#define SOA_DRAWOUTLINE 169
#define SOA_RENDER 170
#define SOA_EMPTYEXTENT 171
#define SOA_GROWPOINT 172
#define SOA_GROWRECT 173
#define SOA_DRAWHANDLES 174
#define SOA_GRABHANDLE 175
#define SOA_DRAG 176
#define SOA_ADDTOEXTENT 177
#define SOA_FILLHANDLES 178
#define SOA_SELECTED 179
#define SOA_HANDLEAT 180
#define SOA_DRAWSHAPE 181
#define SOA_JOINBAG 183
#define SOA_SELECTEDHANDLE 184
#define SOA_NOTIFY 185
#define SOA_ADDCHILD 189
#define SOA_REMOVECHILD 190
#define SOA_ADOPTCOLUMNS 191
#define SOA_FLAGS 192
#define SOA_DELETABLE 193
#define SOA_SETFLAGS 195
#define SOA_CLEARFLAGS 196

// Page attributes.
#define SPA_NAME 0x100
#define SPA_WIDTH 0x101
#define SPA_HEIGHT 0x102
#define SPA_MARGINLEFT 0x103
#define SPA_MARGINTOP 0x104
#define SPA_MARGINRIGHT 0x105
#define SPA_MARGINBOTTOM 0x106
#define SPA_FLAGS 0x109
#define SPA_EXTRAWORD 0x10A
#define SPA_ADDCHILD 0x10B
#define SPA_DELETECHILD 0x10C
#define SPA_STATUS 0x111
#define SPA_CURRENT 0x112
#define SPA_WORKSHEET 0x113
#define SPA_COLUMNCHANGED 0x114
#define SPA_NEWGRAPH 0x115
#define SPA_ENUMGRAPHS 0x116
#define SPA_SELECTADD 0x118
#define SPA_DESELECT 0x119
#define SPA_SELECTONLY 0x11A
#define SPA_GRAPHBYINDEX 0x11B
#define SPA_GRAPHBYNAME 0x11C
#define SPA_GROUP 0x120
#define SPA_UNGROUP 0x121
#define SPA_TOFRONT 0x122
#define SPA_TOBACK 0x123
#define SPA_CHILDREN 0x125
#define SPA_REMOVEALL 0x127
#define SPA_REMOVECHILD 0x128
#define SPA_REMOVEGRAPH 0x129
#define SPA_DELETEGRAPH 0x12A
#define SPA_ALIGNSELECTION 0x12B
#define SPA_ALIGNTOPAGE 0x12C
#define SPA_LABEL 0x12D
#define SPA_DUPLICATE 0x12E
#define SPA_SELECTEDCOUNT 0x12F
#define SPA_UPDATEPENDING 0x130
#define SPA_CHILDBYINDEX 0x131
#define SPA_INDEXOFCHILD 0x132
#define SPA_PRINTABLE 0x191
#define SPA_PAGESIZE 0x192
#define SPA_UPDATE 0x1A1
#define SPA_DRAWN 0x1A2
#define SPA_SELECTION 0x1A3
#define SPA_CHILDLIST 0x1A4
#define SPA_DISCARD 0x1A7
#define SPA_PICTURE 0x1AA

// Bag attributes.
#define SBA_FLAGS 0xC01
#define SBA_SEEK 0xC02
#define SBA_PUTNEXT 0xC03
#define SBA_MEMBERS 0xC05
#define SBA_REWIND 0xC06
#define SBA_PUT 0xC07
#define SBA_APPEND 0xC08
#define SBA_ENUMMEMBERS 0xC09
#define SBA_EMPTY 0xCA1
#define SBA_DELETEMEMBERS 0xCA2

// External attributes.
#define SXA_COPYPROC 0xB02
#define SXA_RENDERPROC 0xB03
#define SXA_VALIDATEPROC 0xB04
#define SXA_DESTROYPROC 0xB05
#define SXA_GETPROC 0xB06
#define SXA_SETPROC 0xB07
#define SXA_STOCKKIND 0xB08
#define SXA_DATA 0xB09
#define SXA_USER1 0xB0A
#define SXA_USER2 0xB0B
#define SXA_USER3 0xB0C

// Page-window notifications: an object's request (SOA_NOTIFY) and a change
// of the selection.
#define GPN_OBJECTREQUEST 0x0D21
#define GPN_SELECTION 0x0D22

// Page windows: the two window classes, the registered message of the
// subscribers and the notification codes they receive.
#define GP_PAGECLASS_MDI "QZ.PageClass.MDI"
#define GP_PAGECLASS_CHILD "QZ.PageClass.Child"
#define GP_UPDATEMESSAGE "QZGPUpdateMsg"
#define GPN_CREATED 0x0D00
#define GPN_REFRESH 0x0D02
#define GPN_UNSUBSCRIBED 0x0D03
#define GPN_PREVIEW 0x0D06
#define GPN_BEGINRENDER 0x0D0B
#define GPN_RENDEROBJECT 0x0D0C
#define GPN_ENDRENDER 0x0D0D
#define GPN_SELECTIONCHANGED 0x0D22
#define GPN_OBJECTCREATED 0x0D24

// Subscriber flags: no message or no callback for codes below 0x0D20, and
// the same for codes from 0x0D20 up.
#define GPSF_NOMESSAGE 0x0001
#define GPSF_NOCALLBACK 0x0002
#define GPSF_NOCHANGEMESSAGE 0x0010
#define GPSF_NOCHANGECALLBACK 0x0020

// Page window messages.
#define GPM_PAGEHANDLE 0x140E
#define GPM_HOLDUPDATE 0x1423
#define GPM_SUBSCRIBE 0x1510
#define GPM_UNSUBSCRIBE 0x1511
#define GPM_SETSUBSCRIBER 0x1512
#define GPM_GETSUBSCRIBER 0x1513
#define GPM_ENUMSUBSCRIBERS 0x1514
#define GPM_GETUPDATEMESSAGE 0x1515
#define GPM_REPAINT 0x1517
#define GPM_SETDEFAULTSPAGE 0x1518

// A page window's subscriber, laid out as the worksheet window's, so that a
// window subscribes to both alike. The callback gets (page window,
// subscriber, code, argument, value); its answer is read as a short.
typedef WORD(CALLBACK* GPSUBSCRIBERPROC)(HWND page, HWND subscriber, WORD code, WORD argument,
                                         LPARAM value);
typedef struct GPSubscriber {
  WORD window;  // 0 marks a free slot
  DWORD flags;
  GPSUBSCRIBERPROC callback;
  BYTE userData[8];  // the subscriber's own
} GPSubscriber;
// GPM_ENUMSUBSCRIBERS: (page window, a copy of the record).
typedef WORD(CALLBACK* GPENUMSUBSCRIBERPROC)(HWND page, GPSubscriber FAR* subscriber);

// Enumeration callback: (object, id, kind, row flags as passed, user value);
// a nonzero answer stops the walk and is its result.
typedef WORD(CALLBACK* GPENUMATTRPROC)(HGLOBAL hObject, WORD wAttr, WORD wKind, DWORD dwFlags,
                                       LONG_PTR lUser);
// The callback of a child-list (kind 1) Set: (child, 0, 0, the owner's
// SOA_USERDATA); the first nonzero answer stops the walk and is the Set's
// result.
typedef GPVALUE(CALLBACK* GPCHILDLISTPROC)(HGLOBAL hChild, WORD, WORD, LONG_PTR lOwnerUser);
// Child-list walks: (child, user value, second value); nonzero stops.
typedef WORD(CALLBACK* GPCHILDPROC)(HGLOBAL hChild, LONG_PTR lUser, LONG_PTR lSecond);

// An External's callbacks. The data argument is the external's SXA_DATA.
typedef WORD(CALLBACK* GPEXTCOPYPROC)(HGLOBAL hPage, HGLOBAL hNew, HGLOBAL hTemplate, GPVALUE extra);
typedef WORD(CALLBACK* GPEXTRENDERPROC)(HDC hdc, HDC hdcInfo, HGLOBAL hExternal, GPVALUE data);
typedef WORD(CALLBACK* GPEXTVALIDATEPROC)(HGLOBAL hExternal);
typedef WORD(CALLBACK* GPEXTDESTROYPROC)(HGLOBAL hExternal);
typedef GPVALUE(CALLBACK* GPEXTGETPROC)(HGLOBAL hExternal, GPVALUE data, WORD wAttr, LPVOID lpArg);
typedef GPVALUE(CALLBACK* GPEXTSETPROC)(HGLOBAL hExternal, GPVALUE data, WORD wAttr, GPVALUE value);

// What _GPSETALLGRAPHS sets on each graph and bag child.
typedef struct GPSETALLGRAPHS {
  WORD wAttr;
  GPVALUE value;
} GPSETALLGRAPHS;

extern "C" {

WORD GPGETOBJECTTYPE(HGLOBAL hObject);
HGLOBAL GPCREATEOBJECT(HGLOBAL hParent, WORD wType);
WORD GPDELETEOBJECTDIRECT(HGLOBAL hObject);
WORD GPDELETEGRAPHDIRECT(HGLOBAL hGraph);
WORD GPDELETEPLOTDIRECT(HGLOBAL hPlot);
WORD GPDELETEAXISDIRECT(HGLOBAL hAxis);

// Graphs and plots; the page forms act on the page's current graph and on
// that graph's current plot.
HGLOBAL GPCREATEGRAPH(HGLOBAL hPage);
GPVALUE GPGETGRAPHATTRIBUTE(HGLOBAL hPage, WORD wAttr, LPVOID lpArg);
GPVALUE GPGETGRAPHATTRIBUTEDIRECT(HGLOBAL hGraph, WORD wAttr, LPVOID lpArg);
GPVALUE GPSETGRAPHATTRIBUTE(HGLOBAL hPage, WORD wAttr, GPVALUE value);
GPVALUE GPSETGRAPHATTRIBUTEDIRECT(HGLOBAL hGraph, WORD wAttr, GPVALUE value);
HGLOBAL GPCREATEPLOT(HGLOBAL hPage);
GPVALUE GPGETPLOTATTRIBUTE(HGLOBAL hPage, WORD wAttr, LPVOID lpArg);
GPVALUE GPGETPLOTATTRIBUTEDIRECT(HGLOBAL hPlot, WORD wAttr, LPVOID lpArg);
GPVALUE GPSETPLOTATTRIBUTE(HGLOBAL hPage, WORD wAttr, GPVALUE value);
GPVALUE GPSETPLOTATTRIBUTEDIRECT(HGLOBAL hPlot, WORD wAttr, GPVALUE value);

// Axes; the page forms act on the page's current axis.
HGLOBAL GPCREATEAXIS(HGLOBAL hPage);
GPVALUE GPGETAXISATTRIBUTE(HGLOBAL hPage, WORD wAttr, LPVOID lpArg);
GPVALUE GPGETAXISATTRIBUTEDIRECT(HGLOBAL hAxis, WORD wAttr, LPVOID lpArg);
GPVALUE GPSETAXISATTRIBUTE(HGLOBAL hPage, WORD wAttr, GPVALUE value);
GPVALUE GPSETAXISATTRIBUTEDIRECT(HGLOBAL hAxis, WORD wAttr, GPVALUE value);

GPVALUE GPGETOBJECTATTRIBUTEDIRECT(HGLOBAL hObject, WORD wAttr, LPVOID lpArg);
GPVALUE GPSETOBJECTATTRIBUTEDIRECT(HGLOBAL hObject, WORD wAttr, GPVALUE value);
// The same on the page's current object.
GPVALUE GPGETOBJECTATTRIBUTE(HGLOBAL hPage, WORD wAttr, LPVOID lpArg);
GPVALUE GPSETOBJECTATTRIBUTE(HGLOBAL hPage, WORD wAttr, GPVALUE value);

WORD GPENUMOBJECTATTRIBUTESDIRECT(HGLOBAL hObject, GPENUMATTRPROC lpfn, DWORD dwFlags,
                                  LONG_PTR lUser);
WORD GPENUMPAGEATTRIBUTESDIRECT(HGLOBAL hObject, GPENUMATTRPROC lpfn, DWORD dwFlags,
                                LONG_PTR lUser);
WORD GPENUMGRAPHATTRIBUTESDIRECT(HGLOBAL hObject, GPENUMATTRPROC lpfn, DWORD dwFlags,
                                 LONG_PTR lUser);
WORD GPENUMPLOTATTRIBUTESDIRECT(HGLOBAL hObject, GPENUMATTRPROC lpfn, DWORD dwFlags,
                                LONG_PTR lUser);
WORD GPENUMAXISATTRIBUTESDIRECT(HGLOBAL hObject, GPENUMATTRPROC lpfn, DWORD dwFlags,
                                LONG_PTR lUser);
WORD GPENUMPAGEATTRIBUTES(HGLOBAL hPage, GPENUMATTRPROC lpfn, DWORD dwFlags, LONG_PTR lUser);
// The graph walk for the page's current graph.
WORD GPENUMGRAPHATTRIBUTES(HGLOBAL hPage, GPENUMATTRPROC lpfn, DWORD dwFlags, LONG_PTR lUser);

// Pages: a new empty page whose first window is the one given; the size of
// pages made from now on; Get and Set (the two forms are the same); one Set
// for every graph and bag child (a list walk's callback, user value a
// GPSETALLGRAPHS); and the removal and deletion of every child.
HGLOBAL GPCREATEPAGE(HWND hwnd, LPCSTR lpszName);
void GPSETDEFAULTPAGESIZE(short width, short height);
GPVALUE GPGETPAGEATTRIBUTEDIRECT(HGLOBAL hPage, WORD wAttr, LPVOID lpArg);
GPVALUE GPSETPAGEATTRIBUTEDIRECT(HGLOBAL hPage, WORD wAttr, GPVALUE value);
GPVALUE GPGETPAGEATTRIBUTE(HGLOBAL hPage, WORD wAttr, LPVOID lpArg);
GPVALUE GPSETPAGEATTRIBUTE(HGLOBAL hPage, WORD wAttr, GPVALUE value);
WORD CALLBACK _GPSETALLGRAPHS(struct ListNode FAR* node, LONG_PTR lpSet);
WORD GPCLEANPAGE(HGLOBAL hPage);

// The "Defaults" page of a client instance: made (or its use counted) at the
// client's start, its use dropped or the page deleted at the stop.
HGLOBAL GPCREATEDEFAULTS(HINSTANCE hInstance);
WORD GPDESTROYDEFAULTS(HINSTANCE hInstance);
HGLOBAL GPGETDEFAULTSHANDLE(HINSTANCE hInstance);
HGLOBAL GPDEFAULTSPAGEHANDLE(HGLOBAL hDefaults);

// The destroy callback of the stock externals: frees their picture.
WORD SHUTDOWNSTOCKEXTERNAL(HGLOBAL hExternal);

// A value as text in a unit (buffer of 48 bytes); a text (or a window's
// text) as a value, with the default unit for a number without a suffix.
LPSTR GPBUILDUNITSTRING(WORD wUnused, short value, LPSTR lpszBuffer, WORD wUnused2, WORD unit);
short GPPARSEUNITSTRING(WORD wUnused, LPCSTR lpszText, WORD defaultUnit);

// Graph values in texts, worksheet cells (tag 21) and worksheet positions:
// readers answer 1 when they found a value of their kind, writers 1 when the
// value was stored.
struct DWCell;
BOOL GPCOLORINSTRING(LPCSTR lpszText, DWORD FAR* colour);
BOOL GPCOLORINCELL(const struct DWCell FAR* cell, DWORD FAR* colour);
BOOL GPCOLORINWORKSHEET(WORD hdw, WORD column, WORD row, DWORD FAR* colour);
BOOL GPPUTCOLORINSTRING(LPSTR dest, short maximum, DWORD colour);
BOOL GPPUTCOLORINCELL(struct DWCell FAR* cell, DWORD colour);
BOOL GPPUTCOLORINWORKSHEET(WORD hdw, WORD column, WORD row, DWORD colour);
BOOL GPSYMBOLINSTRING(LPCSTR lpszText, WORD FAR* shape, DWORD FAR* fillBits);
BOOL GPSYMBOLINCELL(const struct DWCell FAR* cell, WORD FAR* shape, DWORD FAR* fillBits);
BOOL GPSYMBOLINWORKSHEET(WORD hdw, WORD column, WORD row, WORD FAR* shape, DWORD FAR* fillBits);
BOOL GPPUTSYMBOLINSTRING(LPSTR dest, short maximum, WORD shape, DWORD fillBits);
BOOL GPPUTSYMBOLINCELL(struct DWCell FAR* cell, WORD shape, DWORD fillBits);
BOOL GPPUTSYMBOLINWORKSHEET(WORD hdw, WORD column, WORD row, WORD shape, DWORD fillBits);
BOOL GPPATTERNINSTRING(LPCSTR lpszText, WORD FAR* pattern, WORD FAR* density);
BOOL GPPATTERNINCELL(const struct DWCell FAR* cell, WORD FAR* pattern, WORD FAR* density);
BOOL GPPATTERNINWORKSHEET(WORD hdw, WORD column, WORD row, WORD FAR* pattern, WORD FAR* density);
BOOL GPPUTPATTERNINSTRING(LPSTR dest, short maximum, WORD pattern, WORD density);
BOOL GPPUTPATTERNINCELL(struct DWCell FAR* cell, WORD pattern, WORD density);
BOOL GPPUTPATTERNINWORKSHEET(WORD hdw, WORD column, WORD row, WORD pattern, WORD density);
BOOL GPLINEINSTRING(LPCSTR lpszText, WORD FAR* style);
BOOL GPLINEINCELL(const struct DWCell FAR* cell, WORD FAR* style);
BOOL GPLINEINWORKSHEET(WORD hdw, WORD column, WORD row, WORD FAR* style);
BOOL GPPUTLINEINSTRING(LPSTR dest, short maximum, WORD style);
BOOL GPPUTLINEINCELL(struct DWCell FAR* cell, WORD style);
BOOL GPPUTLINEINWORKSHEET(WORD hdw, WORD column, WORD row, WORD style);
BOOL GPDIRECTIONINCELL(const struct DWCell FAR* cell, DWORD FAR* direction);

// The shared "Gallery" page: made by the first user, deleted when the last
// one leaves; its page handle is the gallery handle itself.
HGLOBAL GPCREATEGALLERY(WORD wUnused);
WORD GPDESTROYGALLERY(WORD wUnused);
HGLOBAL GPGALLERYPAGEHANDLE(HGLOBAL hGallery);

// The picture of an attribute value (a monochrome bitmap the caller
// deletes) in the low word, 0 when there is none.
DWORD GPATTRIBUTEBITMAP(WORD wAttr, WORD selector, WORD value);

// Worksheet window callbacks for graph values in owner cells: column
// footers, "@" texts of cells, cells from "@" texts, and cell drawing.
WORD CALLBACK GPDATAWSFOOTERFUNC(HWND ws, WORD column, LPSTR buffer, WORD size);
WORD CALLBACK GPDATAWSFORMATFUNC(HWND ws, struct DWCell FAR* cell, LPSTR buffer, WORD size);
WORD CALLBACK GPDATAWSPARSEFUNC(HWND ws, struct DWCell FAR* cell, LPCSTR text);
WORD CALLBACK GPDATAWSRENDERFUNC(HWND matrix, struct DWCell FAR* cell, HDC dc, RECT FAR* rect,
                                 DWORD extra);

// The page library: started and stopped by each client; page windows as
// MDI children (an MDI client given) or plain children of the worksheet
// window's notify window; closing offers the command to subscribers first.
// Positions and sizes of (short)0x8000 are left to the system.
BOOL INITPAGE(HINSTANCE hInstance);
BOOL SHUTDOWNPAGE(HINSTANCE hInstance);
HWND OPENPAGEWINDOW(HWND hwndMDIClient, LPCSTR lpszTitle, short x, short y, short cx, short cy,
                    HWND hwndWorksheet);
BOOL CLOSEPAGEWINDOW(HWND hwnd);
// TRUE for a window of the graph page window classes.
BOOL ISHANDLEPAGEWINDOW(HWND hwnd);
// The worksheet window's notifications to its page windows; always 0.
WORD CALLBACK PAGEDATAWSUPDATEFUNC(HWND hwndWorksheet, HWND hwndPage, WORD code, WORD value,
                                   LPARAM lParam);
// The library's hidden clipboard page (made by INITPAGE, not here), 0 when
// there is none; destroying it is left to the last SHUTDOWNPAGE, so the
// destroy entry does nothing and answers 0.
HGLOBAL GPCREATECLIPBOARDPAGE(HINSTANCE hInstance);
WORD GPDESTROYCLIPBOARDPAGE(HINSTANCE hInstance);
// One tick of the deferred page updates.
void CALLBACK GPTIMERPROC(HWND hwnd, UINT message, UINT idTimer, DWORD dwTime);
LRESULT CALLBACK PAGEMDIWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PAGECHILDWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The value names and services of the page window's messages without a
// window.
LRESULT PAGESERVICESHANDLER(UINT message, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // LORVA_H
