// The program's one way of reporting errors, and its string loaders.
//
// A function that detects a failure shows it once through the error display
// (SHOW_ERROR and its two companions, which pass the caller's source line
// and module) and returns the message's string id; its callers pass the id
// up unchanged.
#ifndef PEXAL_WORKSPACE_ERRORS_H
#define PEXAL_WORKSPACE_ERRORS_H

#include <windows.h>

#include "resource.h"

class ErrorDisplay {
 public:
  // Stores the fields; reports a default title that cannot be loaded and an
  // owner that is not a window, each in a box of its own.
  void Init(HINSTANCE hInstance, HWND hwndOwner, WORD idDefaultTitle, BOOL fTechnical);
  void SetTechnicalInfo(BOOL fTechnical) { technical_ = fTechnical ? 1 : 0; }
  BOOL GetTechnicalInfo() const { return technical_; }

  // Shows the text, with the module and line when the technical flag is
  // set. The owner is the given window, else the last active popup of the
  // object's owner; the caption the title id's text (the default title id
  // when 0).
  void ErrorMessageBox(int nLine, LPCSTR lpszModule, LPCSTR lpszText, HWND hwndOwner,
                       WORD idTitle);
  // The id's text; returns the id.
  WORD ShowError(int nLine, LPCSTR lpszModule, WORD id, HWND hwndOwner, WORD idTitle);
  // The id's text with one insert for its conversion; returns the id.
  WORD ShowErrorWithText(int nLine, LPCSTR lpszModule, WORD id, LPCSTR lpszInsert,
                         HWND hwndOwner, WORD idTitle);
  WORD ShowErrorWithNumber(int nLine, LPCSTR lpszModule, WORD id, short nInsert,
                           HWND hwndOwner, WORD idTitle);

  HWND Owner() const { return owner_; }

 private:
  HINSTANCE instance_;
  WORD defaultTitle_ = 0;
  WORD technical_ = 0;
  HWND owner_;
};

// The program-wide error display.
ErrorDisplay& TheErrorDisplay();

// The file part of a source path, for the technical line.
constexpr const char* ErrorModuleName(const char* file) {
  const char* base = file;
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

#define SHOW_ERROR(id, owner, titleId) \
  TheErrorDisplay().ShowError(__LINE__, ErrorModuleName(__FILE__), (id), (owner), (titleId))
#define SHOW_ERROR_TEXT(id, text, owner, titleId)                                           \
  TheErrorDisplay().ShowErrorWithText(__LINE__, ErrorModuleName(__FILE__), (id), (text), \
                                      (owner), (titleId))
#define SHOW_ERROR_NUMBER(id, number, owner, titleId)                                         \
  TheErrorDisplay().ShowErrorWithNumber(__LINE__, ErrorModuleName(__FILE__), (id), (number), \
                                        (owner), (titleId))

extern "C" {

// The id's text in the next of five rotating 256-character buffers: the five
// latest results stay valid together. A missing id is reported and gives
// "Invalid string".
LPSTR LoadStringRotating(UINT id);
// The id's text in one static buffer that each call overwrites.
LPSTR LoadStringStatic(UINT id);
// The id's text in a warning box over the frame's last active popup;
// nothing for id 0.
void WarningBox(UINT id, LPCSTR lpszCaption);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_ERRORS_H
