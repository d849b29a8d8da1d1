// The image information dialog: the file's type, size, depth and colours
// from its header, and when it was last written, in the user's [intl] date
// and time format.
#include <w16dos.h>

#include <cstring>

#include "pictal_internal.h"
#include "resource.h"

namespace {

constexpr int kPathChars = 259;

// What the dialog shows it for, kept while it runs (one runs at a time).
HWND g_infoOwner;
LPCSTR g_infoName;
LPCSTR g_infoButton;

LONG Get32(const BYTE* p) {
  return LONG(DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24);
}
WORD Get16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

void SetNumber(HWND dlg, int id, LONG value) {
  char text[1024];
  wsprintf(text, "%ld", value);
  SetDlgItemText(dlg, id, text);
}

LPCSTR ColoursText(WORD bits) {
  switch (bits) {
    case 1:
      return "Monochrome";
    case 4:
      return "16";
    case 8:
      return "256";
    case 24:
      return "16.7 million";
    default:
      return "";
  }
}

// A file system date and time as WIN.INI's [intl] settings show them, read
// afresh each time so that a change shows at the next display.
void ModifiedText(WORD date, WORD time, char out[64]) {
  int order = int(GetProfileInt("intl", "iDate", 0));
  bool hours24 = GetProfileInt("intl", "iTime", 0) == 1;
  bool leadingZero = GetProfileInt("intl", "iTLZero", 0) != 0;
  char dateSep[2], timeSep[2], am[5], pm[5];
  GetProfileString("intl", "sDate", "/", dateSep, sizeof dateSep);
  GetProfileString("intl", "sTime", ":", timeSep, sizeof timeSep);
  GetProfileString("intl", "s1159", "AM", am, sizeof am);
  GetProfileString("intl", "s2359", "PM", pm, sizeof pm);

  int day = date & 0x1F;
  int month = (date >> 5) & 0x0F;
  // Two digits of the year whatever the century: 2005 shows as 05.
  int year = (1980 + (date >> 9)) % 100;
  char dateText[1024];
  switch (order) {
    case 1:
      wsprintf(dateText, "%2d%s%-2.2d%s%-2.2d  ", day, dateSep, month, dateSep, year);
      break;
    case 2:
      wsprintf(dateText, "%-2.2d%s%-2.2d%s%-2.2d  ", year, dateSep, month, dateSep, day);
      break;
    default:
      wsprintf(dateText, "%2d%s%-2.2d%s%-2.2d  ", month, dateSep, day, dateSep, year);
      break;
  }

  int hour = (time >> 11) & 0x1F;
  int minute = (time >> 5) & 0x3F;
  LPCSTR suffix = "";
  if (!hours24) {
    suffix = hour < 12 ? am : pm;
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  char timeText[1024];
  wsprintf(timeText, leadingZero ? "%-2.2d%s%-2.2d %s" : "%2d%s%-2.2d %s", hour, timeSep, minute,
           suffix);
  lstrcpyn(out, dateText, 64);
  lstrcpyn(out + std::strlen(out), timeText, int(64 - std::strlen(out)));
}

void ShowModified(HWND dlg, LPCSTR name) {
  char text[64] = "";
  HFILE file = _lopen(name, READ);
  if (file != HFILE_ERROR) {
    unsigned date = 0, time = 0;
    if (_dos_getftime(file, &date, &time) == 0) ModifiedText(WORD(date), WORD(time), text);
    _lclose(file);
  }
  SetDlgItemText(dlg, IDC_MODIFIED, text);
}

// Fills the fields; false (after the box) when the file gives no header.
bool Start(HWND dlg) {
  // The caller's text is only read: ".bmp" goes onto a copy.
  char name[kPathChars + 1];
  WORD id = 0;
  if (!g_infoName || std::strlen(g_infoName) > size_t(kPathChars)) {
    id = 4;
  } else {
    lstrcpy(name, g_infoName);
    if (!std::strchr(NamePart(name), '.')) {
      if (std::strlen(name) + 4 > size_t(kPathChars))
        id = 4;
      else
        lstrcat(name, ".bmp");
    }
  }
  ImageFileRequest request{};
  if (id == 0) {
    SetWindowText(dlg, NamePart(name));
    if (g_infoButton) SetDlgItemText(dlg, IDC_INFO_ACTION, g_infoButton);
    request.lpszFileName = name;
    id = LOADBITMAPINFO(&request);
  }
  if (id != 0) {
    MessageBox(dlg, IMAGEERRORMESSAGE(id), "Image Info", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  SetDlgItemText(dlg, IDC_TYPE, request.szExtension);
  if (const BYTE* header = static_cast<const BYTE*>(GlobalLock(request.hPicture))) {
    SetNumber(dlg, IDC_HEIGHT, Get32(header + 8));
    SetNumber(dlg, IDC_WIDTH, Get32(header + 4));
    WORD bits = Get16(header + 14);
    SetNumber(dlg, IDC_BITS, bits);
    SetDlgItemText(dlg, IDC_COLORS, ColoursText(bits));
    GlobalUnlock(request.hPicture);
  }
  GlobalFree(request.hPicture);
  ShowModified(dlg, name);
  return true;
}

}  // namespace

extern "C" BOOL WINAPI INFODISPLAYDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    if (!Start(hDlg)) EndDialog(hDlg, IDCANCEL);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
      EndDialog(hDlg, LOWORD(wParam));
      return TRUE;
    case IDC_INFO_ACTION:
      // The file dialog behind loads or saves this file at once; posted, so
      // that it acts once this dialog has gone.
      EndDialog(hDlg, IDC_INFO_ACTION);
      if (g_infoOwner) PostMessage(g_infoOwner, WM_COMMAND, IDOK, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

extern "C" WORD WINAPI DISPLAYIMAGEFILEINFO(HWND hwndOwner, LPCSTR lpszFileName,
                                            LPCSTR lpszButtonText) {
  auto proc = reinterpret_cast<DLGPROC>(GetProcAddress(PictalInstance(), "InfoDisplayDlgProc"));
  if (!proc) return 0;
  g_infoOwner = hwndOwner;
  g_infoName = lpszFileName;
  g_infoButton = lpszButtonText;
  DialogBoxParam(PictalInstance(), "InfoDisplay", hwndOwner, proc, 0);
  g_infoName = nullptr;
  g_infoButton = nullptr;
  return 0;
}
