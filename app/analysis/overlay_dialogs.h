// What the two overlay dialogs share: the plane numbers painted in the
// planes' colours and the handling of the dialog frame's messages.
#ifndef PEXAL_ANALYSIS_OVERLAY_DIALOGS_H
#define PEXAL_ANALYSIS_OVERLAY_DIALOGS_H

#include <windows.h>

namespace overlay {

// The command a dialog posts itself to paint its plane numbers.
constexpr WPARAM kPaintPlaneDigits = 12150;

// The digits 1 to 4, each at its point over a light-grey patch, in fixed
// colours (red, green, blue, yellow) that do not follow the planes'; 22526
// when the dialog has no DC.
void PaintPlaneDigits(HWND hDlg, const RECT (&patches)[4], const POINT (&at)[4]);

// WM_CTLCOLOR (posts the digits' repaint), WM_DESTROY (releases the help
// hook), WM_CLOSE and the system Close (end with 2). True when the message
// was one of them, with the procedure's answer in *answer.
bool HandleDialogFrame(HWND hDlg, UINT uMsg, WPARAM wParam, BOOL* answer);

}  // namespace overlay

#endif  // PEXAL_ANALYSIS_OVERLAY_DIALOGS_H
