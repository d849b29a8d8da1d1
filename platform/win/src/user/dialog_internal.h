// The dialog manager's and the standard controls' shared internals: the
// per-dialog state, font measures, notifications, and the indirect dialog calls.
#ifndef W16_SRC_USER_DIALOG_INTERNAL_H
#define W16_SRC_USER_DIALOG_INTERNAL_H

#include "user/window.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace w16::res {
struct DialogTemplate;
}

namespace w16::user {

// A font's average character width and height in pixels: the dialog base
// units of a dialog in that font.
struct FontCell {
  int cx = 8;
  int cy = 16;
};

// The font of a DS_SETFONT template: bold, its height from the point size
// and LOGPIXELSY, its face mapped by the font layer. None without DS_SETFONT.
HFONT MakeDialogFont(const res::DialogTemplate& t);
// The system font's cell.
FontCell SystemFontCell();
// The cell of a font (the system font for none): the rounded average width
// of "A".."Z", "a".."z" and the font's height.
FontCell CellOf(HFONT font);
int TextWidth(HFONT font, std::string_view text);

// Where a dialog template named by a resource name comes from; the resource
// API fills it. None: the template is missing.
using DialogTemplateLookup =
    std::function<std::optional<std::vector<BYTE>>(HINSTANCE, LPCSTR name)>;
void SetDialogTemplateLookup(DialogTemplateLookup lookup);

struct DialogState : InternalState {
  ~DialogState() override;
  DLGPROC proc = nullptr;
  HFONT font;
  bool ownsFont = false;  // made from the template: deleted with the dialog
  FontCell cell;
  WORD defId = 0;
  HWND savedFocus;
  bool modal = false;
  bool ended = false;
  int result = 0;
  int filterCode = MSGF_DIALOGBOX;
};

// The dialog state of a dialog window, nullptr for other windows.
DialogState* DialogOf(HWND hwnd);

// The indirect forms, for the platform's own dialogs (common dialogs,
// message boxes): template bytes with their size.
HWND CreateDialogIndirectParam(HINSTANCE instance, std::span<const BYTE> tmpl, HWND owner,
                               DLGPROC proc, LPARAM param);
int DialogBoxIndirectParam(HINSTANCE instance, std::span<const BYTE> tmpl, HWND owner, DLGPROC proc,
                           LPARAM param, int filterCode = MSGF_DIALOGBOX);
// Runs the modal loop of a dialog already made; the owner given is disabled
// for the loop unless `disable` lists the windows to disable instead.
int RunModalLoop(HWND dlg, HWND owner, const std::vector<HWND>* disable = nullptr);
// IsDialogMessage with the filter code of the loop that calls it.
bool DialogMessage(HWND dlg, MSG& msg, int filterCode);

// Focus to a control the way the dialog manager gives it: an edit gets its
// text selected, and the default push button follows.
void DialogSetFocus(HWND dlg, HWND control);
// A control got the focus: the default button border follows it.
void ControlFocused(HWND control);

// WM_COMMAND to the control's parent with its id and a notification code.
void Notify(HWND control, int code);
// The window's own 16-bit id.
WORD IdOf(HWND control);
DWORD StyleOf(HWND hwnd);

// A button's click as the user makes it: auto buttons change their check,
// then BN_CLICKED goes to the parent.
void ButtonClick(HWND button);

// A combo box's list: notifications go to the combo with the list's id
// (the dropped list is a popup, whose parent would be the dialog).
void AttachListToCombo(HWND list, HWND combo, WORD id);
// What a combo's list tells the combo beside the LBN_* codes.
inline constexpr int kListMouseUp = 0x4001;       // a press on the list ended
inline constexpr int kListClickOutside = 0x4002;  // a press outside the dropped list
// A combo box's list window (a popup for the drop-down kinds).
HWND ComboListOf(HWND combo);
// The list's index under a point of its client area, -1 for none.
int ListItemAt(HWND list, POINT client);

// Standard control classes, registered with each fresh window manager.
void RegisterControlClasses();
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DialogClassProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace w16::user

#endif  // W16_SRC_USER_DIALOG_INTERNAL_H
