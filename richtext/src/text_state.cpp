// Text states: the formatting at one point of a text, with the owner's two
// tables. The reader pushes a copy at every group and pops it at its end.
#include <qzsupport.h>
#include <texlo.h>

#include <cstring>

#include "face_name.h"

namespace {

// Answers the mask only when the call changed the style: turning bold on gives RTFS_BOLD the first
// time and 0 when it was already on. A null state also gives 0.
short SetStyle(RTFTextState* ts, WORD mask, short flag) {
  if (!ts) return 0;
  const WORD before = ts->style;
  if (flag)
    ts->style |= mask;
  else
    ts->style &= static_cast<WORD>(~mask);
  return ts->style != before ? static_cast<short>(mask) : 0;
}

// A style that is on reads as -1, not as the mask that SetStyle answers, and a null state reads as
// off.
short GetStyle(const RTFTextState* ts, WORD mask) { return ts && (ts->style & mask) ? -1 : 0; }

}  // namespace

extern "C" {

RTFTextState* RTFCREATETEXTSTATE(void) {
  return static_cast<RTFTextState*>(QZGlobalAllocPtrDbg(sizeof(RTFTextState), __FILE__, __LINE__));
}

short RTFDESTROYTEXTSTATE(RTFTextState* ts) {
  // The checker refuses a pointer it did not hand out, so such a pointer is
  // left alone.
  if (ts) QZGlobalFreePtrDbg(ts, __FILE__, __LINE__);
  return 0;
}

// This clears the parent link and both table pointers along with the formatting. The tables must
// be set again before a colour or font can be recorded, and RTFPOPTEXTSTATE then answers null for
// this state.
short RTFRESETTEXTSTATE(RTFTextState* ts) {
  if (ts) std::memset(ts, 0, sizeof *ts);
  return 0;
}

// The copy points to the same two tables as its parent, so a colour or font added inside a group
// is still in them after the pop.
RTFTextState* RTFPUSHTEXTSTATE(RTFTextState* ts) {
  if (!ts) return nullptr;
  auto* copy =
      static_cast<RTFTextState*>(QZGlobalAllocPtrDbg(sizeof(RTFTextState), __FILE__, __LINE__));
  if (!copy) return nullptr;
  *copy = *ts;
  // This has to follow the copy, which brought over the parent of ts; otherwise a pop would skip a
  // level.
  copy->parent = ts;
  return copy;
}

// Frees the state and answers the one below it. The bottom state has no parent, so it is not freed
// here and stays with whoever created it.
RTFTextState* RTFPOPTEXTSTATE(RTFTextState* ts) {
  if (!ts || !ts->parent) return nullptr;
  RTFTextState* parent = ts->parent;
  QZGlobalFreePtrDbg(ts, __FILE__, __LINE__);
  return parent;
}

COLORREF RTFGETTEXTSTATECOLOR(RTFTextState* ts) { return ts ? ts->color : 0xFFFFFFFFUL; }

// The whole face field is copied, whatever the length of the name, so the caller's buffer must
// hold as many bytes as that field.
short RTFGETTEXTSTATEFACENAME(RTFTextState* ts, LPSTR face) {
  if (ts && face) {
    std::memcpy(face, ts->face, sizeof ts->face);
    face[sizeof ts->face - 1] = 0;
  }
  return 0;
}

BYTE RTFGETTEXTSTATEPITCHANDFAMILY(RTFTextState* ts) { return ts ? ts->pitchAndFamily : 0xFF; }

short RTFGETTEXTSTATEITALIC(RTFTextState* ts) { return GetStyle(ts, RTFS_ITALIC); }
short RTFGETTEXTSTATEBOLD(RTFTextState* ts) { return GetStyle(ts, RTFS_BOLD); }
short RTFGETTEXTSTATEUNDERLINE(RTFTextState* ts) { return GetStyle(ts, RTFS_UNDERLINE); }
// For this and the next two getters a null state cannot be told from a real value of 0.
short RTFGETTEXTSTATEOFFSET(RTFTextState* ts) { return ts ? ts->offset : 0; }
short RTFGETTEXTSTATEFONTSIZE(RTFTextState* ts) { return ts ? ts->fontSize : 0; }
short RTFGETTEXTSTATEORIENTATION(RTFTextState* ts) { return ts ? ts->orientation : 0; }

short RTFSETTEXTSTATECOLOR(RTFTextState* ts, COLORREF color) {
  if (!ts) return 0;
  // The colour is stored before the table is looked at, so the state takes it even when the call
  // answers 0 for want of a table.
  ts->color = color;
  if (!ts->colorTable) {
    AUXprintf(0, "Attempt to set color before setting color table.");
    return 0;
  }
  return RTFLOOKUPORADDCOLOR(ts->colorTable, color);
}

short RTFSETTEXTSTATEFONT(RTFTextState* ts, BYTE pitchAndFamily, LPCSTR face) {
  if (!ts) return 0;
  texlo::CopyFace(ts->face, face);
  ts->pitchAndFamily = pitchAndFamily;
  if (!ts->fontTable) {
    AUXprintf(0, "Attempt to set font before setting font table.");
    return 0;
  }
  return RTFLOOKUPORADDFONT(ts->fontTable, pitchAndFamily, ts->face);
}

short RTFSETTEXTSTATEITALIC(RTFTextState* ts, short flag) { return SetStyle(ts, RTFS_ITALIC, flag); }
short RTFSETTEXTSTATEBOLD(RTFTextState* ts, short flag) { return SetStyle(ts, RTFS_BOLD, flag); }
short RTFSETTEXTSTATEUNDERLINE(RTFTextState* ts, short flag) {
  return SetStyle(ts, RTFS_UNDERLINE, flag);
}

// Unlike the style setters, this answers the new value whether or not it changed, so setting 0
// looks the same as a null state.
short RTFSETTEXTSTATEOFFSET(RTFTextState* ts, short value) {
  if (!ts) return 0;
  return ts->offset = value;
}

short RTFSETTEXTSTATEFONTSIZE(RTFTextState* ts, short value) {
  if (!ts) return 0;
  return ts->fontSize = value;
}

short RTFSETTEXTSTATEORIENTATION(RTFTextState* ts, short value) {
  if (!ts) return 0;
  return ts->orientation = value;
}

// Only the pointer is kept, so the table must outlive this state and every copy pushed from it.
short RTFSETTEXTSTATECOLORTABLE(RTFTextState* ts, RTFColorTable* table) {
  if (ts) ts->colorTable = table;
  return 0;
}

short RTFSETTEXTSTATEFONTTABLE(RTFTextState* ts, RTFFontTable* table) {
  if (ts) ts->fontTable = table;
  return 0;
}

}  // extern "C"
