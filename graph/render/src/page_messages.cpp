// The page window's private messages: attribute access in value and text
// form, value names, page commands and services.
#include <cstdint>

#include <gp_render.h>

namespace {

// Values below 0x10000 become null, so a plain number sent in lParam is not followed as an
// address: 0xFFFF gives null, 0x10000 gives a pointer. Messages that read null as "not given" rely
// on this.
LPVOID Arg(LPARAM lParam) {
  return static_cast<uintptr_t>(lParam) < 0x10000 ? nullptr : reinterpret_cast<LPVOID>(lParam);
}

// Text arguments and destinations may be windows (small values): the text
// forms read and store them through the object model's text store.
LPSTR Text(LPARAM lParam) { return reinterpret_cast<LPSTR>(lParam); }

// Only text, line and solid have a default object. Other types give a null handle, which
// SelectionGet and SelectionSet turn into GPERR_CORRUPT.
HGLOBAL DefaultObject(LPGPPAGEVIEW view, WORD type) {
  switch (type) {
    case GPOT_TEXT: return view->hDefaultText;
    case GPOT_LINE: return view->hDefaultLine;
    case GPOT_SOLID: return view->hDefaultSolid;
    default: return HGLOBAL();
  }
}

// Reads from the selected object when exactly one is selected and its type matches the id; a
// single selected object of another type falls through to the default object, as an empty
// selection does.
LRESULT SelectionGet(LPGPPAGEVIEW view, WORD id, LPARAM lParam, bool text) {
  HGLOBAL page = view->hPage;
  HGLOBAL selected = GPHandle(WORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_SELECTION, nullptr)));
  if (selected) {
    // Several selected objects have no single value to give. The cast to short makes the answer
    // negative once widened: 0x8D0C becomes -29428.
    if (GPGETPAGEATTRIBUTEDIRECT(page, SPA_SELECTEDCOUNT, nullptr) > 1) {
      if (text) GPStoreStringResult(Text(lParam), "", FALSE);
      return static_cast<short>(0x8D0C);
    }
    // The high byte of an attribute id is the type of object it belongs to: 0x0513 belongs to type
    // 5.
    if (GPGETOBJECTTYPE(selected) == (id >> 8))
      return text ? static_cast<LRESULT>(GetObjectAttributeStr(selected, id, Text(lParam), view->wUnit, view->wTextMode))
                  : static_cast<LRESULT>(GPGETOBJECTATTRIBUTEDIRECT(selected, id, Arg(lParam)));
  }
  // Nothing selected: the default object of the type. A window without
  // defaults has none to read.
  HGLOBAL def = DefaultObject(view, WORD(id >> 8));
  if (!def) return static_cast<short>(GPERR_CORRUPT);
  return text ? static_cast<LRESULT>(GetObjectAttributeStr(def, id, Text(lParam), view->wUnit, view->wTextMode))
              : static_cast<LRESULT>(GPGETOBJECTATTRIBUTEDIRECT(def, id, Arg(lParam)));
}

// With a selection, the value goes to the selection as a whole, and no type is compared here,
// unlike in SelectionGet. Without one, the default object named by the id's high byte takes it,
// and that call's result is the answer.
LRESULT SelectionSet(LPGPPAGEVIEW view, WORD id, LPARAM lParam, bool text) {
  HGLOBAL page = view->hPage;
  if (GPGETPAGEATTRIBUTEDIRECT(page, SPA_SELECTION, nullptr)) {
    if (text)
      GPSetStrOnSelectionByHandle(page, id, Text(lParam), view->wUnit);
    else
      GPSetOnSelectionByHandle(page, id, GPVALUE(lParam));
    return 0;
  }
  // A Set that changed nothing must not report success.
  HGLOBAL def = DefaultObject(view, WORD(id >> 8));
  if (!def) return static_cast<short>(GPERR_CORRUPT);
  return text ? static_cast<LRESULT>(SetObjectAttributeStrDirect(def, id, Text(lParam), view->wUnit))
              : static_cast<LRESULT>(GPSETOBJECTATTRIBUTEDIRECT(def, id, GPVALUE(lParam)));
}

// Indexes count from 1 and the arrays from 0, so index 11 is element 10. An index out of range
// gives null, which the caller must test before use.
HCURSOR* CursorSlot(LPGPPAGEVIEW view, UINT message, WPARAM index) {
  switch (message) {
    case 0x1500: return index >= 1 && index <= 5 ? &view->toolCursors[index - 1] : nullptr;
    case 0x1501: return index >= 1 && index <= 11 ? &view->handleCursors[index - 1] : nullptr;
    default: return index >= 1 && index <= 11 ? &view->sizeCursors[index - 1] : nullptr;
  }
}

}  // namespace

// Needs a valid view and result, since neither is tested. A message handled here stores its answer
// in *result and returns TRUE.
BOOL GPPageMessage(HWND hwnd, LPGPPAGEVIEW view, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT FAR* result) {
  HGLOBAL page = view->hPage;
  const WORD id = WORD(wParam);
  const WORD unit = view->wUnit;
  const BOOL append = view->wTextMode;
  LRESULT r = 0;
  switch (message) {
    // In the attribute messages the high byte picks the target (4 object, 5 page, 6 graph, 7 plot,
    // 8 axis) and the low byte the action: 1 sets a value, 2 sets text, 3 gets a value, 4 gets
    // text. The text forms also take the window's unit.
    case 0x0401: r = GPSETOBJECTATTRIBUTE(page, id, GPVALUE(lParam)); break;
    case 0x0402: r = SetCurrentObjectAttributeStr(page, id, Text(lParam), unit); break;
    case 0x0403: r = GPGETOBJECTATTRIBUTE(page, id, Arg(lParam)); break;
    case 0x0404: r = GetCurrentObjectAttributeStr(page, id, Text(lParam), unit, append); break;
    case 0x0501: r = GPSETPAGEATTRIBUTE(page, id, GPVALUE(lParam)); break;
    case 0x0502: r = SetPageAttributeStr(page, id, Text(lParam), unit); break;
    case 0x0503: r = GPGETPAGEATTRIBUTEDIRECT(page, id, Arg(lParam)); break;
    case 0x0504: r = GetPageAttributeStr(page, id, Text(lParam), unit, append); break;
    case 0x0601: r = GPSETGRAPHATTRIBUTE(page, id, GPVALUE(lParam)); break;
    case 0x0602: r = SetCurrentGraphAttributeStr(page, id, Text(lParam), unit); break;
    case 0x0603: r = GPGETGRAPHATTRIBUTE(page, id, Arg(lParam)); break;
    case 0x0604: r = GetCurrentGraphAttributeStr(page, id, Text(lParam), unit, append); break;
    case 0x0701: r = GPSETPLOTATTRIBUTE(page, id, GPVALUE(lParam)); break;
    case 0x0702: r = SetCurrentPlotAttributeStr(page, id, Text(lParam), unit); break;
    case 0x0703: r = GPGETPLOTATTRIBUTE(page, id, Arg(lParam)); break;
    case 0x0704: r = GetCurrentPlotAttributeStr(page, id, Text(lParam), unit, append); break;
    case 0x0801: r = GPSETAXISATTRIBUTE(page, id, GPVALUE(lParam)); break;
    case 0x0802: r = SetCurrentAxisAttributeStr(page, id, Text(lParam), unit); break;
    case 0x0803: r = GPGETAXISATTRIBUTE(page, id, Arg(lParam)); break;
    case 0x0804: r = GetCurrentAxisAttributeStr(page, id, Text(lParam), unit, append); break;
    case 0x07E0: r = GPFindPlotType(wParam, lParam); break;
    case 0x0800: r = GPAxisSideName(page, id, Text(lParam), FALSE); break;
    case 0x1400:
      if (!wParam) {
        r = view->wUnit;
      } else {
        // A unit outside 1 to 3 is ignored and the old one stays; the answer is 0 either way.
        if (lParam >= 1 && lParam <= 3) view->wUnit = WORD(lParam);
        r = 0;
      }
      break;
    case 0x1401: GPSETPAGEATTRIBUTEDIRECT(page, SPA_COLUMNCHANGED, GPVALUE(id)); break;
    case 0x1403:
      // Taken before the change, so a caller that sets a worksheet window gets the previous one
      // back.
      r = static_cast<LRESULT>(WORD(view->hwndWorksheet));
      if (wParam) {
        view->hwndWorksheet = HWND(WORD(lParam));
        // Setting zero only clears the field, and GPPaintPageView then draws nothing for this
        // window.
        if (view->hwndWorksheet) GPSETPAGEATTRIBUTEDIRECT(page, SPA_WORKSHEET, 0);
      }
      break;
    case 0x1404:
      r = GPENUMPAGEATTRIBUTESDIRECT(page, reinterpret_cast<GPENUMATTRPROC>(Arg(lParam)), 1, 0);
      break;
    case 0x140A: {
      bool changed = false;
      // A zoom of 0 means "leave it", so wParam 0 with a point in lParam only scrolls. The word is
      // read as signed.
      if (short(LOWORD(wParam))) {
        view->zoom = short(LOWORD(wParam));
        changed = true;
      }
      if (auto* p = static_cast<const POINT16*>(Arg(lParam))) {
        view->xScroll = p->x;
        view->yScroll = p->y;
        changed = true;
      }
      if (changed) InvalidateRect(hwnd, nullptr, TRUE);
      break;
    }
    case 0x140B:
      // The scroll position is copied out only when a destination is given; the zoom is the answer
      // in both cases.
      if (auto* p = static_cast<POINT16*>(Arg(lParam))) *p = {view->xScroll, view->yScroll};
      r = view->zoom;
      break;
    case 0x140E: r = static_cast<LRESULT>(GPWord(page)); break;
    // Tools are stored from 0 but reported from 1: the selection tool, stored as 0, answers 1.
    case 0x140F: r = view->wTool + 1; break;
    case 0x1410: r = static_cast<short>(GPSetTool(hwnd, view, id)); break;
    case 0x1402:
      // The printer sets the page size only if the notification returns zero. The two zeros make
      // GPSetPageSizeFromPrinter start from the page's current size.
      if (!GPNotifyWindowSubscribers(hwnd, GPN_PREVIEW, 0x1402, GPVALUE(lParam)))
        GPSetPageSizeFromPrinter(page, 0, 0);
      break;
    // With lParam 0, GPPrintPage makes a DC for the default printer and deletes it afterwards; a
    // DC passed in stays the caller's.
    case 0x1405: GPPrintPage(hwnd, HDC(WORD(lParam)), "LORVA"); break;
    case 0x1415: GPSelectionOp(hwnd, view, SPA_GROUP, 0, FALSE); break;
    case 0x1416: GPSelectionOp(hwnd, view, SPA_UNGROUP, 0, FALSE); break;
    case 0x1417: GPSelectionOp(hwnd, view, SPA_TOBACK, 0, TRUE); break;
    case 0x1418: GPSelectionOp(hwnd, view, SPA_TOFRONT, 0, TRUE); break;
    case 0x1419:
      // Only what reached the clipboard is cleared: paste must be able to
      // bring it back.
      if (GPCopySelection(hwnd) == 0) GPClearSelection(hwnd);
      break;
    case 0x141A: GPCopySelection(hwnd); break;
    case 0x141B: GPPasteIntoPage(hwnd); break;
    case 0x141C: GPClearSelection(hwnd); break;
    case 0x141D: {
      // Paste takes a DIB first: its menu item must not be greyed for one.
      UINT own = GPGetPageClipboardFormat();
      r = (own && IsClipboardFormatAvailable(own)) || IsClipboardFormatAvailable(CF_BITMAP) ||
          IsClipboardFormatAvailable(CF_DIB);
      break;
    }
    case 0x141E: GPSaveUndo(page, static_cast<LPCSTR>(Arg(lParam))); break;
    case 0x141F: r = GPUndoText(page, static_cast<LPSTR>(Arg(lParam)), id); break;
    case 0x1420: r = static_cast<short>(GPUndo(page)); break;
    case 0x1421: GPSelectionOp(hwnd, view, SPA_ALIGNSELECTION, GPVALUE(id), TRUE); break;
    case 0x1422: GPSelectionOp(hwnd, view, SPA_ALIGNTOPAGE, GPVALUE(id), TRUE); break;
    case 0x1424: r = GPClipboardFormatQuery(wParam, lParam); break;
    case 0x1425:
      // A zero lParam stands for this window's own page; otherwise its low word is the handle to
      // use.
      r = static_cast<LRESULT>(WORD(GPMakeClipboardData(
          hwnd, id, lParam ? GPHandle(WORD(lParam)) : page)));
      break;
    case 0x1427: r = GPCopySelectionToClipboardPage(hwnd); break;
    case 0x1413: r = SelectionGet(view, id, lParam, false); break;
    case 0x1414: r = SelectionSet(view, id, lParam, false); break;
    case 0x1519: r = SelectionGet(view, id, lParam, true); break;
    case 0x151A: r = SelectionSet(view, id, lParam, true); break;
    case 0x1500:
    case 0x1501:
    case 0x1502:
      // Swaps the cursor and answers with the old one, which is read before it is overwritten. The
      // whole wParam is passed, not the 16-bit id, so a large index is not cut down into range. A
      // bad index changes nothing and answers 0.
      if (HCURSOR* slot = CursorSlot(view, message, wParam)) {
        r = static_cast<LRESULT>(WORD(*slot));
        *slot = HCURSOR(WORD(lParam));
      }
      break;
    default:
      // Returns directly because GPValueNameMessage is handed result itself, and its return value
      // tells the caller whether the message was handled; the store below must not run over it.
      return GPValueNameMessage(message, wParam, lParam, result);
  }
  *result = r;
  return TRUE;
}
