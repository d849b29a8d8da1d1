// Externals (type 11): rectangles whose drawing, validation, destruction
// and extra attributes are the caller's callbacks. The stock kinds hold a
// packed DIB of their own and free it when they go.
#include <gp_model.h>
#include <gp_render.h>

namespace {

// Keeps an External's callbacks and data in its record and routes attribute reads, writes,
// validation, drawing and deletion to them. kGPExternalType gives these functions to the shared
// object code, and the two Direct calls at the end enter through ExternalGet and ExternalSet.
// Callbacks receive the object's handle, not the record. For stock kinds the data field names a
// block that the External owns, and SHUTDOWNSTOCKEXTERNAL, installed as the destroy callback,
// frees it. The kind has to be set before the data, because setting the kind releases and clears
// the data.
LPGPEXTERNAL Ext(LPGPOBJECT rec) { return reinterpret_cast<LPGPEXTERNAL>(rec); }
HGLOBAL Self(LPGPOBJECT rec) { return GPHandle(rec->hEgo); }

WORD InitDefaults(LPGPOBJECT rec) {
  rec->wHandles = 0xFFFB;
  return 0;
}

bool HoldsOwnBlock(LPGPEXTERNAL ext) { return ext->stockKind >= 1 && ext->stockKind <= 3; }

// Every External frees its own picture: a copy gets a duplicate, or no
// picture when none can be had, never the template's block.
void RestoreFields(LPGPOBJECT copy) {
  LPGPEXTERNAL ext = Ext(copy);
  // At this point the copy's field still names the template's block. Kind 0 is left alone, because
  // its data is the caller's value and not a block to duplicate.
  if (HoldsOwnBlock(ext) && ext->data)
    ext->data = GPVALUE(GPWord(GPCopyGlobalBlock(GPHandle(WORD(ext->data)))));
}

WORD DeleteParts(LPGPOBJECT rec) {
  // The callback gets the handle while the record still exists, so it can lock the object and read
  // its data.
  if (GPEXTDESTROYPROC destroy = Ext(rec)->destroyProc) destroy(Self(rec));
  return 0;
}

// The kind is checked first, so that a refused kind loses no picture.
GPVALUE SetStockKind(LPGPOBJECT rec, GPVALUE value) {
  DWORD v = static_cast<DWORD>(value);
  // The value is unsigned here, so a negative kind such as -1 arrives as 0xFFFFFFFF and is refused
  // as well.
  if (v > 3) return GPERR_BADVALUE;
  LPGPEXTERNAL ext = Ext(rec);
  // Runs before the fields change, because the old callback needs the old kind and data to find
  // what it must free.
  if (ext->destroyProc) ext->destroyProc(Self(rec));
  ext->data = 0;
  switch (v) {
    case 0:
      ext->stockKind = 0;
      ext->renderProc = nullptr;
      ext->destroyProc = nullptr;
      break;
    case 2:
      ext->stockKind = 2;
      ext->renderProc = GPRenderEmptyExternal;
      ext->destroyProc = SHUTDOWNSTOCKEXTERNAL;
      break;
    // Kinds 1 and 3 both end here and are stored as 3, so reading the kind after setting 1 answers
    // 3. By then a bitmap of kind 1 is to be held as a DIB, just like kind 3.
    default:
      ext->stockKind = 3;
      ext->renderProc = GPDrawDibExternal;
      ext->destroyProc = SHUTDOWNSTOCKEXTERNAL;
      break;
  }
  return 0;
}

// TRUE means that the id was answered here, even when the value is 0; FALSE leaves it to the
// caller.
BOOL ExternalGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  LPGPEXTERNAL ext = Ext(rec);
  switch (wAttr) {
    case SXA_COPYPROC:
      *result = reinterpret_cast<GPVALUE>(ext->copyProc);
      return TRUE;
    case SXA_RENDERPROC:
      *result = reinterpret_cast<GPVALUE>(ext->renderProc);
      return TRUE;
    case SXA_VALIDATEPROC:
      *result = reinterpret_cast<GPVALUE>(ext->validateProc);
      return TRUE;
    case SXA_DESTROYPROC:
      *result = reinterpret_cast<GPVALUE>(ext->destroyProc);
      return TRUE;
    case SXA_GETPROC:
      *result = reinterpret_cast<GPVALUE>(ext->getProc);
      return TRUE;
    case SXA_SETPROC:
      *result = reinterpret_cast<GPVALUE>(ext->setProc);
      return TRUE;
    case SXA_STOCKKIND:
      *result = GPVALUE(DWORD(LONG(ext->stockKind)));
      return TRUE;
    case SXA_DATA:
      *result = ext->data;
      return TRUE;
    // The three ids index the array by their distance from the first, so they must stay
    // consecutive.
    case SXA_USER1:
    case SXA_USER2:
    case SXA_USER3:
      *result = ext->user[wAttr - SXA_USER1];
      return TRUE;
    default:
      // Ids below 0x100 belong to the attributes common to all objects and do not reach the
      // callback.
      if (wAttr < 0x100 || !ext->getProc) return FALSE;
      *result = ext->getProc(Self(rec), ext->data, wAttr, lpArg);
      return TRUE;
  }
}

BOOL ExternalSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
                 WORD FAR* request) {
  LPGPEXTERNAL ext = Ext(rec);
  *result = 0;
  switch (wAttr) {
    case SOA_VALIDATE:
      // The callback goes first, so GPCheckObject sees what it changed.
      if (ext->validateProc) ext->validateProc(Self(rec));
      GPCheckObject(rec);
      *request = 0;
      return TRUE;
    case SOA_RENDER:
      // A zero value draws nothing and answers 0.
      if (value) *result = GPRenderExternal(value, rec);
      *request = 0;
      return TRUE;
    case SXA_COPYPROC:
      ext->copyProc = reinterpret_cast<GPEXTCOPYPROC>(value);
      return TRUE;
    case SXA_RENDERPROC:
      ext->renderProc = reinterpret_cast<GPEXTRENDERPROC>(value);
      return TRUE;
    case SXA_VALIDATEPROC:
      ext->validateProc = reinterpret_cast<GPEXTVALIDATEPROC>(value);
      return TRUE;
    case SXA_DESTROYPROC:
      ext->destroyProc = reinterpret_cast<GPEXTDESTROYPROC>(value);
      return TRUE;
    case SXA_GETPROC:
      ext->getProc = reinterpret_cast<GPEXTGETPROC>(value);
      return TRUE;
    case SXA_SETPROC:
      ext->setProc = reinterpret_cast<GPEXTSETPROC>(value);
      return TRUE;
    // A refused kind comes back as GPERR_BADVALUE in the result, while the id itself counts as
    // handled.
    case SXA_STOCKKIND:
      *result = SetStockKind(rec, value);
      return TRUE;
    // Stores the value and frees nothing. GPCreatePictureExternal uses it right after the kind,
    // when the field is 0.
    case SXA_DATA:
      ext->data = value;
      return TRUE;
    case SXA_USER1:
    case SXA_USER2:
    case SXA_USER3:
      ext->user[wAttr - SXA_USER1] = value;
      return TRUE;
    default:
      if (wAttr < 0x100 || !ext->setProc) return FALSE;
      *result = ext->setProc(Self(rec), ext->data, wAttr, value);
      return TRUE;
  }
}

}  // namespace

const GPTypeEntry kGPExternalType = {
    .type = GPOT_EXTERNAL,
    .recordSize = sizeof(GPExternalRecord),
    .initDefaults = InitDefaults,
    .restoreFields = RestoreFields,
    .ownGet = ExternalGet,
    .ownSet = ExternalSet,
    .deleteParts = DeleteParts,
    .onPartFailure = GPDEL_FREE,
    .validate = GPValidateExternal,
    .neverInvalidates = TRUE,
};

HGLOBAL GPCreateExternal(HGLOBAL hParent) {
  return GPCreateTypedObject(hParent, GPOT_EXTERNAL, HGLOBAL(), 0);
}

// An External whose picture cannot be used is still returned, without data; only a failed creation
// gives 0.
DWORD GPCreatePictureExternal(HGLOBAL hParent, HANDLE hData, DWORD, short kind) {
  HGLOBAL ext = GPCreateExternal(hParent);
  if (!ext) return 0;
  // Must come before the data is set, since SetStockKind clears that field.
  if (kind) GPSETOBJECTATTRIBUTEDIRECT(ext, SXA_STOCKKIND, GPVALUE(DWORD(LONG(kind))));
  if (hData) {
    WORD data = 0;
    switch (kind) {
      case 0:
        // Stored as it is and not owned: with stock kind 0 the shutdown frees nothing.
        data = static_cast<WORD>(hData);
        break;
      case 1:
        // Makes a new DIB with the screen's DC and the default palette; the caller's bitmap is
        // only read.
        data = GPWord(GPBitmapToDib(HDC(), HBITMAP(static_cast<WORD>(hData)), HPALETTE()));
        break;
      case 2:
      case 3:
        // A picture from the clipboard or a file is used only when it is a
        // whole DIB; otherwise the External has no data.
        if (GPDibIsValid(HGLOBAL(hData))) data = GPWord(GPCopyGlobalBlock(HGLOBAL(hData)));
        break;
      default:
        break;
    }
    // Zero stands for no picture, so a failed conversion or copy leaves the field as creation set
    // it.
    if (data) GPSETOBJECTATTRIBUTEDIRECT(ext, SXA_DATA, GPVALUE(data));
  }
  return MAKELONG(GPWord(ext), 0);
}

GPVALUE GPGetExternalAttributeDirect(HGLOBAL hExternal, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hExternal, GPOT_EXTERNAL, wAttr, lpArg, ExternalGet);
}

GPVALUE GPSetExternalAttributeDirect(HGLOBAL hExternal, WORD wAttr, GPVALUE value) {
  return GPSetTypedAttribute(hExternal, GPOT_EXTERNAL, wAttr, value, ExternalSet, FALSE);
}

// Clears the field too, so that a second call or a later deletion never
// frees a handle that may by then name another block.
extern "C" WORD SHUTDOWNSTOCKEXTERNAL(HGLOBAL hExternal) {
  // Checked before the lock, so that another type's record is not read as an External.
  if (GPGETOBJECTTYPE(hExternal) != GPOT_EXTERNAL) return 0;
  GPObjectLock rec(hExternal);
  LPGPEXTERNAL ext = rec.as<GPExternalRecord>();
  // With kind 0 the data is the caller's and stays untouched.
  if (ext && HoldsOwnBlock(ext) && ext->data) {
    GlobalFree(GPHandle(WORD(ext->data)));
    ext->data = 0;
  }
  return 0;
}
