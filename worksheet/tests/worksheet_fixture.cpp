/*
 * Runs each test against a started library while recording its notifications. SetUp clears the
 * shared static state, starts the library and then installs Observe, which appends to broadcasts_
 * until TearDown removes it. Tests drain that record through TakeBroadcasts, and turn cells into
 * comparable text through Column and Show.
 */
#include "worksheet_fixture.h"

#include <testing_seams.h>

#include <cstring>

std::vector<Broadcast> WorksheetTest::broadcasts_;
LRESULT WorksheetTest::veto_ = 0;
void (*WorksheetTest::onBroadcast_)(const Broadcast&) = nullptr;

// The callback keeps references, so harness and seen must outlive the box.
void AnswerNextBox(w16::testing::Harness& harness, std::vector<SeenBox>& seen) {
  harness.whenIdle(nullptr, [&harness, &seen] {
    HWND box = harness.find({.cls = "#32770"});
    SeenBox shown;
    char text[512] = "";
    GetWindowText(box, text, sizeof text);
    shown.caption = text;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[16] = "";
      GetClassName(c, cls, sizeof cls);
      if (lstrcmpi(cls, "STATIC") != 0) continue;
      // The low four bits hold the static control's type; the mask drops style flags such as
      // WS_VISIBLE.
      if ((GetWindowLong(c, GWL_STYLE) & 0x0F) == SS_ICON) {
        shown.icon = true;
      } else {
        GetWindowText(c, text, sizeof text);
        shown.text = text;
      }
    }
    seen.push_back(shown);
    // Posted, not sent, so this callback returns before the box handles OK.
    PostMessage(box, WM_COMMAND, IDOK, 0);
  });
}

std::string Show(const DWCell& cell) {
  // The cast drops any fraction: 2.7 shows as "2".
  if (DWISNUMERIC(&cell)) return std::to_string(static_cast<long long>(ValueOf(cell)));
  char text[16];
  if (DWGETTEXT(&cell, text)) return text;
  if (DWISMISSING(&cell)) return "--";
  return "??";
}

LRESULT WorksheetTest::Observe(HDW hdw, WORD code, WORD value, LPARAM range) {
  broadcasts_.push_back({hdw, code, value, LOWORD(range), HIWORD(range)});
  if (onBroadcast_) onBroadcast_(broadcasts_.back());
  return code == DWN_INSERTMODECHANGED ? veto_ : 0;
}

void WorksheetTest::SetUp() {
  KernelTest::SetUp();
  broadcasts_.clear();
  veto_ = 0;
  onBroadcast_ = nullptr;
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  tabrin::testing::SetNotifyObserver(&Observe);
}

void WorksheetTest::TearDown() {
  tabrin::testing::SetNotifyObserver(nullptr);
  // Repeats until the call returns 0, so a test's additional starts are undone too.
  while (SHUTDOWNDATAWS(HINSTANCE())) {
  }
  KernelTest::TearDown();
}

HDW WorksheetTest::Open(const char* name, WORD user, WORD flags, WORD reserved) {
  return DWOPENWORKSHEET(name, user, DWOPENFLAGS(flags, reserved));
}

std::vector<std::string> WorksheetTest::Column(HDW hdw, WORD column) {
  WORD size = DWGETCOLUMNSIZE(hdw, column);
  std::vector<DWCell> cells(size);
  std::vector<std::string> out;
  // An empty column skips the read and gives an empty list, distinct from the one-entry failure
  // marker.
  if (size && DWGETN(hdw, cells.data(), column, 0, size) != 0) return {"<read failed>"};
  for (const DWCell& c : cells) out.push_back(Show(c));
  return out;
}

void WorksheetTest::PutNumbers(HDW hdw, WORD column, std::vector<int> values) {
  std::vector<DWCell> cells;
  for (int v : values) cells.push_back(Num(v));
  ASSERT_EQ(DWPUTN(hdw, cells.data(), column, 0, static_cast<WORD>(cells.size())), 0);
}

std::vector<Broadcast> WorksheetTest::TakeBroadcasts() {
  std::vector<Broadcast> out;
  out.swap(broadcasts_);
  return out;
}

std::vector<Broadcast> WorksheetTest::TakeBroadcasts(WORD code) {
  std::vector<Broadcast> out;
  // Drains the whole record: broadcasts with other codes are discarded, not kept for a later call.
  for (const Broadcast& b : TakeBroadcasts())
    if (b.code == code) out.push_back(b);
  return out;
}
