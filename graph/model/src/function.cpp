// Functions: creation with the two label Texts and the Line, the chains,
// coefficients and ranges of the function's own ids, links that never loop,
// and the labels' texts.
#include <gp_model.h>
#include <gp_render.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Keeps a function's settings and ties them to the two Texts and the Line that it owns. Creation
// goes from GPCreateFunction through the shared code to CreateFunction, which makes the record
// first and then its parts; DeleteParts takes them down again. FunctionSet and FunctionGet answer
// the function's own ids, pass 0x600 to 0x6FF on to the Line and return FALSE for ids they do not
// know. The coefficient range set by 0xA07 decides which coefficients 0xA08 reads or writes, so it
// has to be set first. Reads validate the record beforehand when it is flagged.
LPGPFUNCTION Function(LPGPOBJECT rec) { return reinterpret_cast<LPGPFUNCTION>(rec); }
GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }

constexpr WORD kTextPlain = 0x500;
constexpr WORD kTextSize = 0x503;
constexpr WORD kTextNotify = 0x5A2;
constexpr WORD kLineColour = 0x606;
// An index, not a count: the coefficients run from 0 to 21.
constexpr WORD kLastCoefficient = 21;

// Starts with the range -100 to 100 in 20 segments and both parameters at 1. The labels and the
// line are not made here but in CreateFunction.
WORD InitDefaults(LPGPOBJECT rec) {
  LPGPFUNCTION f = Function(rec);
  rec->wShape = 0;
  f->functionFlags = 0x04;
  f->segments = 20;
  f->xFrom = QZRealFromLongDouble(-100);
  f->xTo = QZRealFromLongDouble(100);
  f->inputParameter = QZRealFromLongDouble(1);
  f->outputParameter = QZRealFromLongDouble(1);
  return 0;
}

// Goes on after a failure, so that one part that cannot be deleted does not keep the others alive.
// The first nonzero result is the one reported.
WORD DeleteParts(LPGPOBJECT rec) {
  LPGPFUNCTION f = Function(rec);
  WORD result = 0;
  for (WORD* slot : {&f->line, &f->labelA, &f->labelB}) {
    if (!*slot) continue;
    // The slot is emptied after this whatever the result, so a second call does not delete the
    // same handle again.
    WORD r = GPDELETEOBJECTDIRECT(GPHandle(*slot));
    *slot = 0;
    if (r && !result) result = r;
  }
  return result;
}

bool IsFunction(WORD h) { return h && GPGETOBJECTTYPE(GPHandle(h)) == GPOT_FUNCTION; }

// Answers 0 for anything that is not a function, which ends the walk in CheckedLink.
WORD LinkOf(WORD h) {
  GPObjectLock rec(h);
  return rec && rec->type == GPOT_FUNCTION ? rec.as<GPFunctionRecord>()->linkedFunction : 0;
}

// A link to a function whose own links lead back here would never end.
WORD CheckedLink(LPGPOBJECT rec, WORD value) {
  // Linking to itself, to nothing or to another type clears the link.
  if (value == rec->hEgo || !IsFunction(value)) return 0;
  WORD h = value;
  // Follows the chain from the new target. If B links to C and C to A, then linking A to B visits
  // C, then A, and is refused. The step limit ends the walk when the chain runs into a loop that
  // does not contain this function.
  for (int steps = 0; h && steps <= GPFUNCTION_MAXLINKS; ++steps) {
    h = LinkOf(h);
    if (h == rec->hEgo) return 0;
  }
  return value;
}

// The label's text through the Text, made first when the label is missing.
GPVALUE SetLabel(LPGPOBJECT rec, WORD FAR* slot, GPVALUE value) {
  // The type is checked too, because the Text may have been deleted since and its handle may name
  // something else.
  if (!*slot || GPGETOBJECTTYPE(GPHandle(*slot)) != GPOT_TEXT) {
    HGLOBAL text = GPCreateTypedObject(GPHandle(rec->hPage), GPOT_TEXT, HGLOBAL(), 0);
    if (!text) return 0;
    *slot = GPWord(text);
    GPSETOBJECTATTRIBUTEDIRECT(text, SOA_OWNER, Number(rec->hEgo));
    GPSETOBJECTATTRIBUTEDIRECT(text, kTextNotify, Number(rec->hEgo));
  }
  HGLOBAL text = GPHandle(*slot);
  // The Text's own answer is what the caller gets; the size is set after each change of text.
  GPVALUE answer = GPSETOBJECTATTRIBUTEDIRECT(text, kTextPlain, value);
  GPSETOBJECTATTRIBUTEDIRECT(text, kTextSize, 250);
  return answer;
}

// The label's plain text without the writer's escapes (a backslash and a
// character stand for that character), so that a stored label restores
// unchanged.
GPVALUE GetLabel(WORD label, LPSTR buffer, bool emptyAnswersOne) {
  // Starts empty, so a missing label reads as an empty string.
  char plain[512] = "";
  if (label) GPGETOBJECTATTRIBUTEDIRECT(GPHandle(label), kTextPlain, plain);
  plain[511] = 0;
  char out[512];
  size_t n = 0;
  for (size_t i = 0; plain[i]; ++i) {
    // The characters a, backslash, b come out as ab, and two backslashes as one. A lone backslash
    // at the very end has nothing to escape and is kept.
    if (plain[i] == '\\' && plain[i + 1]) ++i;
    out[n++] = plain[i];
  }
  out[n] = 0;
  if (buffer) {
    // Dropping escapes only shortens the text, so out cannot overrun; the caller's buffer must
    // have room for up to 512 bytes.
    std::memcpy(buffer, out, n + 1);
    return 0;
  }
  // Without a buffer the answer is the room needed with the final zero, so ab gives 3. For an
  // empty text it is 0, or 1 if the caller asks for that and the label exists.
  if (n == 0) return emptyAnswersOne && label ? 1 : 0;
  return Number(DWORD(n + 1));
}

// A null destination is skipped, so a caller may leave out the buffer.
void CopyReal(LPVOID to, const QZREAL& from) {
  if (to) std::memcpy(to, from.bytes, sizeof from.bytes);
}

BOOL FunctionSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
                 WORD FAR* request) {
  LPGPFUNCTION f = Function(rec);
  // The value is an address for some ids and a number for others; it is followed only in the cases
  // that expect a pointer.
  auto real = reinterpret_cast<const QZREAL FAR*>(value);
  const WORD low = LOWORD(value);
  *result = 0;
  // Counts as handled even when there is no line, so these ids do not fall through to the shared
  // attributes.
  if (wAttr >= 0x600 && wAttr <= 0x6FF) {
    *result = f->line ? GPSETOBJECTATTRIBUTEDIRECT(GPHandle(f->line), wAttr, value) : 0;
    return TRUE;
  }
  switch (wAttr) {
    case 0xA01: {
      // The record keeps 16 bits but the command works on 32, so the flags are widened and their
      // low half is stored back.
      DWORD word = f->functionFlags;
      *result = Number(GPApplyFlagCommand(&word, DWORD(value)));
      f->functionFlags = WORD(word);
      return TRUE;
    }
    case 0xA02:
      // An order above 20 becomes 0 and is not cut down to 20.
      f->order = low <= 20 ? low : 0;
      return TRUE;
    case 0xA03:
    case 0xA04: {
      // A chain packs four steps of 4 bits, with step 0 lowest. The value's high word picks the
      // step, and 0xFFFF there replaces the whole chain.
      WORD& chain = wAttr == 0xA03 ? f->inputChain : f->outputChain;
      WORD step = HIWORD(value);
      if (step == 0xFFFF) {
        chain = low;
      } else {
        // In the chain 0x1234, setting step 1 to 0xA shifts by 4 and gives 0x12A4. Step numbers
        // wrap at four, so 5 means 1.
        int shift = (step % 4) * 4;
        chain = WORD((chain & ~(0xF << shift)) | ((low & 0xF) << shift));
      }
      return TRUE;
    }
    case 0xA05:
    case 0xA06:
      if (real) (wAttr == 0xA05 ? f->inputParameter : f->outputParameter) = *real;
      return TRUE;
    case 0xA07: {
      // The low byte is the first index and the high byte the last: 0x0503 selects 3 to 5. A first
      // index above 21 becomes 0, a last one above 21 becomes 21.
      WORD first = LOBYTE(low);
      WORD last = HIBYTE(low);
      if (first > kLastCoefficient) first = 0;
      if (last > kLastCoefficient) last = kLastCoefficient;
      // 0x0205 names 5 to 2 and is stored as 2 to 5, so the range is never empty after a set.
      if (first > last) std::swap(first, last);
      f->firstCoefficient = first;
      f->lastCoefficient = last;
      *request &= WORD(~GPF_NEEDSREDRAW);
      return TRUE;
    }
    case 0xA08:
      if (real) {
        // The caller's array starts at the first selected coefficient: with the range 3 to 5, its
        // elements 0 to 2 go to coefficients 3 to 5.
        for (WORD i = f->firstCoefficient; i <= f->lastCoefficient && i <= kLastCoefficient; ++i)
          f->coefficients[i] = real[i - f->firstCoefficient];
      }
      return TRUE;
    case 0xA09:
    case 0xA0A:
      if (real) (wAttr == 0xA09 ? f->xFrom : f->xTo) = *real;
      return TRUE;
    case 0xA0B:
      // At least one segment, so a count of 0 is not stored.
      f->segments = low ? low : 1;
      return TRUE;
    case 0xA0E:
      // A refused link is stored as 0, which also drops the link that was there before.
      f->linkedFunction = CheckedLink(rec, low);
      return TRUE;
    case 0xA12:
      *result = SetLabel(rec, &f->labelA, value);
      return TRUE;
    case 0xA13:
      *result = SetLabel(rec, &f->labelB, value);
      return TRUE;
    case SOA_COLOR:
      *result = GPSetGenericAttribute(rec, wAttr, value, request);
      // The line has a colour of its own and must follow the function's.
      if (f->line) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(f->line), kLineColour, value);
      return TRUE;
    case SOA_VALIDATE:
      GPValidateFunction(rec);
      *request &= WORD(~GPF_NEEDSREDRAW);
      return TRUE;
    // Writes the extent directly, with no checks, and leaves the request as it came.
    case SOA_PRIV_UPDATEEXTENT: {
      auto rect = reinterpret_cast<const RECT16 FAR*>(value);
      if (rect) rec->rcExtent = *rect;
      return TRUE;
    }
    case SOA_SETCURVE:
      if (f->line) *result = GPSETOBJECTATTRIBUTEDIRECT(GPHandle(f->line), wAttr, value);
      *request &= WORD(~GPF_NEEDSREDRAW);
      return TRUE;
    // Messages that need no action are accepted here with the request cleared, so a label or line
    // announcing itself as a child does not mark the function as changed.
    case SOA_ADDCHILD:
    case SOA_REMOVECHILD:
    case 0x5A3:
      *request = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL FunctionGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  LPGPFUNCTION f = Function(rec);
  // Results such as the minimum and maximum come from validation and would be stale without this.
  if (rec->wFlags & GPF_NEEDSVALIDATION) GPValidateFunction(rec);
  auto real = static_cast<QZREAL FAR*>(lpArg);
  *result = 0;
  if (wAttr >= 0x600 && wAttr <= 0x6FF) {
    if (f->line) *result = GPGETOBJECTATTRIBUTEDIRECT(GPHandle(f->line), wAttr, lpArg);
    return TRUE;
  }
  switch (wAttr) {
    case 0xA01:
      *result = Number(f->functionFlags);
      return TRUE;
    case 0xA02:
      *result = Number(f->order);
      return TRUE;
    case 0xA03:
    case 0xA04: {
      // The step index travels in the high half of the buffer argument.
      DWORD step = DWORD(reinterpret_cast<uintptr_t>(lpArg)) & 0xFFFF0000;
      *result = Number(step | (wAttr == 0xA03 ? f->inputChain : f->outputChain));
      return TRUE;
    }
    case 0xA05:
      CopyReal(lpArg, f->inputParameter);
      return TRUE;
    case 0xA06:
      CopyReal(lpArg, f->outputParameter);
      return TRUE;
    case 0xA07:
      *result = Number(MAKEWORD(f->firstCoefficient, f->lastCoefficient));
      return TRUE;
    case 0xA08: {
      WORD first = f->firstCoefficient;
      // Limited again on reading, so that the copy stays within the array.
      WORD last = f->lastCoefficient <= kLastCoefficient ? f->lastCoefficient : kLastCoefficient;
      if (first > last) return TRUE;
      if (real)
        for (WORD i = first; i <= last; ++i) real[i - first] = f->coefficients[i];
      *result = Number(DWORD(last - first + 1) * 10);
      return TRUE;
    }
    case 0xA09:
    case 0xA0A:
      // The answer is the size of one number, given even when there is no buffer.
      CopyReal(lpArg, wAttr == 0xA09 ? f->xFrom : f->xTo);
      *result = 10;
      return TRUE;
    case 0xA0B:
      *result = Number(f->segments);
      return TRUE;
    case 0xA0D:
      *result = Number(f->line);
      return TRUE;
    case 0xA0E:
      *result = Number(f->linkedFunction);
      return TRUE;
    case 0xA0F:
      // The buffer serves both ways: it brings x in and takes y out over it. A result that is not
      // a number is stored as bytes of 0xFF.
      if (real) {
        long double y = GPEvaluateFunction(QZRealToLongDouble(*real), f);
        if (std::isnan(y)) std::memset(real->bytes, 0xFF, sizeof real->bytes);
        else *real = QZRealFromLongDouble(y);
      }
      return TRUE;
    case 0xA10:
      CopyReal(lpArg, f->minimum);
      return TRUE;
    case 0xA11:
      CopyReal(lpArg, f->maximum);
      return TRUE;
    // The two labels differ in one point: asked for its size while empty, this one answers 0 and
    // the next answers 1 if its Text exists.
    case 0xA12:
      *result = GetLabel(f->labelA, static_cast<LPSTR>(lpArg), false);
      return TRUE;
    case 0xA13:
      *result = GetLabel(f->labelB, static_cast<LPSTR>(lpArg), true);
      return TRUE;
    default:
      return FALSE;
  }
}

constexpr DWORD P = 0x00800000;

constexpr GPAttributeDescriptor kFunctionTable[] = {
    {0xA01, 7, P},  {0xA02, 2, P},  {0xA03, 6, P},  {0xA04, 6, P},  {0xA05, 10, P},
    {0xA06, 10, P}, {0xA07, 0, 0},  {0xA08, 10, 0}, {0xA09, 2, 0},  {0xA0A, 2, 0},
    {0xA0B, 2, 0},  {0xA0C, 2, 0},  {0xA0D, 13, P}, {0xA0E, 14, 0}, {0xA0F, 10, 0},
    {0xA10, 10, 0}, {0xA11, 10, 0}, {0xA12, 9, P},  {0xA13, 9, P},  {0xA13, 10, 0},
};
static_assert(sizeof kFunctionTable / sizeof kFunctionTable[0] == 20, "20 function rows");

// Declared ahead because the type entry below points to it while its body needs the entry.
HGLOBAL CreateFunction(HGLOBAL hPage, HGLOBAL hTemplate);

}  // namespace

const GPTypeEntry kGPFunctionType = {
    .type = GPOT_FUNCTION,
    .recordSize = sizeof(GPFunctionRecord),
    .create = CreateFunction,
    .reportAllocFailure = TRUE,
    .initDefaults = InitDefaults,
    .ownGet = FunctionGet,
    .ownSet = FunctionSet,
    .table = kFunctionTable,
    .tableRows = sizeof kFunctionTable / sizeof kFunctionTable[0],
    .deleteParts = DeleteParts,
    .returnsPartFailure = TRUE,
    .validate = GPValidateFunction,
};

namespace {

// The record, then its labels and line (copies of the template's), each
// stored before it is given its owner. The first that cannot be made undoes
// the creation; the template's own parts are never touched.
HGLOBAL CreateFunction(HGLOBAL hPage, HGLOBAL hTemplate) {
  HGLOBAL h = GPCreateRecord(&kGPFunctionType, hPage, hTemplate);
  if (!h) return h;
  WORD templ[3] = {};
  {
    GPObjectLock rec(h);
    LPGPFUNCTION f = rec.as<GPFunctionRecord>();
    if (hTemplate) {
      // A record made from a template still carries the template's part handles. They are noted as
      // models for the copies and then cleared from the new record, so it does not hold parts that
      // belong to the template.
      templ[0] = f->labelA;
      templ[1] = f->labelB;
      templ[2] = f->line;
    }
    f->labelA = f->labelB = f->line = 0;
  }
  // The order matches templ and the slots chosen in the loop: label A, label B, line.
  const WORD types[3] = {GPOT_TEXT, GPOT_TEXT, GPOT_LINE};
  HGLOBAL made[3] = {};
  for (int i = 0; i < 3; ++i) {
    made[i] = GPCreateTypedObject(hPage, types[i], GPHandle(templ[i]), 0);
    if (!made[i]) {
      // Undoes only the parts made so far, then the record that was to own them.
      for (int j = 0; j < i; ++j) GPDELETEOBJECTDIRECT(made[j]);
      GPFreeUnfinishedRecord(h);
      return HGLOBAL();
    }
    {
      // Locked just for this store, so the record is not held locked while other objects are
      // created or told their owner.
      GPObjectLock rec(h);
      LPGPFUNCTION f = rec.as<GPFunctionRecord>();
      (i == 0 ? f->labelA : i == 1 ? f->labelB : f->line) = GPWord(made[i]);
    }
    GPSETOBJECTATTRIBUTEDIRECT(made[i], SOA_OWNER, Number(GPWord(h)));
  }
  return h;
}

}  // namespace

HGLOBAL GPCreateFunction(HGLOBAL hPage) {
  return GPCreateTypedObject(hPage, GPOT_FUNCTION, HGLOBAL(), 0);
}

GPVALUE GPGetFunctionAttributeDirect(HGLOBAL hFunction, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hFunction, GPOT_FUNCTION, wAttr, lpArg, FunctionGet);
}

// A null handle is reported too, and both failures answer 0x8D02.
GPVALUE GPSetFunctionAttributeDirect(HGLOBAL hFunction, WORD wAttr, GPVALUE value) {
  if (!hFunction) {
    GPReportError(0, wAttr, GPERR_BADTYPE, GPOP_SET | GPOT_FUNCTION);
    return GPERR_BADTYPE;
  }
  // Checked here so that the error names the function type, and a wrong handle does not get as far
  // as FunctionSet.
  if (GPGETOBJECTTYPE(hFunction) != GPOT_FUNCTION) {
    GPReportError(LONG_PTR(GPWord(hFunction)), wAttr, GPERR_BADTYPE, GPOP_SET | GPOT_FUNCTION);
    return GPERR_BADTYPE;
  }
  return GPSetTypedAttribute(hFunction, GPOT_FUNCTION, wAttr, value, FunctionSet);
}
