#include "box_seam.h"

#include <qz_string.h>
#include <qz_testing.h>

#include "string_seam.h"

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
#endif

int Answer(UINT style) {
#ifdef QZ_TESTING
  if (g_answer) return g_answer;
#endif
  return DefaultAnswer(style);
}

void WriteBox(LPCSTR caption, LPCSTR text) {
#ifndef QZ_TESTING
  OutputDebugString("[");
  OutputDebugString(caption);
  OutputDebugString("] ");
  OutputDebugString(text);
  OutputDebugString("\r\n");
#else
  (void)caption;
  (void)text;
#endif
}

}  // namespace

int DefaultAnswer(UINT style) {
  static constexpr int kButtons[6][3] = {
      {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
  };
  UINT type = style & MB_TYPEMASK;
  UINT button = (style & MB_DEFMASK) >> 8;
  if (type > 5) type = 0;
  if (button > 2) button = 0;
  return kButtons[type][button];
}

int ShowBox(HWND owner, HINSTANCE strings, LPCSTR caption, WORD level, UINT style, DWORD helpTopic,
            LPCSTR text) {
  char loaded[80] = "";
  LPCSTR shown = caption;
  if (!caption) {
    shown = "Error";
  } else if (QZ_ISTEXTID(caption)) {
    if (!strings || !LoadText(strings, static_cast<UINT>(reinterpret_cast<uintptr_t>(caption)),
                              loaded, sizeof loaded))
      lstrcpy(loaded, "<<No Resource>>");
    shown = loaded;
  }
#ifdef QZ_TESTING
  Calls().push_back(
      {false, static_cast<WORD>(owner), shown, text ? text : "", level, style, helpTopic});
#else
  (void)owner;
  (void)level;
  (void)helpTopic;
#endif
  WriteBox(shown, text ? text : "");
  return Answer(style);
}

int ShowSystemBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  LPCSTR shown = caption ? caption : "Error";
#ifdef QZ_TESTING
  Calls().push_back({true, static_cast<WORD>(owner), shown, text ? text : "", 0, style, 0});
#else
  (void)owner;
#endif
  WriteBox(shown, text ? text : "");
  return Answer(style);
}

void Beep(UINT sound) {
#ifdef QZ_TESTING
  Sounds().push_back(sound);
#else
  (void)sound;
#endif
}

}  // namespace qz

#ifdef QZ_TESTING
namespace qz::testing {
const std::vector<BoxCall>& BoxCalls() { return Calls(); }
void SetBoxAnswer(int answer) { g_answer = answer; }
const std::vector<UINT>& Beeps() { return Sounds(); }
}  // namespace qz::testing
#endif

#ifdef QZ_TESTING
#include "state_reset.h"
void qz::detail::ResetBoxSeam() {
  Calls().clear();
  Sounds().clear();
  g_answer = 0;
}
#endif
