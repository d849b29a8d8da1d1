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
void SetNotifyAnswer(GPVALUE answer);
// Both of the above, back to an empty log and the answer 0.
void ResetRenderPlaceholders();

}  // namespace lorva::testing

#endif  // GP_RENDER_TESTING_SEAMS_H
