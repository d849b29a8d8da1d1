// The four transform contexts: opening, selecting, releasing and closing
// them, their temporary worksheets, the set-up before a run and the trig
// units.
#include "formiq_internal.h"

#include "../resource.h"

#include <cstring>

namespace formiq {

namespace {

// The window property the editor keeps its context id in.
constexpr char kContextProperty[] = "hAppInst";

void ClearSlot(EVContext& slot) { slot = EVContext{}; }

void SetTrig(EVContext& c, WORD units, long double factor) {
  c.trigUnits = units;
  c.trigFactor = factor;
}

// Shows a failure's text in the library's box, captioned "Evaluator
// failure", keeping the selection.
void ShowFailure(WORD code) {
  SelectionKeeper keep;
  char caption[64];
  char text[256];
  LoadText(EVCAT_EVALUATE, caption, sizeof caption);
  LoadText(code, text, sizeof text);
  QZMessageBox(HWND(), caption, 0x01FF, MB_TASKMODAL | MB_ICONHAND | MB_OK, HELP_NULL, "%s",
               static_cast<LPCSTR>(text));
}

// The set-up every run starts with.
void SetUpForRun(EVContext& c, DWORD columnLimit, DWORD rowLimit) {
  EVKillSymbols(c);
  c.firstSymbol = c.lastSymbol = nullptr;
  c.allowRedefinition = 0;
  EVFLAGERROR(0, 0, nullptr);
  State().columnLimit = columnLimit;
  State().rowLimit = rowLimit;
  if (c.tempWorksheet) DWCLEARWORKSHEET(c.tempWorksheet);
  State().nextTempColumn = 0;
  c.abort = 0;
  c.depth = 0;
  c.traceHook = nullptr;
  c.destinationHook = &NoDestination;
}

}  // namespace

EVContext* Current() { return FindContext(State().selected); }

EVContext* FindContext(WORD id) {
  if (id == 0) return nullptr;
  for (EVContext& slot : State().slots)
    if (slot.id == id) return &slot;
  return nullptr;
}

WORD CurrentTrigUnits(const EVContext& c) {
  if (c.trigFactor == kRadiansFactor) return EVTRIG_RADIANS;
  if (c.trigFactor == kDegreesFactor) return EVTRIG_DEGREES;
  return EVTRIG_GRADS;
}

WORD CALLBACK NoDestination(LPVOID) { return 0; }

}  // namespace formiq

using formiq::Current;
using formiq::FindContext;
using formiq::State;

extern "C" {

WORD EVOPENTFCONTEXT(short FAR* contextId, WORD owner, WORD flags) {
  WORD result = 0;
  EVContext* slot = nullptr;
  for (int i = 0; i < formiq::kContextSlots && !slot; ++i)
    if (State().slots[i].id == 0) slot = &State().slots[i];
  if (!slot) {
    result = EVERR_TOOMANYCONTEXTS;
  } else {
    formiq::ClearSlot(*slot);
    slot->owner = owner;
    formiq::SetTrig(*slot, EVTRIG_DEGREES, formiq::kDegreesFactor);
    slot->traceFrequency = 100;
    slot->destinationHook = &formiq::NoDestination;
    slot->tempWorksheet = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(0, 0));
    if (!slot->tempWorksheet) {
      formiq::ClearSlot(*slot);
      result = EVERR_NOCONTEXTWORKSHEET;
    } else {
      slot->id = static_cast<WORD>(slot - State().slots + 1);
      if (contextId) *contextId = static_cast<short>(slot->id);
    }
  }
  if (result && (flags & EVOPEN_REPORT)) formiq::ShowFailure(result);
  return result;
}

WORD EVSETTFCONTEXT(HWND window, WORD contextId) {
  if (contextId == 0 && window) contextId = static_cast<WORD>(GetProp(window, formiq::kContextProperty));
  if (!FindContext(contextId)) return EVERR_NOCONTEXT;
  State().selected = contextId;
  return 0;
}

WORD EVRELEASETFCONTEXT(WORD contextId) {
  EVContext* c = FindContext(contextId);
  if (!c) return EVERR_NOCONTEXT;
  if (c->savedText) LocalFree(c->savedText);
  if (c->traceDialogProc) FreeProcInstance(c->traceDialogProc);
  formiq::EVKillSymbols(*c);
  formiq::ClearSlot(*c);
  // A later context in the same slot is not selected by the old id.
  if (State().selected == contextId) State().selected = 0;
  return 0;
}

WORD EVCLOSETFCONTEXT(WORD contextId, WORD) {
  if (!FindContext(contextId)) return EVERR_NOCONTEXT;
  WORD previous = State().selected;
  State().selected = contextId;
  WORD answer = EVQUERYSAVE(contextId);
  // The save question may have run a message loop that selected another.
  State().selected = contextId;
  EVSHUTDOWNEVAL(0);
  EVRELEASETFCONTEXT(contextId);
  State().selected = previous == contextId ? 0 : previous;
  return answer;
}

WORD EVINITEVAL(WORD, WORD, WORD) {
  EVContext* c = Current();
  if (!c) return EVERR_NOCONTEXT;
  HDW fresh = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(0, 0));
  if (!fresh) return 4;
  // A worksheet the context still holds is given back, not left open.
  if (c->tempWorksheet) DWCLOSEWORKSHEET(c->tempWorksheet, 0);
  c->tempWorksheet = fresh;
  return 0;
}

WORD EVSHUTDOWNEVAL(WORD) {
  EVContext* c = Current();
  if (!c) return EVERR_NOCONTEXT;
  if (!c->tempWorksheet) return 0;
  if (DWCLOSEWORKSHEET(c->tempWorksheet, 0) != 0) return 4;
  c->tempWorksheet = 0;
  return 0;
}

WORD EVSETUPFORDW(WORD maxValidColumn, WORD maxValidRow, HDW hdw) {
  EVContext* c = Current();
  if (!c) return EVERR_NOCONTEXT;
  if (!hdw) {
    EVFLAGERROR(EVCAT_EVALUATE, EVERR_BADWORKSHEET, nullptr);
    return EVCAT_EVALUATE;
  }
  c->worksheet = hdw;
  // The window answers the largest valid column and row; the ranges keep
  // limits, one past them, so that the last column and row can be reached.
  formiq::SetUpForRun(*c, DWORD(maxValidColumn) + 1, DWORD(maxValidRow) + 1);
  return 0;
}

WORD EVSETUPFORSCALARS(void) {
  EVContext* c = Current();
  if (!c) return EVERR_NOCONTEXT;
  formiq::SetUpForRun(*c, 0, 0);
  return 0;
}

WORD EVSETTRIGUNITS(WORD units) {
  EVContext* c = Current();
  if (!c) return EVERR_NOCONTEXT;
  switch (units) {
    case EVTRIG_DEGREES:
      formiq::SetTrig(*c, EVTRIG_DEGREES, formiq::kDegreesFactor);
      return 0;
    case EVTRIG_GRADS:
      formiq::SetTrig(*c, EVTRIG_GRADS, formiq::kGradsFactor);
      return 0;
    case EVTRIG_RADIANS:
      formiq::SetTrig(*c, EVTRIG_RADIANS, formiq::kRadiansFactor);
      return 0;
    default:
      formiq::SetTrig(*c, EVTRIG_RADIANS, formiq::kRadiansFactor);
      return 3;
  }
}

}  // extern "C"
