// The error display and the string loaders.
#include "errors.h"
#include "state.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kTextChars = 256;
const char kNoMessage[] =
    "There is insufficient memory for this operation, or an invalid error code was "
    "encountered.";
const char kInvalidString[] = "Invalid string";

ErrorDisplay g_errorDisplay;

// One insert for the message's first conversion, either a text or a 16-bit
// number.
struct Insert {
  LPCSTR text = nullptr;
  short number = 0;
};

// The message with its first conversion replaced by the insert. The result
// grows as needed, so neither a long message nor a long insert is cut, and
// the insert is copied as it is: a '%' in it is never read as format.
// Conversions after the first, which have no argument, stay as written.
std::string FormatWithInsert(const char* message, const Insert& insert) {
  std::string out;
  bool used = false;
  for (const char* p = message; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    const char* start = p++;
    bool left = false;
    while (*p == '-' || *p == '0' || *p == '#') left |= (*p++ == '-');
    size_t width = 0;
    while (*p >= '0' && *p <= '9') width = std::min<size_t>(width * 10 + (*p++ - '0'), 1024);
    bool precise = false;
    size_t precision = 0;
    if (*p == '.') {
      precise = true;
      ++p;
      while (*p >= '0' && *p <= '9')
        precision = std::min<size_t>(precision * 10 + (*p++ - '0'), 1024);
    }
    if (*p == 'l') ++p;
    const char conversion = *p;
    if (!conversion) {
      out.append(start);
      break;
    }
    ++p;
    if (used || !std::strchr("cdiuxXs", conversion)) {
      out.append(start, p);
      continue;
    }
    used = true;
    if (insert.text) {
      std::string body = insert.text;
      if (precise && body.size() > precision) body.resize(precision);
      std::string pad(width > body.size() ? width - body.size() : 0, ' ');
      out += left ? body + pad : pad + body;
    } else {
      // A number is short: the one conversion fits wsprintf's buffer.
      std::string spec(start, p);
      if (conversion == 's') spec.back() = 'd';
      char buffer[1100];
      wsprintf(buffer, spec.c_str(), int(insert.number));
      out += buffer;
    }
  }
  return out;
}

// The id's text, or the fallback when it has none.
std::string LoadText(HINSTANCE instance, UINT id, const char* fallback) {
  char text[kTextChars];
  if (LoadString(instance, id, text, kTextChars) <= 0) return fallback;
  return text;
}

}  // namespace

ErrorDisplay& TheErrorDisplay() { return g_errorDisplay; }

void ErrorDisplay::Init(HINSTANCE hInstance, HWND hwndOwner, WORD idDefaultTitle,
                        BOOL fTechnical) {
  instance_ = hInstance;
  owner_ = hwndOwner;
  defaultTitle_ = idDefaultTitle;
  technical_ = fTechnical ? 1 : 0;
  char title[kTextChars];
  if (LoadString(instance_, defaultTitle_, title, kTextChars) <= 0)
    MessageBox(HWND(),
               "Internal error or out of memory.  Unable to load default error message title "
               "string",
               "Error", MB_ICONINFORMATION);
  if (owner_ && !IsWindow(owner_))
    MessageBox(HWND(), "Internal error: Invalid window handle passed to error display constructor",
               "Error", MB_ICONEXCLAMATION);
}

void ErrorDisplay::ErrorMessageBox(int nLine, LPCSTR lpszModule, LPCSTR lpszText,
                                   HWND hwndOwner, WORD idTitle) {
  std::string text = lpszText ? lpszText : "";
  if (technical_) {
    text += "\n\n(";
    text += lpszModule ? lpszModule : "";
    text += " Line " + std::to_string(nLine) + ")";
  }
  const std::string caption = LoadText(instance_, idTitle ? idTitle : defaultTitle_, "Error");
  HWND owner = hwndOwner ? hwndOwner : GetLastActivePopup(owner_);
  MessageBox(owner, text.c_str(), caption.c_str(), MB_ICONINFORMATION);
}

WORD ErrorDisplay::ShowError(int nLine, LPCSTR lpszModule, WORD id, HWND hwndOwner,
                             WORD idTitle) {
  ErrorMessageBox(nLine, lpszModule, LoadText(instance_, id, kNoMessage).c_str(), hwndOwner,
                  idTitle);
  return id;
}

WORD ErrorDisplay::ShowErrorWithText(int nLine, LPCSTR lpszModule, WORD id, LPCSTR lpszInsert,
                                     HWND hwndOwner, WORD idTitle) {
  Insert insert;
  insert.text = lpszInsert ? lpszInsert : "";
  const std::string text = FormatWithInsert(LoadText(instance_, id, kNoMessage).c_str(), insert);
  ErrorMessageBox(nLine, lpszModule, text.c_str(), hwndOwner, idTitle);
  return id;
}

WORD ErrorDisplay::ShowErrorWithNumber(int nLine, LPCSTR lpszModule, WORD id, short nInsert,
                                       HWND hwndOwner, WORD idTitle) {
  Insert insert;
  insert.number = nInsert;
  const std::string text = FormatWithInsert(LoadText(instance_, id, kNoMessage).c_str(), insert);
  ErrorMessageBox(nLine, lpszModule, text.c_str(), hwndOwner, idTitle);
  return id;
}

namespace {

char g_ring[5][kTextChars];
int g_ringIndex = 0;
char g_static[kTextChars];

}  // namespace

extern "C" LPSTR LoadStringRotating(UINT id) {
  g_ringIndex = (g_ringIndex + 1) % 5;
  LPSTR buffer = g_ring[g_ringIndex];
  if (LoadString(hInst, id, buffer, kTextChars) <= 0) {
    // The "Invalid string" text comes through the ring as well, so a missing
    // id uses further buffers.
    LPCSTR invalid = id == IDS_INVALIDSTRING ? kInvalidString : LoadStringRotating(IDS_INVALIDSTRING);
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, invalid, HWND(), 0);
    lstrcpyn(buffer, invalid, kTextChars);
  }
  return buffer;
}

extern "C" LPSTR LoadStringStatic(UINT id) {
  if (LoadString(hInst, id, g_static, kTextChars) <= 0) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, kInvalidString, HWND(), 0);
    lstrcpy(g_static, kInvalidString);
  }
  return g_static;
}

extern "C" void WarningBox(UINT id, LPCSTR lpszCaption) {
  if (id == 0) return;
  char text[kTextChars];
  if (LoadString(hInst, id, text, kTextChars) <= 0) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, kInvalidString, HWND(), 0);
    lstrcpy(text, kInvalidString);
  }
  MessageBox(GetLastActivePopup(hWndFrame), text, lpszCaption, MB_ICONEXCLAMATION);
}
