// The drawing context every renderer draws through: its life, the saved
// states that nest, the output switch and the pen, brush, font and colour
// choices.
#include <qz_diag.h>
#include <qz_memory.h>

#include <cstring>
#include <utility>

#include <gp_render.h>

#include "testing_seams.h"

namespace {

// A false result only keeps calls off the DC. The setters below still record the new value in the
// context, so a pen chosen while output is off is remembered and returned by the next GPSelectPen.
bool On(const GPDrawContext FAR* c) { return c && c->outputEnabled && c->hdc; }

}  // namespace

GPDrawContext FAR* GPCreateDrawContext(HDC hdc, HDC hdcInfo) {
  auto* c = static_cast<GPDrawContext FAR*>(QZLocalAllocPtr(sizeof(GPDrawContext)));
  if (!c) return nullptr;
  // Zero stands for no pen, brush or font and an empty chain of saves, so only the fields with
  // other start values are set below. The back colour and mode are recorded here without being
  // sent to the DC.
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  c->headGuard = GP_CONTEXT_HEADGUARD;
  c->tailGuard = GP_CONTEXT_TAILGUARD;
  c->hdc = hdc;
  // Without an information DC the output DC also serves for measuring, and separateInfo stays 0.
  c->hdcInfo = hdcInfo ? hdcInfo : hdc;
  c->backColour = 0x00FFFFFF;
  c->backMode = OPAQUE;
  c->separateInfo = c->hdcInfo != hdc;
  c->outputEnabled = 1;
  return c;
}

GPDrawContext FAR* GPCreateDrawContextForDC(HDC hdc) { return GPCreateDrawContext(hdc, HDC()); }

// Saved copies still chained are freed too; no GDI object is touched.
WORD GPDestroyDrawContext(GPDrawContext FAR* context) {
  if (!context) return 0;
  if (context->pen)
    AUXprintf(0, "Destroy: hPen %04lx not cleared.", DWORD(WORD(context->pen)));
  if (context->brush)
    AUXprintf(0, "Destroy: hBrush %04lx not cleared.", DWORD(WORD(context->brush)));
  if (context->font)
    AUXprintf(0, "Destroy: hFont %04lx not cleared.", DWORD(WORD(context->font)));
  // The link is read before its record is freed, since it lives in that record.
  for (GPDrawContext FAR* s = context->saved; s;) {
    GPDrawContext FAR* next = s->saved;
    QZLocalFreePtr(s);
    s = next;
  }
  QZLocalFreePtr(context);
  return 1;
}

// Pushes a full copy onto the context's chain. The copy belongs to the context: GPRestoreDrawState
// or GPDestroyDrawContext frees it, so a caller must not. If the allocation fails, the result is
// null and nothing has changed.
GPDrawContext FAR* GPSaveDrawState(GPDrawContext FAR* context) {
  if (!context) return nullptr;
  auto* copy = static_cast<GPDrawContext FAR*>(QZLocalAllocPtr(sizeof(GPDrawContext)));
  if (!copy) return nullptr;
  *copy = *context;
  // The copy already holds the older chain in its own saved field, so linking it last makes the
  // saves nest.
  context->saved = copy;
  return copy;
}

// Objects made since the save are deleted; stock objects never are.
WORD GPRestoreDrawState(GPDrawContext FAR* context) {
  if (!context || !context->saved) return 0;
  GPDrawContext FAR* s = context->saved;
  // The saved pen goes into the DC before the newer one is deleted, because GDI does not delete an
  // object that is still selected. The brush below follows the same order.
  if (s->pen != context->pen) {
    if (context->hdc) SelectObject(context->hdc, s->pen ? HGDIOBJ(s->pen) : GetStockObject(BLACK_PEN));
    if (context->pen) DeleteObject(context->pen);
  }
  if (s->brush != context->brush) {
    if (context->hdc)
      SelectObject(context->hdc, s->brush ? HGDIOBJ(s->brush) : GetStockObject(WHITE_BRUSH));
    if (context->brush) DeleteObject(context->brush);
  }
  if (context->hdc && s->textColour != context->textColour) SetTextColor(context->hdc, s->textColour);
  if (context->hdc && s->backColour != context->backColour) SetBkColor(context->hdc, s->backColour);
  *context = *s;
  // The assignment above also brought back the saved link, so the next older save is now on top
  // and this copy can go.
  QZLocalFreePtr(s);
  return 1;
}

HWND GPSetCallerWindow(GPDrawContext FAR* context, HWND hwnd) {
  if (!context) return HWND();
  return std::exchange(context->hwndCaller, hwnd);
}

HWND GPGetCallerWindow(GPDrawContext FAR* context) { return context ? context->hwndCaller : HWND(); }

// Hands back the pen recorded before and deletes nothing, so the caller can select it again or
// delete it. A null pen puts the stock black pen into the DC but is recorded as null.
HPEN GPSelectPen(GPDrawContext FAR* context, HPEN pen) {
  if (!context) return HPEN();
  if (On(context)) SelectObject(context->hdc, pen ? HGDIOBJ(pen) : GetStockObject(BLACK_PEN));
  return std::exchange(context->pen, pen);
}

HBRUSH GPSelectBrush(GPDrawContext FAR* context, HBRUSH brush) {
  if (!context) return HBRUSH();
  if (On(context)) SelectObject(context->hdc, brush ? HGDIOBJ(brush) : GetStockObject(WHITE_BRUSH));
  return std::exchange(context->brush, brush);
}

HFONT GPSelectFont(GPDrawContext FAR* context, HFONT font) {
  if (!context) return HFONT();
  if (On(context)) SelectObject(context->hdc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
  return std::exchange(context->font, font);
}

COLORREF GPSetTextColour(GPDrawContext FAR* context, COLORREF colour) {
  if (!context) return 0;
  if (On(context)) SetTextColor(context->hdc, colour);
  return std::exchange(context->textColour, colour);
}

COLORREF GPSetBackColour(GPDrawContext FAR* context, COLORREF colour) {
  if (!context) return 0;
  if (On(context)) SetBkColor(context->hdc, colour);
  return std::exchange(context->backColour, colour);
}

short GPSetBackMode(GPDrawContext FAR* context, short mode) {
  if (!context) return 0;
  if (On(context)) SetBkMode(context->hdc, mode);
  return std::exchange(context->backMode, mode);
}

short GPGetBackMode(GPDrawContext FAR* context) { return context ? context->backMode : 0; }

WORD GPEnableOutput(GPDrawContext FAR* context, WORD flag) {
  lorva::testing::LogRenderCall("GPEnableOutput", flag, 0, reinterpret_cast<GPVALUE>(context));
  if (!context) return 0;
  // A nonzero flag is stored as 1, and the old state returned can be passed in again to undo the
  // switch.
  return WORD(std::exchange(context->outputEnabled, short(flag ? 1 : 0)));
}

BOOL GPIsOutputEnabled(GPDrawContext FAR* context) { return context && context->outputEnabled; }
