// A page window's clipboard: copied objects go into the library's hidden
// clipboard page, and the clipboard holds a small private block naming that
// page plus a picture of it for other programs. Paste copies the clipboard
// page's objects back, or turns a DIB or bitmap into a picture object.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_list.h>

#include <vector>

#include "page_child_handles.h"
#include "testing_seams.h"

namespace {

HGLOBAL PageOfWindow(HWND hwnd) {
  LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd);
  return view ? view->hPage : HGLOBAL();
}

bool IsChild(HGLOBAL hPage, WORD child) {
  GPObjectLock rec(hPage);
  return rec && GPIndexOfChild(rec.as<GPPageRecord>()->hChildren, child) >= 0;
}

// Copies of the children under the target page, in order; the copies made
// before a failure stay. A copy the page could not take is deleted, not
// left made and unreachable.
WORD CopyChildren(const std::vector<WORD>& children, HGLOBAL target) {
  for (WORD child : children) {
    HGLOBAL made =
        GPCreateTypedObject(target, GPGETOBJECTTYPE(GPHandle(child)), GPHandle(child), 0);
    if (!made) return GPERR_NOMEMORY;
    if (GPSETPAGEATTRIBUTEDIRECT(target, SPA_ADDCHILD, GPVALUE(GPWord(made))) &&
        !IsChild(target, GPWord(made))) {
      GPDELETEOBJECTDIRECT(made);
      return GPERR_NOMEMORY;
    }
  }
  return 0;
}

HGLOBAL PrivateBlock(HGLOBAL hPage) {
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT, 2);
  if (!block) return block;
  auto bytes = static_cast<BYTE FAR*>(GlobalLock(block));
  const WORD h = GPWord(hPage);
  bytes[0] = BYTE(h & 0xFF);
  bytes[1] = BYTE(h >> 8);
  GlobalUnlock(block);
  return block;
}

}  // namespace

// One walk of the list: asking for each child by its index would walk it
// again for every child.
std::vector<WORD> GPPageChildHandles(HGLOBAL hPage, bool selectedOnly) {
  std::vector<WORD> all, out;
  auto page = static_cast<LPGPPAGE>(GlobalLock(hPage));
  if (!page) return out;
  ListEnum(
      page->hChildren,
      [](LPLISTNODE node, LONG_PTR user) -> WORD {
        reinterpret_cast<std::vector<WORD>*>(user)->push_back(node->key);
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&all));
  GlobalUnlock(hPage);
  for (WORD child : all)
    if (!selectedOnly || GPGETOBJECTATTRIBUTEDIRECT(GPHandle(child), SOA_SELECTED, nullptr))
      out.push_back(child);
  return out;
}

// The picture's window starts at the page's top-left corner. The page is
// not moved there for the drawing: moving a page takes its graphs and bags
// along but leaves its lines, solids, texts and pictures behind, which the
// picture would then show out of place.
HGLOBAL GPMakePageMetafilePict(HWND hwnd, HGLOBAL hPage) {
  if (!hPage) return HGLOBAL();
  return GPRecordPagePicture(hwnd, hPage, 0x841, TRUE);
}

WORD GPCopySelectionToClipboardPage(HWND hwnd) {
  lorva::testing::LogRenderCall("GPCopySelectionToClipboardPage", static_cast<WORD>(hwnd));
  HGLOBAL page = PageOfWindow(hwnd), clip = GPClipboardPage();
  if (!page || !clip) return GPERR_NOMEMORY;
  GPSETPAGEATTRIBUTEDIRECT(clip, SPA_REMOVEALL, 0);
  GPSETPAGEATTRIBUTEDIRECT(clip, SPA_WORKSHEET, GPGETPAGEATTRIBUTEDIRECT(page, SPA_WORKSHEET, nullptr));
  GPSETOBJECTATTRIBUTEDIRECT(clip, SOA_COLOR, GPGETOBJECTATTRIBUTEDIRECT(page, SOA_COLOR, nullptr));
  WORD result = CopyChildren(GPPageChildHandles(page, true), clip);
  RECT16 e{};
  GPGETOBJECTATTRIBUTEDIRECT(page, SOA_EXTENT, &e);
  GPSETOBJECTATTRIBUTEDIRECT(clip, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
  return result;
}

// 0 only when the whole selection reached the clipboard page and the
// private block the clipboard: cut clears nothing otherwise, since paste
// could not bring the objects back.
WORD GPCopySelection(HWND hwnd) {
  lorva::testing::LogRenderCall("GPCopySelection", static_cast<WORD>(hwnd));
  if (!OpenClipboard(hwnd)) return GPERR_BUSY;
  EmptyClipboard();
  WORD result = GPCopySelectionToClipboardPage(hwnd);
  HGLOBAL clip = GPClipboardPage();
  if (clip) {
    if (HGLOBAL block = PrivateBlock(clip)) {
      if (!SetClipboardData(GPGetPageClipboardFormat(), block)) {
        GlobalFree(block);
        if (!result) result = GPERR_NOMEMORY;
      }
    } else if (!result) {
      result = GPERR_NOMEMORY;
    }
    if (HGLOBAL pict = GPMakePageMetafilePict(hwnd, clip))
      if (!SetClipboardData(CF_METAFILEPICT, pict)) GPFreeMetafilePict(pict);
  }
  CloseClipboard();
  return result;
}

WORD GPClearSelection(HWND hwnd) {
  lorva::testing::LogRenderCall("GPClearSelection", static_cast<WORD>(hwnd));
  LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd);
  if (!view || !view->hPage) return 0;
  for (WORD child : GPPageChildHandles(view->hPage, true))
    GPSETPAGEATTRIBUTEDIRECT(view->hPage, SPA_DISCARD, GPVALUE(child));
  GPRefreshSelection(hwnd, nullptr, view);
  GPPageMouseMessage(hwnd, view, WM_MOUSEMOVE, 0, 0);
  return 0;
}

WORD GPPasteIntoPage(HWND hwnd) {
  lorva::testing::LogRenderCall("GPPasteIntoPage", static_cast<WORD>(hwnd));
  HGLOBAL page = PageOfWindow(hwnd);
  if (!page) return GPERR_BUSY;
  UINT own = GPGetPageClipboardFormat();
  if (own && IsClipboardFormatAvailable(own)) {
    HGLOBAL clip = GPClipboardPage();
    return clip ? CopyChildren(GPPageChildHandles(clip, false), page) : WORD(0);
  }
  short kind;
  UINT format;
  if (IsClipboardFormatAvailable(CF_DIB)) {
    kind = 3;
    format = CF_DIB;
  } else if (IsClipboardFormatAvailable(CF_BITMAP)) {
    kind = 1;
    format = CF_BITMAP;
  } else {
    return GPERR_BUSY;
  }
  if (!OpenClipboard(hwnd)) return GPERR_BUSY;
  // The picture object checks a DIB and takes its own copy of the data.
  DWORD made = GPCreatePictureExternal(page, GetClipboardData(format), 0, kind);
  WORD result = 0;
  if (const WORD picture = LOWORD(made)) {
    if (GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(picture)) && !IsChild(page, picture)) {
      GPDELETEOBJECTDIRECT(GPHandle(picture));
      result = GPERR_NOMEMORY;
    }
  }
  CloseClipboard();
  return result;
}

HANDLE GPMakeClipboardData(HWND hwnd, UINT format, HGLOBAL hPage) {
  lorva::testing::LogRenderCall("GPMakeClipboardData", static_cast<WORD>(hwnd), GPVALUE(format),
                                GPVALUE(GPWord(hPage)));
  if (format && format == GPGetPageClipboardFormat()) return PrivateBlock(hPage);
  if (format == CF_METAFILEPICT) return GPMakePageMetafilePict(hwnd, hPage);
  return HANDLE();
}

LRESULT GPClipboardFormatQuery(WPARAM wParam, LPARAM lParam) {
  lorva::testing::LogRenderCall("GPClipboardFormatQuery", 0, GPVALUE(wParam), GPVALUE(lParam));
  const UINT own = GPGetPageClipboardFormat();
  if (wParam == 0 && (lParam == 0 || lParam == 1)) return own;
  if (wParam == 0 && lParam == 2) return CF_METAFILEPICT;
  if (own && wParam == own && (lParam == 0 || lParam == 2)) return CF_METAFILEPICT;
  return 0;
}
