// Restoring and saving settings files and session files. Everything read
// from a file goes through the private-profile calls and is checked before
// it is passed on: indices below the counts, texts of at most 256
// characters, image records with their tag and a terminated path.
#include "session_core.h"

#include <commdlg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace session {
namespace {

// These section and key names are the file format: the save and restore paths share them, so a
// changed name leaves existing files unreadable under the new one.
const char kSettings[] = "Settings";
const char kTextSettings[] = "Text Settings";
const char kSession[] = "Session";
const char kImages[] = "Images";
const char kAbsent[] = "\x01";  // a default no file can hold
const char kMeasurementAssignments[] = "MeasurementAssignments";

HWND FrameOf(const SessionRecord& r) { return GetParent(r.hwndMDIClient); }

// Restore and Save call this before they touch the record. The counts must match exactly because
// the loops over both tables run to the constants, not to the record's own counts.
bool ValidRecord(const SessionRecord* r) {
  return r && r->wordCount == SESSION_WORD_SETTINGS && r->textCount == SESSION_TEXT_SETTINGS &&
         r->lpWords && r->lpTexts && IsWindow(r->hwndMDIClient) && GetParent(r->hwndMDIClient);
}

// A name from the table, terminated whatever the table holds.
std::string NameOf(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

bool FileExists(const char* path) {
  OFSTRUCT of{};
  // OF_EXIST opens the file and closes it again, so no handle is left to release. An empty path is
  // turned down before the call.
  return path[0] && OpenFile(path, &of, OF_EXIST) != HFILE_ERROR;
}

// A missing key or section comes back as kAbsent, which lets callers tell it from a key that is
// present with an empty value.
std::string Read(const char* section, const std::string& key, const char* file) {
  // Two characters more than the limit: 257 characters fit before the terminator, so a text of 300
  // arrives as 257 and ApplySettings can see that it is too long and cut it to 256.
  char text[SESSION_TEXT_CHARS + 2] = "";
  GetPrivateProfileString(section, key.c_str(), kAbsent, text, sizeof text, file);
  return text;
}

// A signed 16-bit decimal, with nothing else around it but blanks.
bool ParseShort(const std::string& text, short* out) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size() || text[i] < '0' || text[i] > '9') return false;
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stops while the number is still small, so a long run of digits can't overflow the long.
    // 32768 itself must pass here, since "-32768" reaches it before the sign is applied; the range
    // check below then refuses a positive 32768.
    if (value > 32768) return false;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // Trailing characters fail the whole text: "1,5" stops at the comma and is refused, not read as
  // 1.
  if (i != text.size()) return false;
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return false;
  *out = short(value);
  return true;
}

// Applies the keys present; true when MeasurementAssignments was read.
bool ApplySettings(const SessionRecord& r, const char* file) {
  HWND frame = FrameOf(r);
  for (short i = 0; i < SESSION_WORD_SETTINGS; ++i) {
    const std::string name = NameOf(r.lpWords[i].name, sizeof r.lpWords[i].name);
    if (name.empty()) continue;
    short value;
    const std::string text = Read(kSettings, name, file);
    // The value is set only when ParseShort succeeds, so the order of this condition keeps an
    // unset value from being sent. A missing or malformed key leaves the frame's setting as it
    // was.
    if (text != kAbsent && ParseShort(text, &value))
      SendMessage(frame, SESSION_SETWORD, WPARAM(i), reinterpret_cast<LPARAM>(&value));
  }
  bool assignments = false;
  for (short i = 0; i < SESSION_TEXT_SETTINGS; ++i) {
    const std::string name = NameOf(r.lpTexts[i].name, sizeof r.lpTexts[i].name);
    if (name.empty()) continue;
    std::string text = Read(kTextSettings, name, file);
    if (text == kAbsent) continue;
    if (text.size() > SESSION_TEXT_CHARS) text.resize(SESSION_TEXT_CHARS);
    // SendMessage returns only after the frame has handled the message, so the pointer into the
    // local string stays valid for as long as the call needs it.
    SendMessage(frame, SESSION_SETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.c_str()));
    // Only the key's presence counts: an empty value still makes the result true, and Restore
    // turns that into a result of 0.
    if (name == kMeasurementAssignments) assignments = true;
  }
  return assignments;
}

bool Write(const char* section, const std::string& key, const std::string& value,
           const char* file) {
  return WritePrivateProfileString(section, key.c_str(), value.c_str(), file);
}

bool WriteSettings(const SessionRecord& r, const char* file) {
  HWND frame = FrameOf(r);
  bool ok = true;
  for (short i = 0; i < SESSION_WORD_SETTINGS; ++i) {
    const std::string name = NameOf(r.lpWords[i].name, sizeof r.lpWords[i].name);
    if (name.empty()) continue;
    // The table's value is the starting point, so it is what gets written if the frame leaves the
    // variable alone.
    short value = r.lpWords[i].value;
    SendMessage(frame, SESSION_GETWORD, WPARAM(i), reinterpret_cast<LPARAM>(&value));
    // Write stands before ok so that it runs even after an earlier failure; the other way round,
    // the first failed key would stop the rest from being saved.
    ok = Write(kSettings, name, std::to_string(value), file) && ok;
  }
  for (short i = 0; i < SESSION_TEXT_SETTINGS; ++i) {
    const std::string name = NameOf(r.lpTexts[i].name, sizeof r.lpTexts[i].name);
    if (name.empty()) continue;
    char text[SESSION_TEXT_CHARS + 1] = "";
    SendMessage(frame, SESSION_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    // Terminates the buffer whatever the frame put in it, before it is turned into a string.
    text[SESSION_TEXT_CHARS] = '\0';
    ok = Write(kTextSettings, name, text, file) && ok;
  }
  return ok;
}

void Report(const SessionRecord& r, short code) {
  MessageBox(FrameOf(r), SessionErrorText(code), "Session", MB_ICONEXCLAMATION);
}

// Asks for the session file when the user is to choose one.
bool ChooseFile(SessionRecord& r, bool save) {
  // Only a named session with an empty path asks. A path already in the record is used as it is,
  // so a second save with the same record shows no dialog.
  if (r.modeA != 1 || r.path[0]) return true;
  char file[SESSION_PATH_CHARS] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = FrameOf(r);
  // The filter is a list of pairs ended by an empty string: the written \0 ends the pattern and
  // the literal's own terminator ends the list.
  ofn.lpstrFilter = "Session Files (*.SES)\0*.SES\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = save ? "Save Session As" : "Open Session";
  ofn.lpstrDefExt = "SES";
  ofn.Flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  // Cancelling returns before the copy, so the record's path stays empty and a later call asks
  // again.
  if (!(save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn))) return false;
  lstrcpyn(r.path, file, SESSION_PATH_CHARS);
  return true;
}

std::string ImageSection(int n) { return "Image" + std::to_string(n); }

// "a,b,..." into exactly n shorts.
bool ParseShorts(const std::string& text, short* out, int n) {
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const size_t comma = text.find(',', start);
    // A comma must follow every number but the last. For n = 4, "1,2,3" fails at the third number,
    // which lacks its comma, and "1,2,3,4,5" fails at the fourth, which has one.
    if ((comma == std::string::npos) != (i == n - 1)) return false;
    // For the last number comma is npos, and the huge length makes substr take the rest of the
    // text.
    if (!ParseShort(text.substr(start, comma - start), &out[i])) return false;
    start = comma + 1;
  }
  return true;
}

void OpenImages(const SessionRecord& r, const char* file) {
  HWND frame = FrameOf(r);
  short count = 0;
  if (!ParseShort(Read(kImages, "Count", file), &count) || count <= 0) return;
  // n is an int, so the loop also ends when count is 32767; a short could not step past that
  // value.
  for (int n = 1; n <= count; ++n) {
    const std::string section = ImageSection(n);
    SessionImageRecord image{};
    image.tag = SESSION_IMAGE_TAG;
    // Preset to "not opened", so the record doesn't claim success before the frame has set a
    // status.
    image.status = 19;
    image.reportErrors = 1;
    image.owner = frame;
    const std::string path = Read(section.c_str(), "Path", file);
    if (path == kAbsent || path.empty() || path.size() >= SESSION_PATH_CHARS) continue;
    lstrcpyn(image.path, path.c_str(), SESSION_PATH_CHARS);
    short rect[4] = {0, 0, 0, 0};
    if (ParseShorts(Read(section.c_str(), "Rect", file), rect, 4)) {
      image.left = rect[0];
      image.top = rect[1];
      image.right = rect[2];
      image.bottom = rect[3];
    }
    short zoom = 64;
    // A missing, malformed or non-positive zoom becomes 64, which is a zoom of 1.
    if (!ParseShort(Read(section.c_str(), "Zoom", file), &zoom) || zoom <= 0) zoom = 64;
    image.zoom64 = WORD(zoom);
    short scroll[2] = {0, 0};
    if (ParseShorts(Read(section.c_str(), "Scroll", file), scroll, 2)) {
      image.scrollH = scroll[0];
      image.scrollV = scroll[1];
    }
    const std::string flags = Read(section.c_str(), "Flags", file);
    if (flags != kAbsent) image.flags = std::strtoul(flags.c_str(), nullptr, 16);
    short titled = 0;
    if (ParseShort(Read(section.c_str(), "Titled", file), &titled)) image.titled = titled ? 1 : 0;
    // A failed image is skipped: the next one still opens.
    SendMessage(frame, SESSION_OPENIMAGE, 0, reinterpret_cast<LPARAM>(&image));
  }
}

char HexDigit(unsigned v) { return "0123456789ABCDEF"[v & 15]; }

std::string Hex(DWORD v) {
  std::string s;
  // Starts with the top four bits and always gives eight digits: 0x2000 becomes "00002000".
  // OpenImages reads it back in base 16.
  for (int shift = 28; shift >= 0; shift -= 4) s += HexDigit(v >> shift);
  return s;
}

bool WriteImages(const SessionRecord& r, const char* file) {
  HWND frame = FrameOf(r);
  const LPCSTR cls = r.lpszImageClass;
  short oldCount = 0;
  // The old count has to be read before the new one overwrites it at the end, or the leftover
  // sections could not be found. It stays 0 for a new file.
  ParseShort(Read(kImages, "Count", file), &oldCount);
  int n = 0;
  bool ok = true;
  for (HWND w = GetWindow(r.hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char name[100] = "";
    GetClassName(w, name, sizeof name);
    // Takes only unowned children of the image class, compared without regard to case. Without a
    // class name no window matches and the count is written as 0.
    if (!cls || lstrcmpi(name, cls) != 0 || GetWindow(w, GW_OWNER)) continue;
    SessionImageRecord image{};
    image.tag = SESSION_IMAGE_TAG;
    image.status = 19;
    SendMessage(frame, SESSION_DESCRIBEIMAGE, WPARAM(WORD(w)), reinterpret_cast<LPARAM>(&image));
    // A window the frame can't describe is passed over before n is raised, so section numbers run
    // from 1 without gaps, as OpenImages expects.
    if (image.status != 0) continue;
    image.path[SESSION_PATH_CHARS - 1] = '\0';
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(w, &wp);
    DWORD flags = 0;
    if (IsIconic(w)) flags |= SESSION_FLAG_ICONIC;
    if (IsZoomed(w)) flags |= SESSION_FLAG_ZOOMED;
    const std::string section = ImageSection(++n);
    // The normal position is saved even for a minimised or maximised window; its present state
    // goes into the flags instead.
    const RECT& rc = wp.rcNormalPosition;
    ok = Write(section.c_str(), "Path", image.path, file) && ok;
    ok = Write(section.c_str(), "Rect",
               std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
                   std::to_string(rc.right) + "," + std::to_string(rc.bottom),
               file) &&
         ok;
    ok = Write(section.c_str(), "Zoom", std::to_string(image.zoom64), file) && ok;
    ok = Write(section.c_str(), "Scroll",
               std::to_string(image.scrollH) + "," + std::to_string(image.scrollV), file) &&
         ok;
    ok = Write(section.c_str(), "Flags", Hex(flags), file) && ok;
    ok = Write(section.c_str(), "Titled", std::to_string(image.titled ? 1 : 0), file) && ok;
  }
  ok = Write(kImages, "Count", std::to_string(n), file) && ok;
  // Images of an earlier save beyond the new count go.
  for (int k = n + 1; k <= oldCount; ++k)
    WritePrivateProfileString(ImageSection(k).c_str(), nullptr, nullptr, file);
  return ok;
}

}  // namespace

// The texts are literals, so the caller must not free them. SESSION_OK has no text of its own and
// gets the default.
LPCSTR SessionErrorText(short code) {
  switch (code) {
    case SESSION_ERR_READ: return "The session file could not be read.";
    case SESSION_ERR_WRITE: return "The session file could not be written.";
    case SESSION_ERR_NOTSESSION: return "The file is not a session file.";
    case SESSION_ERR_NONE: return "No session was restored.";
    case SESSION_ERR_RECORD: return "The session record is not valid.";
    default: return "Unknown session error.";
  }
}

short Restore(SessionRecord* r) {
  if (!ValidRecord(r)) return SESSION_ERR_RECORD;
  r->path[SESSION_PATH_CHARS - 1] = '\0';
  if (r->modeD == 0) {
    // A missing settings file is silent, while a missing session file below is reported in a box.
    // Both return the same code.
    if (!FileExists(r->path)) return SESSION_ERR_NONE;
    r->result = ApplySettings(*r, r->path) ? 0 : 1;
    return SESSION_OK;
  }
  if (!ChooseFile(*r, false)) return SESSION_ERR_NONE;
  if (!FileExists(r->path)) {
    Report(*r, SESSION_ERR_READ);
    return SESSION_ERR_NONE;
  }
  // The Version key alone marks a session file; its value is not looked at.
  if (Read(kSession, "Version", r->path) == kAbsent) {
    if (r->modeC != 1) {
      Report(*r, SESSION_ERR_NOTSESSION);
      return SESSION_ERR_NONE;
    }
    // Any other file on the command line is an image to open.
    SessionImageRecord image{};
    image.tag = SESSION_IMAGE_TAG;
    lstrcpyn(image.path, r->path, SESSION_PATH_CHARS);
    image.zoom64 = 64;
    image.status = 19;
    image.reportErrors = 1;
    image.owner = FrameOf(*r);
    SendMessage(FrameOf(*r), SESSION_OPENIMAGE, 0, reinterpret_cast<LPARAM>(&image));
    r->result = 1;
    return SESSION_OK;
  }
  // Windows close only once the file is known to be a session, so a cancelled dialog or a wrong
  // file leaves them open. Settings are applied before the images open.
  SendMessage(FrameOf(*r), SESSION_CLOSEALL, 0, 0);
  r->result = ApplySettings(*r, r->path) ? 0 : 1;
  OpenImages(*r, r->path);
  return SESSION_OK;
}

short Save(SessionRecord* r) {
  if (!ValidRecord(r)) return SESSION_ERR_RECORD;
  r->path[SESSION_PATH_CHARS - 1] = '\0';
  if (r->modeD == 0) return WriteSettings(*r, r->path) ? SESSION_OK : SESSION_ERR_WRITE;
  if (!ChooseFile(*r, true)) return SESSION_ERR_NONE;
  // A failed step stops the ones after it, so images are not written when the version or a setting
  // could not be.
  const bool ok = Write(kSession, "Version", "1", r->path) && WriteSettings(*r, r->path) &&
                  WriteImages(*r, r->path);
  if (!ok) {
    Report(*r, SESSION_ERR_WRITE);
    return SESSION_ERR_NONE;
  }
  return SESSION_OK;
}

}  // namespace session
