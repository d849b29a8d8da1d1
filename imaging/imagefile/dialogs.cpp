// Opening and saving through the common file dialogs, with PICTAL's own
// templates and hooks: the copies count, the save type, the question when
// the name's extension names another image type, and the Info buttons.
#include <commdlg.h>
#include <dlgs.h>

#include <cstdlib>
#include <cstring>

#include "pictal_internal.h"
#include "resource.h"

namespace {

constexpr int kPathChars = 259;  // a DOS path, without its terminating zero
constexpr int kCopiesChars = 9;

constexpr char kOpenFilter[] =
    "All Image Files\0*.BMP;*.TIF;*.PCX;*.TGA;*.GIF\0"
    "BMP Files (.BMP)\0*.BMP\0"
    "TIFF Files (.TIF)\0*.TIF\0"
    "PCX Files (.PCX)\0*.PCX\0"
    "TGA Files (.TGA)\0*.TGA\0"
    "GIF Files (.GIF)\0*.GIF\0"
    "All Files (*.*)\0*.*\0";

// The save types, numbered from 1; a type's extension is the first three
// letters of its description.
constexpr const char* kSaveTypes[] = {"BMP (Bitmap)", "TIF (TIFF Format)", "TIF Compressed", "PCX"};
constexpr WORD kSaveTypeCount = sizeof kSaveTypes / sizeof kSaveTypes[0];
constexpr WORD kCompressedTifType = 3;
constexpr char kSaveFilter[] =
    "BMP (Bitmap)\0*.BMP\0"
    "TIF (TIFF Format)\0*.TIF\0"
    "TIF Compressed\0*.TIF\0"
    "PCX\0*.PCX\0";

// Extensions whose files are images of their own type: saving under one of
// them as another type asks first.
constexpr const char* kImageExtensions[] = {"BMP", "TIF", "GIF", "PCX", "ART", "RLE"};

// What the hooks record while a dialog runs (one runs at a time).
WORD g_copies = 1;
WORD g_saveType = 1;

void SaveTypeExtension(WORD type, char out[4]) {
  if (type < 1 || type > kSaveTypeCount) type = 1;
  lstrcpyn(out, kSaveTypes[type - 1], 4);
}

// The type whose description starts with the name's three-letter
// extension; 1 when none does.
WORD PreselectedType(LPCSTR name) {
  char ext[4];
  FileExtension(name, ext);
  if (std::strlen(ext) != 3) return 1;
  for (WORD i = 0; i < kSaveTypeCount; ++i) {
    char prefix[4];
    lstrcpyn(prefix, kSaveTypes[i], 4);
    if (lstrcmpi(prefix, ext) == 0) return WORD(i + 1);
  }
  return 1;
}

bool IsImageExtension(LPCSTR ext) {
  for (const char* known : kImageExtensions)
    if (lstrcmpi(known, ext) == 0) return true;
  return false;
}

// The text of a dialog item when it fits the buffer; false when it does
// not, so that a long text is never taken in part.
bool ItemText(HWND dlg, int id, char* out, int size) {
  out[0] = '\0';
  HWND item = GetDlgItem(dlg, id);
  if (!item) return true;
  if (GetWindowTextLength(item) >= size) return false;
  GetWindowText(item, out, size);
  return true;
}

// The file the dialog names now: the folder static and the name edit
// joined, or the name alone when it is a path of its own. False when there
// is none: no name, a pattern, or a path too long for DOS.
bool PathFromDialog(HWND dlg, char path[kPathChars + 1]) {
  char folder[kPathChars + 1], name[kPathChars + 1];
  if (!ItemText(dlg, stc1, folder, sizeof folder) || !ItemText(dlg, edt1, name, sizeof name))
    return false;
  size_t n = std::strlen(name);
  while (n > 0 && name[n - 1] == ' ') name[--n] = '\0';
  if (n == 0 || std::strpbrk(name, "*?")) return false;
  if (name[0] == '\\' || name[1] == ':') {
    lstrcpy(path, name);
    return true;
  }
  size_t f = std::strlen(folder);
  bool slash = f > 0 && folder[f - 1] == '\\';
  if (f + (slash ? 0 : 1) + n > size_t(kPathChars)) return false;
  lstrcpy(path, folder);
  if (!slash) lstrcat(path, "\\");
  lstrcat(path, name);
  return true;
}

void NoFileBox(HWND dlg) {
  MessageBox(dlg, IMAGEERRORMESSAGE(PICTAL_NOFILE), "Error", MB_OK | MB_ICONEXCLAMATION);
}

// A cancel, by the user or in the writer, is no failure to show.
bool IsCancel(WORD id) { return id == PICTAL_CANCELLED || id == PICTAL_WRITERCANCELLED; }

void ReportFailure(const ImageFileRequest* r, WORD id, LPCSTR caption) {
  if (id == 0 || IsCancel(id) || !r->fReportErrors) return;
  MessageBox(r->hwndOwner, IMAGEERRORMESSAGE(id), caption, MB_OK | MB_ICONEXCLAMATION);
}

WORD DialogFailure() {
  WORD id = CommonDialogMessage(CommDlgExtendedError());
  return id ? id : PICTAL_CANCELLED;
}

// The file name's extension names an image type other than the one chosen:
// the user says whether to write anyway.
bool ConfirmMismatch(const ImageFileRequest* r) {
  char ext[4];
  FileExtension(r->lpszFileName, ext);
  if (!IsImageExtension(ext) || lstrcmpi(ext, r->szExtension) == 0) return true;
  AnsiUpper(ext);
  char format[256], text[1024];
  lstrcpyn(format, IMAGEERRORMESSAGE(PICTAL_EXTMISMATCH), sizeof format);
  WORD type = g_saveType >= 1 && g_saveType <= kSaveTypeCount ? g_saveType : 1;
  wsprintf(text, format, kSaveTypes[type - 1], ext);
  return MessageBox(r->hwndOwner, text, "Extension Mismatch", MB_YESNO | MB_ICONEXCLAMATION) !=
         IDNO;
}

OPENFILENAME FileDialog(const ImageFileRequest* r, LPSTR title, LPCSTR hook) {
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = r->hwndOwner;
  ofn.hInstance = PictalInstance();
  ofn.lpstrFile = r->lpszFileName;
  ofn.nMaxFile = 256;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = 256;
  ofn.lpfnHook = reinterpret_cast<LPOFNHOOKPROC>(GetProcAddress(PictalInstance(), hook));
  return ofn;
}

}  // namespace

extern "C" WORD WINAPI OPENIMAGEFILE(ImageFileRequest FAR* lpRequest) {
  if (!lpRequest) return PICTAL_BADHANDLE;
  ImageFileRequest* r = lpRequest;
  if (r->fShowDialog) {
    char title[256] = {};
    OPENFILENAME ofn = FileDialog(r, title, "FileOpenHookProc");
    ofn.lpstrFilter = kOpenFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrTitle = "Open Image File";
    ofn.lpstrDefExt = "bmp";
    ofn.lpTemplateName = "ImageFileOpen";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLEHOOK |
                OFN_ENABLETEMPLATE;
    g_copies = 1;
    if (!GetOpenFileName(&ofn)) {
      r->hPicture = HGLOBAL{};
      return DialogFailure();
    }
    r->wCopies = g_copies;
  } else {
    r->wCopies = 1;
  }
  WORD id = 0;
  r->hPicture = LOADFILEBITMAP(r->lpszFileName, r->szExtension, &id, r->dwReserved);
  ReportFailure(r, id, "File Loading Error");
  if (r->lpszFileName) AnsiUpper(r->lpszFileName);
  return id;
}

extern "C" WORD WINAPI SAVEIMAGEFILE(ImageFileRequest FAR* lpRequest) {
  if (!lpRequest || !lpRequest->hPicture) return PICTAL_BADHANDLE;
  ImageFileRequest* r = lpRequest;
  g_saveType = 1;
  if (r->fShowDialog) {
    if (!GlobalLock(r->hPicture)) return PICTAL_MEMORY;
    GlobalUnlock(r->hPicture);
    // The caller's extension as the default, never read past its field.
    char defaultExtension[4];
    lstrcpyn(defaultExtension, r->szExtension, sizeof defaultExtension);
    char title[256] = {};
    OPENFILENAME ofn = FileDialog(r, title, "FileSaveHookProc");
    ofn.lpstrFilter = kSaveFilter;
    ofn.nFilterIndex = r->lpszFileName ? PreselectedType(r->lpszFileName) : 1;
    ofn.lpstrTitle = "Save Image File As";
    ofn.lpstrDefExt = defaultExtension;
    ofn.lpTemplateName = "ImageFileSaveAs";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    if (!GetSaveFileName(&ofn)) return DialogFailure();
    SaveTypeExtension(g_saveType, r->szExtension);
    if (g_saveType == kCompressedTifType) r->wSaveType = PICTAL_SAVE_COMPRESSED_TIF;
    if (!ConfirmMismatch(r)) return PICTAL_CANCELLED;
  }
  WORD id =
      SAVEBITMAPTOFILE(r->hPicture, r->lpszFileName, r->szExtension, r->wSaveType, r->dwReserved);
  ReportFailure(r, id, "Image Saving Error");
  return id;
}

extern "C" UINT WINAPI FILEOPENHOOKPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetDlgItemText(hDlg, IDC_COPIES, "1");
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: {
      char text[kCopiesChars + 1] = {};
      GetDlgItemText(hDlg, IDC_COPIES, text, sizeof text);
      long copies = std::strtol(text, nullptr, 10);
      // More than a word holds would wrap round to a few copies or none.
      g_copies = copies < 1 ? 1 : copies > 0xFFFF ? 0xFFFF : WORD(copies);
      return FALSE;
    }
    case IDC_OPEN_INFO: {
      char path[kPathChars + 1];
      if (PathFromDialog(hDlg, path))
        DISPLAYIMAGEFILEINFO(hDlg, path, "Load");
      else
        NoFileBox(hDlg);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

extern "C" UINT WINAPI FILESAVEHOOKPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: {
      LRESULT i = SendDlgItemMessage(hDlg, cmb1, CB_GETCURSEL, 0, 0);
      g_saveType = i >= 0 && i < kSaveTypeCount ? WORD(i + 1) : 1;
      return FALSE;
    }
    case IDC_SAVE_INFO: {
      char path[kPathChars + 1];
      bool found = PathFromDialog(hDlg, path);
      if (found && !std::strchr(NamePart(path), '.')) {
        char ext[4];
        SaveTypeExtension(g_saveType, ext);
        found = std::strlen(path) + 1 + std::strlen(ext) <= size_t(kPathChars);
        if (found) {
          lstrcat(path, ".");
          lstrcat(path, ext);
        }
      }
      if (found)
        DISPLAYIMAGEFILEINFO(hDlg, path, "Save");
      else
        NoFileBox(hDlg);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
