/*
 * Plays the program's side of the module's messages for the tests. MakeSessionFrame resets one
 * static SessionFrame and creates the windows, and FrameProc then answers from that state and logs
 * each session message it handles. MakeRecord points a record at the same tables, so it must come
 * after MakeSessionFrame, and NameTables must run before a save or restore, since settings without
 * a name are skipped.
 */
#include "session_fixture.h"

#include <cstring>

namespace {

SessionFrame* g_frame = nullptr;

// Notes a fault and goes on, because a window procedure has no way to fail a test itself; the
// tests check that the list is empty.
void Check(bool ok, const char* what) {
  if (!ok) CurrentFrame().faults.push_back(what);
}

LRESULT CALLBACK FrameProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  SessionFrame& f = CurrentFrame();
  switch (msg) {
    case SESSION_OPENIMAGE: {
      f.heard.push_back(msg);
      auto* r = reinterpret_cast<SessionImageRecord*>(lParam);
      Check(r->tag == SESSION_IMAGE_TAG, "image record tag");
      Check(strnlen(r->path, SESSION_PATH_CHARS) < SESSION_PATH_CHARS, "unterminated path");
      // The copy is taken before the status is set, so opened shows each record as the module sent
      // it.
      f.opened.push_back(*r);
      r->status = (f.failPath == r->path) ? 19 : 0;
      return 1;
    }
    case SESSION_CLOSEALL:
      f.heard.push_back(msg);
      ++f.closeAll;
      return 1;
    case SESSION_DESCRIBEIMAGE: {
      f.heard.push_back(msg);
      auto* r = reinterpret_cast<SessionImageRecord*>(lParam);
      auto it = f.described.find(WORD(wParam));
      // A window without an entry gets status 18, "no record", which makes the module leave it out
      // of the session.
      if (it == f.described.end()) {
        r->status = 18;
        return 1;
      }
      lstrcpyn(r->path, it->second.path.c_str(), SESSION_PATH_CHARS);
      r->zoom64 = it->second.zoom64;
      r->scrollH = it->second.scrollH;
      r->scrollV = it->second.scrollV;
      r->titled = it->second.titled;
      r->status = it->second.status;
      return 1;
    }
    case SESSION_GETWORD:
    case SESSION_SETWORD:
      f.heard.push_back(msg);
      Check(wParam < SESSION_WORD_SETTINGS, "word index");
      // Check only records the fault, so this return is what keeps a bad index from reaching the
      // table.
      if (wParam >= SESSION_WORD_SETTINGS) return 0;
      if (msg == SESSION_GETWORD)
        *reinterpret_cast<short*>(lParam) = f.words[wParam].value;
      else
        f.words[wParam].value = *reinterpret_cast<const short*>(lParam);
      return 0;
    case SESSION_GETTEXT:
    case SESSION_SETTEXT:
      f.heard.push_back(msg);
      Check(wParam < SESSION_TEXT_SETTINGS, "text index");
      if (wParam >= SESSION_TEXT_SETTINGS) return 0;
      if (msg == SESSION_GETTEXT) {
        lstrcpyn(reinterpret_cast<char*>(lParam), f.texts[wParam].value, SESSION_TEXT_CHARS + 1);
      } else {
        const char* text = reinterpret_cast<const char*>(lParam);
        // Looks at no more than 257 characters, so an unterminated text is caught without running
        // on through memory.
        Check(strnlen(text, SESSION_TEXT_CHARS + 1) <= SESSION_TEXT_CHARS, "text length");
        lstrcpyn(f.texts[wParam].value, text, SESSION_TEXT_CHARS + 1);
      }
      return 0;
  }
  return DefWindowProc(w, msg, wParam, lParam);
}

}  // namespace

SessionFrame& CurrentFrame() {
  // Stands in until MakeSessionFrame has set g_frame, so callers always get a valid reference.
  static SessionFrame fallback;
  return g_frame ? *g_frame : fallback;
}

HWND MakeSessionFrame(HINSTANCE instance, HWND* mdiClient) {
  static SessionFrame frame;
  // Assigning over the static object clears the last test's state but keeps its address.
  frame = SessionFrame();
  // Must be set before CreateWindow, which already sends messages to FrameProc.
  g_frame = &frame;
  WNDCLASS wc{};
  wc.lpfnWndProc = &FrameProc;
  wc.hInstance = instance;
  wc.lpszClassName = "SessionTestFrame";
  RegisterClass(&wc);
  wc.lpfnWndProc = &DefWindowProc;
  // The name has to match the image class in MakeRecord, or WriteImages would find no windows.
  wc.lpszClassName = "ImageWindow";
  RegisterClass(&wc);
  wc.lpszClassName = "SessionTestClient";
  RegisterClass(&wc);
  HWND w = CreateWindow("SessionTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600,
                        400, HWND(), HMENU(), instance, nullptr);
  *mdiClient = CreateWindow("SessionTestClient", "", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, w,
                            HMENU(), instance, nullptr);
  return w;
}

SessionRecord MakeRecord(HWND mdiClient, const char* path, short modeA, short modeC,
                         short modeD) {
  SessionRecord r{};
  lstrcpyn(r.path, path, SESSION_PATH_CHARS);
  r.hwndMDIClient = mdiClient;
  r.modeA = modeA;
  r.modeB = 1;
  r.modeC = modeC;
  r.modeD = modeD;
  r.lpszImageClass = "ImageWindow";
  r.lpWords = CurrentFrame().words;
  r.wordCount = SESSION_WORD_SETTINGS;
  r.lpTexts = CurrentFrame().texts;
  r.textCount = SESSION_TEXT_SETTINGS;
  return r;
}

void NameTables(SessionFrame& f) {
  for (int i = 0; i < SESSION_WORD_SETTINGS; ++i)
    wsprintf(f.words[i].name, "W%d", i);
  // The last of the 11 entries is kept for MeasurementAssignments, whose presence decides the
  // restore result.
  for (int i = 0; i < SESSION_TEXT_SETTINGS - 1; ++i) wsprintf(f.texts[i].name, "T%d", i);
  lstrcpy(f.texts[SESSION_TEXT_SETTINGS - 1].name, "MeasurementAssignments");
}
