// The page writer: one tag per persistent attribute of the page, encoded by
// the attribute's value kind, and one nested object per child, numbered so
// that references between objects survive the trip.
#include <cstdio>
#include <cstring>
#include <vector>

#include <qz_real.h>

#include "kwb_internal.h"
#include "page_job.h"

namespace kwb {

PageJob g_pageJob;

namespace {

// The object whose attributes are being walked.
struct ObjectRecord {
  HGLOBAL handle;
  WORD type;
};

void Put32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}
void Put16(BYTE* p, WORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}

// References to worksheets rather than graph objects.
bool IsWorksheetReference(WORD attr) {
  return attr == 0x113 || attr == 0x616 || attr == 0x711 || attr == 0x80D;
}

WORD PutAttr(WORD attr, BYTE type, const BYTE* data, DWORD length) {
  return PutTag(g_pageJob.stream, attr, type, 0, data, length);
}

WORD WriteText(HGLOBAL h, WORD attr) {
  const DWORD answer = DWORD(GPGETOBJECTATTRIBUTEDIRECT(h, attr, nullptr));
  if (!answer) return 0;
  // Some types answer the length, some the length + 1, and the formal text
  // of a rich text is longer than its answer: a generous zeroed buffer, and
  // the text up to its first zero.
  const DWORD size = answer + 1 > 512 ? answer + 1 : 512;
  std::vector<char> text(size + 1, '\0');
  GPGETOBJECTATTRIBUTEDIRECT(h, attr, text.data());
  text[size] = '\0';
  const DWORD length = DWORD(std::strlen(text.data()));
  if (!length) return 0;
  return PutAttr(attr, 0, reinterpret_cast<const BYTE*>(text.data()), length + 1);
}

// Writes one child in the context and under the parent attribute set in
// the job; the job's own values are put back afterwards.
WORD WriteChild(HGLOBAL child, WORD attr, WORD context) {
  const WORD savedAttr = g_pageJob.parentAttr, savedContext = g_pageJob.context;
  g_pageJob.parentAttr = attr;
  g_pageJob.context = context;
  KWBPROCOBJ(child, 0, 0, 0);
  g_pageJob.parentAttr = savedAttr;
  g_pageJob.context = savedContext;
  return g_pageJob.error;
}

}  // namespace

WORD StartPageJob(LPKWBREQUEST request, Stream* s) {
  if (g_pageJob.active) return KWBERR_WRONGSTATE;
  if (GPGETOBJECTTYPE(request->pageHandle) != GPOT_PAGE) return KWBERR_BADHANDLE;
  g_pageJob = PageJob{};
  g_pageJob.active = true;
  g_pageJob.stream = s;
  g_pageJob.request = request;
  return 0;
}

const char* TypeName(WORD type) {
  static const char* const kNames[] = {" null", "PAGE", "GRAPH", "PLOT",  "AXIS",
                                       "TEXT",  "LINE", "SYMBOL", "SOLID", "TUPLE",
                                       "FUNC",  "EXTRN", "BAG",  "HDW"};
  return type <= 13 ? kNames[type] : kNames[0];
}

WORD WritePage(LPKWBREQUEST request, Stream* s) {
  if (WORD e = StartPageJob(request, s)) return e;
  const HGLOBAL page = request->pageHandle;
  g_pageJob.context = kChildListId;
  KWBInsertIDObject();
  Object o;
  // A page object written here is always known by this name.
  WORD e = OpenObject(s, &o, "QZGraphicPage", kPageId, 0);
  if (!e) {
    ObjectRecord record{page, GPOT_PAGE};
    GPENUMPAGEATTRIBUTESDIRECT(page, &KWBPROCATTR, GPENUM_REPEATGROUPS,
                               reinterpret_cast<LONG_PTR>(&record));
    e = g_pageJob.error;
  }
  if (!e) e = CloseObject(s, &o);
  KWBDestroyIDObject();
  g_pageJob = PageJob{};
  return e;
}

}  // namespace kwb

using namespace kwb;

extern "C" WORD CALLBACK KWBPROCATTR(HGLOBAL h, WORD attr, WORD kind, DWORD flags, LONG_PTR user) {
  if (!g_pageJob.active || !user) return BadParameters("KWBWritePageAttribute");
  if (g_pageJob.error) return g_pageJob.error;
  if (!(flags & GPDF_PERSISTENT)) return 0;
  BYTE data[10] = {};
  WORD e = 0;
  switch (kind) {
    case GPVK_SHORT:
      if (flags & GPDF_SELECTOR) {
        // The repetition the walk is in selects the group member whose rows
        // follow; the reader sets it back the same way.
        const WORD value = LOWORD(flags);
        Put16(data, value);
        e = PutAttr(attr, 2, data, 2);
        GPSETOBJECTATTRIBUTEDIRECT(h, attr, GPVALUE(value));
      }
      break;
    case GPVK_CHILDLIST: {
      const WORD savedAttr = g_pageJob.parentAttr, savedContext = g_pageJob.context;
      g_pageJob.parentAttr = attr;
      g_pageJob.context = kChildListId;
      GPSETOBJECTATTRIBUTEDIRECT(h, attr, reinterpret_cast<GPVALUE>(&KWBPROCOBJ));
      g_pageJob.parentAttr = savedAttr;
      g_pageJob.context = savedContext;
      break;
    }
    case GPVK_LONG:
    case GPVK_LENGTH:
      Put32(data, DWORD(GPGETOBJECTATTRIBUTEDIRECT(h, attr, nullptr)));
      e = PutAttr(attr, 4, data, 4);
      break;
    case GPVK_ANGLE:
    case GPVK_PERCENT:
      Put16(data, WORD(GPGETOBJECTATTRIBUTEDIRECT(h, attr, nullptr)));
      e = PutAttr(attr, 2, data, 2);
      break;
    case GPVK_WIDE:
      // Readers ignore the second half.
      Put32(data, DWORD(GPGETOBJECTATTRIBUTEDIRECT(h, attr, nullptr)));
      e = PutAttr(attr, 8, data, 8);
      break;
    case GPVK_FLAGS:
      Put32(data, DWORD(GPGETOBJECTATTRIBUTEDIRECT(h, attr, nullptr)));
      e = PutAttr(attr, 5, data, 4);
      break;
    case GPVK_COLOR:
      Put32(data, DWORD(GPGETOBJECTATTRIBUTEDIRECT(h, attr, nullptr)));
      e = PutAttr(attr, 11, data, 4);
      break;
    case GPVK_TEXT:
      e = WriteText(h, attr);
      break;
    case GPVK_REAL: {
      QZREAL real{};
      GPGETOBJECTATTRIBUTEDIRECT(h, attr, &real);
      e = PutAttr(attr, 10, real.bytes, 10);
      break;
    }
    case GPVK_RECT: {
      RECT16 r{};
      GPGETOBJECTATTRIBUTEDIRECT(h, attr, &r);
      Put16(data, WORD(r.left));
      Put16(data + 2, WORD(r.top));
      Put16(data + 4, WORD(r.right));
      Put16(data + 6, WORD(r.bottom));
      e = PutAttr(attr, 14, data, 8);
      break;
    }
    case GPVK_POINT: {
      POINT16 p{};
      GPGETOBJECTATTRIBUTEDIRECT(h, attr, &p);
      Put16(data, WORD(p.x));
      Put16(data + 2, WORD(p.y));
      e = PutAttr(attr, 12, data, 4);
      break;
    }
    case GPVK_SUBOBJECT: {
      const HGLOBAL child = HGLOBAL(GPGETOBJECTATTRIBUTEDIRECT(h, attr, nullptr));
      if (child) e = WriteChild(child, attr, kChildId);
      break;
    }
    case GPVK_REFERENCE: {
      const HGLOBAL target = HGLOBAL(GPGETOBJECTATTRIBUTEDIRECT(h, attr, nullptr));
      if (!target) break;
      WORD type = 13;
      if (!IsWorksheetReference(attr)) {
        // Some slots keep the handle of an object deleted since.
        type = GPGETOBJECTTYPE(target);
        if (!IsObjectType(type)) break;
      }
      const WORD number = KWBAddIDObject(target, type);
      if (!number) break;
      Put32(data, number);
      Put32(data + 4, type);
      e = PutAttr(attr, 20, data, 8);
      break;
    }
    default:
      break;
  }
  if (e) g_pageJob.error = e;
  return g_pageJob.error;
}

extern "C" LONG_PTR CALLBACK KWBPROCOBJ(HGLOBAL child, WORD, WORD, LONG_PTR) {
  if (!g_pageJob.active || !child) return BadParameters("KWBProcObj");
  if (g_pageJob.error) return g_pageJob.error;
  Stream* s = g_pageJob.stream;
  const WORD type = GPGETOBJECTTYPE(child);
  // A dead or foreign handle in a list is passed over.
  if (!IsObjectType(type) || type == GPOT_PAGE) return 0;
  const WORD number = KWBAddIDObject(child, type);
  if (g_pageJob.request->progressBox) {
    char text[64];
    std::snprintf(text, sizeof text, "Processing %s ID %u", TypeName(type), unsigned(number));
    if (Progress(s, 0, 100, text)) {
      g_pageJob.error = KWB_CANCELLED;
      return g_pageJob.error;
    }
  }
  Object o;
  WORD e = OpenObject(s, &o, nullptr, g_pageJob.context, number);
  BYTE header[8];
  Put32(header, type);
  Put32(header + 4, g_pageJob.parentAttr);
  if (!e) e = PutTag(s, kHeaderId, 5, 0, header, 8);
  if (e) {
    g_pageJob.error = e;
    return e;
  }
  const WORD savedContext = g_pageJob.context;
  g_pageJob.context = kChildListId;
  ObjectRecord record{child, type};
  GPENUMOBJECTATTRIBUTESDIRECT(child, &KWBPROCATTR, GPENUM_REPEATGROUPS,
                               reinterpret_cast<LONG_PTR>(&record));
  g_pageJob.context = savedContext;
  // A stream failure or a cancel ends the page: the object stays open and
  // the safe save keeps the target.
  if (g_pageJob.error) return g_pageJob.error;
  if (WORD err = CloseObject(s, &o)) g_pageJob.error = err;
  return g_pageJob.error;
}
