// The page reader: the page object's tags set on the page, each nested
// child found or created where its owner takes it. A file is outside
// input: only attributes the object stores itself are set, each with data
// of its kind's size, and an object nobody would own is never made.
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <qz_real.h>

#include "kwb_internal.h"
#include "page_job.h"

namespace kwb {
namespace {

constexpr WORD kMaxDepth = 64;
constexpr DWORD kMaxText = 4096;

struct Row {
  WORD kind;
  DWORD flags;
};
using RowTable = std::unordered_map<WORD, Row>;

struct ReadState {
  HGLOBAL page = HGLOBAL();
  DWORD pageStart = 0, pageEnd = 0;
  WORD depth = 0;
  std::unordered_map<WORD, RowTable> tables;  // by object type, made once per read
};

ReadState* g_read;

// One object's tags: the page, or a child until its end.
struct Frame {
  HGLOBAL object = HGLOBAL();  // 0 until a child's header has been read
  WORD type = 0;
  bool isPage = false;
  WORD number = 0;
  WORD context = 0;
  HGLOBAL owner = HGLOBAL();
  WORD ownerType = 0;
};

WORD Get16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }
DWORD Get32(const BYTE* p) {
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

WORD CALLBACK CollectRow(HGLOBAL, WORD attr, WORD kind, DWORD flags, LONG_PTR user) {
  reinterpret_cast<RowTable*>(user)->emplace(attr, Row{kind, flags});
  return 0;
}

const RowTable& TableOf(HGLOBAL h, WORD type) {
  auto found = g_read->tables.find(type);
  if (found != g_read->tables.end()) return found->second;
  RowTable& t = g_read->tables[type];
  if (type == GPOT_PAGE) {
    GPENUMPAGEATTRIBUTESDIRECT(h, &CollectRow, 0, reinterpret_cast<LONG_PTR>(&t));
  } else {
    GPENUMOBJECTATTRIBUTESDIRECT(h, &CollectRow, 0, reinterpret_cast<LONG_PTR>(&t));
  }
  return t;
}

// The stored row of an id, or null when the object keeps no such value.
const Row* PersistentRow(HGLOBAL h, WORD type, WORD attr) {
  const RowTable& t = TableOf(h, type);
  auto found = t.find(attr);
  if (found == t.end() || !(found->second.flags & GPDF_PERSISTENT)) return nullptr;
  return &found->second;
}

// Whether a tag of this type and length can carry a value of the row's kind.
bool Fits(const Row& row, BYTE tagType, DWORD length) {
  switch (tagType) {
    case 2:
      return length == 2 && (row.kind == GPVK_ANGLE || row.kind == GPVK_PERCENT ||
                             (row.kind == GPVK_SHORT && (row.flags & GPDF_SELECTOR)));
    case 4:
      return length == 4 && (row.kind == GPVK_LONG || row.kind == GPVK_LENGTH);
    case 8:
      return length == 8 && row.kind == GPVK_WIDE;
    case 5:
      return length == 4 && row.kind == GPVK_FLAGS;
    case 11:
      return length == 4 && row.kind == GPVK_COLOR;
    case 0:
      return length >= 1 && length <= kMaxText && row.kind == GPVK_TEXT;
    case 10:
      return length == 10 && row.kind == GPVK_REAL;
    case 14:
      return length == 8 && row.kind == GPVK_RECT;
    case 12:
      return length == 4 && row.kind == GPVK_POINT;
    case 20:
      return length == 8 && row.kind == GPVK_REFERENCE;
    default:
      return false;
  }
}

// The attribute through which an owner of this type takes a new object of
// that type, or 0 when it takes none.
WORD AttachId(WORD ownerType, WORD type) {
  const bool pageChild = type == GPOT_GRAPH || (type >= GPOT_TEXT && type <= GPOT_SOLID) ||
                         type == GPOT_EXTERNAL || type == GPOT_BAG;
  switch (ownerType) {
    case GPOT_PAGE:
      return pageChild ? WORD(SPA_ADDCHILD) : WORD(0);
    case GPOT_BAG:
      return pageChild ? WORD(SBA_APPEND) : WORD(0);
    case GPOT_GRAPH:
      return type == GPOT_PLOT ? WORD(0x202) : type == GPOT_AXIS ? WORD(0x20E) : WORD(0);
    case GPOT_PLOT:
      return type == GPOT_TUPLE ? WORD(0x306) : WORD(0);
    default:
      return 0;
  }
}

// Finds the object a number names, or makes it where its owner takes it.
// 0 with *error 0: the object is passed over.
HGLOBAL FindOrCreate(WORD number, WORD parentAttr, WORD type, WORD context, HGLOBAL owner,
                     WORD ownerType, WORD* error) {
  *error = 0;
  WORD known = 0;
  if (HGLOBAL h = KWBIDToHandle(number, &known)) return known == type ? h : HGLOBAL();
  if (!IsObjectType(type) || type == GPOT_PAGE || !owner) return HGLOBAL();
  HGLOBAL h = HGLOBAL();
  if (context == kChildId) {
    // The owner made this child itself: it must hold one there.
    const Row* row = PersistentRow(owner, ownerType, parentAttr);
    if (!row || row->kind != GPVK_SUBOBJECT) return HGLOBAL();
    h = HGLOBAL(GPGETOBJECTATTRIBUTEDIRECT(owner, parentAttr, nullptr));
    if (!h || GPGETOBJECTTYPE(h) != type) return HGLOBAL();
  } else {
    const WORD attach = AttachId(ownerType, type);
    if (!attach) return HGLOBAL();
    h = GPCREATEOBJECT(g_read->page, type);
    if (!h) {
      *error = KWBERR_NOMEMORY;
      return HGLOBAL();
    }
    if (GPSETOBJECTATTRIBUTEDIRECT(owner, attach, GPVALUE(WORD(std::uintptr_t(h)))) != 0) {
      GPDELETEOBJECTDIRECT(h);
      return HGLOBAL();
    }
    // A bag's Set goes on to its members, so the member's owner is named
    // once it is in.
    if (ownerType == GPOT_BAG) GPSETOBJECTATTRIBUTEDIRECT(h, SOA_OWNER, GPVALUE(WORD(std::uintptr_t(owner))));
    if (type == GPOT_PLOT) GPSETOBJECTATTRIBUTEDIRECT(h, 0x307, 0);
  }
  if (number) KWBStoreIDInfo(number, h, type);
  return h;
}

WORD ProcGPTags(Stream* s, const Tag& tag, void* context);

WORD ReadHeader(Stream* s, const Tag& tag, Frame& f) {
  // A second header, or one where the page is read, is not this object's.
  if (f.isPage || f.object) return 0;
  if (tag.type != 5 || (tag.flags & kFlagImmediate) || s->pending != 8) return KWB_FOUND;
  BYTE raw[8];
  if (ReadData(s, raw, 8)) return KWBERR_READ;
  const DWORD type = Get32(raw);
  const DWORD parent = Get32(raw + 4);
  if (type > 0xFFFF || parent > 0xFFFF) return KWB_FOUND;
  if (s->request->progressBox) {
    char text[32];
    static const char* const kPadded[] = {" null", "PAGE ", "GRAPH", "PLOT ", "AXIS ",
                                          "TEXT ", "LINE ", "SYMBOL", "SOLID", "TUPLE",
                                          "FUNC ", "EXTRN", "BAG  ", "HDW"};
    std::snprintf(text, sizeof text, "Reading %s ", type <= 13 ? kPadded[type] : kPadded[0]);
    if (Progress(s, Tell(s) - g_read->pageStart, g_read->pageEnd - g_read->pageStart, text))
      return KWB_CANCELLED;
  }
  WORD error = 0;
  HGLOBAL h = FindOrCreate(f.number, WORD(parent), WORD(type), f.context, f.owner, f.ownerType,
                           &error);
  if (error) return error;
  // Nothing to read into: the rest of the object is passed over.
  if (!h) return KWB_FOUND;
  f.object = h;
  f.type = WORD(type);
  return 0;
}

WORD ReadChild(Stream* s, const Tag& tag, Frame& f) {
  if (!f.object || (tag.flags & kFlagImmediate)) return 0;
  if (g_read->depth >= kMaxDepth) return KWBERR_BADDATA;
  Frame child;
  child.context = tag.id;
  child.owner = f.object;
  child.ownerType = f.type;
  ++g_read->depth;
  WORD e = EnumTags(s, &ProcGPTags, &child);
  --g_read->depth;
  return e == KWB_FOUND ? WORD(0) : e;
}

WORD ReadAttribute(Stream* s, const Tag& tag, Frame& f) {
  if (!f.object) return 0;
  const Row* row = PersistentRow(f.object, f.type, tag.id);
  const DWORD length = s->pending;
  if (!row || !Fits(*row, tag.type, length)) return 0;
  if (tag.type == 0) {
    std::vector<char> text(length + 1, '\0');
    if (ReadData(s, text.data(), length)) return KWBERR_READ;
    GPSETOBJECTATTRIBUTEDIRECT(f.object, tag.id, reinterpret_cast<GPVALUE>(text.data()));
    return 0;
  }
  BYTE raw[10] = {};
  if (ReadData(s, raw, length)) return KWBERR_READ;
  GPVALUE value = 0;
  switch (tag.type) {
    case 2:
      // Angles may be negative: two-byte data is signed.
      value = GPVALUE(DWORD(LONG(short(Get16(raw)))));
      break;
    case 4:
    case 5:
    case 8:
    case 11:
      value = GPVALUE(Get32(raw));
      break;
    case 10: {
      QZREAL real;
      std::memcpy(real.bytes, raw, 10);
      GPSETOBJECTATTRIBUTEDIRECT(f.object, tag.id, reinterpret_cast<GPVALUE>(&real));
      return 0;
    }
    case 14: {
      RECT16 r{short(Get16(raw)), short(Get16(raw + 2)), short(Get16(raw + 4)),
               short(Get16(raw + 6))};
      GPSETOBJECTATTRIBUTEDIRECT(f.object, tag.id, reinterpret_cast<GPVALUE>(&r));
      return 0;
    }
    case 12: {
      POINT16 p{short(Get16(raw)), short(Get16(raw + 2))};
      GPSETOBJECTATTRIBUTEDIRECT(f.object, tag.id, reinterpret_cast<GPVALUE>(&p));
      return 0;
    }
    case 20: {
      const WORD number = Get16(raw);
      const DWORD type = Get32(raw + 4);
      // Worksheet references: the window's worksheet stays bound.
      if (type == 13 || type > 0xFFFF || !number) return 0;
      WORD error = 0;
      HGLOBAL h = FindOrCreate(number, 0, WORD(type), kChildListId, f.object, f.type, &error);
      if (error) return error;
      if (h) GPSETOBJECTATTRIBUTEDIRECT(f.object, tag.id, GPVALUE(WORD(std::uintptr_t(h))));
      return 0;
    }
    default:
      return 0;
  }
  GPSETOBJECTATTRIBUTEDIRECT(f.object, tag.id, value);
  return 0;
}

WORD ProcGPTags(Stream* s, const Tag& tag, void* context) {
  Frame& f = *static_cast<Frame*>(context);
  switch (tag.id) {
    case kNameId: {
      if (!f.isPage) return 0;
      if (tag.type != 0) return KWBERR_BADTYPE;
      return MatchObjectName(s, s->request);
    }
    case kNumberNameId: {
      if (f.isPage || f.object || s->pending != 2 || (tag.type != 2 && tag.type != 3)) return 0;
      BYTE raw[2];
      if (ReadData(s, raw, 2)) return KWBERR_READ;
      f.number = Get16(raw);
      return 0;
    }
    case kHeaderId:
      return ReadHeader(s, tag, f);
    case kChildListId:
    case kChildId:
      return ReadChild(s, tag, f);
    default:
      return ReadAttribute(s, tag, f);
  }
}

}  // namespace

WORD ReadPage(LPKWBREQUEST request, Stream* s) {
  if (WORD e = StartPageJob(request, s)) return e;
  const HGLOBAL page = request->pageHandle;
  ReadState state;
  state.page = page;
  state.pageStart = Tell(s);
  state.pageEnd = state.pageStart + s->pending;
  g_read = &state;
  KWBInsertIDObject();
  Frame f;
  f.isPage = true;
  f.object = page;
  f.type = GPOT_PAGE;
  request->currentObject = page;
  WORD e = EnumTags(s, &ProcGPTags, &f);
  KWBDestroyIDObject();
  g_read = nullptr;
  g_pageJob = PageJob{};
  request->currentObject = HGLOBAL();
  return e;
}

}  // namespace kwb
