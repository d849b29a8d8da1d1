// The object model's internal interface, shared by the model and the render
// half of LORVA: the common record header, the type registry through which
// each object type plugs in, and the operations every type builds on.
#ifndef GP_MODEL_H
#define GP_MODEL_H

#include <lorva.h>
#include <qz_real.h>
#include <qz_list.h>

// The common head of every object record. Handles are kept as 16-bit words,
// as the child lists keep them.
typedef struct GPObjectHeader {
  WORD type;
  WORD hEgo;
  WORD wFlags;
  WORD wShape;
  RECT16 rcExtent;
  WORD hPolygon;  // a WORD count and that many POINT16, or 0
  COLORREF crColor;
  WORD hPage;
  WORD hOwner;
  WORD wHandles;
  WORD wGrab;
  LONG_PTR dwUser;
} GPObjectHeader, FAR* LPGPOBJECT;

// One row of a descriptor table.
typedef struct GPAttributeDescriptor {
  WORD wAttr;
  WORD wKind;
  DWORD dwFlags;
} GPAttributeDescriptor;
static_assert(sizeof(GPAttributeDescriptor) == 8, "a descriptor row is eight bytes");

inline HGLOBAL GPHandle(WORD w) { return HGLOBAL(w); }
inline WORD GPWord(HGLOBAL h) { return static_cast<WORD>(h); }

// ---------------------------------------------------------------------------
// Locking. A block smaller than a header is never handed out as a record.

LPGPOBJECT GPLockObject(HGLOBAL h, LPCSTR lpszSource, int nLine);
void GPUnlockObject(HGLOBAL h, LPCSTR lpszSource, int nLine);

// A record locked for the life of the guard.
class GPObjectLock {
 public:
  explicit GPObjectLock(HGLOBAL h, LPCSTR source = __builtin_FILE(), int line = __builtin_LINE());
  explicit GPObjectLock(WORD h, LPCSTR source = __builtin_FILE(), int line = __builtin_LINE())
      : GPObjectLock(GPHandle(h), source, line) {}
  ~GPObjectLock();
  GPObjectLock(const GPObjectLock&) = delete;
  GPObjectLock& operator=(const GPObjectLock&) = delete;

  explicit operator bool() const { return rec_ != nullptr; }
  LPGPOBJECT get() const { return rec_; }
  LPGPOBJECT operator->() const { return rec_; }
  template <class T>
  T FAR* as() const {
    return reinterpret_cast<T FAR*>(rec_);
  }

 private:
  HGLOBAL h_;
  LPCSTR source_;
  int line_;
  LPGPOBJECT rec_;
};

// ---------------------------------------------------------------------------
// The type registry. Each type fills one entry; the dispatch, creation,
// deletion, enumeration and current-object resolution read it.

// A type's own ids in its Get and Set: TRUE when the type handled the id.
// A Set may clear bits of the dirty request (0x0030 at the start).
typedef BOOL (*GPOwnGetProc)(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result);
typedef BOOL (*GPOwnSetProc)(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
                             WORD FAR* request);

// What becomes of a record whose parts fail to delete.
enum GPDeletePolicy {
  GPDEL_KEEPMARKED,  // marked 0xFFFF, kept allocated, the failure returned
  GPDEL_UNTOUCHED,   // left as it is, the failure returned
  GPDEL_FREE,        // freed in any case
};

// Members left out of an entry's initializer are null, 0 or FALSE; a
// record whose parts fail to delete is then freed.
typedef struct GPTypeEntry {
  WORD type = 0;
  UINT recordSize = 0;

  // Creation: the type's own creator, or null for the shared protocol
  // (GPCreateRecord) driven by the hooks below.
  HGLOBAL (*create)(HGLOBAL hPage, HGLOBAL hTemplate) = nullptr;
  BOOL reportAllocFailure = FALSE;  // 0x8D05 reported when the record cannot be had
  // Defaults of a new object after the shared header fields: 0 or an error.
  WORD (*initDefaults)(LPGPOBJECT rec) = nullptr;
  // Template copies: the type's fields put back after the whole record was
  // copied (step 2), and its sub-objects and child lists replaced by copies
  // (step 5). copyParts leaves nothing of its own behind when it fails, and
  // leaves no field naming anything of the template's.
  void (*restoreFields)(LPGPOBJECT copy) = nullptr;
  WORD (*copyParts)(LPGPOBJECT copy, HGLOBAL hPage) = nullptr;

  // The type's own ids of its Get and Set; the shared protocol
  // (GPGetTypedAttribute, GPSetTypedAttribute) runs them.
  GPOwnGetProc ownGet = nullptr;
  GPOwnSetProc ownSet = nullptr;
  const GPAttributeDescriptor* table = nullptr;
  WORD tableRows = 0;

  // Deletion: the type's row (its parts), then the common steps.
  WORD (*deleteParts)(LPGPOBJECT rec) = nullptr;
  GPDeletePolicy onPartFailure = GPDEL_FREE;
  BOOL returnsPartFailure = FALSE;  // for GPDEL_FREE: the first failure, else 0
  BOOL reportsWrongType = FALSE;    // locked and type-checked first, a mismatch reported

  // Relations.
  HLOCAL FAR* (*childList)(LPGPOBJECT rec) = nullptr;
  WORD (*currentObject)(LPGPOBJECT rec) = nullptr;
  WORD (*currentGraph)(LPGPOBJECT rec) = nullptr;
  WORD (*currentPlot)(LPGPOBJECT rec) = nullptr;
  WORD (*currentAxis)(LPGPOBJECT rec) = nullptr;

  // Validation (generic 158); null: GPCheckObject.
  WORD (*validate)(LPGPOBJECT rec) = nullptr;

  // The Set's epilogue ORs the dirty request into wFlags but never
  // invalidates the extent (bags and externals).
  BOOL neverInvalidates = FALSE;
} GPTypeEntry;

// The entry of a type 1..12, null when the type has none yet.
const GPTypeEntry* GPTypeEntryOf(WORD type);

// ---------------------------------------------------------------------------
// Objects.

// 1..12 for a live object whose block holds its type's whole record.
BOOL GPIsObjectType(WORD type);
HGLOBAL GPCreateTypedObject(HGLOBAL hPage, WORD type, HGLOBAL hTemplate, LONG_PTR extra);
// The creation protocol: allocate zero-filled, lock, initialise (defaults
// or a template copy), unlock; the block freed and 0 when that fails.
HGLOBAL GPCreateRecord(const GPTypeEntry* entry, HGLOBAL hPage, HGLOBAL hTemplate);
// Frees a record whose creation failed after GPCreateRecord made it.
void GPFreeUnfinishedRecord(HGLOBAL h);
// Deletion of an object expected to be of a type: the per-type exports.
WORD GPDeleteTypedObject(HGLOBAL h, WORD expectedType);

// Child lists: a template's list replaced in a copy by copies of its
// children, owned by the copy; on failure every copy made is deleted, the
// head cleared and 0x8D05 reported and returned.
WORD GPCopyChildList(LPGPOBJECT copy, HLOCAL FAR* head, HGLOBAL hPage);
// The same, keeping the copies made before a failure (a page keeps what it
// could copy); 0x8D05 reported and returned all the same.
WORD GPCopyChildListPartly(LPGPOBJECT copy, HLOCAL FAR* head, HGLOBAL hPage);
// Deletes every listed object in list order, stopping at the first failure,
// then frees the list and clears its head. The first failure or 0.
WORD GPDeleteChildList(HLOCAL FAR* head);
// A kind-1 Set: calls the callback for each child with the owner's user
// value; the first nonzero answer.
GPVALUE GPCallChildListProc(HLOCAL list, GPCHILDLISTPROC lpfn, LONG_PTR lOwnerUser);

// Current-object resolution for the page-relative forms: type 1 the page, 0
// its current object, 2 its current graph, 3 that graph's current plot, 4
// that plot's axis of its current dimension.
HGLOBAL GPResolveCurrent(HGLOBAL hPage, WORD type);

// ---------------------------------------------------------------------------
// Error report and library switches.

WORD GPReportError(LONG_PTR object, WORD wAttr, WORD wCode, WORD wOperation);
LPCSTR GPObjectTypeName(WORD type);
BOOL GPSetUnfinishedWarning(BOOL on);

// ---------------------------------------------------------------------------
// Value helpers.

WORD GPRangeOrDefault(WORD value, WORD bound1, WORD bound2, WORD def);
short GPRangeOrDefaultSigned(short value, short bound1, short bound2, short def);
BOOL GPInRange(LONG value, LONG bound1, LONG bound2);
LONG GPScaleByThousandths(LONG a, LONG b);
LONG GPThousandthsOf(LONG a, LONG b);

// ---------------------------------------------------------------------------
// Attributes.

// The Get and Set every type follows: lock, check the type (0x8D02 reported
// with the operation on the expected type), the type's own ids, other ids
// below 0x100 to the generic routines, 0x8D07 otherwise; a Set then ORs the
// dirty request into wFlags and invalidates the extent for 0x0020.
GPVALUE GPGetTypedAttribute(HGLOBAL h, WORD type, WORD wAttr, LPVOID lpArg, GPOwnGetProc own);
GPVALUE GPSetTypedAttribute(HGLOBAL h, WORD type, WORD wAttr, GPVALUE value, GPOwnSetProc own,
                            BOOL invalidate = TRUE);

GPVALUE GPGetGenericAttribute(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg);
GPVALUE GPGetGenericAttributeDirect(HGLOBAL h, WORD wAttr, LPVOID lpArg);
GPVALUE GPSetGenericAttribute(LPGPOBJECT rec, WORD wAttr, GPVALUE value, WORD FAR* request);
GPVALUE GPSetGenericAttributeMarked(LPGPOBJECT rec, WORD wAttr, GPVALUE value);

BOOL GPIsSelected(LPGPOBJECT rec);
BOOL GPTestObjectFlags(LPGPOBJECT rec, WORD mask);
BOOL GPNeedsWork(LPGPOBJECT rec);
void GPSetObjectFlags(LPGPOBJECT rec, WORD mask);
void GPClearObjectFlags(LPGPOBJECT rec, WORD mask);
void GPMarkObjectDirty(LPGPOBJECT rec);

// ---------------------------------------------------------------------------
// Descriptor tables and enumeration.

extern const GPAttributeDescriptor kGPGenericTable[];
extern const WORD kGPGenericTableRows;
// One table's walk; repeated groups unrolled when the flags ask for it.
WORD GPWalkDescriptorTable(HGLOBAL h, const GPAttributeDescriptor* rows, WORD count,
                           GPENUMATTRPROC lpfn, DWORD dwFlags, LONG_PTR lUser);
// The generic table, then the table of the type (generic rows only for a
// type without an entry).
WORD GPEnumTypeAttributes(HGLOBAL h, WORD type, GPENUMATTRPROC lpfn, DWORD dwFlags,
                          LONG_PTR lUser);

// ---------------------------------------------------------------------------
// Child-list walks and bulk sets.

WORD GPWalkList(HLOCAL list, GPCHILDPROC lpfn, LONG_PTR lUser, LONG_PTR lSecond);
WORD GPWalkSelected(HLOCAL list, GPCHILDPROC lpfn, LONG_PTR lUser, LONG_PTR lSecond);
WORD GPWalkChildren(HGLOBAL hPage, GPCHILDPROC lpfn, LONG_PTR lUser, LONG_PTR lSecond);
WORD GPWalkSelectedChildren(HGLOBAL hPage, GPCHILDPROC lpfn, LONG_PTR lUser, LONG_PTR lSecond);
WORD GPFindChildOfType(HGLOBAL hPage, WORD type);
WORD GPFirstSelectedChild(HGLOBAL hPage);
WORD GPCountSelectedChildren(HLOCAL list);
GPVALUE GPFirstNonzeroGet(HLOCAL list, WORD wAttr, LPVOID lpArg);

GPVALUE GPSetOnSelection(LPGPOBJECT page, WORD wAttr, GPVALUE value);
GPVALUE GPSetOnSelectionByHandle(HGLOBAL hPage, WORD wAttr, GPVALUE value);
GPVALUE GPSetOnAllChildren(LPGPOBJECT page, WORD wAttr, GPVALUE value);
GPVALUE GPSetOnAllChildrenByHandle(HGLOBAL hPage, WORD wAttr, GPVALUE value);
GPVALUE GPSetOnList(HLOCAL list, WORD wAttr, GPVALUE value);

// ---------------------------------------------------------------------------
// Flag words: with bit 0 of v the other bits (0 and 1 removed) are added,
// with bit 1 they are removed, with neither v replaces the word. The answer
// is v ANDed with the old word.

DWORD GPApplyFlagCommand(DWORD FAR* word, DWORD v);

// ---------------------------------------------------------------------------
// Pages.

typedef struct GPPageRecord {
  GPObjectHeader header;  // hPage and hOwner hold the page's own handle
  WORD hLabel;            // the Text that holds the page's name
  WORD wWindowCount;
  WORD hWindows[4];  // page windows showing the page, 0 for an empty slot
  WORD hUpdateRgn;
  DWORD dwPageFlags;
  DWORD dwStatus;
  RECT16 rcMargins;  // the sheet inset by the four margins
  WORD wExtra;
  HLOCAL hChildren;  // drawing order
  WORD hSelected;
  WORD hCurrentGraph;
  WORD hCurrentObject;
  WORD hWorksheet;
  short margins[4];  // left, top, right, bottom
  RECT16 rcPlacement;  // where the next ready-made graph goes
  POINT16 ptCascade;
  WORD wUpdatePending;
  WORD hPicture;  // the cached METAFILEPICT block
} GPPageRecord, FAR* LPGPPAGE;

extern const GPTypeEntry kGPPageType;

HGLOBAL GPNewPage(HWND hwnd, LPCSTR lpszName, HGLOBAL hTemplate);
// Fills a zero-filled record: defaults, or a copy of the template page.
BOOL GPInitPage(LPGPPAGE rec, HGLOBAL hOwn, HGLOBAL hTemplate);
WORD GPDeletePage(HGLOBAL hPage);

// The page's own ids and those of its children (the page type's switches).
BOOL GPPageOwnGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result);
BOOL GPPageOwnSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
                  WORD FAR* request);
BOOL GPPageChildGet(LPGPPAGE page, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result);
BOOL GPPageChildSet(LPGPPAGE page, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
                    WORD FAR* request);
// Positions in a child list: the 0-based index of a child (-1 when it is
// not in the list) and the child at an index (0 when out of range).
LONG GPIndexOfChild(HLOCAL list, WORD child);
WORD GPChildAt(HLOCAL list, LONG index);
// Takes a child out of the page's list and repairs the current and selected
// objects; 0x8D04 for an object that is not a child.
WORD GPRemovePageChild(LPGPPAGE page, WORD child);

// What a joining graph gets with SOA_ADOPTCOLUMNS: the page's worksheet and
// the pairs of columns already copied (a list of the list module).
typedef struct GPColumnMap {
  WORD hdwTarget;
  HLOCAL hPairs;
} GPColumnMap;

// ---------------------------------------------------------------------------
// Bags: a group of objects that moves, aligns, resizes, draws and is
// deleted as one.

typedef struct GPBagRecord {
  GPObjectHeader header;
  DWORD dwFlags;
  HLOCAL hMembers;  // the bag owns its members
  HLOCAL hCursor;   // the node at the cursor, 0 past the end
  WORD wCursorIndex;
} GPBagRecord, FAR* LPGPBAG;

extern const GPTypeEntry kGPBagType;
HGLOBAL GPCreateBag(HGLOBAL hParent);
GPVALUE GPGetBagAttributeDirect(HGLOBAL hBag, WORD wAttr, LPVOID lpArg);
GPVALUE GPSetBagAttributeDirect(HGLOBAL hBag, WORD wAttr, GPVALUE value);

// ---------------------------------------------------------------------------
// Externals: a rectangle whose drawing, validation, destruction and extra
// attributes are callbacks; the stock kinds hold a packed DIB.

typedef struct GPExternalRecord {
  GPObjectHeader header;
  GPVALUE data;  // SXA_DATA; for the stock kinds a packed DIB block
  GPVALUE user[3];
  short stockKind;  // 0 none, 2 without drawing, 3 packed DIB
  GPEXTCOPYPROC copyProc;
  GPEXTRENDERPROC renderProc;
  GPEXTVALIDATEPROC validateProc;
  GPEXTDESTROYPROC destroyProc;
  GPEXTGETPROC getProc;
  GPEXTSETPROC setProc;
} GPExternalRecord, FAR* LPGPEXTERNAL;

extern const GPTypeEntry kGPExternalType;
HGLOBAL GPCreateExternal(HGLOBAL hParent);
// Low word: a new External holding its own copy of the picture (kind 1 a
// device bitmap converted, 2 and 3 a packed DIB copied, 0 the handle itself).
DWORD GPCreatePictureExternal(HGLOBAL hParent, HANDLE hData, DWORD reserved, short kind);
GPVALUE GPGetExternalAttributeDirect(HGLOBAL hExternal, WORD wAttr, LPVOID lpArg);
GPVALUE GPSetExternalAttributeDirect(HGLOBAL hExternal, WORD wAttr, GPVALUE value);

// ---------------------------------------------------------------------------
// Packed DIBs (a header, its colour table and the rows in one block).

// Whether the block holds a DIB whose every part lies inside it: header size
// 12 or 40, one plane, 1, 4, 8 or 24 bits, a positive size, no more colours
// than the bits can name. Blocks that fail are no picture.
BOOL GPDibIsValid(HGLOBAL hDib);
HGLOBAL GPCopyGlobalBlock(HGLOBAL hBlock);
WORD GPDibColorCount(LPCVOID header);
WORD GPDibColorTableSize(LPCVOID header);
// The rows, or null for a header that is no DIB or does not fit its block.
LPBYTE GPDibBits(LPCVOID header);
void GPDibDimensions(LPCVOID header, LONG FAR* width, LONG FAR* height);
BOOL GPDibSize(HGLOBAL hDib, LONG FAR* width, LONG FAR* height);
void GPDibLogicalSize(HGLOBAL hDib, HDC hdc, LONG FAR* width, LONG FAR* height);
HGLOBAL GPBitmapToDib(HDC hdc, HBITMAP hBitmap, HPALETTE hPalette);
int GPDrawDib(HDC hdc, const RECT FAR* dest, HGLOBAL hDib, const RECT FAR* source, HPALETTE hPalette);

// ---------------------------------------------------------------------------
// The library's own pages, stock colours and scratch worksheet.

BOOL GPCreateLibraryClipboardPage(HINSTANCE hInstance);
BOOL GPDestroyLibraryClipboardPage(HINSTANCE hInstance);
GPVALUE GPSetClipboardPageAttribute(WORD wAttr, GPVALUE value);
BOOL GPEmptyClipboardPage(void);
// The hidden clipboard page, 0 while there is none.
HGLOBAL GPClipboardPage(void);

// The 17 stock colours; index 0 is Clear, 1..16 the automatic cycle.
extern const COLORREF GPStockColors[17];
short GPStockColorIndex(COLORREF colour);
COLORREF GPAutoColor(short n);
COLORREF GPExcludeStockColor(COLORREF colour);
COLORREF GPStockColorStep(COLORREF colour, short step);

BOOL GPOpenWorksheetSession(HINSTANCE hInstance);
void GPCloseWorksheetSession(HINSTANCE hInstance);
// The scratch worksheet while the session is open, else 0.
WORD GPScratchWorksheet(void);

// ---------------------------------------------------------------------------
// Attribute values as texts with a unit. Units: 1 in, 2 mm, 3 pt (lengths in
// thousandths of an inch), 4 degrees, 5 percent (tenths), 6 an unsigned
// plain number, 0 and others a signed plain number.

// The module whose string table holds the library's words.
HINSTANCE GPLibraryInstance(void);
// A text argument: below 0x10000 a window whose text is read (none when it
// is no window), else a pointer; at most maxChars characters.
BOOL GPReadTextArgument(LPCSTR text, LPSTR buffer, int maxChars);
// Copies or appends the text to a buffer of 256 bytes, or to a window's
// text (dest below 0x10000): the length stored, 0 when dest is no window.
DWORD GPStoreStringResult(LPSTR dest, LPCSTR text, BOOL append);
// The value in the unit, or the special word (string idWord, 0 for none)
// when it equals the special value: the length stored.
DWORD GPFormatUnitValue(short value, LPSTR dest, WORD unit, short special, UINT idWord,
                        BOOL append);
DWORD GPFormatUnitReal(QZREAL value, LPSTR dest, WORD unit, short special, UINT idWord,
                       BOOL append);
// The unit the text names (its default without a suffix), or -1 when it
// holds neither a number nor the special word (nothing written).
int GPParseUnitReal(LPCSTR text, WORD defaultUnit, short special, UINT idWord, LPQZREAL out);
int GPParseUnitValue(LPCSTR text, WORD defaultUnit, short special, UINT idWord,
                     short FAR* out);
// A text value in a unit as the stored integer: clamped to 16 bits, unit 6
// its low 16 bits.
short GPStoredFromTextValue(long double value, int unit);
// The page window's first unit: 1 (inches), or 2 (millimetres) in a metric
// locale.
WORD GPDefaultUnit(void);

// The names of enumerated values (graph type 0x201, plot type 0x301, data
// format 0x340, axis scale type 0x401) copied to a destination: the length,
// 0 for a value without a name (an unknown id also shows a box).
DWORD GPAttributeText(WORD wAttr, WORD value, LPSTR dest);
// Frees the value-name list loaded last.
void GPFreeValueNameList(void);

// The text forms of attributes for the page window: a get stores the
// attribute as text (the length stored), a set parses the text into it (the
// Set's answer); unit is the window's. Page, graph, plot and axis forms take
// only their type (0x8D02 otherwise); the object forms take any type; the
// current forms work on the page's current object of the type (0x8D02 when
// there is none). Unhandled ids show a box and answer 0.
GPVALUE GetPageAttributeStr(HGLOBAL h, WORD id, LPSTR dest, WORD unit, BOOL append);
GPVALUE SetPageAttributeStr(HGLOBAL h, WORD id, LPCSTR text, WORD unit);
GPVALUE GetGraphAttributeStr(HGLOBAL h, WORD id, LPSTR dest, WORD unit, BOOL append);
GPVALUE SetGraphAttributeStr(HGLOBAL h, WORD id, LPCSTR text, WORD unit);
GPVALUE GetPlotAttributeStr(HGLOBAL h, WORD id, LPSTR dest, WORD unit, BOOL append);
GPVALUE SetPlotAttributeStr(HGLOBAL h, WORD id, LPCSTR text, WORD unit);
GPVALUE GetAxisAttributeStr(HGLOBAL h, WORD id, LPSTR dest, WORD unit, BOOL append);
GPVALUE SetAxisAttributeStr(HGLOBAL h, WORD id, LPCSTR text, WORD unit);
GPVALUE GetObjectAttributeStr(HGLOBAL h, WORD id, LPSTR dest, WORD unit, BOOL append);
GPVALUE SetObjectAttributeStrDirect(HGLOBAL h, WORD id, LPCSTR text, WORD unit);
GPVALUE GetCurrentGraphAttributeStr(HGLOBAL page, WORD id, LPSTR dest, WORD unit, BOOL append);
GPVALUE SetCurrentGraphAttributeStr(HGLOBAL page, WORD id, LPCSTR text, WORD unit);
GPVALUE GetCurrentPlotAttributeStr(HGLOBAL page, WORD id, LPSTR dest, WORD unit, BOOL append);
GPVALUE SetCurrentPlotAttributeStr(HGLOBAL page, WORD id, LPCSTR text, WORD unit);
GPVALUE GetCurrentAxisAttributeStr(HGLOBAL page, WORD id, LPSTR dest, WORD unit, BOOL append);
GPVALUE SetCurrentAxisAttributeStr(HGLOBAL page, WORD id, LPCSTR text, WORD unit);
GPVALUE GetCurrentObjectAttributeStr(HGLOBAL page, WORD id, LPSTR dest, WORD unit, BOOL append);
GPVALUE SetCurrentObjectAttributeStr(HGLOBAL page, WORD id, LPCSTR text, WORD unit);
// SetObjectAttributeStrDirect on every selected child, quietly: the last
// answer.
GPVALUE GPSetStrOnSelectionByHandle(HGLOBAL page, WORD id, LPCSTR text, WORD unit);
// "Bottom"/"Left" (0x414) or "Top"/"Right" (0x415) by the current axis's
// orientation: the length; another orientation or id answers itself.
GPVALUE GPAxisSideName(HGLOBAL page, WORD id, LPSTR dest, BOOL append);

// ---------------------------------------------------------------------------
// Graph attribute values in texts and worksheet cells.

// The name lists, loaded in three groups (colours; symbol shapes and fills;
// patterns and densities) from the library's string table.
enum GPNameList {
  GPNL_COLOURS,
  GPNL_SHAPES,
  GPNL_SHAPECODES,
  GPNL_FILLS,
  GPNL_FILLCODES,
  GPNL_PATTERNS,
  GPNL_PATTERNCODES,
  GPNL_DENSITIES,
  GPNL_DENSITYCODES,
  GPNL_COUNT
};
enum GPNameGroup { GPNG_COLOURS, GPNG_SYMBOLS, GPNG_PATTERNS };
// Loads the group's missing lists: FALSE while any of them cannot be had.
BOOL GPEnsureNameGroup(GPNameGroup group);
LPSTR const* GPNameListSlots(GPNameList list, int FAR* slotCount);
// The string split at "|" in place in a new local block: the items stored,
// 0 (and no block) when the string is missing or empty or no block is had.
int GPLoadNameList(UINT id, LPSTR FAR* block, LPSTR* slots, int slotCount);
// The first slot equal to the text regardless of case, -1 for none.
int GPFindNameInList(LPCSTR text, LPSTR const* slots, int slotCount);
// The fill bit of fill name k: 0x200 solid, 0x400 dotted, 0x800
// crosshaired, none for hollow.
DWORD GPSymbolFillBit(int position);
// Frees every loaded list (library shutdown); a later use loads again.
void GPFreeAttributeNameLists(void);

// Byte 14 of an owner cell (tag 21) tells the kind of value it holds.
#define GP_CELLKIND 14
enum : BYTE { GP_CELLCOLOUR = 1, GP_CELLPATTERN = 2, GP_CELLLINE = 3, GP_CELLSYMBOL = 4 };

// The row of a point index in a column: index mod the column's size, row 0
// for an empty column.
WORD GPWorksheetCycleRow(WORD hdw, WORD column, DWORD index);
// A symbol cell; a text cell that is no symbol description gives its text
// to the buffer (emptied first) and the answer 0.
BOOL GPSymbolInCellEx(const struct DWCell FAR* cell, WORD FAR* shape, DWORD FAR* fillBits, LPSTR text,
                      short maximum);
BOOL GPSymbolInWorksheetEx(WORD hdw, WORD column, WORD row, WORD FAR* shape, DWORD FAR* fillBits,
                           LPSTR text, short maximum);
// A number cell as a length: the number times 1000 truncated, its low 16
// bits; 0 for a number beyond 64 bits.
BOOL GPSizeInCell(const struct DWCell FAR* cell, short FAR* size);
BOOL GPSizeInWorksheet(WORD hdw, WORD column, WORD row, short FAR* size);

// ---------------------------------------------------------------------------
// Drawing objects and curve indexes of lines, symbols and solids.

#define SOA_MAKEDRAWOBJECTS 161  // make the pens and brushes for drawing
#define SOA_FREEDRAWOBJECTS 162  // delete the ones 161 made
#define SOA_SETCURVE 186         // curve index = value, effective values recomputed
#define SOA_NEXTCURVE 187        // curve index += value (1 for 0), recomputed

// A typed Set whose wrong-type answer is 0x8D02 sign-extended to 32 bits,
// as the callers of symbols and solids compare it.
GPVALUE GPSetTypedAttributeSignExtended(HGLOBAL h, WORD type, WORD wAttr, GPVALUE value,
                                        GPOwnSetProc own, BOOL invalidate);

// ---------------------------------------------------------------------------
// Number regions: the source of the values of one coordinate. Tuples hold
// six sets of them, plots one.

#include <qz_real.h>

typedef struct GPNumberRegion {
  WORD kind;      // 2 rows, 3 columns, 4/5 block indices, 7 constant, 8 cells, 10 fixed
  WORD dataMode;  // 0 none, 1 worksheet cells, 2 an owned block of 16-byte cells
  WORD fixedIndex;
  WORD regionValue917;
  WORD dataHandle;  // the worksheet (mode 1) or the owned block (mode 2)
  DWORD regionFlags;
  short firstColumn;  // -1 none
  short lastColumn;
  WORD columnCount;
  short columnStep;
  WORD firstRow;
  WORD lastRow;  // 0x7FFF to the end of the column
  WORD rowCount;
  short rowStep;
  DWORD valueCount;
  QZREAL statistics[4];
  union {
    QZREAL constant;
    WORD valueList;  // with constantIsList: a count and that many reals
  };
  WORD constantIsList;
} GPNumberRegion;

typedef struct GPRegionSet {
  WORD setType;
  GPNumberRegion regions[4];
  DWORD pointCount;
} GPRegionSet;

// A template's set copied into copy, which holds the template's fields:
// owned blocks and value lists become the copy's own. 0, or 0x8D05 with
// nothing of its own left and no field naming the template's blocks.
WORD GPDuplicateRegionSet(GPRegionSet FAR* copy, const GPRegionSet FAR* templ);

#include <gp_line.h>
#include <gp_solid.h>
#include <gp_symbol.h>
#include <gp_text.h>
#include <gp_axis.h>
#include <gp_function.h>
#include <gp_tuple.h>
#include <gp_graph.h>

#endif  // GP_MODEL_H
