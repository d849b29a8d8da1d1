// Test-only view of the render half's stand-ins: what was called with what,
// and the answer the page notifications give.
#ifndef GP_RENDER_TESTING_SEAMS_H
#define GP_RENDER_TESTING_SEAMS_H

#include <gp_render.h>

#include <string_view>
#include <vector>

namespace lorva::testing {

struct RenderCall {
  std::string_view name;  // the function's name
  WORD handle = 0;    // the object or page the call concerns (handle bits for a hit test)
  GPVALUE value = 0;  // the value passed, the handle bits or the point
  GPVALUE extra = 0;  // the context pointer; for a notification MAKELONG(argument, code)
};

// The calls since the last clear (at most the last few thousand).
const std::vector<RenderCall>& RenderLog();
void ClearRenderLog();
// An answer that both notification forms give instead of delivering (until
// the reset).
void SetNotifyAnswer(GPVALUE answer);
bool NotifyOverride(GPVALUE* answer);
// Adds a call to the log (the services that replaced stand-ins keep it).
void LogRenderCall(std::string_view name, WORD handle, GPVALUE value = 0, GPVALUE extra = 0);
// What the column remapping stand-in adds to every column but -1.
void SetRemapOffset(short offset);
short RemapOffset();
// All of the above, back to an empty log, no answer override and no
// offset.
void ResetRenderPlaceholders();
// The selection handles' size unknown again, and no handle context.
void ResetHandleSize();
// No button down, no drag.
void ResetMouseState();
// The hidden page the undo slot holds, 0 when empty.
HGLOBAL UndoPage();

// The picture callback treats every information DC as one that cannot
// take DIBs (until set back).
void SetDibToDeviceRefused(bool refused);

// The page library back to unloaded: classes unregistered, the clipboard
// page and the pages waiting for deletion deleted, the timer stopped.
void ResetPageLibrary();
// The module INITPAGE asks for its version ("TABRIN"; null restores it).
void SetVersionModule(const char* name);
WORD PageLibraryUses();
// The update slots: (page, countdown, hold) below the high-water mark.
struct UpdateSlot {
  WORD page;
  short countdown;
  short hold;
};
std::vector<UpdateSlot> UpdateSlots();
UINT UpdateTimer();
// Pages whose deletion waits for their lock to end.
size_t PagesAwaitingDeletion();

}  // namespace lorva::testing

#endif  // GP_RENDER_TESTING_SEAMS_H
