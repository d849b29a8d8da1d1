// "Page Layout (Images Only)": the fit mode, the two scales and the four
// margins of the layout settings whose address WM_INITDIALOG brings.
#include "printout_internal.h"

namespace printout {

namespace {

constexpr int kFitButtons[] = {IDC_BESTFIT, IDC_STRETCH, IDC_SCALE};
constexpr int kScaleControls[] = {IDC_XSCALE, IDC_YSCALE, IDC_XSCALELABEL, IDC_YSCALELABEL};
// In scale mode the image keeps its size from the top-left margin corner,
// so the right and bottom margins play no part.
constexpr int kFarMarginControls[] = {IDC_RIGHTMARGIN, IDC_RIGHTLABEL, IDC_BOTTOMMARGIN,
                                      IDC_BOTTOMLABEL};
void ShowFitMode(HWND dlg, int button) {
  for (int id : kFitButtons) CheckDlgButton(dlg, id, id == button);
  const bool scale = button == IDC_SCALE;
  for (int id : kScaleControls) EnableWindow(GetDlgItem(dlg, id), scale);
  for (int id : kFarMarginControls) EnableWindow(GetDlgItem(dlg, id), !scale);
}

int ButtonOf(short fitMode) {
  switch (fitMode) {
    case kStretch:
      return IDC_STRETCH;
    case kScale:
      return IDC_SCALE;
    default:
      return IDC_BESTFIT;
  }
}

short FitModeOf(HWND dlg) {
  if (IsDlgButtonChecked(dlg, IDC_SCALE)) return kScale;
  if (IsDlgButtonChecked(dlg, IDC_STRETCH)) return kStretch;
  return kBestFit;
}

void Refuse(HWND dlg, int id, int control) {
  char text[101];
  ErrorText(id, text);
  WarningBox(dlg, "Image Layout", text);
  SetFocus(GetDlgItem(dlg, control));
}

void Init(HWND dlg, ImageLayoutSettings& s) {
  SetDlgItemInt(dlg, IDC_XSCALE, UINT(s.xScale), TRUE);
  SetDlgItemInt(dlg, IDC_YSCALE, UINT(s.yScale), TRUE);
  CheckDlgButton(dlg, IDC_DISPLAYTITLE, s.displayTitle != 0);
  CheckDlgButton(dlg, IDC_DISPLAYDATE, s.displayDate != 0);
  const struct {
    int id;
    short value;
  } margins[] = {{IDC_TOPMARGIN, s.topMargin},
                 {IDC_LEFTMARGIN, s.leftMargin},
                 {IDC_RIGHTMARGIN, s.rightMargin},
                 {IDC_BOTTOMMARGIN, s.bottomMargin}};
  for (const auto& m : margins) {
    char text[16];
    FormatMargin(m.value, text);
    SetDlgItemText(dlg, m.id, text);
  }
  ShowFitMode(dlg, ButtonOf(s.fitMode));
}

// OK: what passes its check is stored as it is read, so a later refusal
// keeps the fit mode and the scales. False keeps the dialog open.
bool Store(HWND dlg, ImageLayoutSettings& s) {
  s.fitMode = FitModeOf(dlg);
  if (s.fitMode == kScale) {
    const struct {
      int id, error;
      short* value;
    } scales[] = {{IDC_XSCALE, PE_XSCALE, &s.xScale}, {IDC_YSCALE, PE_YSCALE, &s.yScale}};
    for (const auto& sc : scales) {
      char text[10];
      GetDlgItemText(dlg, sc.id, text, sizeof text);
      if (!ReadScaleText(text, sc.value)) {
        Refuse(dlg, sc.error, sc.id);
        return false;
      }
    }
  }
  const struct {
    int id;
    short* value;
  } margins[] = {{IDC_TOPMARGIN, &s.topMargin},
                 {IDC_LEFTMARGIN, &s.leftMargin},
                 {IDC_RIGHTMARGIN, &s.rightMargin},
                 {IDC_BOTTOMMARGIN, &s.bottomMargin}};
  short read[4];
  for (int i = 0; i < 4; ++i) {
    char text[32];
    GetDlgItemText(dlg, margins[i].id, text, sizeof text);
    if (!ReadMarginText(text, &read[i])) {
      Refuse(dlg, PE_MARGINS, margins[i].id);
      return false;
    }
  }
  for (int i = 0; i < 4; ++i) *margins[i].value = read[i];
  return true;
}

}  // namespace

}  // namespace printout

extern "C" BOOL LAYOUTDLGPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace printout;
  switch (msg) {
    case WM_INITDIALOG: {
      auto* s = reinterpret_cast<ImageLayoutSettings*>(lParam);
      if (!s) {
        EndDialog(hwnd, 1);
        return TRUE;
      }
      // The dialog is modal: one record at a time.
      Lib().layoutShown = s;
      Init(hwnd, *s);
      return TRUE;
    }
    case WM_COMMAND: {
      ImageLayoutSettings* s = Lib().layoutShown;
      switch (wParam) {
        case IDC_BESTFIT:
        case IDC_STRETCH:
        case IDC_SCALE:
          ShowFitMode(hwnd, int(wParam));
          return TRUE;
        case IDOK:
          if (s && !Store(hwnd, *s)) return TRUE;
          Lib().layoutShown = nullptr;
          EndDialog(hwnd, 1);
          return TRUE;
        case IDCANCEL:
          Lib().layoutShown = nullptr;
          EndDialog(hwnd, 1);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}
