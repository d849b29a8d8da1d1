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

// Bag attributes used by the generic ones.
#define SBA_APPEND 0xC08

// The page-window notification of SOA_NOTIFY.
#define GPN_OBJECTREQUEST 0x0D21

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

extern "C" {

WORD GPGETOBJECTTYPE(HGLOBAL hObject);
HGLOBAL GPCREATEOBJECT(HGLOBAL hParent, WORD wType);
WORD GPDELETEOBJECTDIRECT(HGLOBAL hObject);
WORD GPDELETEGRAPHDIRECT(HGLOBAL hGraph);
WORD GPDELETEPLOTDIRECT(HGLOBAL hPlot);
WORD GPDELETEAXISDIRECT(HGLOBAL hAxis);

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

}  // extern "C"

#endif  // LORVA_H
