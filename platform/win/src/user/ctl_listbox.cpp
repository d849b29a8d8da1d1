// The "LISTBOX" control: items with texts and data, single, multiple and
// extended selection, sorting, the keyboard and mouse, LB_DIR, painting.
#include "user/dialog_internal.h"
#include "user/scroll_bar.h"

#include "kernel/memory_guard.h"
#include "kernel/strings_charset.h"
#include "user/ctl_paint.h"
#include "user/user_system.h"

#include <w16/dos.h>

#include <algorithm>
#include <cstring>

namespace w16::user {
namespace {

// Keeps indices within a signed 16-bit value, as the messages pass them and as -1 needs for its
// special meaning.
constexpr int kMaxItems = 32767;

// Lists with strings fill `text`; owner-drawn lists without them keep the program's value in
// `data`. `selected` counts only in multiple and extended selection.
struct Item {
  std::string text;
  DWORD data = 0;
  bool selected = false;
};

// Everything one list keeps between messages. User input goes through UserMoveTo or MouseSelect,
// which change the selection, repaint and notify; the LB_ messages change the same fields without
// a selection notification. `current` serves single selection, while `caret` and the items' own
// flags serve the other modes.
struct ListState : InternalState {
  std::vector<Item> items;
  int current = -1;  // single selection: the selected item
  int caret = 0;     // multiple and extended selection: the focus item
  int anchor = 0;    // extended selection: where Shift ranges start
  // Index of the first item drawn.
  int top = 0;
  // Off between the two WM_SETREDRAW messages; Redraw() and UpdateBar() then do nothing, which
  // spares a repaint for each item of a long fill.
  bool redraw = true;
  bool tracking = false;
  // The state of Ctrl when the button went down. It holds for the whole drag, whatever the key
  // does meanwhile.
  bool trackCtrl = false;
  HFONT font;
  // Zero means not measured; ItemHeight() then goes by the font.
  int itemHeight = 0;  // owner-drawn lists: what WM_MEASUREITEM answered
  std::vector<int> tabs;
  HWND notifyTo;  // a combo box's list tells the combo
  WORD notifyId = 0;
};

ListState* StateOf(HWND h) {
  Window* w = System().windows.Find(h);
  return w ? static_cast<ListState*>(w->control.get()) : nullptr;
}

bool MultiSel(DWORD style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
// Strings are kept unless the list is owner-drawn without LBS_HASSTRINGS.
bool HasStrings(DWORD style) { return !(style & LBS_OWNERDRAWFIXED) || (style & LBS_HASSTRINGS); }

void UpdateBar(HWND h, const ListState& s);

// The bar is updated first, since showing or hiding it can change the client area about to be
// invalidated.
void Redraw(HWND h, const ListState& s) {
  if (!s.redraw) return;
  UpdateBar(h, s);
  InvalidateRect(h, nullptr, TRUE);
}

// A list in a combo box reports to the combo, under the id it was given, and not to its own
// parent.
void Tell(HWND h, const ListState& s, int code) {
  if (s.notifyTo) {
    SendMessage(s.notifyTo, WM_COMMAND, s.notifyId, MAKELPARAM(WORD(h), WORD(code)));
    return;
  }
  Notify(h, code);
}

// Selection notifications need LBS_NOTIFY (a combo's list always tells).
void TellSelection(HWND h, const ListState& s, int code) {
  if ((StyleOf(h) & LBS_NOTIFY) || s.notifyTo) Tell(h, s, code);
}

// At least 1 either way, because row counts and hit tests divide by it.
int ItemHeight(const ListState& s) {
  return s.itemHeight > 0 ? s.itemHeight : std::max(1, CellOf(s.font).cy);
}

// An owner-drawn list asks its owner for the height of its items once.
void Measure(HWND list, ListState& s, HWND owner, UINT type, WORD id) {
  if (!(StyleOf(list) & LBS_OWNERDRAWFIXED) || !owner) return;
  RECT r;
  GetClientRect(list, &r);
  MEASUREITEMSTRUCT m{};
  m.CtlType = type;
  m.CtlID = id;
  m.itemWidth = UINT(r.right - r.left);
  // Filled in beforehand, so an owner that leaves the message unanswered gets the font's height.
  m.itemHeight = UINT(CellOf(s.font).cy);
  SendMessage(owner, WM_MEASUREITEM, id, reinterpret_cast<LPARAM>(&m));
  s.itemHeight = std::clamp(int(m.itemHeight), 1, 255);
}

// Whole rows only: 100 pixels at 16 each give 6. At least 1, so a very low list can still scroll.
int VisibleRows(HWND h, const ListState& s) {
  RECT r;
  GetClientRect(h, &r);
  return std::max(1, (r.bottom - r.top) / ItemHeight(s));
}

// Scrolls as little as needed: with 5 rows from item 0, item 7 makes item 3 the first. It does not
// repaint; that is left to the caller.
void ShowItem(HWND h, ListState& s, int i) {
  if (i < 0) return;
  int rows = VisibleRows(h, s);
  if (i < s.top) s.top = i;
  if (i >= s.top + rows) s.top = i - rows + 1;
}

// The window bar follows the first visible item.
void UpdateBar(HWND h, const ListState& s) {
  if (!(StyleOf(h) & WS_VSCROLL) || !s.redraw) return;
  // The items that do not fit, which is also the largest useful top: 20 items in 8 rows give 12,
  // and 0 when they all fit.
  int extra = std::max(0, int(s.items.size()) - VisibleRows(h, s));
  SetScrollRange(h, SB_VERT, 0, extra, FALSE);
  SetScrollPos(h, SB_VERT, std::min(s.top, extra), TRUE);
}

// Who is asked for colours and owner drawing: a combo's list asks the
// combo's parent through the combo.
HWND Owner(HWND h, const ListState& s) { return s.notifyTo ? s.notifyTo : GetParent(h); }

// The index must be valid: with multiple selection it goes straight into the items.
bool Selected(HWND h, const ListState& s, int i) {
  return MultiSel(StyleOf(h)) ? s.items[size_t(i)].selected : s.current == i;
}

// The visible items: selected ones highlighted, the focus item in a dotted
// rectangle while the list has the focus; owner-drawn lists by WM_DRAWITEM.
void Paint(HWND h, ListState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(h, &client);
  HWND owner = Owner(h, s);
  HBRUSH bg = AskColor(owner, h, dc, CTLCOLOR_LISTBOX);
  FillRect(dc, &client, bg);
  FontIn font(dc, s.font);
  DWORD style = StyleOf(h);
  // A combo may keep the focus itself while its list shows the focus item.
  bool focused = GetFocus() == h || (s.notifyTo && GetFocus() == s.notifyTo);
  int focusItem = MultiSel(style) ? s.caret : s.current;
  int ih = ItemHeight(s);
  std::vector<int> stops = TabStops(s.font, s.tabs);
  bool tabs = (style & LBS_USETABSTOPS) != 0;
  // Read after the owner has answered the colour request, so its text colour is the one used for
  // unselected rows.
  COLORREF text = GetTextColor(dc);
  SetBkMode(dc, TRANSPARENT);
  bool enabled = IsWindowEnabled(h) != FALSE;
  // The size is read again on each pass, because WM_DRAWITEM hands control to the owner between
  // rows. A row cut off by the bottom edge is still drawn.
  for (int i = s.top; i < int(s.items.size()); ++i) {
    int y = (i - s.top) * ih;
    if (y >= client.bottom) break;
    RECT row{0, y, client.right, y + ih};
    bool sel = Selected(h, s, i);
    bool isFocus = focused && i == focusItem;
    if (style & LBS_OWNERDRAWFIXED) {
      DRAWITEMSTRUCT di{};
      di.CtlType = s.notifyTo ? ODT_COMBOBOX : ODT_LISTBOX;
      di.CtlID = s.notifyTo ? IdOf(s.notifyTo) : IdOf(h);
      di.itemID = UINT(i);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState =
          (sel ? ODS_SELECTED : 0) | (isFocus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      di.hwndItem = h;
      di.hDC = dc;
      di.rcItem = row;
      di.itemData = s.items[size_t(i)].data;
      // For a combo's list the combo's parent draws the items, and the id and type above are the
      // combo's; hwndItem is still the list.
      HWND to = s.notifyTo ? GetParent(s.notifyTo) : GetParent(h);
      if (to) Send(to, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
      continue;
    }
    if (sel) {
      FillRect(dc, &row, SysBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      // Set for each unselected row, since a highlighted one before it has changed the colour.
      SetTextColor(dc, enabled ? text : GetSysColor(COLOR_GRAYTEXT));
    }
    const std::string& t = s.items[size_t(i)].text;
    if (tabs)
      TabbedTextOut(dc, 2, y, t.c_str(), int(t.size()), int(stops.size()), stops.data(), 2);
    else
      TextOut(dc, 2, y, t.c_str(), int(t.size()));
    if (isFocus) DrawFocusRect(dc, &row);
  }
  // An empty list with the focus shows the rectangle on its first row.
  if (focused && s.items.empty() && MultiSel(style)) {
    RECT row{0, 0, client.right, ih};
    DrawFocusRect(dc, &row);
  }
  // Puts back the colour in force before the rows were drawn.
  SetTextColor(dc, text);
  EndPaint(h, &ps);
}

void Scroll(HWND h, ListState& s, WORD code, int thumb) {
  int rows = VisibleRows(h, s);
  int extra = std::max(0, int(s.items.size()) - rows);
  std::optional<int> target =
      scroll::ScrollTarget(code, s.top, thumb, {.page = std::max(1, rows - 1), .last = extra});
  if (!target) return;
  int v = *target;
  if (v == s.top) return;
  s.top = v;
  UpdateBar(h, s);
  Redraw(h, s);
}

// Case is ignored in both forms. Without `exact` the text need only begin with `find`, so an empty
// string matches each item.
bool Found(const std::string& text, const char* find, bool exact) {
  size_t n = std::strlen(find);
  if (exact) return cp1252::CompareNoCase(text, find) == 0;
  return text.size() >= n && cp1252::CompareNoCase(std::string_view(text).substr(0, n), find) == 0;
}

// After `start` (-1: from the top), wrapping round; -1 when none.
int Find(const ListState& s, int start, const char* find, bool exact) {
  int n = int(s.items.size());
  if (!find || n == 0) return LB_ERR;
  // A start outside the list is treated as -1, a search from the top.
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    // With 4 items and start 2 the order is 3, 0, 1, 2: the start item comes last and is found if
    // nothing else matches.
    int i = (start + k) % n;
    if (Found(s.items[size_t(i)].text, find, exact)) return i;
  }
  return LB_ERR;
}

// The index must lie between 0 and the number of items; LB_INSERTSTRING checks it and Add works it
// out.
int InsertAt(HWND h, ListState& s, int index, Item it) {
  if (int(s.items.size()) >= kMaxItems) {
    Tell(h, s, LBN_ERRSPACE);
    return LB_ERRSPACE;
  }
  s.items.insert(s.items.begin() + index, std::move(it));
  // Moves along with its item, so the same one stays selected. A current of -1 is below any index
  // and stays.
  if (s.current >= index) ++s.current;
  // The first item put into an empty list must leave the caret at 0; moved on to 1 it would point
  // past the end.
  if (s.caret >= index && s.items.size() > 1) ++s.caret;
  Redraw(h, s);
  return index;
}

Item MakeItem(HWND h, LPARAM lParam) {
  Item it;
  // lParam is a string pointer or a plain 32-bit value, depending on the style. The string is
  // copied, so the caller may free it, and a null pointer gives an empty text.
  if (HasStrings(StyleOf(h))) {
    const char* text = reinterpret_cast<const char*>(lParam);
    it.text = text ? text : "";
  } else {
    it.data = DWORD(lParam);
  }
  return it;
}

int Add(HWND h, ListState& s, LPARAM lParam) {
  Item it = MakeItem(h, lParam);
  int index = int(s.items.size());
  if ((StyleOf(h) & LBS_SORT) && HasStrings(StyleOf(h))) {
    // Equal texts go after the ones already there.
    auto pos = std::upper_bound(
        s.items.begin(), s.items.end(), it,
        [](const Item& a, const Item& b) { return lstrcmpi(a.text.c_str(), b.text.c_str()) < 0; });
    // Turned into an index before the insertion, which invalidates iterators.
    index = int(pos - s.items.begin());
  }
  return InsertAt(h, s, index, std::move(it));
}

// Selects exactly one item in a single-selection list (-1: none); true when
// the selection changed.
bool SelectOne(HWND h, ListState& s, int i) {
  // An index past the end clears the selection instead of failing.
  if (i >= int(s.items.size())) i = -1;
  bool changed = s.current != i;
  s.current = i;
  if (i >= 0) ShowItem(h, s, i);
  if (changed) Redraw(h, s);
  return changed;
}

// The ends may come in either order. Items outside the range keep their state unless clearOthers
// is set. The result tells whether any flag really changed, so that LBN_SELCHANGE is not sent for
// nothing: selecting 2 to 4 twice is true, then false.
bool SetRange(ListState& s, int a, int b, bool on, bool clearOthers) {
  bool changed = false;
  int lo = std::min(a, b), hi = std::max(a, b);
  for (int i = 0; i < int(s.items.size()); ++i) {
    bool want = (i >= lo && i <= hi) ? on : (clearOthers ? false : s.items[size_t(i)].selected);
    if (s.items[size_t(i)].selected != want) {
      s.items[size_t(i)].selected = want;
      changed = true;
    }
  }
  return changed;
}

// The user moved to item i: how each selection mode follows.
void UserMoveTo(HWND h, ListState& s, int i, bool shift, bool ctrl) {
  int n = int(s.items.size());
  if (n == 0) return;
  // Keys() relies on this: it passes targets such as -1 or n and they end on the first or last
  // item.
  i = std::clamp(i, 0, n - 1);
  DWORD style = StyleOf(h);
  bool changed = false;
  if (!MultiSel(style)) {
    changed = SelectOne(h, s, i);
  } else if (style & LBS_EXTENDEDSEL) {
    s.caret = i;
    // Shift selects from the anchor to i and leaves the anchor there, so the next Shift move
    // starts from the same place. Without Shift or Ctrl the anchor moves to i; with Ctrl alone
    // only the focus item moves.
    if (shift)
      changed = SetRange(s, s.anchor, i, true, !ctrl);
    else if (!ctrl) {
      s.anchor = i;
      changed = SetRange(s, i, i, true, true);
    }
    ShowItem(h, s, i);
  } else {
    // In multiple selection the arrows move the focus item and select nothing; the space bar does
    // that.
    s.caret = i;
    ShowItem(h, s, i);
  }
  Redraw(h, s);
  if (changed) TellSelection(h, s, LBN_SELCHANGE);
}

LRESULT Keys(HWND h, ListState& s, WPARAM vk) {
  int n = int(s.items.size());
  if (n == 0) return 0;
  bool shift = GetKeyState(VK_SHIFT) & 0x8000, ctrl = GetKeyState(VK_CONTROL) & 0x8000;
  // -1 when a single-selection list has nothing selected; Down then goes to item 0 without a
  // special case.
  int at = MultiSel(StyleOf(h)) ? s.caret : std::max(s.current, -1);
  int rows = VisibleRows(h, s);
  int to;
  switch (vk) {
    case VK_UP:
      to = at < 0 ? 0 : at - 1;
      break;
    case VK_DOWN:
      to = at + 1;
      break;
    case VK_PRIOR:
      // A page less one row, so the item at the edge stays in view.
      to = at - (rows - 1);
      break;
    case VK_NEXT:
      to = at + (rows - 1);
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = n - 1;
      break;
    default:
      return 0;
  }
  UserMoveTo(h, s, to, shift, ctrl);
  return 0;
}

LRESULT Chars(HWND h, ListState& s, WPARAM ch) {
  DWORD style = StyleOf(h);
  // The space bar acts on the focus item: it toggles it in multiple selection, and in extended
  // selection selects it, clearing the others unless Ctrl is down.
  if (ch == ' ' && MultiSel(style) && !s.items.empty()) {
    Item& it = s.items[size_t(s.caret)];
    if (style & LBS_MULTIPLESEL) {
      it.selected = !it.selected;
    } else {
      s.anchor = s.caret;
      SetRange(s, s.caret, s.caret, true, !(GetKeyState(VK_CONTROL) & 0x8000));
    }
    Redraw(h, s);
    TellSelection(h, s, LBN_SELCHANGE);
    return 0;
  }
  if (ch <= ' ' || !HasStrings(style)) return 0;
  char prefix[2] = {char(ch), 0};
  // Searching starts behind the current item, so pressing the same letter again steps through the
  // items that begin with it and wraps round.
  int from = MultiSel(style) ? s.caret : s.current;
  int i = Find(s, from, prefix, false);
  if (i >= 0) UserMoveTo(h, s, i, false, false);
  return 0;
}

void MouseSelect(HWND h, ListState& s, int i, bool down, WPARAM keys) {
  DWORD style = StyleOf(h);
  // -1 comes from a click below the last item and changes nothing.
  if (i < 0) return;
  if (!MultiSel(style)) {
    // Clicking the item already selected sends no LBN_SELCHANGE.
    if (SelectOne(h, s, i)) TellSelection(h, s, LBN_SELCHANGE);
    return;
  }
  bool changed = false;
  if (style & LBS_MULTIPLESEL) {
    // In multiple selection only the press toggles; dragging over items must not flip them.
    if (!down) return;
    s.caret = i;
    s.items[size_t(i)].selected = !s.items[size_t(i)].selected;
    changed = true;
  } else if (down) {
    s.caret = i;
    // Shift extends from the anchor, and with Ctrl added the earlier selection outside the range
    // is kept. Ctrl alone toggles one item and makes it the new anchor.
    if (keys & MK_SHIFT) {
      changed = SetRange(s, s.anchor, i, true, !(keys & MK_CONTROL));
    } else if (keys & MK_CONTROL) {
      s.anchor = i;
      s.items[size_t(i)].selected = !s.items[size_t(i)].selected;
      changed = true;
    } else {
      s.anchor = i;
      changed = SetRange(s, i, i, true, true);
    }
  } else {
    // Dragging extends from the anchor.
    s.caret = i;
    changed = SetRange(s, s.anchor, i, true, !s.trackCtrl);
  }
  Redraw(h, s);
  if (changed) TellSelection(h, s, LBN_SELCHANGE);
}

// LB_DIR: files matching the DOS wildcard with the attributes asked for,
// then "[folder]" names, then "[-x-]" drives.
int Dir(HWND h, ListState& s, UINT attrs, const char* spec) {
  std::string path = spec ? spec : "*.*";
  // Splits behind the last backslash or colon: "C:\DOS\*.TXT" becomes "C:\DOS\" and "*.TXT".
  // Without either the whole string is the pattern and the current directory is used.
  size_t cut = path.find_last_of("\\:");
  std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? path : path.substr(cut + 1);
  if (pattern.empty()) pattern = "*.*";
  if (folder.empty()) folder = dos::CurrentDirectory().value_or("C:\\");
  int last = LB_ERR;
  auto add = [&](const std::string& text) {
    // Goes through Add, so a sorted list mixes files, folders and drives in its own order.
    int r = Add(h, s, reinterpret_cast<LPARAM>(text.c_str()));
    if (r >= 0) last = r;
    return r >= 0;
  };
  bool exclusive = attrs & DDL_EXCLUSIVE;
  auto entries = dos::ListDirectory(folder, pattern);
  if (!entries) return LB_ERR;
  const BYTE fileBits =
      dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem | dos::kAttrArchive;
  // With DDL_EXCLUSIVE and no file attribute asked for, files are left out altogether, which gives
  // a list of only folders or drives.
  if (!(exclusive && !(attrs & fileBits))) {
    for (const auto& e : *entries) {
      if (e.attributes & dos::kAttrDirectory) continue;
      // Exclusive takes files having at least one of the attributes asked for. Otherwise files are
      // taken as a rule, and hidden or system ones only when their bit is given.
      bool take = exclusive ? (e.attributes & attrs & fileBits) != 0
                            : !((e.attributes & dos::kAttrHidden) && !(attrs & DDL_HIDDEN)) &&
                                  !((e.attributes & dos::kAttrSystem) && !(attrs & DDL_SYSTEM));
      if (take && !add(e.name)) return LB_ERRSPACE;
    }
  }
  if (attrs & DDL_DIRECTORY) {
    // Trailing backslashes go so that the length tells a root: "C:\" keeps 3 characters and gets
    // no "[..]", while "C:\DOS\" becomes "C:\DOS".
    std::string bare = folder;
    while (bare.size() > 3 && bare.back() == '\\') bare.pop_back();
    bool root = bare.size() <= 3;
    if (!root && !add("[..]")) return LB_ERRSPACE;
    for (const auto& e : *entries) {
      if (!(e.attributes & dos::kAttrDirectory)) continue;
      if ((e.attributes & dos::kAttrHidden) && !(attrs & DDL_HIDDEN)) continue;
      if (!add("[" + e.name + "]")) return LB_ERRSPACE;
    }
  }
  if (attrs & DDL_DRIVES) {
    for (char d : dos::DriveLetters()) {
      std::string t = "[-";
      t += char(cp1252::ToLower(static_cast<unsigned char>(d)));
      t += "-]";
      if (!add(t)) return LB_ERRSPACE;
    }
  }
  // The index of the last item added, or LB_ERR when nothing matched.
  return last;
}

LRESULT List(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = System().windows.Find(h);
  if (!w) return 0;
  if (msg == WM_NCCREATE) {
    auto st = std::make_shared<ListState>();
    st->redraw = !(w->style & LBS_NOREDRAW);
    w->control = st;
    return DefWindowProc(h, msg, wParam, lParam);
  }
  // Holds the state for the length of the call, as notifications to the parent may destroy the
  // list.
  std::shared_ptr<InternalState> keep = w->control;
  auto* sp = static_cast<ListState*>(keep.get());
  if (!sp) return DefWindowProc(h, msg, wParam, lParam);
  ListState& s = *sp;
  DWORD style = w->style;
  // The count before the message is carried out; cases that add or remove items read the size
  // again afterwards.
  int n = int(s.items.size());
  // The index as a 16-bit value: 0xFFFF is -1 and is refused, as is anything from n upwards.
  auto valid = [&](WPARAM i) { return int(short(WORD(i))) >= 0 && int(WORD(i)) < n; };
  switch (msg) {
    case WM_CREATE:
      // Only a child list asks its parent here; a combo's list is measured when it is attached to
      // the combo.
      if (w->IsChild()) Measure(h, s, GetParent(h), ODT_LISTBOX, w->id);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
      return Add(h, s, lParam);
    case LB_INSERTSTRING: {
      // -1 appends. The place given is used as it is, even in a sorted list.
      int i = short(WORD(wParam));
      if (i == -1) i = n;
      if (i < 0 || i > n) return LB_ERR;
      return InsertAt(h, s, i, MakeItem(h, lParam));
    }
    case LB_DELETESTRING: {
      if (!valid(wParam)) return LB_ERR;
      int i = int(WORD(wParam));
      s.items.erase(s.items.begin() + i);
      // Deleting the selected item leaves none selected; an earlier one shifts the index. With
      // item 4 selected, deleting item 2 makes it 3.
      if (s.current == i)
        s.current = -1;
      else if (s.current > i)
        --s.current;
      if (s.caret > i || s.caret >= int(s.items.size())) s.caret = std::max(0, s.caret - 1);
      if (s.anchor >= int(s.items.size())) s.anchor = 0;
      // Keeps the first visible item inside the shortened list, or at 0 when it is empty.
      s.top = std::min(s.top, std::max(0, int(s.items.size()) - 1));
      Redraw(h, s);
      return LRESULT(s.items.size());
    }
    case LB_RESETCONTENT:
      s.items.clear();
      s.current = -1;
      s.caret = s.anchor = s.top = 0;
      Redraw(h, s);
      return 0;
    case LB_SETSEL: {
      if (!MultiSel(style)) return LB_ERR;
      // -1 sets or clears each item at once and leaves the focus item where it was.
      int i = short(LOWORD(lParam));
      if (i == -1) {
        for (auto& it : s.items) it.selected = wParam != 0;
      } else {
        if (i >= n) return LB_ERR;
        s.items[size_t(i)].selected = wParam != 0;
        s.caret = i;
      }
      Redraw(h, s);
      return 0;
    }
    case LB_SETCURSEL: {
      if (MultiSel(style)) return LB_ERR;
      // Passing -1 is the way to clear the selection, and LB_ERR is its normal answer.
      if (!valid(wParam)) {
        SelectOne(h, s, -1);
        return LB_ERR;
      }
      SelectOne(h, s, int(WORD(wParam)));
      return s.current;
    }
    case LB_GETSEL:
      if (!valid(wParam)) return LB_ERR;
      return MultiSel(style) ? (s.items[WORD(wParam)].selected ? 1 : 0)
                             : (s.current == int(WORD(wParam)) ? 1 : 0);
    case LB_GETCURSEL:
      if (MultiSel(style)) return n ? s.caret : LB_ERR;
      return s.current >= 0 ? s.current : LB_ERR;
    case LB_GETTEXT: {
      if (!valid(wParam) || !lParam) return LB_ERR;
      const Item& it = s.items[WORD(wParam)];
      if (!HasStrings(style)) {
        // Without strings the caller's buffer receives the 32-bit value itself.
        std::memcpy(reinterpret_cast<void*>(lParam), &it.data, sizeof it.data);
        return sizeof it.data;
      }
      // No buffer size comes with the message, so the caller must provide LB_GETTEXTLEN + 1 bytes.
      std::memcpy(reinterpret_cast<char*>(lParam), it.text.c_str(), it.text.size() + 1);
      return LRESULT(it.text.size());
    }
    case LB_GETTEXTLEN:
      if (!valid(wParam)) return LB_ERR;
      return HasStrings(style) ? LRESULT(s.items[WORD(wParam)].text.size()) : 4;
    case LB_GETCOUNT:
      return n;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      if (!HasStrings(style)) return LB_ERR;
      return Find(s, short(WORD(wParam)), reinterpret_cast<const char*>(lParam),
                  msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      if (MultiSel(style) || !HasStrings(style)) return LB_ERR;
      int i = Find(s, short(WORD(wParam)), reinterpret_cast<const char*>(lParam), false);
      // The program made this selection, so no LBN_SELCHANGE is sent.
      if (i >= 0) SelectOne(h, s, i);
      return i;
    }
    case LB_DIR:
      return Dir(h, s, UINT(wParam), reinterpret_cast<const char*>(lParam));
    case LB_GETTOPINDEX:
      return s.top;
    case LB_SETTOPINDEX:
      if (!valid(wParam)) return LB_ERR;
      s.top = int(WORD(wParam));
      Redraw(h, s);
      return 0;
    case LB_GETSELCOUNT:
      if (!MultiSel(style)) return LB_ERR;
      return std::count_if(s.items.begin(), s.items.end(),
                           [](const Item& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!MultiSel(style)) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      int max = int(WORD(wParam)), count = 0;
      // Fills at most `max` indices in ascending order; a null buffer gives 0.
      for (int i = 0; out && i < n && count < max; ++i)
        if (s.items[size_t(i)].selected) out[count++] = i;
      return count;
    }
    case LB_GETITEMDATA:
      if (!valid(wParam)) return LB_ERR;
      return LRESULT(s.items[WORD(wParam)].data);
    case LB_SETITEMDATA:
      if (!valid(wParam)) return LB_ERR;
      s.items[WORD(wParam)].data = DWORD(lParam);
      return 0;
    case LB_SELITEMRANGE: {
      if (!MultiSel(style)) return LB_ERR;
      // The end is cut to the last item. In an empty list that is -1, and the loop does not run.
      int first = LOWORD(lParam), last = std::min<int>(HIWORD(lParam), n - 1);
      for (int i = first; i <= last; ++i) s.items[size_t(i)].selected = wParam != 0;
      Redraw(h, s);
      return 0;
    }
    case LB_SETCARETINDEX:
      if (!valid(wParam)) return LB_ERR;
      s.caret = int(WORD(wParam));
      ShowItem(h, s, s.caret);
      Redraw(h, s);
      return 0;
    case LB_GETCARETINDEX:
      return MultiSel(style) ? s.caret : std::max(s.current, 0);
    case LB_SETTABSTOPS: {
      // Stops in dialog units (quarters of the average character width);
      // none gives the default, one gives a stop every that many.
      if (!(style & LBS_USETABSTOPS)) return FALSE;
      s.tabs.clear();
      const int* stops = reinterpret_cast<const int*>(lParam);
      int count = int(WORD(wParam));
      if (count > 0 && !stops) return FALSE;
      for (int i = 0; i < count; ++i) s.tabs.push_back(stops[i]);
      Redraw(h, s);
      return TRUE;
    }
    case WM_SETREDRAW:
      s.redraw = wParam != 0;
      // Turning drawing on again repaints once for the changes made meanwhile.
      if (s.redraw) Redraw(h, s);
      return 0;
    case WM_SETFONT:
      s.font = HFONT(WORD(wParam));
      if (lParam) Redraw(h, s);
      return 0;
    case WM_GETFONT:
      return LRESULT(WORD(s.font));
    case WM_KEYDOWN:
      return Keys(h, s, wParam);
    case WM_CHAR:
      return Chars(h, s, wParam);
    case WM_SETFOCUS:
      ControlFocused(h);
      Redraw(h, s);
      Tell(h, s, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Redraw(h, s);
      Tell(h, s, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A combo's list leaves the focus alone, so the combo keeps it while the list is used.
      if (!s.notifyTo && GetFocus() != h) SetFocus(h);
      if (!(sp = StateOf(h))) return 0;
      int i = ListItemAt(h, MAKEPOINT(lParam));
      // A popup list gets clicks from outside through the capture; the combo is told and decides
      // what follows.
      if (i < 0 && s.notifyTo && !(StyleOf(h) & WS_CHILD)) {
        Tell(h, s, kListClickOutside);
        return 0;
      }
      s.tracking = true;
      s.trackCtrl = (wParam & MK_CONTROL) != 0;
      SetCapture(h);
      MouseSelect(h, s, i, true, wParam);
      // The selection notification just sent may have destroyed the list, hence the check before
      // LBN_DBLCLK.
      if (msg == WM_LBUTTONDBLCLK && i >= 0 && IsWindow(h)) TellSelection(h, s, LBN_DBLCLK);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.tracking && GetCapture() == h) {
        int i = ListItemAt(h, MAKEPOINT(lParam));
        // Acts only when the pointer reaches another item, not on each move within the same row.
        if (i >= 0 && i != (MultiSel(style) ? s.caret : s.current))
          MouseSelect(h, s, i, false, wParam);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.tracking) {
        // Tracking and capture end before the combo hears of it, so it may hide the list at once.
        s.tracking = false;
        if (GetCapture() == h) ReleaseCapture();
        if (s.notifyTo) Tell(h, s, kListMouseUp);
      }
      return 0;
    case WM_PAINT:
      Paint(h, s);
      return 0;
    case WM_ERASEBKGND:
      return TRUE;  // the paint fills the whole client area
    case WM_VSCROLL:
      Scroll(h, s, WORD(wParam), short(LOWORD(lParam)));
      return 0;
    case WM_ENABLE:
      Redraw(h, s);
      return 0;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace

// The item under a client point, or -1 outside the client area or below the last item. With top 10
// and 16-pixel rows, y = 40 is item 12.
int ListItemAt(HWND list, POINT pt) {
  ListState* s = StateOf(list);
  if (!s) return -1;
  RECT r;
  GetClientRect(list, &r);
  if (!PtInRect(&r, pt)) return -1;
  int i = s->top + pt.y / ItemHeight(*s);
  return i < int(s->items.size()) ? i : -1;
}

void AttachListToCombo(HWND list, HWND combo, WORD id) {
  // From here on notifications, colour requests and owner drawing go by the combo.
  if (ListState* s = StateOf(list)) {
    s->notifyTo = combo;
    s->notifyId = id;
    // The combo's owner measures the items of its list.
    Measure(list, *s, GetParent(combo), ODT_COMBOBOX, IdOf(combo));
  }
}

LRESULT ListBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return List(h, msg, wParam, lParam); });
}

}  // namespace w16::user
