#include "box_log.h"

namespace {

std::string TextOf(HWND w) {
  char text[1024] = {};
  GetWindowText(w, text, sizeof text);
  return text;
}

}  // namespace

BoxLog::BoxLog(w16::testing::Harness& harness) : harness_(harness) { AnswerNext(); }

// Every box waits in its loop: this step reads it and answers OK, and stands
// ready for the next one.
void BoxLog::AnswerNext() {
  harness_.whenIdle(nullptr, [this] {
    HWND box = harness_.find({.cls = "#32770"});
    if (box) {
      std::string text = "<none>";
      bool icon = false;
      for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassName(c, cls, sizeof cls);
        if (lstrcmpi(cls, "STATIC") != 0) continue;
        if ((GetWindowLong(c, GWL_STYLE) & 0x0F) == SS_ICON)
          icon = true;
        else
          text = TextOf(c);
      }
      hadIcons_ = hadIcons_ && icon;
      boxes_.push_back(TextOf(box) + ": " + text);
      owners_.push_back(GetWindow(box, GW_OWNER));
      PostMessage(box, WM_COMMAND, IDOK, 0);
    }
    AnswerNext();
  });
}
