/*
 * Takes a page window test from a bare kernel to a frame holding an MDI client and an open data
 * worksheet, and back again. The window procedures append the messages they pick out to one shared
 * log that tests read through heard(). SetUp resets the module, library and page states before it
 * loads the page library and starts the worksheet library, and creates windows only after that.
 * TearDown destroys the windows first, then undoes the library starts and resets.
 */
#include "page_fixture.h"

#include "../../model/src/testing_seams.h"

namespace {

LRESULT CALLBACK FrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PARENTNOTIFY) PageLibraryTest::heard().push_back({w, m, wp, lp});
  return DefWindowProc(w, m, wp, lp);
}

// Messages from 0xC000 up, the range RegisterWindowMessage hands out, are logged and answered with
// 0; WM_PARENTNOTIFY is logged but still gets its default handling.
LRESULT CALLBACK ListenerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m >= 0xC000 || m == WM_PARENTNOTIFY) PageLibraryTest::heard().push_back({w, m, wp, lp});
  return m >= 0xC000 ? 0 : DefWindowProc(w, m, wp, lp);
}

}  // namespace

// The log is one static for the whole program and outlives each test, so SetUp has to clear it.
std::vector<Heard>& PageLibraryTest::heard() {
  static std::vector<Heard> log;
  return log;
}

void PageLibraryTest::SetUp() {
  KernelTest::SetUp();
  qz::testing::ResetModuleState();
  lorva::testing::ResetLibraryState();
  lorva::testing::ResetRenderPlaceholders();
  lorva::testing::ResetPageLibrary();
  heard().clear();
  lorva = GetModuleHandle("LORVA");
  ASSERT_TRUE(lorva);
  // The module's load step, as the module's own entry would run it.
  ASSERT_TRUE(GPLoadPageLibrary(lorva));
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  WNDCLASS wc{};
  wc.lpfnWndProc = &FrameProc;
  wc.hInstance = Client();
  wc.lpszClassName = "PageTestFrame";
  wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
  RegisterClass(&wc);
  wc.lpfnWndProc = &ListenerProc;
  wc.lpszClassName = "PageTestListener";
  RegisterClass(&wc);
  frame = CreateWindow("PageTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                       0, 0, 800, 600, HWND(), HMENU(), Client(), nullptr);
  ASSERT_TRUE(frame);
  RECT rc;
  GetClientRect(frame, &rc);
  // No window menu; the MDI client numbers its child windows from 100 up.
  CLIENTCREATESTRUCT ccs{HMENU(), 100};
  client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                        rc.right, rc.bottom, frame, HMENU(WORD(1)), Client(), &ccs);
  ASSERT_TRUE(client);
  ws = OpenWorksheet("Sales");
  ASSERT_TRUE(ws);
  harness.runUntilIdle();
  // Drops whatever the set-up itself logged, so a test sees only its own messages.
  heard().clear();
}

void PageLibraryTest::TearDown() {
  // A test may have destroyed the frame already. Destroying it takes the MDI client and worksheet
  // along.
  if (IsWindow(frame)) DestroyWindow(frame);
  harness.runUntilIdle();
  while (lorva::testing::PageLibraryUses()) SHUTDOWNPAGE(Client());
  lorva::testing::ResetPageLibrary();
  lorva::testing::ResetLibraryState();
  // Repeats until a stop reports failure, so extra starts made by a test are matched too.
  while (SHUTDOWNDATAWS(HINSTANCE())) {
  }
  KernelTest::TearDown();
}

void PageWindowTest::SetUp() {
  PageLibraryTest::SetUp();
  ASSERT_TRUE(INITPAGE(Client()));
}

HWND PageLibraryTest::OpenWorksheet(const char* title) {
  return OPENDATAWSWINDOW(client, title, 10, 10, 300, 200, frame);
}

HWND PageLibraryTest::OpenPage(const char* title, bool mdi) {
  const short d = static_cast<short>(0x8000);
  HWND page = OPENPAGEWINDOW(mdi ? client : HWND(), title, d, d, d, d, ws);
  harness.runUntilIdle();
  return page;
}

HGLOBAL PageLibraryTest::PageOf(HWND page) const {
  LPGPPAGEVIEW view = GPGetPageViewRecord(page);
  return view ? view->hPage : HGLOBAL();
}

HDW PageLibraryTest::Matrix(HWND w) { return HDW(LOWORD(SendMessage(w, DWM_DATAWS, DWM_MATRIXHANDLE, 0))); }

std::string PageLibraryTest::Text(HWND w) {
  char text[256] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

HWND PageLibraryTest::Listener() {
  return CreateWindow("PageTestListener", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), Client(),
                      nullptr);
}

int PageLibraryTest::Updates(HGLOBAL page) {
  int n = 0;
  for (const auto& call : lorva::testing::RenderLog())
    if (call.name == "GPMakePageMetafilePictFlags" && call.handle == GPWord(page)) ++n;
  return n;
}

// A page that cannot be locked gives an empty list; otherwise the first zero child ends it.
std::vector<WORD> PageLibraryTest::Children(HGLOBAL page) {
  std::vector<WORD> out;
  auto rec = static_cast<LPGPPAGE>(GlobalLock(page));
  for (LONG i = 0; rec; ++i) {
    WORD child = GPChildAt(rec->hChildren, i);
    if (!child) break;
    out.push_back(child);
  }
  GlobalUnlock(page);
  return out;
}

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
