// QZMessageBox: the library's message box, with texts from string tables,
// a level threshold below which messages are answered without a box, and
// the message's help topic current while the box is up.
#include <qz_box.h>
#include <qz_memory.h>
#include <qz_string.h>

#include <cstdarg>

#include "box_seam.h"
#include "state_reset.h"
#include "string_seam.h"

namespace {

struct BoxState {
  BYTE threshold = 0;
  HINSTANCE oneShot;
};

BoxState g_box;

constexpr UINT kTextBlock = 2048;
constexpr UINT kCaptionBlock = 80;
constexpr char kNoMemory[] = "<<No Memory>>";
constexpr char kNoResource[] = "<<No Resource>>";

UINT IdOf(LPCSTR p) { return static_cast<UINT>(reinterpret_cast<uintptr_t>(p)); }

// A string of the table into a block of its own, or the text that says why
// there is none.
LPCSTR LoadInto(HINSTANCE strings, UINT id, UINT size, LPSTR& block) {
  block = static_cast<LPSTR>(QZGlobalAllocPtr(size));
  if (!block) return kNoMemory;
  if (!strings || !qz::LoadText(strings, id, block, static_cast<int>(size))) return kNoResource;
  return block;
}

int MessageBoxV(HWND owner, LPCSTR caption, WORD level, UINT style, DWORD topic, LPCSTR text,
                va_list args) {
  HINSTANCE strings = g_box.oneShot;
  g_box.oneShot = HINSTANCE();
  if (!strings && owner && IsWindow(owner))
    strings = HINSTANCE(GetWindowWord(owner, GWW_HINSTANCE));

  if (topic == 0)
    QZMessageBox(owner, "QZMessageBox (Development)", 255, MB_OK, HELP_NULL,
                 "NULL is not an advised lHelpTopic value; use HELP_NULL.  Continuing.");

  if ((level & 0xFF) < g_box.threshold) return level >> 8;

  if (style & 0x70) qz::Beep(style & 0x70);

  LPSTR formatted = static_cast<LPSTR>(QZGlobalAllocPtr(kTextBlock));
  if (!formatted) {
    qz::ShowSystemBox(owner, kNoMemory, kNoMemory, style);
    return 0;
  }

  LPSTR textBlock = nullptr;
  LPSTR captionBlock = nullptr;
  LPCSTR format = text;
  if (QZ_ISTEXTID(text)) format = LoadInto(strings, IdOf(text), kTextBlock, textBlock);
  LPCSTR shownCaption = caption;
  if (caption && QZ_ISTEXTID(caption))
    shownCaption = LoadInto(strings, IdOf(caption), kCaptionBlock, captionBlock);

  // wvsprintf writes at most 1023 characters and the zero: the block holds
  // them.
  wvsprintf(formatted, format, args);

  DWORD previous = QZSetHelpTopic(topic);
  int answer = qz::ShowLibraryBox(owner, formatted, shownCaption, style, level,
                                  QZSetHelpTopic(QZ_HELP_QUERY));
  QZSetHelpTopic(previous);

  QZGlobalFreePtr(captionBlock);
  QZGlobalFreePtr(textBlock);
  QZGlobalFreePtr(formatted);
  return answer;
}

}  // namespace

extern "C" {

int QZMessageBox(HWND hwndOwner, LPCSTR lpszCaption, WORD wLevel, UINT uStyle, DWORD dwHelpTopic,
                 LPCSTR lpszText, ...) {
  va_list args;
  va_start(args, lpszText);
  int answer = MessageBoxV(hwndOwner, lpszCaption, wLevel, uStyle, dwHelpTopic, lpszText, args);
  va_end(args);
  return answer;
}

void QZSetMessageBoxInstance(HINSTANCE hInstance) { g_box.oneShot = hInstance; }

int QZSetMessageBoxLevel(int nLevel) {
  int previous = g_box.threshold;
  if (nLevel != -1) g_box.threshold = static_cast<BYTE>(nLevel & 0xFF);
  return previous;
}

}  // extern "C"

#ifdef QZ_TESTING
void qz::detail::ResetMessageBoxState() { g_box = BoxState{}; }
#endif
