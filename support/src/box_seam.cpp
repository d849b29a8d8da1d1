/*
 * Routes message boxes and beeps to Windows through one place. ShowSystemBox and ShowLibraryBox
 * both end in SystemBox, while ShowBox goes by way of QZMessageBox. Under QZ_TESTING, SystemBox
 * and Beep first add the request to static vectors, which grow until ResetBoxSeam empties them,
 * and call Windows only while g_showBoxes is on.
 */
#include "box_seam.h"

#include <qz_box.h>
#include <qz_testing.h>

namespace qz {

namespace {

#ifdef QZ_TESTING
std::vector<testing::BoxCall>& Calls() {
  static std::vector<testing::BoxCall> calls;
  return calls;
}
std::vector<UINT>& Sounds() {
  static std::vector<UINT> sounds;
  return sounds;
}
int g_answer = 0;
bool g_showBoxes = false;
#endif

int SystemBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, bool library, WORD level,
              DWORD helpTopic) {
#ifdef QZ_TESTING
  // A null caption is recorded as "Error", the title MessageBox itself gives such a box.
  Calls().push_back({!library, static_cast<WORD>(owner), caption ? caption : "Error",
                     text ? text : "", level, style, helpTopic});
  if (!g_showBoxes) return g_answer ? g_answer : DefaultAnswer(style);
#else
  (void)library;
  (void)level;
  (void)helpTopic;
#endif
  return MessageBox(owner, text, caption, style);
}

}  // namespace

// The button type picks the row and the default-button bits the column: MB_YESNOCANCEL |
// MB_DEFBUTTON2 is 3 and 0x100 >> 8 = 1, so IDNO.
int DefaultAnswer(UINT style) {
  static constexpr int kButtons[6][3] = {
      {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
  };
  UINT type = style & MB_TYPEMASK;
  UINT button = (style & MB_DEFMASK) >> 8;
  // Keeps both indexes inside the table: an unlisted type counts as MB_OK, a fourth default button
  // as the first.
  if (type > 5) type = 0;
  if (button > 2) button = 0;
  return kButtons[type][button];
}

int ShowBox(HWND owner, HINSTANCE strings, LPCSTR caption, WORD level, UINT style, DWORD helpTopic,
            LPCSTR text) {
  if (strings) QZSetMessageBoxInstance(strings);
  // Passing the text through "%s" keeps a percent sign in it from being read as a format.
  return QZMessageBox(owner, caption, level, style, helpTopic, "%s", text ? text : "");
}

int ShowSystemBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  return SystemBox(owner, text, caption, style, false, 0, 0);
}

int ShowLibraryBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, WORD level,
                   DWORD helpTopic) {
  return SystemBox(owner, text, caption, style, true, level, helpTopic);
}

void Beep(UINT sound) {
#ifdef QZ_TESTING
  Sounds().push_back(sound);
  if (!g_showBoxes) return;
#endif
  MessageBeep(sound);
}

}  // namespace qz

#ifdef QZ_TESTING
namespace qz::testing {
const std::vector<BoxCall>& BoxCalls() { return Calls(); }
void SetBoxAnswer(int answer) { g_answer = answer; }
void ShowBoxes(bool show) { g_showBoxes = show; }
const std::vector<UINT>& Beeps() { return Sounds(); }
}  // namespace qz::testing
#endif

#ifdef QZ_TESTING
#include "state_reset.h"
void qz::detail::ResetBoxSeam() {
  Calls().clear();
  Sounds().clear();
  g_answer = 0;
  g_showBoxes = false;
}
#endif
