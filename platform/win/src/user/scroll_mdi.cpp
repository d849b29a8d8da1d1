// The MDI client's scroll bars. They show when children that are not
// maximised reach outside the client area; position 0 is always the view as
// it is, the range runs from the children's farthest left (top) to their
// farthest right (bottom), and scrolling moves the children.
#include "user/mdi_client.h"
#include "user/scroll_bar.h"
#include "user/user_system.h"

#include <algorithm>
#include <climits>

namespace w16::user::scroll {
namespace {

int Metric(int i) { return System().metrics.Get(i); }

// The range from lo (≤ 0) to hi (≥ 0), cut to what a bar can hold.
void SetBar(HWND client, int bar, bool need, int lo, int hi) {
  if (!need) lo = hi = 0;
  lo = std::max(lo, -SHRT_MAX);
  hi = std::min(hi, SHRT_MAX + lo);
  SetScrollRange(client, bar, lo, hi, TRUE);
  SetScrollPos(client, bar, 0, TRUE);
}

}  // namespace

void MdiClientCreated(HWND client) {
  Window* w = System().windows.Find(client);
  WindowBars* b = BarsOf(client);
  if (!w || !b) return;
  b->mdiWantsHorz = (w->style & WS_HSCROLL) != 0;
  b->mdiWantsVert = (w->style & WS_VSCROLL) != 0;
  MdiScheduleBars(client);
}

void MdiScheduleBars(HWND client) {
  WindowBars* b = FindMdiClient(client) ? BarsOf(client) : nullptr;
  if (!b || b->mdiPending || !(b->mdiWantsHorz || b->mdiWantsVert)) return;
  b->mdiPending = PostMessage(client, kMdiCalcBars, 0, 0) != FALSE;
}

void MdiCalcBars(HWND client) {
  auto& wm = System().windows;
  Window* w = wm.Find(client);
  MdiClient* c = FindMdiClient(client);
  WindowBars* b = BarsOf(client);
  if (!w || !c || !b) return;
  b->mdiPending = false;
  if (!(b->mdiWantsHorz || b->mdiWantsVert)) return;
  RECT u{};
  bool any = false;
  if (!c->maximized) {
    for (HWND k : w->children) {
      Window* kw = wm.Find(k);
      if (!kw || !kw->Visible()) continue;
      if (!any)
        u = kw->window;
      else
        UnionRect(&u, &u, &kw->window);
      any = true;
    }
  }
  const int cxv = Metric(SM_CXVSCROLL), cyh = Metric(SM_CYHSCROLL);
  // The area with no bar shown, then less the bars the children need.
  int cx = w->client.right - w->client.left + ((w->style & WS_VSCROLL) ? cxv : 0);
  int cy = w->client.bottom - w->client.top + ((w->style & WS_HSCROLL) ? cyh : 0);
  bool needH = false, needV = false;
  if (any) {
    needH = b->mdiWantsHorz && (u.left < 0 || u.right > cx);
    needV = b->mdiWantsVert && (u.top < 0 || u.bottom > cy);
    // One bar takes room that may make the other needed.
    for (int i = 0; i < 2; ++i) {
      if (needV && !needH) needH = b->mdiWantsHorz && u.right > cx - cxv;
      if (needH && !needV) needV = b->mdiWantsVert && u.bottom > cy - cyh;
    }
  }
  if (needV) cx -= cxv;
  if (needH) cy -= cyh;
  SetBar(client, SB_HORZ, needH, std::min(0, int(u.left)), std::max(0, int(u.right) - cx));
  if (!wm.Find(client)) return;
  SetBar(client, SB_VERT, needV, std::min(0, int(u.top)), std::max(0, int(u.bottom) - cy));
}

void MdiScroll(HWND client, int bar, WORD code, short pos) {
  const BarState* s = Peek(client, bar);
  Window* w = System().windows.Find(client);
  if (!s || !w) return;
  const bool horz = bar == SB_HORZ;
  const int page = horz ? w->client.right - w->client.left : w->client.bottom - w->client.top;
  const int line = horz ? Metric(SM_CXVSCROLL) : Metric(SM_CYHSCROLL);
  // The view moves when the thumb is let go, not while it is dragged.
  std::optional<int> target = ScrollTarget(
      code, s->pos, pos,
      {.line = line, .page = page, .first = s->min, .last = s->max, .followTrack = false});
  if (!target) return;
  const int delta = *target - s->pos;
  if (!delta) return;
  ScrollWindow(client, horz ? -delta : 0, horz ? 0 : -delta, nullptr, nullptr);
  if (System().windows.Find(client)) MdiCalcBars(client);
}

}  // namespace w16::user::scroll
