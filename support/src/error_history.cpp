// The error history in QUOREL.INI: every signalled error appended as one
// numbered entry; nothing removes old entries.
#include <qz_diag.h>

#include <w16dos.h>

namespace {

constexpr char kFile[] = "QUOREL.INI";
constexpr char kSection[] = "Error History";

// A profile value is one line: a message or extra text that spans lines is
// kept on one, or the entry would lose it. Texts are cut as in the box.
void WriteEntryKey(int n, LPCSTR key, LPCSTR value) {
  char name[64];
  wsprintf(name, "Error %d %s", n, key);
  char line[1024];
  lstrcpyn(line, value, sizeof line);
  for (char* c = line; *c; ++c)
    if (*c == '\r' || *c == '\n') *c = ' ';
  WritePrivateProfileString(kSection, name, line, kFile);
}

}  // namespace

extern "C" BOOL QZAppendErrorHistory(WORD wCode, LPCSTR lpszModule, LPCSTR lpszLocation,
                                     LPCSTR lpszMessage, LPCSTR lpszExtra) {
  int n = static_cast<int>(GetPrivateProfileInt(kSection, "LastError", 0, kFile)) + 1;
  char text[32];
  wsprintf(text, "%d", n);
  WritePrivateProfileString(kSection, "LastError", text, kFile);

  WriteEntryKey(n, "Module", lpszModule ? lpszModule : "");
  wsprintf(text, "%04x", wCode);
  WriteEntryKey(n, "Code", text);
  WriteEntryKey(n, "Location", lpszLocation ? lpszLocation : "");
  WriteEntryKey(n, "Message", lpszMessage ? lpszMessage : "");
  if (lpszExtra) WriteEntryKey(n, "Info", lpszExtra);

  dosdate_t date{};
  dostime_t time{};
  _dos_getdate(&date);
  _dos_gettime(&time);
  wsprintf(text, "%d.%02d.%02d %d.%02d.%02d", int(date.year), int(date.month), int(date.day),
           int(time.hour), int(time.minute), int(time.second));
  WriteEntryKey(n, "Time", text);
  return TRUE;
}
