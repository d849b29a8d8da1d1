// The run collector shared by measuring, drawing and the styles summary.
#include <qzsupport.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "runs.h"

namespace texlo {
namespace {

// Gathers plain characters in a run record and hands them to its procedure whenever a run ends.
// ReadRuns starts the reader on a copy of the caller's state, and RunEvent receives the events. A
// formatting event first flushes the run and then changes the state, so the procedure sees the
// formatting its characters were read under. The reader keeps a state per group, so such changes
// end with the group.
void Flush(RunRecord* run, RTFTextState* ts, short code, char c) {
  run->proc(run, ts, code, c);
  if (run->length > 0) run->first = false;
  run->length = 0;
}

// What a formatting event does to the text-state copy.
void Apply(RTFTextState* ts, short code, LONG param) {
  switch (code) {
    case RTFE_CF:
      // The colour table holds one colour; other indexes mean nothing.
      if (param == 0 && ts->colorTable && ts->colorTable->color != RTF_FREECOLOR)
        ts->color = ts->colorTable->color;
      break;
    case RTFE_BOLD:
      RTFSETTEXTSTATEBOLD(ts, param != 0);
      break;
    case RTFE_ITALIC:
      RTFSETTEXTSTATEITALIC(ts, param != 0);
      break;
    case RTFE_UNDERLINE:
      RTFSETTEXTSTATEUNDERLINE(ts, param != 0);
      break;
    case RTFE_UP:
      // Raising and lowering share one signed offset, so the later word replaces the earlier: 6 up
      // is 6, then 4 down is -4, not 2.
      ts->offset = static_cast<short>(param);
      break;
    case RTFE_DOWN:
      ts->offset = static_cast<short>(-param);
      break;
    case RTFE_FONT:
      // A slot outside 0 to 7, or a missing table, leaves the current font in force.
      if (param >= 0 && param <= 7 && ts->fontTable) {
        const RTFFontEntry& entry = ts->fontTable->entries[param];
        std::memcpy(ts->face, entry.face, sizeof ts->face);
        ts->face[sizeof ts->face - 1] = 0;
        ts->pitchAndFamily = entry.pitchAndFamily;
      }
      break;
    case RTFE_FONTSIZE:
      ts->fontSize = static_cast<short>(param);
      break;
  }
}

short CALLBACK RunEvent(RTFReadState* rs, RTFOutputState*, RTFTextState* ts, short code,
                        LONG param, LPVOID userData) {
  auto* run = static_cast<RunRecord*>(userData);
  if (code == RTFE_CHAR) {
    const char c = static_cast<char>(param);
    run->chars[run->length++] = c;
    // A run is flushed on reaching 511 characters, so the terminator lands at index 511 at most,
    // the last of chars.
    run->chars[run->length] = 0;
    // The character that ends a run belongs to it: 1.5e3 is handed on as 1. then 5e, and the 3
    // follows at the next event.
    if (c == '.' || c == 'e' || c == 'E' || run->length == kMaxRun) Flush(run, ts, code, c);
    return 0;
  }
  Flush(run, ts, code, 0);
  Apply(ts, code, param);
  return RTFDEFREADPROC(rs, code, param);
}

}  // namespace

RunRecord* NewRunRecord(HDC dc, HDC ic, RunProc proc) {
  auto* run = static_cast<RunRecord*>(QZGlobalAllocPtrDbg(sizeof(RunRecord), __FILE__, __LINE__));
  if (!run) return nullptr;
  run->dc = dc;
  run->ic = ic;
  run->proc = proc;
  run->first = true;
  return run;
}

void FreeRunRecord(RunRecord* run) {
  if (run) QZGlobalFreePtrDbg(run, __FILE__, __LINE__);
}

short ReadRuns(RunRecord* run, LPCSTR text, const RTFTextState* ts, short flag) {
  RTFTextState copy;
  if (ts)
    copy = *ts;
  else
    RTFRESETTEXTSTATE(&copy);
  // The copy starts a stack of its own, detached from the caller's parent states.
  copy.parent = nullptr;
  RTFReadState rs;
  RTFINITREADSTATE(&rs, text, RunEvent, run, flag);
  return RTFREAD(&rs, nullptr, &copy);
}

POINT Rotated(POINT p, int dx, int dy, int angle) {
  if (angle == 0) return {p.x + dx, p.y + dy};
  // Tenths of a degree become radians. A shift of (100, 0) at angle 300 gives 86.6 and 50, which
  // round to (87, 50).
  const double theta = angle * 2 * std::numbers::pi / 3600;
  const double x = dx * std::cos(theta) - dy * std::sin(theta);
  const double y = dx * std::sin(theta) + dy * std::cos(theta);
  return {p.x + static_cast<int>(x + 0.5), p.y + static_cast<int>(y + 0.5)};
}

}  // namespace texlo
