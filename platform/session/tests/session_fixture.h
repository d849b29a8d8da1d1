// A test frame that answers the session module's messages from tables and
// notes what it was asked, with an MDI client stand-in and image windows.
#ifndef SESSION_TESTS_FIXTURE_H
#define SESSION_TESTS_FIXTURE_H

#include <session.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <map>
#include <string>
#include <vector>

// What the frame says about an image window when asked to describe it.
struct Described {
  std::string path;
  WORD zoom64 = 64;
  short scrollH = 0, scrollV = 0;
  short titled = 0;
  short status = 0;
};

struct SessionFrame {
  SessionSetting words[SESSION_WORD_SETTINGS] = {};
  SessionText texts[SESSION_TEXT_SETTINGS] = {};
  std::vector<UINT> heard;                    // every session message, in order
  std::vector<SessionImageRecord> opened;     // the 1024 requests
  std::map<WORD, Described> described;        // by window
  std::string failPath;                       // a 1024 for this path fails
  int closeAll = 0;
  // Faults a request shows; the fuzz target fails on any.
  std::vector<std::string> faults;
};

// Answers the messages of one frame; set before the frame is created.
SessionFrame& CurrentFrame();
// Registers the classes and makes a frame with an MDI client stand-in.
HWND MakeSessionFrame(HINSTANCE instance, HWND* mdiClient);
// A record for the frame's tables, in the given form.
SessionRecord MakeRecord(HWND mdiClient, const char* path, short modeA, short modeC,
                         short modeD);
// Fills the tables with names W0..W84 and T0..T9 and "MeasurementAssignments".
void NameTables(SessionFrame& f);

#endif  // SESSION_TESTS_FIXTURE_H
