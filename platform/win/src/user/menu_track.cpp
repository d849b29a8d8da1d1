/*
 * Runs the modal loop in which a user picks from a menu bar, a system menu or a free popup. An
 * entry function builds a Tracker, announces the menu to the owner, makes the first selection from
 * the key or press, and lets Run feed messages to Key, Char, MouseAt and MouseUp. These change the
 * selected bar entry and the stack of open popups, or set `done_`. End then takes the menu down
 * and delivers the choice. Sent messages let the owner change menus midway, so menus are looked up
 * again by handle afterwards.
 */
#include "user/menu_track.h"

#include "kernel/memory_guard.h"
#include "user/menu_layout.h"
#include "user/menu_object.h"
#include "user/menu_paint.h"
#include "user/menu_popup.h"
#include "user/user_system.h"

#include <cctype>
#include <vector>

namespace w16::user {
namespace {

// In milliseconds, compared with message times. Presses on the system-menu box at 1000 and 1400
// close the window; at 1000 and 1600 they do not.
constexpr DWORD kDoubleClickTime = 500;
// True while Run is pumping messages. Trackable tests it, so a handler called from the loop cannot
// start a second one.
bool g_inLoop = false;

int Metric(int i) { return System().metrics.Get(i); }

// For WM_MENUSELECT the low word carries the item's flags and the high word the menu.
LPARAM Pack(WORD lo, WORD hi) { return LPARAM(DWORD(lo) | (DWORD(hi) << 16)); }

// One entry of the top level: the system-menu box or an item of the bar.
struct BarEntry {
  bool sysBox = false;
  int index = -1;  // in the bar menu
};

// One open level. `pos` has to match where the window really is, because hit testing works from it
// and not from the window.
struct Popup {
  HMENU menu;
  bool sys = false;  // the owner's own system menu
  POINT pos{};       // screen top-left
  // Index of the selected item, -1 for none; SetSel keeps the menu's `hilite` equal to it.
  int sel = -1;
  PopupWindow window;
};

// The selection has two parts: `barSel_` for the top level and `stack_` for the open popups,
// outermost first. `barSel_` counts entries, not bar items: with a system-menu box present, entry
// 0 is the box and bar item 0 is entry 1.
class Tracker {
 public:
  explicit Tracker(HWND owner) : owner_(owner) { Rebuild(); }

  // The top level as it is now: WM_INITMENU may have changed the bar.
  void Rebuild() {
    entries_.clear();
    bar_ = WindowMenu(owner_);
    Window* w = System().windows.Find(owner_);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so a plain non-zero test would
    // also accept a window with just a border.
    if (w && (w->style & WS_SYSMENU) && (w->style & WS_CAPTION) == WS_CAPTION)
      entries_.push_back(BarEntry{true, -1});
    if (Menu* m = FindMenu(bar_)) {
      // Brings the item rectangles up to date; HitAt and OpenEntry rely on them.
      LayoutBar(owner_);
      for (size_t i = 0; i < m->items.size(); ++i) entries_.push_back(BarEntry{false, int(i)});
    }
  }

  // The first WM_INITMENU names the menu the tracking starts in.
  void Begin(bool sys) {
    // Without a bar the tracking starts in the system menu, whatever was asked for.
    HMENU first = sys || !bar_ ? SystemMenuOf(owner_, true) : bar_;
    Send(owner_, WM_INITMENU, WPARAM(WORD(first)), 0);
    // The entries collected by the constructor may be stale once the owner has handled
    // WM_INITMENU.
    Rebuild();
    // With the capture, mouse messages reach the owner's queue even when the pointer is outside
    // its window.
    System().windows.SetCapture(owner_);
  }

  int SysEntry() const {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].sysBox) return int(i);
    return -1;
  }
  // Falls back to entry 0, the system-menu box, when there are no bar items; -1 means there is no
  // top level at all.
  int FirstBarEntry() const {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (!entries_[i].sysBox) return int(i);
    return entries_.empty() ? -1 : 0;
  }
  int EntryForBarIndex(int index) const {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (!entries_[i].sysBox && entries_[i].index == index) return int(i);
    return -1;
  }
  bool HasEntries() const { return !entries_.empty(); }

  // Highlights a top-level entry (closing any popups) and opens it when
  // asked.
  void SelectEntry(int e, bool open) {
    if (e < 0 || size_t(e) >= entries_.size()) return;
    // Worked out before the stack is cleared: going back from an open popup to the same entry also
    // counts as a change and is reported.
    bool changed = e != barSel_ || !stack_.empty();
    stack_.clear();
    // Has to be set before SendEntrySelect and OpenEntry, which both read it.
    barSel_ = e;
    HiliteBar(e);
    if (changed || !selSent_) SendEntrySelect();
    selSent_ = true;
    if (open) OpenEntry();
  }

  // The bar item of a top-level entry is drawn highlighted (none for the
  // system-menu box or -1).
  void HiliteBar(int e) {
    Menu* m = FindMenu(bar_);
    if (!m) return;
    int index = e >= 0 && size_t(e) < entries_.size() && !entries_[size_t(e)].sysBox
                    ? entries_[size_t(e)].index
                    : -1;
    // Skips the redraw when the highlight stays where it is, which avoids flicker.
    if (m->hilite == index) return;
    m->hilite = index;
    RedrawMenuBar(owner_);
  }

  void SendEntrySelect() {
    const BarEntry& en = entries_[size_t(barSel_)];
    WORD mouse = mouse_ ? MF_MOUSESELECT : 0;
    if (en.sysBox) {
      HMENU sys = SystemMenuOf(owner_, true);
      Send(owner_, WM_MENUSELECT, WPARAM(WORD(sys)),
           Pack(MF_POPUP | MF_HILITE | MF_SYSMENU | mouse, WORD(sys)));
      return;
    }
    Menu* m = FindMenu(bar_);
    if (!m || size_t(en.index) >= m->items.size()) return;
    const MenuItem& it = m->items[size_t(en.index)];
    // WM_MENUSELECT names a popup item by its menu handle and a command item by its id.
    WPARAM id = (it.flags & MF_POPUP) ? WPARAM(WORD(it.popup)) : it.id;
    Send(owner_, WM_MENUSELECT, id, Pack(WORD(it.flags | MF_HILITE | mouse), WORD(bar_)));
  }

  // Opens the selected entry's popup; a command item on the bar is chosen.
  void OpenEntry() {
    if (barSel_ < 0 || !stack_.empty()) return;
    const BarEntry& en = entries_[size_t(barSel_)];
    RECT win = System().windows.ScreenWindowRect(owner_);
    if (en.sysBox) {
      HMENU sys = SystemMenuOf(owner_, true);
      // Done before the popup is announced, so the owner's WM_INITMENUPOPUP handler has the last
      // word on the item states.
      RefreshSystemMenu(owner_, sys);
      RECT box = SysBox();
      OpenPopup(sys, true, 0, POINT{box.left, box.bottom});
      return;
    }
    Menu* m = FindMenu(bar_);
    if (!m || size_t(en.index) >= m->items.size()) return;
    // A copy, because OpenPopup sends a message whose handler may change the bar's items.
    MenuItem it = m->items[size_t(en.index)];
    // A greyed bar item is highlighted but does not open.
    if (!(it.flags & MF_POPUP) || !it.Selectable()) return;
    OpenPopup(it.popup, false, WORD(en.index),
              POINT{win.left + it.rect.left, win.top + it.rect.bottom});
  }

  // `leftOf`, for a sub-menu, is its parent's left edge: where it goes,
  // right-aligned, when it does not fit on the screen's right.
  void OpenPopup(HMENU popup, bool sys, WORD pos, POINT at, int leftOf = -1) {
    // Sent before the layout so that items the owner adds or changes now are measured and shown.
    // The menu is looked up afterwards, since the handler may also have destroyed it.
    Send(owner_, WM_INITMENUPOPUP, WPARAM(WORD(popup)), Pack(pos, sys ? TRUE : FALSE));
    Menu* m = FindMenu(popup);
    if (!m) return;
    LayoutPopup(popup);
    m = FindMenu(popup);
    if (!m) return;
    // On a 640-pixel screen a sub-menu 120 wide at x = 560 would end at 680. With its parent's
    // left edge at 400 it goes to 280 instead.
    if (leftOf >= 0 && at.x + m->width > Metric(SM_CXSCREEN)) at.x = leftOf - m->width;
    POINT where = KeepOnScreen(at.x, at.y, m->width, m->height);
    stack_.push_back(Popup{popup, sys, where, -1, PopupWindow(popup, owner_, where)});
  }

  RECT SysBox() const {
    RECT r = System().windows.ScreenWindowRect(owner_);
    Window* w = System().windows.Find(owner_);
    int b = 0;
    if (w && (w->style & WS_THICKFRAME))
      b = Metric(SM_CXFRAME);
    else if (w && (w->style & WS_BORDER))
      b = Metric(SM_CXBORDER);
    // The box starts inside the window's border. With a window at (100, 50), a frame of 4, a box
    // width of 18 and a caption height of 20, it spans x 104 to 122 and y 54 to 73.
    return RECT{r.left + b, r.top + b, r.left + b + Metric(SM_CXSIZE),
                r.top + b + Metric(SM_CYCAPTION) - 1};
  }

  // Highlights an item of the innermost popup at `level`, closing deeper ones.
  void SelectItem(size_t level, int index) {
    if (level >= stack_.size()) return;
    // Shrinking the stack destroys the windows of the deeper popups. It comes before the early
    // return below, so pointing at the item already selected still closes its sub-menu.
    stack_.resize(level + 1);
    Popup& p = stack_[level];
    if (p.sel == index) return;
    SetSel(p, index);
    Menu* m = FindMenu(p.menu);
    if (!m || index < 0 || size_t(index) >= m->items.size()) return;
    const MenuItem& it = m->items[size_t(index)];
    WORD flags =
        WORD(it.flags | MF_HILITE | (mouse_ ? MF_MOUSESELECT : 0) | (p.sys ? MF_SYSMENU : 0));
    WPARAM id = it.IsSeparator() ? 0 : (it.flags & MF_POPUP) ? WPARAM(WORD(it.popup)) : it.id;
    // A separator under the mouse is reported with id 0 and without its state bits.
    if (it.IsSeparator()) flags = WORD(MF_SEPARATOR | (p.sys ? MF_SYSMENU : 0));
    Send(owner_, WM_MENUSELECT, id, Pack(flags, WORD(p.menu)));
  }

  // The painter reads `hilite` from the menu, not `sel` from here, so both are set before the
  // redraw.
  static void SetSel(Popup& p, int index) {
    p.sel = index;
    if (Menu* m = FindMenu(p.menu)) m->hilite = index;
    p.window.Redraw();
  }

  // Opens the selected item's sub-menu, if it has one.
  bool OpenSubmenu(size_t level) {
    if (level >= stack_.size()) return false;
    // Handle, position and selection are copied because OpenPopup can run owner code and grow
    // `stack_`, which would leave references into it dangling.
    const HMENU menu = stack_[level].menu;
    const POINT pos = stack_[level].pos;
    const int sel = stack_[level].sel;
    Menu* m = FindMenu(menu);
    if (!m || sel < 0 || size_t(sel) >= m->items.size()) return false;
    const MenuItem it = m->items[size_t(sel)];
    if (!(it.flags & MF_POPUP) || !it.Selectable()) return false;
    stack_.resize(level + 1);
    // The sub-menu's top-left corner starts at the item's top-right corner; the parent's left edge
    // is passed for the case that it does not fit there.
    OpenPopup(it.popup, false, WORD(sel), POINT{pos.x + it.rect.right, pos.y + it.rect.top}, pos.x);
    return true;
  }

  // The item chosen: the menu closes and the command is posted.
  void Choose(const MenuItem& it, bool sys) {
    // Greyed items, separators and popup items are ignored and the menu stays open. Otherwise the
    // choice is just recorded here, and End sends it on after the loop.
    if (!it.Selectable() || (it.flags & MF_POPUP)) return;
    chosen_ = true;
    chosenId_ = it.id;
    chosenSys_ = sys;
    done_ = true;
  }

  // Needs at least one open popup. Greyed items can be selected; separators are passed over.
  void MoveInPopup(int step) {
    Popup& p = stack_.back();
    Menu* m = FindMenu(p.menu);
    if (!m || m->items.empty()) return;
    int n = int(m->items.size());
    int i = p.sel;
    // At most one full round, so a popup with nothing but separators leaves the selection alone.
    for (int k = 0; k < n; ++k) {
      // With nothing selected, down starts at the first item and up at the last. Adding n keeps
      // the remainder from going negative: with n = 5, up from 0 gives (0 - 1 + 5) % 5 = 4, and
      // down from 4 gives 0.
      i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
      if (!m->items[size_t(i)].IsSeparator()) {
        SelectItem(stack_.size() - 1, i);
        return;
      }
    }
  }

  void MoveOnBar(int step) {
    if (entries_.empty()) return;
    // Remembered first, because SelectEntry closes the popups. If one was open, the neighbour
    // opens too with its first item selected; if none was, just the highlight moves.
    bool wasOpen = !stack_.empty();
    int n = int(entries_.size());
    SelectEntry((barSel_ + step + n) % n, false);
    if (wasOpen) {
      OpenEntry();
      if (!stack_.empty()) MoveInPopup(1);
    }
  }

  void Key(WORD vk) {
    switch (vk) {
      case VK_LEFT:
        // Inside a sub-menu, Left closes that level; from the first popup or the bar it goes to
        // the previous top-level entry.
        if (stack_.size() > 1)
          stack_.pop_back();
        else if (!topLevelOnly_)
          MoveOnBar(-1);
        break;
      case VK_RIGHT:
        // Right opens the selected item's sub-menu if it has one, and otherwise moves to the next
        // top-level entry.
        if (!stack_.empty() && OpenSubmenu(stack_.size() - 1))
          MoveInPopup(1);
        else if (!topLevelOnly_)
          MoveOnBar(1);
        break;
      case VK_UP:
      case VK_DOWN:
        if (stack_.empty()) {
          OpenEntry();
          if (!stack_.empty()) MoveInPopup(vk == VK_DOWN ? 1 : -1);
        } else {
          MoveInPopup(vk == VK_DOWN ? 1 : -1);
        }
        break;
      case VK_RETURN:
        Enter();
        break;
      case VK_ESCAPE:
        // Escape goes back one level at a time. From a bar's popup the first press returns to the
        // bar and the next one ends the tracking, while for TrackPopupMenu the first popup is
        // never closed alone.
        if (stack_.size() > (topLevelOnly_ ? 1u : 0u)) {
          stack_.pop_back();
          // The selection is back on the bar, so the owner is told about that entry again.
          if (stack_.empty() && barSel_ >= 0) SendEntrySelect();
        } else {
          done_ = true;
        }
        break;
      case VK_MENU:
      case VK_F10:
        done_ = true;
        break;
    }
  }

  void Enter() {
    if (stack_.empty()) {
      if (barSel_ < 0) return;
      const BarEntry& en = entries_[size_t(barSel_)];
      Menu* m = FindMenu(bar_);
      // A bar item without a popup is a command and is chosen directly; other entries open with
      // their first item selected.
      if (!en.sysBox && m && size_t(en.index) < m->items.size() &&
          !(m->items[size_t(en.index)].flags & MF_POPUP)) {
        Choose(m->items[size_t(en.index)], false);
        return;
      }
      OpenEntry();
      if (!stack_.empty()) MoveInPopup(1);
      return;
    }
    Popup& p = stack_.back();
    Menu* m = FindMenu(p.menu);
    if (!m || p.sel < 0 || size_t(p.sel) >= m->items.size()) return;
    // A copy, since opening the sub-menu may run owner code that changes the items.
    const MenuItem it = m->items[size_t(p.sel)];
    if (it.flags & MF_POPUP) {
      if (OpenSubmenu(stack_.size() - 1)) MoveInPopup(1);
      return;
    }
    Choose(it, p.sys);
  }

  // A typed letter: the item it names in the current level, else the
  // owner's WM_MENUCHAR answer.
  void Char(char ch) {
    char up = char(std::toupper(static_cast<unsigned char>(ch)));
    if (stack_.empty()) {
      Menu* m = FindMenu(bar_);
      if (m)
        for (size_t i = 0; i < m->items.size(); ++i)
          if (Mnemonic(m->items[i].text) == up) {
            ChooseBarIndex(int(i));
            return;
          }
      // Space stands for the system-menu box, but an item whose mnemonic matches has been taken
      // already.
      if (ch == ' ' && SysEntry() >= 0) {
        SelectEntry(SysEntry(), true);
        if (!stack_.empty()) MoveInPopup(1);
        return;
      }
      LRESULT r = Send(owner_, WM_MENUCHAR, WPARAM(BYTE(ch)), Pack(0, WORD(bar_)));
      MenuCharAnswer(r, true);
      return;
    }
    Popup& p = stack_.back();
    Menu* m = FindMenu(p.menu);
    if (!m) return;
    for (size_t i = 0; i < m->items.size(); ++i) {
      if (Mnemonic(m->items[i].text) != up) continue;
      // Selected before Enter, which acts on the selection. A greyed match is therefore
      // highlighted, but nothing is chosen and the menu stays open.
      SelectItem(stack_.size() - 1, int(i));
      Enter();
      return;
    }
    LRESULT r = Send(owner_, WM_MENUCHAR, WPARAM(BYTE(ch)),
                     Pack(WORD(MF_POPUP | (p.sys ? MF_SYSMENU : 0)), WORD(p.menu)));
    MenuCharAnswer(r, false);
  }

  void ChooseBarIndex(int index) {
    int e = EntryForBarIndex(index);
    if (e < 0) return;
    // Closes any popups, so that Enter takes its top-level branch and either chooses the command
    // or opens the item's popup.
    SelectEntry(e, false);
    Enter();
  }

  void MenuCharAnswer(LRESULT r, bool onBar) {
    // The owner's answer holds the action in its high word and the item's position in its low
    // word.
    WORD item = LOWORD(r);
    switch (HIWORD(r)) {
      case MC_ABORT:
        done_ = true;
        return;
      case MC_EXECUTE:
      case MC_SELECT:
        if (onBar) {
          ChooseBarIndex(item);
        } else {
          SelectItem(stack_.size() - 1, item);
          if (HIWORD(r) == MC_EXECUTE) Enter();
        }
        return;
      default:
        Beep(0);
        return;
    }
  }

  // What lies under a screen point: a popup item (level, index), a bar
  // entry, or nothing.
  struct Hit {
    int level = -1, index = -1, entry = -1;
  };
  Hit HitAt(POINT pt) {
    Hit h;
    // Goes from the innermost popup outwards, because a deeper one lies on top where they overlap.
    for (int l = int(stack_.size()) - 1; l >= 0; --l) {
      Popup& p = stack_[size_t(l)];
      Menu* m = FindMenu(p.menu);
      if (!m) continue;
      RECT r{p.pos.x, p.pos.y, p.pos.x + m->width, p.pos.y + m->height};
      if (!PtInRect(&r, pt)) continue;
      // On the popup's border the level is set while the index stays -1, so the point counts as
      // inside the menu but on no item.
      h.level = l;
      for (size_t i = 0; i < m->items.size(); ++i) {
        RECT ir = m->items[i].rect;
        OffsetRect(&ir, p.pos.x, p.pos.y);
        if (PtInRect(&ir, pt)) h.index = int(i);
      }
      return h;
    }
    // A popup tracked on its own has no top level to hit.
    if (topLevelOnly_) return h;
    int sys = SysEntry();
    RECT box = SysBox();
    if (sys >= 0 && PtInRect(&box, pt)) {
      h.entry = sys;
      return h;
    }
    if (Menu* m = FindMenu(bar_)) {
      RECT win = System().windows.ScreenWindowRect(owner_);
      for (size_t i = 0; i < m->items.size(); ++i) {
        RECT ir = m->items[i].rect;
        // Bar item rectangles are relative to the window's top-left corner, so the window's
        // position turns them into screen coordinates.
        OffsetRect(&ir, win.left, win.top);
        if (PtInRect(&ir, pt)) h.entry = EntryForBarIndex(int(i));
      }
    }
    return h;
  }

  void MouseAt(POINT pt, bool press) {
    Hit h = HitAt(pt);
    if (h.entry >= 0) {
      // A second press on the box while its popup is open, soon enough after the first, is a
      // double click and asks to close the window. It has to be tested before the press time is
      // renewed below.
      if (press && entries_[size_t(h.entry)].sysBox && h.entry == barSel_ && !stack_.empty() &&
          System().queue.Last().time - sysPressTime_ <= kDoubleClickTime) {
        closeBySysBox_ = true;
        done_ = true;
        return;
      }
      if (press && entries_[size_t(h.entry)].sysBox) sysPressTime_ = System().queue.Last().time;
      if (h.entry != barSel_ || stack_.empty()) {
        // Moving over the bar opens entries if a button is held or a popup is already open;
        // otherwise it takes a press.
        if (press || buttonDown_ || !stack_.empty()) SelectEntry(h.entry, true);
      } else if (stack_.size() > 1) {
        // Back on the entry whose popup is open: its sub-menus close and nothing in it stays
        // selected.
        stack_.resize(1);
        SetSel(stack_[0], -1);
      }
      return;
    }
    if (h.level >= 0) {
      // The popup's border changes nothing, and a press there does not close the menu either.
      if (h.index < 0) return;
      SelectItem(size_t(h.level), h.index);
      OpenSubmenu(size_t(h.level));
      return;
    }
    if (press) done_ = true;  // a press outside closes the menu
  }

  // A release chooses the command under the pointer, in a popup or directly on the bar. Choose
  // ignores items that cannot be chosen, so releasing on a popup item leaves the menu open.
  void MouseUp(POINT pt) {
    Hit h = HitAt(pt);
    if (h.level >= 0 && h.index >= 0) {
      Popup& p = stack_[size_t(h.level)];
      Menu* m = FindMenu(p.menu);
      if (m && size_t(h.index) < m->items.size()) Choose(m->items[size_t(h.index)], p.sys);
      return;
    }
    if (h.entry >= 0 && !entries_[size_t(h.entry)].sysBox) {
      Menu* m = FindMenu(bar_);
      int idx = entries_[size_t(h.entry)].index;
      if (m && size_t(idx) < m->items.size() && !(m->items[size_t(idx)].flags & MF_POPUP))
        Choose(m->items[size_t(idx)], false);
    }
    // A release elsewhere keeps the menu for a second click.
  }

  void Run() {
    auto& s = System();
    g_inLoop = true;
    while (!done_) {
      MSG m;
      // With the queue empty, the owner gets WM_ENTERIDLE before GetMessage waits.
      if (!PeekMessage(&m, HWND(), 0, 0, PM_NOREMOVE)) Send(owner_, WM_ENTERIDLE, MSGF_MENU, 0);
      if (!GetMessage(&m, HWND(), 0, 0)) {
        // GetMessage has taken WM_QUIT off the queue, so it is posted again for the program's own
        // message loop to end on.
        PostQuitMessage(int(m.wParam));
        break;
      }
      // A message filter hook sees the message first and may swallow it.
      if (CallMsgFilter(&m, MSGF_MENU)) continue;
      // Code run by an earlier message or by the hook may have destroyed the owner.
      if (!s.windows.Find(owner_)) break;
      Handle(m);
    }
    g_inLoop = false;
    // Given up only if the owner still holds it, so a capture set elsewhere in the meantime is
    // left alone.
    if (s.windows.Capture() == owner_) s.windows.SetCapture(HWND());
  }

  void Handle(const MSG& m) {
    UINT msg = m.message;
    bool nc = msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK;
    // The non-client mouse messages come in the same order as the client ones, so an offset maps
    // them: WM_NCLBUTTONDOWN, 0xA1, becomes 0xA1 - 0xA0 + 0x200 = 0x201, WM_LBUTTONDOWN. Positions
    // come from `pt`, which is in screen coordinates for both kinds.
    if (nc) msg = msg - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
      bool left = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_LBUTTONUP;
      bool right = msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK || msg == WM_RBUTTONUP;
      // The right button counts only when TrackPopupMenu was called with TPM_RIGHTBUTTON.
      bool button = left || (right && rightButton_);
      mouse_ = true;
      if (msg == WM_MOUSEMOVE) {
        // Plain movement with no button down and no popup open does not disturb a selection made
        // by keyboard.
        if (buttonDown_ || !stack_.empty()) MouseAt(m.pt, false);
      } else if (button && msg != WM_LBUTTONUP && msg != WM_RBUTTONUP) {
        buttonDown_ = true;
        MouseAt(m.pt, true);
      } else if (button) {
        buttonDown_ = false;
        MouseUp(m.pt);
      }
      return;
    }
    switch (msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        mouse_ = false;
        // Turns the key into WM_CHAR or WM_SYSCHAR, which comes back through the loop to Char for
        // the mnemonics.
        TranslateMessage(&m);
        // Alt or F10 held down repeats: only a fresh press leaves the menu.
        if ((m.wParam == VK_MENU || m.wParam == VK_F10) && (m.lParam & (1L << 30))) return;
        Key(WORD(m.wParam));
        return;
      case WM_CHAR:
      case WM_SYSCHAR:
        Char(char(m.wParam));
        return;
      // Swallowed, so the owner's window procedure does not act on keys that were meant for the
      // menu.
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_DEADCHAR:
      case WM_SYSDEADCHAR:
        return;
      default:
        // Painting, timers and messages for other windows go on while the menu is open.
        DispatchMessage(&m);
    }
  }

  void End() {
    HWND owner = owner_;
    // The menu is off the screen before the owner hears of the choice.
    stack_.clear();
    HiliteBar(-1);
    // Flags of 0xFFFF with a null menu are the signal that the menu has closed.
    Send(owner, WM_MENUSELECT, 0, Pack(0xFFFF, 0));
    if (closeBySysBox_) {
      Send(owner, WM_SYSCOMMAND, SC_CLOSE | HTSYSMENU, 0);
      return;
    }
    // Posted, not sent: the owner handles the command from its message loop, after the tracking
    // call has returned.
    if (chosen_) PostMessage(owner, chosenSys_ ? WM_SYSCOMMAND : WM_COMMAND, chosenId_, 0);
  }

  HWND owner_;
  HMENU bar_;
  std::vector<BarEntry> entries_;
  std::vector<Popup> stack_;
  int barSel_ = -1;
  bool selSent_ = false;
  // Whether the last input came from the mouse; it decides if WM_MENUSELECT carries
  // MF_MOUSESELECT.
  bool mouse_ = false;
  bool buttonDown_ = false;
  bool rightButton_ = false;
  bool topLevelOnly_ = false;  // TrackPopupMenu: no bar, the first popup stays
  bool done_ = false;
  bool chosen_ = false;
  bool chosenSys_ = false;
  bool closeBySysBox_ = false;
  WORD chosenId_ = 0;
  DWORD sysPressTime_ = 0;
};

bool Trackable(HWND hwnd) {
  auto& s = System();
  Window* w = s.windows.Find(hwnd);
  return w && !g_inLoop && s.windows.ReallyEnabled(hwnd);
}

}  // namespace

bool InMenuLoop() { return g_inLoop; }

// `key` is 0 when the menu is entered without a letter, which just highlights the first bar entry.
// Space asks for the system menu, as does "-" for a child window; other keys are taken as
// mnemonics on the bar.
void TrackKeyMenu(HWND hwnd, char key) {
  if (!Trackable(hwnd)) return;
  Tracker t(hwnd);
  if (!t.HasEntries()) {
    if (key) Beep(0);
    return;
  }
  Window* w = System().windows.Find(hwnd);
  bool child = w && w->IsChild();
  bool sys = key == ' ' || (child && key == '-');
  if (key && !sys && !FindMenu(WindowMenu(hwnd))) {
    Beep(0);
    return;
  }
  if (sys && t.SysEntry() < 0) return;
  t.Begin(sys);
  if (sys) {
    t.SelectEntry(t.SysEntry(), true);
    // The popup is open by now, so this selects its first item.
    t.Key(VK_DOWN);
  } else if (key) {
    t.Char(key);
  } else {
    t.SelectEntry(t.FirstBarEntry(), false);
  }
  if (!t.done_) t.Run();
  t.End();
}

void TrackMouseMenu(HWND hwnd, POINT pt, bool sysBox) {
  if (!Trackable(hwnd)) return;
  Tracker t(hwnd);
  if (!t.HasEntries()) return;
  t.Begin(sysBox);
  t.mouse_ = true;
  // The high bit tells whether the button is still down, so that dragging into the menu works from
  // the start.
  t.buttonDown_ = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  // Replays the press that started the tracking, so it selects and opens just like one seen in the
  // loop.
  t.MouseAt(pt, true);
  if (!t.done_) t.Run();
  t.End();
}

bool TrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner) {
  if (!FindMenu(menu) || !Trackable(owner)) return false;
  Tracker t(owner);
  // Without top-level entries and with `topLevelOnly_` set, keys and mouse cannot reach the
  // owner's bar.
  t.entries_.clear();
  t.topLevelOnly_ = true;
  t.rightButton_ = (flags & TPM_RIGHTBUTTON) != 0;
  t.mouse_ = true;
  t.buttonDown_ =
      (GetKeyState(VK_LBUTTON) & 0x8000) || (t.rightButton_ && (GetKeyState(VK_RBUTTON) & 0x8000));
  Send(owner, WM_INITMENU, WPARAM(WORD(menu)), 0);
  System().windows.SetCapture(owner);
  // Opened at the plain point first: the width needed for the alignment is known only after
  // OpenPopup has laid the menu out.
  t.OpenPopup(menu, false, 0, POINT{x, y});
  if (t.stack_.empty()) return false;
  Menu* m = FindMenu(menu);
  int cx = m ? m->width : 0;
  // With x = 300 and a width of 120, centring puts the left edge at 240 and right alignment at
  // 180.
  if (flags & TPM_CENTERALIGN)
    x -= cx / 2;
  else if (flags & TPM_RIGHTALIGN)
    x -= cx;
  // The stored position is changed together with the window, or hit testing would look in the old
  // place.
  t.stack_[0].pos = KeepOnScreen(x, y, cx, m ? m->height : 0);
  t.stack_[0].window.MoveTo(t.stack_[0].pos);
  t.Run();
  t.End();
  return true;
}

}  // namespace w16::user

extern "C" BOOL TrackPopupMenu(HMENU hmenu, UINT fuFlags, int x, int y, int, HWND hwnd,
                               const RECT*) {
  return w16::GuardedCall(
      FALSE, [&] { return w16::user::TrackPopup(hmenu, fuFlags, x, y, hwnd) ? TRUE : FALSE; });
}
