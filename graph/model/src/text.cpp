// Texts: creation and template copies with the legend rule, the Set that
// compares the record with its copy from before (so that a Set changing
// nothing marks nothing and tells nobody), the edits through the rich text
// library, and the text's own Get.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_diag.h>

#include <cstring>

namespace {

LPGPTEXT Text(LPGPOBJECT rec) { return reinterpret_cast<LPGPTEXT>(rec); }
HGLOBAL Self(LPGPOBJECT rec) { return GPHandle(rec->hEgo); }
GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
GPVALUE Signed(LONG x) { return Number(static_cast<DWORD>(x)); }

// Ids of the plot's linked texts and of the owner's change notice.
constexpr WORD kPlotLinkText = 0x3AF;
constexpr WORD kPlotUnlinkText = 0x3B0;
constexpr WORD kOwnerTextChanged = 0x5A3;

constexpr WORD kFaceMax = 31;

// The Part's length of a string of at most limit bytes.
size_t BoundedLength(LPCSTR s, size_t limit) {
  size_t n = 0;
  while (n < limit && s[n]) ++n;
  return n;
}

void ResetLength(LPGPTEXT t) { t->plainLength = RTFSTRLEN(t->richText); }

GPVALUE FormalInto(LPGPTEXT t, LPSTR buffer, WORD from, WORD to) {
  RTFTextState ts;
  GPLoadRichTextState(&ts, t);
  return RTFWRITEFORMALSTRING(buffer, t->richText, &ts, from, to);
}

// --- Complete documents -----------------------------------------------------

// Skips one group starting at s (which points at its "{"); the position
// after its "}", or null when the text ends first.
LPCSTR SkipGroup(LPCSTR s) {
  int depth = 0;
  for (; *s; ++s) {
    if (*s == '\\') {
      if (!*++s) return nullptr;
    } else if (*s == '{') {
      ++depth;
    } else if (*s == '}' && --depth == 0) {
      return s + 1;
    }
  }
  return nullptr;
}

// Skips a control word with its number and the blank that may end it.
LPCSTR SkipWord(LPCSTR s, const char* word) {
  size_t n = std::strlen(word);
  if (std::strncmp(s, word, n) != 0) return nullptr;
  s += n;
  if (*s == '-') ++s;
  while (*s >= '0' && *s <= '9') ++s;
  if (*s == ' ') ++s;
  return s;
}

// The body of a document of the form the Get of the whole text writes
// ("{\\rtf1\\ansi0", the tables, the body, the closing brace), as the span
// [*from, *to); false for any other text.
bool DocumentBody(LPCSTR doc, LPCSTR* from, LPCSTR* to) {
  LPCSTR end = SkipGroup(doc);
  size_t length = std::strlen(doc);
  if (doc[0] != '{' || !end || *end || length < 2) return false;
  LPCSTR s = SkipWord(doc + 1, "\\rtf");
  if (!s) return false;
  if (LPCSTR after = SkipWord(s, "\\ansi")) s = after;
  while (std::strncmp(s, "{\\colortbl", 10) == 0 || std::strncmp(s, "{\\fonttbl", 9) == 0) {
    s = SkipGroup(s);
    if (!s) return false;
  }
  *from = s;
  *to = doc + length - 1;  // the closing brace
  return *from <= *to;
}

// A text set from a complete document keeps its tables in the record and its
// body in richText, as a text edited in place does; stored as it stands, the
// next Get of the whole text would wrap the document in one more group, so
// every save and load nested it deeper. The document is taken apart only when
// the text then writes back exactly the same document, so nothing it says is
// lost; otherwise false, and the caller stores it as it stands.
bool SetFromDocument(LPGPTEXT t, LPCSTR doc) {
  LPCSTR from = nullptr, to = nullptr;
  if (!DocumentBody(doc, &from, &to)) return false;
  HGLOBAL scratch = GlobalAlloc(GMEM_MOVEABLE, sizeof(GPTextRecord) + GPTEXT_CAPACITY + 1);
  auto* copy = scratch ? static_cast<LPGPTEXT>(GlobalLock(scratch)) : nullptr;
  if (!copy) {
    if (scratch) GlobalFree(scratch);
    return false;
  }
  auto* written = reinterpret_cast<LPSTR>(copy) + sizeof(GPTextRecord);
  std::memcpy(copy, t, sizeof(GPTextRecord));
  RTFCLEARFONTTABLE(&copy->fontTable);
  RTFCLEARCOLORTABLE(&copy->colorTable);
  std::memset(copy->richText, 0, sizeof copy->richText);
  std::memcpy(copy->richText, from, size_t(to - from));
  // The document's tables go in first, in their order, so that the body's
  // references keep their entries; the text's face is added after them.
  RTFTextState ts;
  RTFRESETTEXTSTATE(&ts);
  RTFSETTEXTSTATEFONTTABLE(&ts, &copy->fontTable);
  RTFSETTEXTSTATECOLORTABLE(&ts, &copy->colorTable);
  RTFReadState rs;
  bool same = RTFINITREADSTATE(&rs, doc, RTFNILCALLBACK, nullptr, 0) == 0 &&
              RTFREAD(&rs, nullptr, &ts) == 0;
  if (same) {
    ResetLength(copy);
    same = FormalInto(copy, written, 0, copy->plainLength) == 0 && std::strcmp(written, doc) == 0;
  }
  if (same) std::memcpy(t, copy, sizeof(GPTextRecord));
  GlobalUnlock(scratch);
  GlobalFree(scratch);
  return same;
}

// --- Creation ---------------------------------------------------------------

WORD InitDefaults(LPGPOBJECT rec) {
  LPGPTEXT t = Text(rec);
  rec->crColor = 0;
  t->textFlags = GPTF_SHOWN;
  t->size = 200;
  std::strcpy(t->faceName, "Arial");
  RTFCLEARFONTTABLE(&t->fontTable);
  RTFCLEARCOLORTABLE(&t->colorTable);
  return 0;
}

WORD DeleteParts(LPGPOBJECT rec) {
  LPGPTEXT t = Text(rec);
  if (t->legendPlot)
    GPSETOBJECTATTRIBUTEDIRECT(GPHandle(t->legendPlot), kPlotUnlinkText, Number(rec->hEgo));
  return 0;
}

HGLOBAL CreateText(HGLOBAL hPage, HGLOBAL hTemplate);

// --- Set --------------------------------------------------------------------

// richText from a plain text, cut at what fits; a cut never leaves half an
// escape behind.
void SetPlainText(LPGPTEXT t, LPCSTR plain) {
  char buffer[GPTEXT_CAPACITY + 1] = {};
  PLAINTEXTTORTF(buffer, plain, GPTEXT_CAPACITY);
  buffer[GPTEXT_CAPACITY] = 0;
  size_t n = std::strlen(buffer);
  while (n > 0 && RTFVALIDATETEXT(buffer, 0) != 0) buffer[--n] = 0;
  std::memcpy(t->richText, buffer, sizeof buffer);
  ResetLength(t);
  t->selStart = t->selEnd = t->plainLength;
}

void SetSelection(LPGPTEXT t, GPVALUE value, bool limit) {
  WORD start = LOWORD(value);
  WORD end = HIWORD(value);
  if (start == 0xFFFF) start = end;
  if (end < start) std::swap(start, end);
  if (limit) {
    if (start > t->plainLength) start = t->plainLength;
    if (end > t->plainLength) end = t->plainLength;
  }
  t->selStart = start;
  t->selEnd = end;
}

// The selection's formatting event removed, then the selection wrapped in
// it with the parameter.
void FormatSelection(LPGPTEXT t, short code, short param) {
  RTFEXCLUSIVESELECTIVEREWRITE(t->richText, GPTEXT_CAPACITY, t->selStart, t->selEnd, code, 0);
  RTFSELECTIVEINSERTREWRITE(t->richText, GPTEXT_CAPACITY, t->selStart, t->selEnd, code, param, 0);
  ResetLength(t);
}

void AddPoint(POINT16& p, POINT16 d, short sign) {
  p.x = short(p.x + sign * d.x);
  p.y = short(p.y + sign * d.y);
}

// A move by the grabbed handle: the whole text, or half the way for the
// handles that would resize another object. The polygon's points are moved
// only as far as its block holds them.
void Drag(LPGPOBJECT rec, POINT16 d) {
  LPGPTEXT t = Text(rec);
  short dx = 0, dy = 0;
  switch (rec->wGrab & 0xE7FF) {
    case 0x0004:
      dx = d.x;
      dy = d.y;
      break;
    case 0x0008:
    case 0x0010:
      dy = short(d.y / 2);
      break;
    case 0x0020:
    case 0x0040:
      dx = short(d.x / 2);
      break;
    case 0x0080:
    case 0x0100:
    case 0x0200:
    case 0x0400:
      dx = short(d.x / 2);
      dy = short(d.y / 2);
      break;
    default:
      return;
  }
  t->tackPoint.x = short(t->tackPoint.x + dx);
  t->tackPoint.y = short(t->tackPoint.y + dy);
  rec->rcExtent.left = short(rec->rcExtent.left + dx);
  rec->rcExtent.right = short(rec->rcExtent.right + dx);
  rec->rcExtent.top = short(rec->rcExtent.top + dy);
  rec->rcExtent.bottom = short(rec->rcExtent.bottom + dy);
  if (!rec->hPolygon) return;
  HGLOBAL h = GPHandle(rec->hPolygon);
  auto* block = static_cast<BYTE FAR*>(GlobalLock(h));
  if (!block) return;
  DWORD size = GlobalSize(h);
  if (size >= sizeof(WORD)) {
    WORD count;
    std::memcpy(&count, block, sizeof count);
    DWORD fits = (size - sizeof(WORD)) / sizeof(POINT16);
    if (count > fits) count = WORD(fits);
    auto* points = reinterpret_cast<POINT16 FAR*>(block + sizeof(WORD));
    for (WORD i = 0; i < count; ++i) {
      points[i].x = short(points[i].x + dx);
      points[i].y = short(points[i].y + dy);
    }
  }
  GlobalUnlock(h);
}

// The whole record over another text, whose own header the generic header
// copy then puts back (with its own polygon block).
GPVALUE CopyOnto(LPGPOBJECT rec, WORD target, WORD FAR* request) {
  if (!target || target == rec->hEgo || GPGETOBJECTTYPE(GPHandle(target)) != GPOT_TEXT) return 0;
  GPValidateText(rec);
  {
    GPObjectLock other(target);
    if (!other) return GPERR_NOMEMORY;
    std::memcpy(reinterpret_cast<BYTE FAR*>(other.get()) + sizeof(GPObjectHeader),
                reinterpret_cast<const BYTE FAR*>(rec) + sizeof(GPObjectHeader),
                sizeof(GPTextRecord) - sizeof(GPObjectHeader));
  }
  GPSetGenericAttribute(rec, SOA_COPYHEADER, Number(target), request);
  return 0;
}

GPVALUE Perform(LPGPOBJECT rec, WORD wAttr, GPVALUE value, WORD FAR* request) {
  LPGPTEXT t = Text(rec);
  auto text = reinterpret_cast<LPCSTR>(value);
  auto point = reinterpret_cast<const POINT16 FAR*>(value);
  const WORD low = LOWORD(value);
  const bool relativePoint = t->textFlags & GPTF_RELATIVEPOINT;
  const bool relativeAngle = t->textFlags & GPTF_RELATIVEANGLE;
  switch (wAttr) {
    case 0x500:
      if (text) SetPlainText(t, text);
      return Number(t->plainLength);
    case 0x501:
      return Number(t->plainLength);
    case 0x502:
      if (text) {
        size_t n = BoundedLength(text, kFaceMax);
        std::memset(t->faceName, 0, sizeof t->faceName);
        std::memcpy(t->faceName, text, n);
      }
      return Number(DWORD(std::strlen(t->faceName)));
    case 0x503: {
      WORD previous = t->size;
      t->size = low;
      return Number(previous);
    }
    case 0x504: {
      short previous = GPGetTextOrientation(t);
      t->angle = relativeAngle ? GPNormalizeAngle(short(short(low) - t->baseAngle)) : short(low);
      return Signed(previous);
    }
    case 0x505: {
      DWORD word = t->textFlags;
      DWORD answer = GPApplyFlagCommand(&word, DWORD(value));
      t->textFlags = WORD(word);
      return Number(answer);
    }
    case 0x506:
    case 0x5A1: {
      DWORD previous = MAKELONG(t->selStart, t->selEnd);
      SetSelection(t, value, wAttr == 0x506);
      *request = 0;
      return Number(previous);
    }
    case 0x508: {
      if (!text) return 0;
      short r = RTFINSERTPLAINTEXT(t->richText, t->selStart, t->selEnd, text);
      if (r < 0) return Signed(r);
      ResetLength(t);
      t->selStart = WORD(t->selStart + std::strlen(text));
      if (t->selStart > t->plainLength) t->selStart = t->plainLength;
      t->selEnd = t->selStart;
      return Number(t->plainLength);
    }
    case 0x509: {
      short previous = t->baseAngle;
      t->baseAngle = short(low);
      return Number(WORD(previous));
    }
    case 0x50A: {
      short previous = GPGetTextRelativeOrientation(t);
      t->angle = relativeAngle ? short(low) : GPNormalizeAngle(short(t->baseAngle + short(low)));
      return Signed(previous);
    }
    case 0x50B:
      // A text longer than richText holds would be cut into something else.
      if (!text || RTFVALIDATETEXT(text, 0) != 0 ||
          BoundedLength(text, GPTEXT_CAPACITY + 1) > GPTEXT_CAPACITY)
        return 0;
      if (!SetFromDocument(t, text)) {
        std::memset(t->richText, 0, sizeof t->richText);
        std::strcpy(t->richText, text);
      }
      ResetLength(t);
      t->selStart = t->selEnd = t->plainLength;
      return Number(t->plainLength);
    case 0x50C: {
      if (!text || RTFVALIDATETEXT(text, 0) != 0) return 0;
      RTFTextState ts;
      GPLoadRichTextState(&ts, t);
      short r = RTFINSERTRTFTEXT(t->richText, t->selStart, t->selEnd, text, &ts, 0);
      if (r < 0) return Signed(r);
      ResetLength(t);
      t->selStart = WORD(t->selStart + RTFSTRLEN(text));
      if (t->selStart > t->plainLength) t->selStart = t->plainLength;
      t->selEnd = t->selStart;
      return Number(t->plainLength);
    }
    case 0x50D:
    case 0x50E:
      FormatSelection(t, wAttr == 0x50D ? RTFE_BOLD : RTFE_ITALIC, value ? 1 : 0);
      return 0;
    case 0x50F: {
      short index = RTFLOOKUPORADDCOLOR(&t->colorTable, COLORREF(value));
      if (index >= 0) FormatSelection(t, RTFE_CF, index);
      return 0;
    }
    case 0x510: {
      if (!text) return 0;
      char face[kFaceMax + 1] = {};
      std::memcpy(face, text, BoundedLength(text, kFaceMax));
      short index = RTFLOOKUPORADDFONT(&t->fontTable, 0, face);
      if (index >= 0) FormatSelection(t, RTFE_FONT, index);
      return 0;
    }
    case 0x512:
      t->align = low;
      return 0;
    case 0x513:
      if (!point) return GPERR_BADVALUE;
      t->tackPoint = *point;
      if (relativePoint) AddPoint(t->tackPoint, t->basePoint, -1);
      return 0;
    case 0x514:
      if (!point) return GPERR_BADVALUE;
      t->basePoint = *point;
      return 0;
    case 0x515:
      if (!point) return GPERR_BADVALUE;
      t->tackPoint = *point;
      if (!relativePoint) AddPoint(t->tackPoint, t->basePoint, 1);
      return 0;
    case 0x517: {
      RTFTextState ts;
      GPLoadRichTextState(&ts, t);
      short r = RTFAPPLYSCRIPT(t->richText, GPTEXT_CAPACITY, t->selStart, t->selEnd, &ts,
                               short(low), 1, 3, 2, 3, 1, 3, 2, 3, 0);
      ResetLength(t);
      return Signed(r);
    }
    case 0x520: {
      LONG v = LONG(DWORD(value));
      if (t->legendPlot && v >= 0)
        GPSETOBJECTATTRIBUTEDIRECT(GPHandle(t->legendPlot), kPlotUnlinkText, Number(rec->hEgo));
      t->legendPlot = v < 0 ? 0 : WORD(v);
      if (t->legendPlot)
        GPSETOBJECTATTRIBUTEDIRECT(GPHandle(t->legendPlot), kPlotLinkText, Number(rec->hEgo));
      return 0;
    }
    case 0x521:
      t->legendTuple = short(low);
      return 0;
    case 0x522:
      t->legendPoint = short(low);
      return 0;
    case 0x5A2:
      t->notifyOwner = low;
      *request = 0;
      return 0;
    case SOA_POSITION:
    case SOA_SIZE:
    case SOA_LEFT:
    case SOA_TOP:
    case SOA_RIGHT:
    case SOA_BOTTOM:
      AUXprintf(0, "Attempt to position label by changing core extent.");
      AUXprintf(0, "Use STA_TACKPOINT and STA_ALIGN instead.");
      *request = 0;
      return 0;
    case SOA_COLOR:
      RTFEXCLUSIVESELECTIVEREWRITE(t->richText, GPTEXT_CAPACITY, 0, t->plainLength, RTFE_CF, 0);
      RTFEXCLUSIVESELECTIVEREWRITE(t->richText, GPTEXT_CAPACITY, 0, t->plainLength, RTFE_CB, 0);
      ResetLength(t);
      rec->crColor = COLORREF(value);
      RTFCLEARCOLORTABLE(&t->colorTable);
      *request = 0;
      return 0;
    case SOA_COPYHEADER:
      *request = 0;
      return CopyOnto(rec, low, request);
    case SOA_EXTENT: {
      *request = 0;
      auto* rect = reinterpret_cast<const RECT16 FAR*>(value);
      if (!rect) return 0;
      RECT16 target = *rect;
      POINT16 anchor = {};
      GPGETOBJECTATTRIBUTEDIRECT(Self(rec), 0x513, &anchor);
      anchor.x = short(anchor.x + target.left - rec->rcExtent.left);
      anchor.y = short(anchor.y + target.top - rec->rcExtent.top);
      GPSETOBJECTATTRIBUTEDIRECT(Self(rec), 0x513, reinterpret_cast<GPVALUE>(&anchor));
      return 0;
    }
    case SOA_VALIDATE:
      GPValidateText(rec);
      *request = 0;
      return 0;
    case SOA_PRIV_UPDATEEXTENT:
      AUXprintf(0, "Inappropriate SOA_PRIV_UPDATEEXTENT to text object");
      *request = 0;
      return 0;
    case SOA_DRAWOUTLINE:
    case SOA_DRAWHANDLES:
    case SOA_FILLHANDLES:
    case SOA_DRAWSHAPE:
      if (value) GPDrawXorShape(reinterpret_cast<GPDrawContext FAR*>(value), rec);
      *request = 0;
      return 0;
    case SOA_RENDER: {
      *request = 0;
      auto* render = reinterpret_cast<GPRenderRequest FAR*>(value);
      if (!render) return 0;
      return Signed(GPRenderTextObject(render->context, Self(rec), nullptr, nullptr, 0, nullptr));
    }
    case SOA_DRAG:
      if (point) Drag(rec, *point);
      return 0;
    default:
      if (wAttr < 0x100) return GPSetGenericAttribute(rec, wAttr, value, request);
      GPReportError(reinterpret_cast<LONG_PTR>(rec), wAttr, GPERR_UNFINISHED,
                    GPOP_SET | GPOT_TEXT);
      return 0;
  }
}

// The owner hears of a change once: its own Sets on the text come back
// while the busy bit is up and tell it nothing again.
void NotifyOwner(LPGPOBJECT rec) {
  LPGPTEXT t = Text(rec);
  if (!t->notifyOwner || (rec->wFlags & GPF_BUSY)) return;
  rec->wFlags |= GPF_BUSY;
  GPSETOBJECTATTRIBUTEDIRECT(GPHandle(t->notifyOwner), kOwnerTextChanged, Number(rec->hEgo));
  rec->wFlags &= WORD(~GPF_BUSY);
}

// The whole Set: the id performed between a byte copy of the record and
// the comparison with it. Without a copy every change counts.
BOOL TextSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
             WORD FAR* request) {
  HGLOBAL scratch = GlobalAlloc(GMEM_MOVEABLE, sizeof(GPTextRecord));
  void* before = scratch ? GlobalLock(scratch) : nullptr;
  if (before) std::memcpy(before, rec, sizeof(GPTextRecord));
  WORD own = GPF_DIRTY;
  *result = Perform(rec, wAttr, value, &own);
  if (own && (!before || std::memcmp(before, rec, sizeof(GPTextRecord)) != 0)) {
    rec->wFlags |= own;
    if (own & GPF_NEEDSVALIDATION) NotifyOwner(rec);
    if (own & GPF_NEEDSREDRAW) GPInvalidateObjectExtent(rec);
  }
  if (before) GlobalUnlock(scratch);
  if (scratch) GlobalFree(scratch);
  *request = 0;  // the epilogue is done
  return TRUE;
}

// --- Get --------------------------------------------------------------------

// The complete document of the whole text. A document that does not fit
// gives the stored text instead, which always does and restores the same.
GPVALUE WholeDocument(LPGPOBJECT rec, LPSTR buffer) {
  LPGPTEXT t = Text(rec);
  if (buffer) {
    if (FormalInto(t, buffer, 0, t->plainLength) != 0) std::strcpy(buffer, t->richText);
    return Number(t->plainLength);
  }
  HGLOBAL scratch = GlobalAlloc(GMEM_MOVEABLE, GPTEXT_CAPACITY + 1);
  auto* measure = scratch ? static_cast<LPSTR>(GlobalLock(scratch)) : nullptr;
  if (!measure) {
    if (scratch) GlobalFree(scratch);
    GPReportError(reinterpret_cast<LONG_PTR>(rec), 0x50B, GPERR_NOMEMORY, GPOP_GET | GPOT_TEXT);
    return GPERR_NOMEMORY;
  }
  DWORD n = FormalInto(t, measure, 0, t->plainLength) == 0 ? DWORD(std::strlen(measure))
                                                           : DWORD(std::strlen(t->richText));
  GlobalUnlock(scratch);
  GlobalFree(scratch);
  return Number(n);
}

BOOL TextGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  LPGPTEXT t = Text(rec);
  if (rec->wFlags & GPF_NEEDSVALIDATION) GPValidateText(rec);
  auto buffer = static_cast<LPSTR>(lpArg);
  auto point = static_cast<POINT16 FAR*>(lpArg);
  switch (wAttr) {
    case 0x500:
      *result = 0;
      if (buffer) {
        if (!RTFTOPLAINTEXT(buffer, t->richText, GPTEXT_CAPACITY)) buffer[0] = 0;
        *result = Number(t->plainLength);
      }
      return TRUE;
    case 0x501:
      *result = Number(t->plainLength);
      return TRUE;
    case 0x502:
      if (buffer) std::memcpy(buffer, t->faceName, sizeof t->faceName);
      *result = Number(DWORD(std::strlen(t->faceName)));
      return TRUE;
    case 0x503:
      *result = Number(t->size);
      return TRUE;
    case 0x504:
      *result = Signed(GPGetTextOrientation(t));
      return TRUE;
    case 0x505:
      *result = Number(t->textFlags);
      return TRUE;
    case 0x506:
      *result = Number(MAKELONG(t->selStart, t->selEnd));
      return TRUE;
    case 0x508:
      *result = 0;
      if (buffer) {
        buffer[0] = 0;
        if (!RTFPLAINTEXTSUBSTR(buffer, t->richText, t->selStart, t->selEnd)) buffer[0] = 0;
        *result = Number(DWORD(std::strlen(buffer)));
      }
      return TRUE;
    case 0x509:
      *result = Number(WORD(t->baseAngle));
      return TRUE;
    case 0x50A:
      *result = Signed(GPGetTextRelativeOrientation(t));
      return TRUE;
    case 0x50B:
      *result = WholeDocument(rec, buffer);
      return TRUE;
    case 0x50C:
      *result = 0;
      if (buffer) {
        if (FormalInto(t, buffer, t->selStart, t->selEnd) != 0) buffer[0] = 0;
        *result = Number(DWORD(std::strlen(buffer)));
      }
      return TRUE;
    case 0x512:
      *result = Number(t->align);
      return TRUE;
    case 0x513:
      *result = point ? GPGetTextAnchor(t, point) : GPERR_BADVALUE;
      return TRUE;
    case 0x514:
      *result = 0;
      if (point) *point = t->basePoint;
      else *result = GPERR_BADVALUE;
      return TRUE;
    case 0x515:
      *result = point ? GPGetTextAnchorOffset(t, point) : GPERR_BADVALUE;
      return TRUE;
    case 0x516:
      if (lpArg) GPLoadRichTextState(static_cast<RTFTextState*>(lpArg), t);
      *result = 0;
      return TRUE;
    case 0x520:
      *result = Number(t->legendPlot);
      return TRUE;
    case 0x521:
      *result = Signed(t->legendTuple);
      return TRUE;
    case 0x522:
      *result = Signed(t->legendPoint);
      return TRUE;
    case 0x5A2:
      *result = Number(t->notifyOwner);
      return TRUE;
    default:
      return FALSE;
  }
}

constexpr DWORD P = 0x00800000;

constexpr GPAttributeDescriptor kTextTable[] = {
    {0x500, 9, 0}, {0x501, 3, 0}, {0x502, 9, P},  {0x503, 2, P},  {0x505, 7, P},
    {0x509, 4, P}, {0x504, 4, P}, {0x505, 7, P},  {0x506, 6, 0},  {0x508, 9, 0},
    {0x50A, 4, 0}, {0x50B, 9, P}, {0x50C, 9, 0},  {0x50D, 7, 0},  {0x50E, 7, 0},
    {0x50F, 8, 0}, {0x510, 9, 0}, {0x511, 3, 0},  {0x512, 2, P},  {0x514, 12, P},
    {0x513, 12, P}, {0x515, 12, 0}, {0x516, 2, 0}, {0x517, 2, 0},
};
static_assert(sizeof kTextTable / sizeof kTextTable[0] == 24, "the text's table has 24 rows");

}  // namespace

const GPTypeEntry kGPTextType = {
    .type = GPOT_TEXT,
    .recordSize = sizeof(GPTextRecord),
    .create = CreateText,
    .reportAllocFailure = TRUE,
    .initDefaults = InitDefaults,
    .ownGet = TextGet,
    .ownSet = TextSet,
    .table = kTextTable,
    .tableRows = sizeof kTextTable / sizeof kTextTable[0],
    .deleteParts = DeleteParts,
    .validate = GPValidateText,
};

namespace {

// A copy tells nobody of its changes until its owner links it, and stays a
// legend entry only on the page of the template's plot.
HGLOBAL CreateText(HGLOBAL hPage, HGLOBAL hTemplate) {
  HGLOBAL h = GPCreateRecord(&kGPTextType, hPage, hTemplate);
  if (!h || !hTemplate) return h;
  WORD templatePage = 0;
  {
    GPObjectLock templ(hTemplate);
    if (templ) templatePage = templ->hPage;
  }
  WORD plot = 0;
  {
    GPObjectLock rec(h);
    LPGPTEXT t = rec.as<GPTextRecord>();
    t->notifyOwner = 0;
    if (rec->hPage != templatePage) t->legendPlot = 0;
    plot = t->legendPlot;
  }
  if (plot) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(plot), kPlotLinkText, Number(GPWord(h)));
  return h;
}

}  // namespace

HGLOBAL GPCreateText(HGLOBAL hPage) { return GPCreateTypedObject(hPage, GPOT_TEXT, HGLOBAL(), 0); }

GPVALUE GPGetTextAttributeDirect(HGLOBAL hText, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hText, GPOT_TEXT, wAttr, lpArg, TextGet);
}

GPVALUE GPSetTextAttributeDirect(HGLOBAL hText, WORD wAttr, GPVALUE value) {
  return GPSetTypedAttribute(hText, GPOT_TEXT, wAttr, value, TextSet);
}
