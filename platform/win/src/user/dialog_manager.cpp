// The dialog manager: dialogs made from templates, DefDlgProc, the modal
// loop and the item calls.
#include "user/dialog_internal.h"

#include "kernel/memory_guard.h"
#include "kernel/res_dialog.h"
#include "user/ctl_paint.h"
#include "user/user_system.h"

#include <w16/diag.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using w16::GuardedCall;

namespace w16::user {
namespace {

// Turns parsed dialog templates into windows with their controls, gives them default message
// handling, and runs modal dialogs until they end. Resource calls fetch template bytes, which are
// parsed and passed to CreateFromTemplate; its pending record carries the dialog procedure and
// font cell to DefDialog, which creates the window's DialogState on WM_NCCREATE. Later calls find
// that state through DialogOf. EndDialog just marks the state as ended, and RunModalLoop sees the
// mark, enables the owner, destroys the dialog and returns the result. Sent messages can run
// program code that destroys the dialog, so its existence is checked again after many of them.
DialogTemplateLookup& TemplateLookup() {
  static DialogTemplateLookup l;
  return l;
}

// What WM_NCCREATE of a dialog being made picks up.
struct Pending {
  DLGPROC proc = nullptr;
  FontCell cell;
  // True between the filling of the record and the first WM_NCCREATE that takes it, so a dialog
  // created later by other means does not inherit this procedure.
  bool active = false;
};
Pending& PendingDialog() {
  static Pending p;
  return p;
}

const char* ClassOfByte(BYTE b) {
  switch (b) {
    case res::kClassButton:
      return "BUTTON";
    case res::kClassEdit:
      return "EDIT";
    case res::kClassStatic:
      return "STATIC";
    case res::kClassListBox:
      return "LISTBOX";
    case res::kClassScrollBar:
      return "SCROLLBAR";
    default:
      return "COMBOBOX";
  }
}

// Four horizontal units make one average character width: with an 8 pixel cell, 10 units give 10 *
// 8 / 4 = 20 pixels. The division comes last so that less is lost to rounding.
int MapX(int v, const FontCell& c) { return v * c.cx / 4; }
int MapY(int v, const FontCell& c) { return v * c.cy / 8; }

// Dialogs keep out of the screen's edges.
void KeepOnScreen(RECT& r) {
  int sw = System().metrics.Get(SM_CXSCREEN), sh = System().metrics.Get(SM_CYSCREEN);
  int w = r.right - r.left, h = r.bottom - r.top;
  // On a 640 pixel wide screen a 200 pixel dialog at 500 moves to 440. For a dialog wider than the
  // screen the upper bound becomes 0, which keeps the bounds in the order clamp requires and shows
  // the left edge.
  int x = std::clamp<int>(r.left, 0, std::max(0, sw - w));
  int y = std::clamp<int>(r.top, 0, std::max(0, sh - h));
  OffsetRect(&r, x - r.left, y - r.top);
}

// Builds the whole dialog hidden and returns it still hidden; the callers decide when to show it.
// The order is window, state, font, controls, then WM_INITDIALOG, so the dialog procedure finds
// all its controls when it initializes. Returns a null handle if a step fails or program code
// destroys the dialog on the way.
HWND CreateFromTemplate(HINSTANCE instance, const res::DialogTemplate& t, HWND owner, DLGPROC proc,
                        LPARAM param) {
  HFONT font = t.hasFont ? MakeDialogFont(t) : HFONT();
  FontCell cell = CellOf(font);
  DWORD style = t.style;
  DWORD exStyle = (style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  // Both edges are mapped from template units, so the size is the difference of two rounded
  // positions. The result is the client area, to which the frame is added next.
  RECT r{MapX(t.x, cell), MapY(t.y, cell), MapX(t.x + t.cx, cell), MapY(t.y + t.cy, cell)};
  // The template's menu is not loaded yet, so no menu bar takes room.
  AdjustWindowRectEx(&r, style & ~DWORD(WS_VISIBLE), FALSE, exStyle);
  if (!(style & WS_CHILD)) {
    // Template positions count from the owner's client origin unless DS_ABSALIGN makes them screen
    // positions. A child dialog skips this block, because its position is already relative to its
    // parent.
    if (!(style & DS_ABSALIGN) && owner) {
      POINT o{0, 0};
      ClientToScreen(owner, &o);
      OffsetRect(&r, o.x, o.y);
    }
    KeepOnScreen(r);
  }
  std::string cls = t.className.empty() ? std::string("#32770") : t.className;
  Pending& p = PendingDialog();
  // Must be filled before CreateWindowEx, because DefDialog reads it during WM_NCCREATE, inside
  // that call.
  p = Pending{proc, cell, true};
  HWND dlg =
      CreateWindowEx(exStyle, cls.c_str(), t.caption.c_str(), style & ~DWORD(WS_VISIBLE), r.left,
                     r.top, r.right - r.left, r.bottom - r.top, owner, HMENU(), instance, nullptr);
  // Clears the record when creation failed before WM_NCCREATE reached DefDialog; otherwise the
  // next dialog would pick up this procedure.
  p.active = false;
  DialogState* d = DialogOf(dlg);
  // A template may name its own window class, and if that class does not pass WM_NCCREATE to
  // DefDlgProc there is no state. The font has no owner yet at this point, so it is deleted here.
  if (!dlg || !d) {
    if (dlg) DestroyWindow(dlg);
    if (font) DeleteObject(font);
    return HWND();
  }
  d->font = font;
  // From here the state's destructor deletes the font, so the failure returns below destroy the
  // window and leave the font alone.
  d->ownsFont = font != HFONT();
  if (t.hasFont) Send(dlg, WM_SETFONT, WPARAM(WORD(d->font)), FALSE);
  for (const auto& it : t.items) {
    std::string itemClass = it.classByte ? ClassOfByte(it.classByte) : it.className;
    std::string text = it.text.isId ? "" : it.text.text;
    char ordinal[8];
    // A numeric text is passed on as a "#" name, so id 5 becomes "#5" for the control class to
    // interpret.
    if (it.text.isId) std::snprintf(ordinal, sizeof ordinal, "#%u", unsigned(it.text.id));
    void* extra = it.extra.empty() ? nullptr : const_cast<BYTE*>(it.extra.data());
    HWND c = CreateWindowEx(WS_EX_NOPARENTNOTIFY, itemClass.c_str(),
                            it.text.isId ? ordinal : text.c_str(), it.style | WS_CHILD,
                            MapX(it.x, cell), MapY(it.y, cell), MapX(it.cx, cell),
                            MapY(it.cy, cell), dlg, HMENU(it.id), instance, extra);
    // Creating a control can run program code that destroys the dialog. Its state may be gone with
    // it, so d must not be touched before this check.
    if (!IsWindow(dlg)) return HWND();
    if (!c) {
      Log("dialog control of class \"%s\" cannot be made", itemClass.c_str());
      // One control that cannot be made fails the whole dialog; destroying it takes the controls
      // made so far along.
      DestroyWindow(dlg);
      return HWND();
    }
    // Z order is template order: the first control stays first.
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Send(c, WM_SETFONT, WPARAM(WORD(d->font)), FALSE);
    // The first control that reports itself as default push button supplies the default id; later
    // ones leave it unchanged.
    if (!d->defId && (Send(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) d->defId = it.id;
  }
  HWND first = GetNextDlgTabItem(dlg, HWND(), FALSE);
  // A nonzero answer asks the dialog manager to set the focus to the first tab stop. With zero the
  // focus stays where the dialog procedure put it. The state is looked up again because the
  // procedure may have destroyed the dialog.
  if (Send(dlg, WM_INITDIALOG, WPARAM(WORD(first)), param)) {
    if (DialogOf(dlg) && first) DialogSetFocus(dlg, first);
  }
  if (!IsWindow(dlg)) return HWND();
  return dlg;
}

std::optional<res::DialogTemplate> ParseTemplate(std::span<const BYTE> bytes) {
  std::string why;
  auto t = res::DialogTemplate::Parse(bytes, &why);
  if (!t) Log("dialog template refused: %s", why.c_str());
  return t;
}

// The module's DIALOG resource (the platform's own for a null instance),
// copied out so the resource is freed at once.
std::optional<std::vector<BYTE>> FindTemplate(HINSTANCE instance, LPCSTR name) {
  if (!name) return std::nullopt;
  // An installed lookup replaces the resource search entirely: when it finds nothing, the resource
  // calls below are not tried.
  if (auto& l = TemplateLookup()) return l(instance, name);
  HRSRC info = FindResource(instance, name, RT_DIALOG);
  if (!info) return std::nullopt;
  HGLOBAL mem = LoadResource(instance, info);
  if (!mem) return std::nullopt;
  std::optional<std::vector<BYTE>> out;
  DWORD size = SizeofResource(instance, info);
  if (const auto* p = static_cast<const BYTE*>(LockResource(mem))) {
    // The bytes are copied while the resource is locked, since the pointer must not be used after
    // the unlock and free that follow.
    out = std::vector<BYTE>(p, p + size);
    UnlockResource(mem);
  }
  FreeResource(mem);
  return out;
}

// Counts a push button in either state, with or without the default border. Check boxes and radio
// buttons report other codes.
bool IsPushButton(HWND h) {
  return (Send(h, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The dialog's default push button shows the thick border, unless the focus
// is on another push button, which then shows it.
void UpdateDefaultBorder(HWND dlg, HWND focus) {
  DialogState* d = DialogOf(dlg);
  if (!d) return;
  // The id is asked for by message rather than read from the state, so a dialog procedure that
  // answers DM_GETDEFID itself is respected.
  WORD def = LOWORD(Send(dlg, DM_GETDEFID, 0, 0));
  bool focusIsButton = focus && GetParent(focus) == dlg && IsPushButton(focus);
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsPushButton(c)) continue;
    // With OK as default, moving the focus to Cancel gives Cancel the border and takes it from OK;
    // moving on to an edit gives it back to OK. The default id itself does not change.
    bool want = focusIsButton ? (c == focus) : (def && IdOf(c) == def);
    bool is = (Send(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
    // Sent just where the border differs from what is wanted, which spares the other buttons a
    // repaint.
    if (want != is) Send(c, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

// The dialog procedure sees each message first, and the built-in handling below runs when it
// returns FALSE. WM_NCCREATE attaches the state before that call, so the procedure is already in
// place for this message.
LRESULT DefDialog(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = System().windows.Find(hwnd);
  if (!w) return 0;
  if (msg == WM_NCCREATE && !w->dialog) {
    auto d = std::make_shared<DialogState>();
    Pending& p = PendingDialog();
    if (p.active) {
      d->proc = p.proc;
      d->cell = p.cell;
      // Taken once: a dialog created while this one is still being made must not receive the same
      // procedure and cell.
      p.active = false;
    } else {
      d->cell = SystemFontCell();
    }
    w->dialog = d;
  }
  // Holds a reference for the whole call, because the dialog procedure may destroy the window and
  // d is still used afterwards.
  std::shared_ptr<InternalState> keep = w->dialog;
  auto* d = static_cast<DialogState*>(keep.get());
  if (d && d->proc) {
    DLGPROC proc = d->proc;
    BOOL done = GuardedCall(BOOL(FALSE), [&] { return proc(hwnd, msg, wParam, lParam); });
    if (done) {
      // For these messages the procedure's return value is itself the answer, such as a brush or a
      // comparison result. For the others it just says "handled", and the answer is read from
      // DWL_MSGRESULT, provided the window still exists.
      switch (msg) {
        case WM_CTLCOLOR:
        case WM_QUERYDRAGICON:
        case WM_INITDIALOG:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
          return done;
        default:
          return IsWindow(hwnd) ? GetWindowLong(hwnd, DWL_MSGRESULT) : 0;
      }
    }
  }
  // After the procedure has destroyed the window there is nothing left to handle, so the answer is
  // 0. A window without dialog state gets plain window handling.
  if (!IsWindow(hwnd) || !d) return d ? 0 : DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_ERASEBKGND: {
      // The dialog asks itself, so its procedure can answer CTLCOLOR_DLG
      // (CTLCOLOR_MSGBOX for a message box).
      HDC dc = HDC(WORD(wParam));
      if (!dc) return FALSE;
      RECT rc;
      GetClientRect(hwnd, &rc);
      WORD type = d->filterCode == MSGF_MESSAGEBOX ? CTLCOLOR_MSGBOX : CTLCOLOR_DLG;
      FillRect(dc, &rc, AskColor(hwnd, hwnd, dc, type));
      return TRUE;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      // Closing does not destroy the dialog but posts the same command as a press of Cancel,
      // leaving the decision to the dialog procedure. It is posted even without a Cancel control,
      // then with a null handle.
      PostMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(WORD(cancel), BN_CLICKED));
      return 0;
    }
    case WM_ACTIVATE:
      // The focused control is remembered on deactivation and gets the focus back on activation.
      // If it is gone or was never recorded, the first tab stop takes its place. A focus already
      // inside the dialog is left alone.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(hwnd, f)) d->savedFocus = f;
      } else {
        HWND f = d->savedFocus;
        if (!f || !IsChild(hwnd, f)) f = GetNextDlgTabItem(hwnd, HWND(), FALSE);
        HWND cur = GetFocus();
        if (f && !(cur && IsChild(hwnd, cur))) DialogSetFocus(hwnd, f);
      }
      return 0;
    // The dialog window does not keep the focus when it has a control to pass it to: the
    // remembered one, or else the first tab stop.
    case WM_SETFOCUS: {
      HWND f = d->savedFocus;
      if (!f || !IsChild(hwnd, f)) f = GetNextDlgTabItem(hwnd, HWND(), FALSE);
      if (f) DialogSetFocus(hwnd, f);
      return 0;
    }
    case DM_GETDEFID: {
      // The template's default push button, or the one DM_SETDEFID named.
      return d->defId ? MAKELONG(d->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      d->defId = WORD(wParam);
      UpdateDefaultBorder(hwnd, GetFocus());
      return TRUE;
    case WM_NEXTDLGCTL: {
      // A nonzero lParam means wParam is the handle of the control to focus. Otherwise wParam is
      // the direction, nonzero for the previous tab stop.
      HWND target =
          lParam ? HWND(WORD(wParam)) : GetNextDlgTabItem(hwnd, GetFocus(), wParam ? TRUE : FALSE);
      if (target) DialogSetFocus(hwnd, target);
      return 0;
    }
    case WM_SETFONT:
      d->font = HFONT(WORD(wParam));
      return 0;
    case WM_GETFONT:
      return LRESULT(WORD(d->font));
    case WM_SHOWWINDOW:
      // Recorded before the default handling hides the window, while the focus is still on the
      // control.
      if (!wParam) {
        HWND f = GetFocus();
        if (f && IsChild(hwnd, f)) d->savedFocus = f;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

bool IsEdit(HWND h) {
  char cls[16] = {};
  GetClassName(h, cls, sizeof cls);
  // A class name cut to 15 characters by the buffer still cannot equal "EDIT", so truncation
  // causes no false match.
  return lstrcmpi(cls, "EDIT") == 0;
}

}  // namespace

void SetDialogTemplateLookup(DialogTemplateLookup lookup) { TemplateLookup() = std::move(lookup); }

DialogState::~DialogState() {
  // Runs when the last reference goes, which can be after the window's destruction while DefDialog
  // still holds one.
  if (ownsFont && font) DeleteObject(font);
}

HFONT MakeDialogFont(const res::DialogTemplate& t) {
  if (!t.hasFont || t.pointSize == 0) return HFONT();
  HDC dc = CreateCompatibleDC(HDC());
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) DeleteDC(dc);
  // The negative height asks for character height without internal leading. For 8 points at 96
  // dots per inch it is -MulDiv(8, 96, 72) = -11.
  return CreateFont(-MulDiv(t.pointSize, dpi, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    VARIABLE_PITCH | FF_SWISS, t.faceName.c_str());
}

FontCell CellOf(HFONT font) {
  MeasureDc m(font);
  if (!m.get()) return FontCell{};
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  TEXTMETRIC tm{};
  GetTextMetrics(m.get(), &tm);
  int width = LOWORD(GetTextExtent(m.get(), kLetters, 52));
  FontCell c;
  // Adding half of 52 rounds to the nearest pixel: a width of 390 gives 416 / 52 = 8, while 389
  // gives 7. The minimum of 1 keeps dialog units from collapsing to zero size.
  c.cx = std::max(1, (width + 26) / 52);
  c.cy = std::max(1, int(tm.tmHeight));
  return c;
}

FontCell SystemFontCell() { return CellOf(HFONT()); }

int TextWidth(HFONT font, std::string_view text) {
  if (text.empty()) return 0;
  MeasureDc m(font);
  // Without a device context the width is estimated at the default 8 pixels a character, so five
  // characters count as 40.
  if (!m.get()) return int(text.size()) * FontCell{}.cx;
  SIZE sz{};
  GetTextExtentPoint(m.get(), text.data(), int(text.size()), &sz);
  return int(sz.cx);
}

// The pointer is borrowed from the window and dies with its state, so look it up again after
// anything that can run program code, as RunModalLoop does on each round.
DialogState* DialogOf(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  return w ? static_cast<DialogState*>(w->dialog.get()) : nullptr;
}

WORD IdOf(HWND control) {
  Window* w = System().windows.Find(control);
  return w ? w->id : 0;
}

DWORD StyleOf(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  return w ? w->style : 0;
}

void Notify(HWND control, int code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  // The command carries the control's id in wParam, its handle in the low word of lParam and the
  // code in the high word. Being sent, it returns after the parent has handled it, and the control
  // may be gone by then.
  Send(parent, WM_COMMAND, IdOf(control), MAKELPARAM(WORD(control), WORD(code)));
}

void DialogSetFocus(HWND dlg, HWND control) {
  if (!control) return;
  // The range 0 to 0xFFFF covers the edit's whole text, so typing replaces it.
  if (IsEdit(control)) Send(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  SetFocus(control);
  UpdateDefaultBorder(dlg, control);
}

void ControlFocused(HWND control) {
  HWND parent = GetParent(control);
  if (parent && DialogOf(parent)) UpdateDefaultBorder(parent, control);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, std::span<const BYTE> tmpl, HWND owner,
                               DLGPROC proc, LPARAM param) {
  auto t = ParseTemplate(tmpl);
  if (!t) return HWND();
  HWND dlg = CreateFromTemplate(instance, *t, owner, proc, param);
  // Visibility was held back during creation so that the dialog appears with its controls
  // initialized. One ended during WM_INITDIALOG stays hidden.
  if (dlg && (t->style & WS_VISIBLE) && !DialogOf(dlg)->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

// Returns the EndDialog value, 0 if the dialog was destroyed without it or the loop met WM_QUIT,
// and -1 for a window without dialog state. The dialog is destroyed in all but the last case.
int RunModalLoop(HWND dlg, HWND owner, const std::vector<HWND>* disable) {
  DialogState* d = DialogOf(dlg);
  if (!d) return -1;
  // Tells EndDialog to wake this loop rather than hide the dialog.
  d->modal = true;
  std::vector<HWND> disabled;
  auto disableOne = [&](HWND h) {
    // Windows that were disabled already are not recorded, so they stay disabled after the loop.
    if (h && IsWindow(h) && h != dlg && IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      disabled.push_back(h);
    }
  };
  if (disable) {
    for (HWND h : *disable) disableOne(h);
  } else if (owner) {
    // The given owner may be a child window; the whole top-level window holding it must stop
    // taking input.
    disableOne(System().windows.TopLevelOf(owner));
  }
  int filter = d->filterCode;
  // The idle message goes to the dialog's owner: the top-level window of
  // the one given.
  HWND idleTo = GetWindow(dlg, GW_OWNER);
  if (!idleTo) idleTo = owner;
  bool quit = false;
  WPARAM quitCode = 0;
  // A dialog ended during WM_INITDIALOG skips the loop and is never shown by it, but still goes
  // through the cleanup below.
  if (!d->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    bool idleSent = false;
    // Dispatching can destroy the dialog, so the state is fetched afresh before each round.
    while ((d = DialogOf(dlg)) && !d->ended) {
      MSG m;
      if (!PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
        if (!idleSent && idleTo && IsWindow(idleTo) && !(StyleOf(dlg) & DS_NOIDLEMSG)) {
          // One idle message is sent each time the queue runs empty. The loop then starts over
          // instead of waiting, because the owner's handler may have posted messages or ended the
          // dialog.
          idleSent = true;
          Send(idleTo, WM_ENTERIDLE, WPARAM(filter), LPARAM(WORD(dlg)));
          continue;
        }
        if (!GetMessage(&m, HWND(), 0, 0)) {
          quit = true;
          quitCode = m.wParam;
          break;
        }
      } else if (m.message == WM_QUIT) {
        quit = true;
        quitCode = m.wParam;
        break;
      }
      idleSent = false;
      if (!DialogMessage(dlg, m, filter)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
    }
  }
  d = DialogOf(dlg);
  int result = (d && d->ended && !quit) ? d->result : 0;
  // The owner is enabled again first, so activation returns to it.
  for (HWND h : disabled)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  // The loop swallowed WM_QUIT, so it is posted again with its exit code for the outer message
  // loop, after the dialog has been cleaned up.
  if (quit) PostQuitMessage(int(quitCode));
  return result;
}

int DialogBoxIndirectParam(HINSTANCE instance, std::span<const BYTE> tmpl, HWND owner, DLGPROC proc,
                           LPARAM param, int filterCode) {
  auto t = ParseTemplate(tmpl);
  if (!t) return -1;
  HWND dlg = CreateFromTemplate(instance, *t, owner, proc, param);
  if (!dlg) return -1;
  // Set after creation, so WM_INITDIALOG still runs with the default code, but before the loop
  // shows the dialog: the background color type and the message filter depend on it.
  DialogOf(dlg)->filterCode = filterCode;
  return RunModalLoop(dlg, owner);
}

}  // namespace w16::user

using namespace w16::user;

extern "C" {

LRESULT DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return DefDialog(hwndDlg, uMsg, wParam, lParam); });
}

int DialogBoxParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc,
                   LPARAM lParamInit) {
  return GuardedCall(-1, [&] {
    auto bytes = FindTemplate(hInstance, lpszTemplate);
    if (!bytes) return -1;
    return DialogBoxIndirectParam(hInstance, *bytes, hwndOwner, dlgprc, lParamInit);
  });
}

int DialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc) {
  return DialogBoxParam(hInstance, lpszTemplate, hwndOwner, dlgprc, 0);
}

HWND CreateDialogParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc,
                       LPARAM lParamInit) {
  return GuardedCall(HWND(), [&] {
    auto bytes = FindTemplate(hInstance, lpszTemplate);
    if (!bytes) return HWND();
    return CreateDialogIndirectParam(hInstance, *bytes, hwndOwner, dlgprc, lParamInit);
  });
}

HWND CreateDialog(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc) {
  return CreateDialogParam(hInstance, lpszTemplate, hwndOwner, dlgprc, 0);
}

void EndDialog(HWND hwndDlg, int nResult) {
  GuardedCall(0, [&] {
    DialogState* d = DialogOf(hwndDlg);
    if (!d) return 0;
    // During WM_INITDIALOG of a modal dialog the modal flag is not set yet, so the hide branch
    // runs on a window still hidden. RunModalLoop then finds this mark and returns the result at
    // once.
    d->ended = true;
    d->result = nResult;
    // A modal dialog is destroyed by its loop, which may be waiting for a
    // message when the dialog is ended from outside any dispatch: a null
    // message wakes it. A modeless one is hidden and its owner destroys it.
    if (d->modal)
      PostMessage(hwndDlg, WM_NULL, 0, 0);
    else
      ShowWindow(hwndDlg, SW_HIDE);
    return 0;
  });
}

HWND GetDlgItem(HWND hwndDlg, int idControl) {
  return GuardedCall(HWND(), [&] {
    Window* w = System().windows.Find(hwndDlg);
    if (!w) return HWND();
    // Searches direct children in their list order, so the first of several equal ids wins. Ids
    // compare as 16 bits: -1 finds a control with id 65535.
    for (HWND c : w->children)
      if (Window* cw = System().windows.Find(c); cw && cw->id == WORD(idControl)) return c;
    return HWND();
  });
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  // A window that is not a child answers 0, even if its id field holds something else.
  return (w && w->IsChild()) ? w->id : 0;
}

void SetDlgItemText(HWND hwndDlg, int idControl, LPCSTR lpsz) {
  if (HWND c = GetDlgItem(hwndDlg, idControl)) SetWindowText(c, lpsz);
}

int GetDlgItemText(HWND hwndDlg, int idControl, LPSTR lpsz, int cbMax) {
  HWND c = GetDlgItem(hwndDlg, idControl);
  if (!c) {
    // A missing control leaves an empty string, so the caller's buffer is not read uninitialized.
    if (lpsz && cbMax > 0) *lpsz = '\0';
    return 0;
  }
  return GetWindowText(c, lpsz, cbMax);
}

void SetDlgItemInt(HWND hwndDlg, int idControl, UINT uValue, BOOL fSigned) {
  char text[16];
  if (fSigned)
    std::snprintf(text, sizeof text, "%d", int(uValue));
  else
    std::snprintf(text, sizeof text, "%u", unsigned(uValue));
  SetDlgItemText(hwndDlg, idControl, text);
}

// Accepts blanks, a minus sign if signed, digits and blanks again; anything else gives 0. Since 0
// is also a valid number, lpfTranslated is what tells failure apart, and it stays FALSE until the
// last check has passed.
UINT GetDlgItemInt(HWND hwndDlg, int idControl, BOOL* lpfTranslated, BOOL fSigned) {
  if (lpfTranslated) *lpfTranslated = FALSE;
  char text[64];
  if (!GetDlgItem(hwndDlg, idControl)) return 0;
  int n = GetDlgItemText(hwndDlg, idControl, text, sizeof text);
  if (n >= int(sizeof text) - 1) return 0;  // longer than any number
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (fSigned && *p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    // Stopping here keeps a long row of digits from overflowing the sum.
    if (value > 65535) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  if (negative) value = -value;
  // "40000" is refused as a signed number but accepted as unsigned.
  if (fSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
  if (lpfTranslated) *lpfTranslated = TRUE;
  // The result is the 16-bit pattern: signed -12 comes back as 65524, which the caller must
  // convert to a 16-bit signed value.
  return UINT(WORD(short(value)));
}

void CheckDlgButton(HWND hwndDlg, int idButton, UINT uCheck) {
  SendDlgItemMessage(hwndDlg, idButton, BM_SETCHECK, uCheck, 0);
}

UINT IsDlgButtonChecked(HWND hwndDlg, int idButton) {
  return UINT(SendDlgItemMessage(hwndDlg, idButton, BM_GETCHECK, 0, 0));
}

void CheckRadioButton(HWND hwndDlg, int idFirstButton, int idLastButton, int idCheckButton) {
  GuardedCall(0, [&] {
    Window* w = System().windows.Find(hwndDlg);
    if (!w) return 0;
    // Iterates over a copy, because the messages sent below can run code that changes the child
    // list.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
      int id = GetDlgCtrlID(c);
      if (id < idFirstButton || id > idLastButton) continue;
      // Selection goes by id range, not by position or group. An idCheckButton outside the range
      // clears all buttons in it.
      Send(c, BM_SETCHECK, id == idCheckButton ? 1 : 0, 0);
    }
    return 0;
  });
}

LRESULT SendDlgItemMessage(HWND hwndDlg, int idControl, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(hwndDlg, idControl);
  // A missing control answers 0, which IsDlgButtonChecked cannot tell from an unchecked button.
  return c ? SendMessage(c, uMsg, wParam, lParam) : 0;
}

void MapDialogRect(HWND hwndDlg, LPRECT lprc) {
  DialogState* d = DialogOf(hwndDlg);
  if (!d || !lprc) return;
  // Uses the cell measured when the dialog was made: with a 6 by 13 cell, the point (4, 8) becomes
  // (6, 13).
  lprc->left = MapX(lprc->left, d->cell);
  lprc->right = MapX(lprc->right, d->cell);
  lprc->top = MapY(lprc->top, d->cell);
  lprc->bottom = MapY(lprc->bottom, d->cell);
}

DWORD GetDialogBaseUnits(void) {
  // Describes the system font, so dialogs with a font of their own need MapDialogRect instead.
  FontCell c = SystemFontCell();
  return MAKELONG(c.cx, c.cy);
}

}  // extern "C"
