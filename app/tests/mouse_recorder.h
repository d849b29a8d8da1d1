// A mouse handler that notes every message it is given, for the tests of
// the image windows' mouse routing.
#ifndef PEXAL_TESTS_MOUSE_RECORDER_H
#define PEXAL_TESTS_MOUSE_RECORDER_H

#include <workspace.h>

#include <vector>

struct SeenMouse {
  UINT msg;
  WPARAM wParam;
  POINT pt;
  bool operator==(const SeenMouse& o) const {
    return msg == o.msg && wParam == o.wParam && pt.x == o.pt.x && pt.y == o.pt.y;
  }
};

inline std::vector<SeenMouse> g_seen;
// What the handler answers.
inline short g_answer = 0;

inline short RecordingHandler(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back({uMsg, wParam, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}});
  return g_answer;
}

#endif  // PEXAL_TESTS_MOUSE_RECORDER_H
