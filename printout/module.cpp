// The library's entry points, its version export, its state and its texts.
#include <qz_box.h>
#include <qz_version.h>

#include <cstring>

#include "printout_internal.h"

namespace {

// Set by LibMain: the code runs as the module.
HINSTANCE g_hInstance;

}  // namespace

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_hInstance = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

namespace printout {

HINSTANCE Instance() {
  // A program that links the library's code takes the texts and dialogs
  // from the module file.
  return g_hInstance ? g_hInstance : GetModuleHandle("PRINTOUT");
}

FARPROC OwnProc(LPCSTR name, FARPROC direct) {
  if (!g_hInstance) return direct;
  return GetProcAddress(g_hInstance, name);
}

State& Lib() {
  static State state;
  return state;
}

void SetLayoutDefaults(ImageLayoutSettings& s) {
  s = ImageLayoutSettings{};
  s.leftMargin = s.topMargin = s.rightMargin = s.bottomMargin = 50;
  s.xScale = s.yScale = 100;
  s.fitMode = kBestFit;
}

void ErrorText(int id, char out[101]) {
  if (id < 0 || id > PE_YSCALE) id = PE_BADERROR;
  if (LoadString(Instance(), static_cast<UINT>(id), out, 101) <= 0)
    wsprintf(out, "Out of memory (Unable to load error string for error #%d)", id);
}

const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

void WarningBox(HWND owner, LPCSTR caption, LPCSTR text) {
  QZMessageBox(owner, caption, 255, MB_OK | MB_ICONEXCLAMATION, HELP_NULL, "%s", text);
}

namespace testing {
void ResetState() { Lib() = State{}; }
}  // namespace testing

}  // namespace printout

// The version word with its description, from the module's own version
// resource and format string.
QZ_IDENTIFYDLLVERSION(printout::Instance(), IDS_VERSION, nullptr)
