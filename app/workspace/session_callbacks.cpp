// The frame's answers to the session module: open an image window from a
// session record, close everything, show a file's information and
// describe an image window into a record.
#include "commands.h"
#include "errors.h"
#include "image_record.h"
#include "settings.h"
#include "state.h"
#include "worksheet_glue.h"

#include <pictal.h>
#include <session.h>

#define IDS_WORKSHEETFILE 22713
#define SESSION_CLOSEALL_COMMAND 11004

namespace {

// The stored scroll position within the bar's range.
int ClampToBar(HWND hwnd, int nBar, int pos) {
  int low = 0, high = 0;
  GetScrollRange(hwnd, nBar, &low, &high);
  if (pos < low) pos = low;
  if (pos > high) pos = high;
  return pos;
}

void OpenImage(SessionImageRecord FAR* r) {
  OpenSessionImage(r);
  if (r->status != 0) return;
  HWND w = ActiveImageWindow;
  if (!IsImageWindow(w)) return;
  // A session file's positions may be beyond what the window can scroll.
  const int h = ClampToBar(w, SB_HORZ, r->scrollH);
  const int v = ClampToBar(w, SB_VERT, r->scrollV);
  ScrollWindow(w, -h, -v, nullptr, nullptr);
  SetScrollPos(w, SB_HORZ, h, TRUE);
  SetScrollPos(w, SB_VERT, v, TRUE);
  if (r->flags & SESSION_FLAG_ZOOMED) RememberedMaximizedWindow = w;
}

void ShowFileInformation(SessionImageRecord FAR* r) {
  char path[SESSION_PATH_CHARS + 1];
  lstrcpyn(path, r->path, sizeof path);
  if (IsInterchangeFile(path)) {
    r->status = 0;
    SHOW_ERROR_TEXT(IDS_WORKSHEETFILE, path, HWND(), 0);
    return;
  }
  r->status = short(DISPLAYIMAGEFILEINFO(r->owner, path, r->lpszButton));
}

void DescribeImage(HWND hwnd, SessionImageRecord FAR* r) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    r->status = 18;
    return;
  }
  r->zoom64 = WORD(short(p->zoom * 64));
  lstrcpyn(r->path, p->path, SESSION_PATH_CHARS);
  r->scrollH = short(GetScrollPos(hwnd, SB_HORZ));
  r->scrollV = short(GetScrollPos(hwnd, SB_VERT));
  r->titled = short(GetImageWindowInfo(hwnd, IWI_TITLED));
  r->status = 0;
  UnlockImageRecord(hwnd);
}

}  // namespace

extern "C" LRESULT SessionCallback(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<SessionImageRecord FAR*>(lParam);
  switch (uMsg) {
    case SESSION_OPENIMAGE:
      if (r) OpenImage(r);
      return 1;
    case SESSION_CLOSEALL:
      return SendMessage(hwnd, WM_COMMAND, SESSION_CLOSEALL_COMMAND, 0);
    case SESSION_FILEINFO:
      if (r) ShowFileInformation(r);
      return 1;
    case SESSION_DESCRIBEIMAGE:
      if (r) DescribeImage(HWND(WORD(wParam)), r);
      return 1;
  }
  SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_SESSIONFAILURE), HWND(), 0);
  return 1;
}
