/*
 * Builds a 64 by 64 memory bitmap with a draw context and a render request over it, so that ids
 * carrying a drawing pointer can be given a real one. Value answers the request for SOA_RENDER and
 * the context for other ids, or 0 when no context could be made.
 */
#include <gp_render.h>

#include "test_types.h"

struct FuzzDrawing::Request {
  GPRenderRequest request;
};

FuzzDrawing::FuzzDrawing() {
  HDC screen = GetDC(HWND());
  dc_ = screen ? CreateCompatibleDC(screen) : HDC();
  bitmap_ = screen ? CreateCompatibleBitmap(screen, 64, 64) : HBITMAP();
  if (screen) ReleaseDC(HWND(), screen);
  if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
  context_ = dc_ ? GPCreateDrawContext(dc_, HDC()) : nullptr;
  request_ = new Request{{context_, HWND(), nullptr, 0}};
}

FuzzDrawing::~FuzzDrawing() {
  if (context_) GPDestroyDrawContext(context_);
  delete request_;
  // The earlier bitmap goes back first, because a bitmap still selected into a DC cannot be
  // deleted.
  if (old_) SelectObject(dc_, old_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
}

bool FuzzDrawing::Carries(WORD id) {
  return id == SOA_DRAWOUTLINE || id == SOA_RENDER || id == SOA_DRAWHANDLES ||
         id == SOA_FILLHANDLES || id == SOA_DRAWSHAPE;
}

GPVALUE FuzzDrawing::Value(WORD id) {
  if (!context_) return 0;
  if (id == SOA_RENDER) return reinterpret_cast<GPVALUE>(&request_->request);
  return reinterpret_cast<GPVALUE>(context_);
}
