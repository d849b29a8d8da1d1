// Externals: drawn by the callback their creator stored; the stock picture
// callback draws its packed DIB into the extent, or a crossed box where the
// device cannot take DIBs.
#include <gp_render.h>

#include "testing_seams.h"

namespace {
bool g_refuseDibToDevice = false;

bool TakesDibs(HDC hdcInfo) {
  if (g_refuseDibToDevice) return false;
  return (GetDeviceCaps(hdcInfo, RASTERCAPS) & RC_DIBTODEV) != 0;
}
}  // namespace

namespace lorva::testing {
void SetDibToDeviceRefused(bool refused) { g_refuseDibToDevice = refused; }
}  // namespace lorva::testing

// The value is the render request of the External's 170.
WORD GPRenderExternal(GPVALUE value, LPGPOBJECT rec) {
  lorva::testing::LogRenderCall("GPRenderExternal", rec ? rec->hEgo : 0, value);
  if (!rec || !reinterpret_cast<LPGPEXTERNAL>(rec)->renderProc) return 0;
  auto* ext = reinterpret_cast<LPGPEXTERNAL>(rec);
  auto* request = reinterpret_cast<GPRenderRequest FAR*>(value);
  if (!request || !request->context) return 0;
  GPDrawContext FAR* context = request->context;
  GPSaveDrawState(context);
  GPValidateExternal(rec);
  WORD result = 0;
  // The callback draws on the DC itself, so it keeps to the output switch
  // that the context's primitives keep.
  if (GPIsOutputEnabled(context))
    result = ext->renderProc(context->hdc, context->hdcInfo, GPHandle(rec->hEgo), ext->data);
  GPRestoreDrawState(context);
  return result;
}

WORD CALLBACK GPDrawDibExternal(HDC hdc, HDC hdcInfo, HGLOBAL hExternal, GPVALUE data) {
  RECT16 e = {};
  GPGETOBJECTATTRIBUTEDIRECT(hExternal, SOA_EXTENT, &e);
  HGLOBAL dib = HGLOBAL(WORD(data));
  const bool picture = data && GPDibIsValid(dib);
  if (picture && e.left == e.right && e.top == e.bottom) {
    // An External placed by a point takes the picture's own size around it.
    LONG w = 0, h = 0;
    GPDibLogicalSize(dib, hdcInfo ? hdcInfo : hdc, &w, &h);
    auto clamp = [](LONG v) { return short(v < -32767 ? -32767 : v > 32767 ? 32767 : v); };
    const LONG x = e.left, y = e.top;
    e = {clamp(x - w / 2), clamp(y + h / 2), clamp(x - w / 2 + w), clamp(y + h / 2 - h)};
    GPSETOBJECTATTRIBUTEDIRECT(hExternal, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
  }
  if (picture && TakesDibs(hdcInfo ? hdcInfo : hdc)) {
    const RECT dest = {e.left, e.top, e.right, e.bottom};
    GPDrawDib(hdc, &dest, dib, nullptr, HPALETTE());
    return 0;
  }
  Rectangle(hdc, e.left, e.top, e.right, e.bottom);
  MoveTo(hdc, e.left, e.top);
  LineTo(hdc, e.right, e.bottom);
  MoveTo(hdc, e.left, e.bottom);
  LineTo(hdc, e.right, e.top);
  return 0;
}

WORD CALLBACK GPRenderEmptyExternal(HDC, HDC, HGLOBAL, GPVALUE) { return 0; }
