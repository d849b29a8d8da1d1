// The library's messages: argument reports sent where the user's WIN.INI
// says, the one box per read for a tag the reader does not know, and the
// progress box's updates.
#include <dwfilter.h>
#include <percio.h>
#include <qz_box.h>

#include "kwb_internal.h"

namespace kwb {

void Warn(LPCSTR text) {
  char line[1024];
  wsprintf(line, "Warning : %s\n", text);
  const int dest = GetProfileInt("KWB", "WriteMsgToDest", 1);
  if (dest == 1) {
    OutputDebugString(line);
    return;
  }
  if (dest == 2) {
    // Diagnostics only, and only when the user asked for the file.
    OFSTRUCT of{};
    HFILE f = OpenFile("KWBW.OUT", &of, OF_EXIST) == HFILE_ERROR
                  ? _lcreat("KWBW.OUT", 0)
                  : _lopen("KWBW.OUT", WRITE);
    if (f == HFILE_ERROR) {
      QZMessageBox(HWND(), "KWB Testing", 255, MB_OK, HELP_NULL, "%s",
                   "Cannot open KWBW.OUT for writing");
      return;
    }
    _llseek(f, 0, 2);
    _lwrite(f, line, UINT(lstrlen(line)));
    _lclose(f);
    return;
  }
  QZMessageBox(HWND(), "KWB Testing", 255, MB_OK, HELP_NULL, "%s", line);
}

WORD BadParameters(LPCSTR operation) {
  char text[200];
  wsprintf(text, "BAD PARAMETER(S) PASSED TO %s", operation);
  Warn(text);
  return KWBERR_BADPARAMS;
}

void UnknownTagBox(Stream* s, LPCSTR text) {
  // A crafted file could otherwise raise one modal box after another.
  if (s->boxShown) return;
  s->boxShown = 1;
  QZMessageBox(s->owner, "KWB Testing", 255, MB_OK, HELP_NULL, "%s", text);
}

bool Progress(Stream* s, DWORD done, DWORD total, LPCSTR text) {
  if (!s->request || !s->request->progressBox) return false;
  WORD error = 0;
  return DWUpdateProgress(s->request->progressBox, done, total, text, &error) != FALSE;
}

// The box refuses a null text while it shows a text line: the KWB boxes
// keep theirs empty.
bool Progress(Stream* s, DWORD done, DWORD total) { return Progress(s, done, total, ""); }

}  // namespace kwb
