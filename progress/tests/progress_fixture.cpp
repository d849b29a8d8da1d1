/*
 * Gives each test a harness, a registered window class and an owner window, and reads progress
 * boxes back through window calls and the harness's image of the screen. SetUp arms an idle
 * callback that records and answers message boxes; it arms itself again on each run, so a box
 * waiting in its own loop is still dismissed. The bar helpers share one box-relative rectangle,
 * which locates the pixels to count.
 */
#include "progress_fixture.h"


namespace {

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void ProgressTest::SetUp() {
  KernelTest::SetUp();
  harness_ = new w16::testing::Harness;
  WNDCLASS wc{};
  wc.lpfnWndProc = &PlainProc;
  wc.hbrBackground = HBRUSH(HGDIOBJ(GetStockObject(WHITE_BRUSH)));
  wc.lpszClassName = "ProgressTestWindow";
  ASSERT_NE(RegisterClass(&wc), 0);
  owner = MakeWindow("Owner", 20, 20);
  AnswerNextBox();
}

void ProgressTest::TearDown() {
  // The harness goes before the base fixture, the reverse of the order in SetUp.
  delete harness_;
  harness_ = nullptr;
  KernelTest::TearDown();
}

HWND ProgressTest::MakeWindow(const char* text, int x, int y) {
  HWND w = CreateWindow("ProgressTestWindow", text, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 400,
                        300, HWND(), HMENU(), HINSTANCE(), nullptr);
  harness_->runUntilIdle();
  return w;
}

HWND ProgressTest::Create(DWORD flags, WORD* error) {
  HWND box = CREATEPROGRESSBOX(owner, "Working", flags, error);
  harness_->runUntilIdle();
  return box;
}

std::string ProgressTest::TextOf(HWND w) {
  char text[2048] = {};
  GetWindowText(w, text, sizeof text);
  return text;
}

// Every box the library shows waits in its loop: this step reads it and
// answers OK, and stands ready for the next one.
void ProgressTest::AnswerNextBox() {
  harness_->whenIdle(nullptr, [this] {
    // The message box is the dialog that is no progress box.
    HWND box = HWND();
    for (HWND d : harness_->findAll({.cls = "#32770"}))
      if (!GetProp(d, "ProgDlgInfo")) box = d;
    if (box) {
      std::string text = "<none>";
      for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassName(c, cls, sizeof cls);
        // Skipping SS_ICON statics keeps the icon's control from replacing the message text.
        if (lstrcmpi(cls, "STATIC") == 0 && (GetWindowLong(c, GWL_STYLE) & 0x0F) != SS_ICON)
          text = TextOf(c);
      }
      boxes_.push_back(TextOf(box) + ": " + text);
      // Posted rather than sent, so this callback can finish before the box's own loop handles the
      // answer.
      PostMessage(box, WM_COMMAND, IDOK, 0);
    }
    AnswerNextBox();
  });
}

HWND ProgressTest::Bar(HWND box) { return GetDlgItem(box, 101); }

RECT ProgressTest::BarInImage(HWND box) {
  RECT b, w;
  GetWindowRect(Bar(box), &b);
  GetWindowRect(box, &w);
  OffsetRect(&b, -w.left, -w.top);
  return b;
}

int ProgressTest::InnerWidth(HWND box) {
  RECT r = BarInImage(box);
  // Leaves out one border pixel on each side: a bar 202 wide has 200 inner columns.
  return r.right - r.left - 2;
}

int ProgressTest::FilledColumns(HWND box, COLORREF barColour) const {
  auto image = harness_->windowImage(box);
  RECT r = BarInImage(box);
  COLORREF want = OnScreen(barColour);
  int n = 0;
  for (int x = r.left + 1; x < r.right - 1; ++x) {
    // Stops at the first other colour, so matching pixels further right add nothing.
    if (w16::testing::Harness::pixel(image, x, r.top + 1) != want) break;
    ++n;
  }
  return n;
}

COLORREF ProgressTest::OnScreen(COLORREF c) {
  HDC dc = GetDC(HWND());
  COLORREF near = GetNearestColor(dc, c);
  ReleaseDC(HWND(), dc);
  return near;
}

// Fonts found through fontconfig keep a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
