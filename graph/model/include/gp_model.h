// The object model's internal interface, shared by the model and the render
// half of LORVA: the common record header, the type registry through which
// each object type plugs in, and the operations every type builds on.
#ifndef GP_MODEL_H
#define GP_MODEL_H

#include <lorva.h>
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
// Deletion of an object expected to be of a type: the per-type exports.
WORD GPDeleteTypedObject(HGLOBAL h, WORD expectedType);

// Child lists: a template's list replaced in a copy by copies of its
// children, owned by the copy; on failure every copy made is deleted, the
// head cleared and 0x8D05 reported and returned.
WORD GPCopyChildList(LPGPOBJECT copy, HLOCAL FAR* head, HGLOBAL hPage);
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
GPVALUE GPSetTypedAttribute(HGLOBAL h, WORD type, WORD wAttr, GPVALUE value, GPOwnSetProc own);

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

#endif  // GP_MODEL_H
