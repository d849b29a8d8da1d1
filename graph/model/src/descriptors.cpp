// Descriptor tables and their enumeration: the generic table every walk
// starts with, the table walk with its repeated groups, and the exported
// enumerations by type.
#include <gp_model.h>

namespace {
constexpr DWORD kPersistent = GPDF_PERSISTENT;
}  // namespace

// Every stored object carries its shape, extent and colour.
const GPAttributeDescriptor kGPGenericTable[] = {
    {SOA_SHAPE, GPVK_LONG, kPersistent},
    {SOA_EXTENT, GPVK_RECT, kPersistent},
    {SOA_COLOR, GPVK_COLOR, kPersistent},
    {0x0E, GPVK_LONG, 0},
    {0x0F, GPVK_POINT, 0},
    {0x10, GPVK_SHORT, 0},
    {SOA_TYPE, GPVK_LONG, 0},
    {SOA_INRECT, GPVK_SHORT, 0},
    {SOA_AREA, GPVK_WIDE, 0},
    {SOA_POINTIN, GPVK_SHORT, 0},
    {SOA_HITEXTENT, GPVK_RECT, 0},
    {SOA_ALIGNLEFT, GPVK_SHORT, 0},
    {SOA_ALIGNCENTER, GPVK_SHORT, 0},
    {SOA_ALIGNRIGHT, GPVK_SHORT, 0},
    {SOA_ALIGNTOP, GPVK_SHORT, 0},
    {SOA_ALIGNMIDDLE, GPVK_SHORT, 0},
    {SOA_ALIGNBOTTOM, GPVK_SHORT, 0},
    {SOA_USERDATA, GPVK_WIDE, 0},
};

const WORD kGPGenericTableRows = sizeof kGPGenericTable / sizeof kGPGenericTable[0];

namespace {

// The walk of the generic table, then of the type's.
WORD EnumWithTable(HGLOBAL h, const GPTypeEntry* entry, GPENUMATTRPROC lpfn, DWORD dwFlags,
                   LONG_PTR lUser) {
  if (WORD r = GPWalkDescriptorTable(h, kGPGenericTable, kGPGenericTableRows, lpfn, dwFlags, lUser))
    return r;
  if (!entry || !entry->table) return 0;
  return GPWalkDescriptorTable(h, entry->table, entry->tableRows, lpfn, dwFlags, lUser);
}

}  // namespace

// With GPENUM_REPEATGROUPS a group's rows are visited once per repetition,
// its first row seeing the repetition number in the low word of its flags;
// otherwise every row once as stored.
WORD GPWalkDescriptorTable(HGLOBAL h, const GPAttributeDescriptor* rows, WORD count,
                           GPENUMATTRPROC lpfn, DWORD dwFlags, LONG_PTR lUser) {
  if (!rows || !lpfn) return 0;
  const bool repeat = (dwFlags & GPENUM_REPEATGROUPS) != 0;
  WORD start = 0, k = 0, n = 0;
  bool inGroup = false, jumpedBack = false;
  for (WORD i = 0; i < count;) {
    const GPAttributeDescriptor& row = rows[i];
    DWORD flags = row.dwFlags;
    if (repeat && (row.dwFlags & GPDF_GROUPSTART)) {
      if (!jumpedBack) {
        start = i;
        k = 1;
        n = WORD(row.dwFlags & 0xFF);
        inGroup = true;
      }
      jumpedBack = false;
      flags = (flags & 0xFFFF0000UL) | k;
    }
    if (WORD r = lpfn(h, row.wAttr, row.wKind, flags, lUser)) return r;
    if (repeat && inGroup && (row.dwFlags & GPDF_GROUPEND)) {
      if (++k <= n) {
        i = start;
        jumpedBack = true;
        continue;
      }
      inGroup = false;
    }
    ++i;
  }
  return 0;
}

WORD GPEnumTypeAttributes(HGLOBAL h, WORD type, GPENUMATTRPROC lpfn, DWORD dwFlags,
                          LONG_PTR lUser) {
  return EnumWithTable(h, GPTypeEntryOf(type), lpfn, dwFlags, lUser);
}

extern "C" {

// Externals have nothing to enumerate. A bag shows its flags and its
// member list, so that a saved bag keeps its members.
WORD GPENUMOBJECTATTRIBUTESDIRECT(HGLOBAL hObject, GPENUMATTRPROC lpfn, DWORD dwFlags,
                                  LONG_PTR lUser) {
  WORD type = GPGETOBJECTTYPE(hObject);
  if (!GPIsObjectType(type) || type == GPOT_EXTERNAL) return 0;
  return GPEnumTypeAttributes(hObject, type, lpfn, dwFlags, lUser);
}

// The handle is only passed on to the callback.
WORD GPENUMPAGEATTRIBUTESDIRECT(HGLOBAL hObject, GPENUMATTRPROC lpfn, DWORD dwFlags,
                                LONG_PTR lUser) {
  return GPEnumTypeAttributes(hObject, GPOT_PAGE, lpfn, dwFlags, lUser);
}

WORD GPENUMGRAPHATTRIBUTESDIRECT(HGLOBAL hObject, GPENUMATTRPROC lpfn, DWORD dwFlags,
                                 LONG_PTR lUser) {
  return GPEnumTypeAttributes(hObject, GPOT_GRAPH, lpfn, dwFlags, lUser);
}

WORD GPENUMPLOTATTRIBUTESDIRECT(HGLOBAL hObject, GPENUMATTRPROC lpfn, DWORD dwFlags,
                                LONG_PTR lUser) {
  return GPEnumTypeAttributes(hObject, GPOT_PLOT, lpfn, dwFlags, lUser);
}

WORD GPENUMAXISATTRIBUTESDIRECT(HGLOBAL hObject, GPENUMATTRPROC lpfn, DWORD dwFlags,
                                LONG_PTR lUser) {
  return GPEnumTypeAttributes(hObject, GPOT_AXIS, lpfn, dwFlags, lUser);
}

WORD GPENUMPAGEATTRIBUTES(HGLOBAL hPage, GPENUMATTRPROC lpfn, DWORD dwFlags, LONG_PTR lUser) {
  return GPENUMPAGEATTRIBUTESDIRECT(hPage, lpfn, dwFlags, lUser);
}

WORD GPENUMGRAPHATTRIBUTES(HGLOBAL hPage, GPENUMATTRPROC lpfn, DWORD dwFlags, LONG_PTR lUser) {
  HGLOBAL graph = GPResolveCurrent(hPage, GPOT_GRAPH);
  if (!graph) return 0;
  return GPENUMGRAPHATTRIBUTESDIRECT(graph, lpfn, dwFlags, lUser);
}

}  // extern "C"
