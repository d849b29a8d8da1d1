// Drawing whole pages: the subscribers told before, between and after the
// children, the background's pixels, the cached picture's fields, scrolling
// and the XOR feedback drawn twice.
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>
#include <w16/testing/memory_faults.h>
#include <qz_testing.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "../../model/src/testing_seams.h"
#include "page_fixture.h"

namespace {

// Codes in the order Watcher was told them. The list is also the child counter, since g_stopAt and
// g_betweenChildren are matched against the number of GPN_RENDEROBJECT entries in it. Clearing it
// therefore starts that count again at 1, which a test must do before a second drawing whose
// children it wants to number.
std::vector<WORD> g_codes;
WORD g_stopAt = 0;  // answer 1 to this 0x0D0C notification (1-based)
HGLOBAL g_recolourAtEnd{};  // recoloured whenever a drawing ends
std::function<void(int)> g_betweenChildren;  // told the 1-based 0x0D0C count


// Records the code before anything else, so the count taken below includes the notification being
// handled and the first child gives 1. The hook runs before the stop answer is worked out, so a
// test may change the page and stop the drawing in the same notification. A g_stopAt of 0 lets the
// drawing run to its end.
WORD CALLBACK Watcher(HWND, HWND, WORD code, WORD, LPARAM) {
  g_codes.push_back(code);
  // The list's size serves as the colour. It grows with every notification until a test clears it,
  // so successive recolourings between two clearings pass different values.
  if (code == GPN_ENDRENDER && g_recolourAtEnd)
    GPSETOBJECTATTRIBUTEDIRECT(g_recolourAtEnd, SOA_COLOR, GPVALUE(g_codes.size()));
  if (code != GPN_RENDEROBJECT) return 0;
  int seen = 0;
  for (WORD c : g_codes) seen += c == GPN_RENDEROBJECT;
  if (g_betweenChildren) g_betweenChildren(seen);
  if (!g_stopAt) return 0;
  return seen == g_stopAt ? 1 : 0;
}

class PageRender : public PageWindowTest {
 protected:
  // The globals are reset before the page opens, because they outlive a test and Watcher reads
  // them as soon as it is subscribed. The two flags switch off the message path, leaving the
  // callback as the one way this listener hears anything.
  void SetUp() override {
    PageWindowTest::SetUp();
    g_codes.clear();
    g_stopAt = 0;
    g_recolourAtEnd = HGLOBAL();
    g_betweenChildren = nullptr;
    window = OpenPage();
    ASSERT_TRUE(window);
    page = PageOf(window);
    watcher = Listener();
    GPSubscriber r{};
    r.window = WORD(watcher);
    r.flags = GPSF_NOMESSAGE | GPSF_NOCHANGEMESSAGE;
    r.callback = &Watcher;
    ASSERT_EQ(SendMessage(window, GPM_SUBSCRIBE, 0, reinterpret_cast<LPARAM>(&r)), 0);
    HDC screen = GetDC(HWND());
    dc = CreateCompatibleDC(screen);
    // Made from the screen's DC, not from dc: a new memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it would be monochrome too, so grey and white could not be told
    // apart.
    bitmap = CreateCompatibleBitmap(screen, 200, 200);
    ReleaseDC(HWND(), screen);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, 200, 200};
    FillRect(dc, &all, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    // Subscribing itself sends notices to the callback, so the list is emptied last and a test
    // begins with no codes recorded.
    g_codes.clear();
  }
  void TearDown() override {
    // The hook may hold references to locals of a test that has already returned, so it goes
    // before any teardown that could still notify Watcher. The old bitmap is then selected back,
    // because GDI does not delete a bitmap that is still selected into a DC.
    g_betweenChildren = nullptr;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    if (IsWindow(watcher)) DestroyWindow(watcher);
    PageWindowTest::TearDown();
  }
  HGLOBAL AddLine() {
    HGLOBAL line = GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0);
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(line)));
    return line;
  }
  int LinesRendered() const {
    int n = 0;
    for (const auto& call : lorva::testing::RenderLog()) n += call.name == "GPRenderLine";
    return n;
  }
  // Fits the page to the 200 by 200 bitmap and leaves dc in that mapping. Code that wants plain
  // pixel coordinates afterwards has to save the DC, reset the mapping and restore it, as Pixel
  // does.
  void Mapped() {
    RECT client{0, 0, 200, 200};
    GPSetPageMapping(dc, &client, nullptr, 0, page);
  }
  // GetPixel takes logical coordinates, so under the page mapping x and y would land elsewhere.
  // With MM_TEXT and both origins at zero they are bitmap pixels, and RestoreDC gives the page
  // mapping back for the next drawing.
  COLORREF Pixel(int x, int y) const {
    int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    COLORREF c = GetPixel(dc, x, y);
    RestoreDC(dc, saved);
    return c;
  }
  int Count(int y, COLORREF colour) const {
    int n = 0;
    for (int x = 0; x < 200; ++x) n += Pixel(x, y) == colour;
    return n;
  }

  HWND window{}, watcher{};
  HGLOBAL page{};
  HDC dc{};
  HBITMAP bitmap{};
  HGDIOBJ old{};
};

}  // namespace

TEST_F(PageRender, SubscribersHearTheDrawingAndMayStopItBetweenChildren) {
  AddLine();
  AddLine();
  Mapped();
  lorva::testing::ClearRenderLog();
  EXPECT_EQ(GPRenderPageDirect(page, dc, window), 0);
  EXPECT_EQ(g_codes, (std::vector<WORD>{GPN_BEGINRENDER, GPN_RENDEROBJECT, GPN_RENDEROBJECT,
                                        GPN_ENDRENDER}));
  EXPECT_EQ(LinesRendered(), 2);

  g_codes.clear();
  // The notification comes before its child is drawn. The first is answered 0 and its line is
  // drawn; the second is answered 1, so that line is not, which leaves one GPRenderLine in the
  // log.
  g_stopAt = 2;
  lorva::testing::ClearRenderLog();
  EXPECT_EQ(GPRenderPageDirect(page, dc, window), GPERR_STOPPED);
  EXPECT_EQ(LinesRendered(), 1) << "the first child is drawn, the rest not";
  ASSERT_FALSE(g_codes.empty());
  EXPECT_EQ(g_codes.back(), GPN_ENDRENDER) << "the end is still told";
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(page, SOA_FLAGS, nullptr) & GPF_BUSY, 0);
}

// What a subscriber does to the page between two children shows at once:
// a child it takes off (or deletes) is not drawn, and one it adds is not
// drawn in this pass; the rest keep their order.
TEST_F(PageRender, ChildrenTakenOffBetweenTwoOthersAreNotDrawn) {
  std::vector<HGLOBAL> lines;
  for (int i = 0; i < 6; ++i) lines.push_back(AddLine());
  Mapped();
  g_betweenChildren = [&](int seen) {
    if (seen == 1) GPSETPAGEATTRIBUTEDIRECT(page, SPA_REMOVECHILD, GPVALUE(GPWord(lines[2])));
    if (seen == 2) GPSETPAGEATTRIBUTEDIRECT(page, SPA_DELETECHILD, GPVALUE(GPWord(lines[4])));
    if (seen == 4) AddLine();
  };
  lorva::testing::ClearRenderLog();
  EXPECT_EQ(GPRenderPageDirect(page, dc, window), 0);
  std::vector<WORD> drawn;
  for (const auto& call : lorva::testing::RenderLog())
    if (call.name == "GPRenderLine") drawn.push_back(call.handle);
  EXPECT_EQ(drawn, (std::vector<WORD>{GPWord(lines[0]), GPWord(lines[1]), GPWord(lines[3]),
                                      GPWord(lines[5])}));
  g_betweenChildren = nullptr;
  GPDELETEOBJECTDIRECT(lines[2]);
}

TEST_F(PageRender, OnlyTheCurrentGraphOrNothingUnbound) {
  AddLine();
  Mapped();
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, 0x10000 | 1);
  EXPECT_EQ(WORD(GPRenderPageDirect(page, dc, window)), GPERR_BADTYPE) << "no current graph";
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, 0x10000 | 2);
  HGLOBAL unbound = GPCREATEPAGE(HWND(), nullptr);
  EXPECT_EQ(WORD(GPRenderPageDirect(unbound, dc, HWND())), GPERR_CORRUPT)
      << "a page without a worksheet draws its background only";
  GPDeletePage(unbound);
  {
    w16::testing::MemoryFaults faults;
    // Local allocations fail from the first one on, for as long as the faults object lives. The
    // inner block keeps that from reaching the teardown.
    faults.FailFrom(1, w16::testing::FaultHeap::Local);
    EXPECT_EQ(GPRenderPageDirect(page, dc, window), GPERR_NOMEMORY)
        << "no context is a failure, not a drawing";
  }
}

TEST_F(PageRender, BackgroundFrameShadowAndMargin) {
  Mapped();
  GPRenderPageDirect(page, dc, window);
  const int mid = 100;
  // Across the middle row: white sheet, black frame on both sides, the
  // shadow's strip at the right.
  EXPECT_GT(Count(mid, RGB(255, 255, 255)), 150);
  // Three is the least that shows everything: one black pixel for the frame at each side and one
  // for the shadow.
  EXPECT_GE(Count(mid, 0), 3) << "frame and shadow";
  EXPECT_EQ(Count(mid, RGB(128, 128, 128)), 0) << "no margin by default";

  GPSETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, 0x40 | 1);
  RECT all{0, 0, 200, 200};
  // The sheet is refilled with grey because frame and shadow pixels left from the first drawing
  // would be counted against the second. The fill is given in pixels, so the page mapping is set
  // aside for it and then restored for the drawing that follows.
  int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  FillRect(dc, &all, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
  RestoreDC(dc, saved);
  GPRenderPageDirect(page, dc, window);
  EXPECT_EQ(Count(mid, 0), 0) << "0x40: no frame, no shadow";

  GPSETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, 0x10 | 1);
  GPRenderPageDirect(page, dc, window);
  EXPECT_GT(Count(mid, RGB(128, 128, 128)), 0) << "0x10: the dotted grey margin";
}

TEST_F(PageRender, PictureExtentsAndTheFlagsOfItsDrawing) {
  const DWORD flags = DWORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, nullptr));
  HGLOBAL pict = GPMakePageMetafilePictFlags(window, page, 0x0801);
  ASSERT_TRUE(pict);
  auto* p = static_cast<LPMETAFILEPICT>(GlobalLock(pict));
  EXPECT_EQ(p->mm, MM_ANISOTROPIC);
  // Metafile extents in MM_ANISOTROPIC are hundredths of a millimetre, 2540 to the inch, so 21590
  // by 27940 is a page of 8.5 by 11 inches.
  EXPECT_EQ(p->xExt, 21590);
  EXPECT_EQ(p->yExt, 27940);
  EXPECT_TRUE(p->hMF);
  GlobalUnlock(pict);
  GPFreeMetafilePict(pict);
  EXPECT_EQ(DWORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, nullptr)), flags) << "put back";

  // A page over 12.9 inches would wrap the 16-bit field.
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_WIDTH, 20000);
  pict = GPMakePageMetafilePictFlags(window, page, 0x0801);
  ASSERT_TRUE(pict);
  p = static_cast<LPMETAFILEPICT>(GlobalLock(pict));
  EXPECT_EQ(p->xExt, 32767);
  GlobalUnlock(pict);
  GPFreeMetafilePict(pict);

  // Counted after both pictures have been freed, so the two failures below must bring the number
  // back to exactly this. The first fails on local memory, the second on the device context.
  const int globals = LiveGlobalBlocks();
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Local);
    EXPECT_EQ(GPMakePageMetafilePictFlags(window, page, 0x0801), HGLOBAL());
  }
  EXPECT_EQ(LiveGlobalBlocks(), globals) << "no metafile or block left";
  harness.failNextGetDC();
  EXPECT_EQ(GPMakePageMetafilePictFlags(window, page, 0x0801), HGLOBAL());
  EXPECT_EQ(LiveGlobalBlocks(), globals);
}

// A subscriber that changes a child when the drawing ends asks for the
// page's update from inside it; with every deferred slot taken that update
// would be drawn at once, and would ask again.
TEST_F(PageRender, AChangeWhileThePictureIsDrawnDrawsItNoSecondTime) {
  g_recolourAtEnd = AddLine();
  // The page's own pending update is cancelled first, so that the eight other pages can take the
  // deferred slots and none is left for the update that the recolouring asks for.
  GPCancelPageUpdate(page);
  std::vector<HGLOBAL> others;
  for (int i = 0; i < 8; ++i) {
    others.push_back(GPCREATEPAGE(HWND(), nullptr));
    GPSchedulePageUpdate(others.back());
  }
  // This first update gives the page a picture before the blocks are counted. The measured update
  // then replaces one picture by another, and an equal count shows that the old one was released.
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_UPDATE, 0);
  const int globals = LiveGlobalBlocks();
  lorva::testing::ClearRenderLog();
  g_codes.clear();

  EXPECT_EQ(GPSETPAGEATTRIBUTEDIRECT(page, SPA_UPDATE, 0), 0);
  EXPECT_EQ(Updates(page), 1);
  EXPECT_EQ(std::count(g_codes.begin(), g_codes.end(), GPN_ENDRENDER), 1);
  EXPECT_TRUE(GPGETPAGEATTRIBUTEDIRECT(page, SPA_PICTURE, nullptr));
  EXPECT_EQ(LiveGlobalBlocks(), globals) << "one picture replaced by one, none lost";
  g_recolourAtEnd = HGLOBAL();
  for (HGLOBAL p : others) GPDeletePage(p);
}

TEST_F(PageRender, ScrollingSaturatesInsteadOfWrapping) {
  LPGPPAGEVIEW view = View(window);
  // Ten steps reach 20000, so a step is 2000. Ten more would make 40000, which reads as -25536 in
  // a signed 16-bit number; the expected value stops at 32767 instead.
  for (int i = 0; i < 10; ++i) SendMessage(window, WM_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(view->xScroll, 20000) << "not clamped to the range";
  for (int i = 0; i < 10; ++i) SendMessage(window, WM_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(view->xScroll, 32767) << "saturated, not wrapped";
  SendMessage(window, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(view->yScroll, 200) << "page y grows upward";
  // The position travels in the low word of lParam, where -700 is 64836. It must be read back as a
  // signed number and its sign turned, which gives a yScroll of 700.
  SendMessage(window, WM_VSCROLL, SB_THUMBPOSITION, MAKELONG(WORD(short(-700)), 0));
  EXPECT_EQ(view->yScroll, 700);
  SendMessage(window, WM_HSCROLL, 99, 0);
  EXPECT_EQ(view->xScroll, 32767) << "other codes are ignored";
}

TEST_F(PageRender, XorFeedbackDrawnTwiceLeavesEveryPixel) {
  Mapped();
  GPDrawContext* c = GPCreateDrawContextForDC(dc);
  ASSERT_TRUE(c);
  int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  RECT all{0, 0, 200, 200};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  // A polygon block is a WORD holding the number of points, followed directly by the points as
  // 16-bit pairs.
  HGLOBAL polygon = GlobalAlloc(GMEM_MOVEABLE, sizeof(WORD) + 3 * sizeof(POINT16));
  auto* p = static_cast<BYTE*>(GlobalLock(polygon));
  *reinterpret_cast<WORD*>(p) = 3;
  POINT16 tri[3] = {{10, 10}, {150, 40}, {60, 170}};
  std::memcpy(p + sizeof(WORD), tri, sizeof tri);
  GlobalUnlock(polygon);
  for (WORD shape : {GPSHAPE_RECT, GPSHAPE_ELLIPSE, GPSHAPE_POLYGONFILLED}) {
    SCOPED_TRACE(shape);
    GPObjectHeader rec{};
    rec.hEgo = 1;
    rec.wShape = shape;
    rec.rcExtent = {20, 30, 180, 160};
    rec.hPolygon = GPWord(polygon);
    for (int twice = 0; twice < 2; ++twice) {
      GPDrawXorOutline(c, &rec);
      GPDrawXorShape(c, &rec);
      if (twice == 0) {
        // The two rows hold 400 pixels together, so fewer than 400 white ones proves that the
        // first pass changed something. Without this check, shapes that drew nothing at all would
        // pass the test for restored pixels.
        EXPECT_LT(Count(30, RGB(255, 255, 255)) + Count(100, RGB(255, 255, 255)), 400);
      }
    }
    for (int y = 0; y < 200; y += 3) EXPECT_EQ(Count(y, RGB(255, 255, 255)), 200) << y;
  }
  RestoreDC(dc, saved);
  GlobalFree(polygon);
  EXPECT_EQ(GPDrawXorShape(c, nullptr), GPERR_BADVALUE);
  EXPECT_EQ(c->pen, HPEN()) << "the pen made is gone again";
  GPDestroyDrawContext(c);
}

TEST_F(PageRender, WindowsPaintTheirPagesAndIconsAtOnceWhenAsked) {
  HGLOBAL line = AddLine();
  (void)line;
  lorva::testing::ClearRenderLog();
  HDC windowDc = GetDC(window);
  SendMessage(window, GPM_REPAINT, WPARAM(WORD(window)), LPARAM(WORD(windowDc)));
  ReleaseDC(window, windowDc);
  EXPECT_EQ(LinesRendered(), 1) << "drawn at once, without the picture";
  EXPECT_EQ(SendMessage(window, WM_QUERYDRAGICON, 0, 0), LRESULT(WORD(GPGetPageIcon())));
}

namespace {

// What a child saw when it was drawn.
struct Seen {
  short renderMode = 0;
  bool pageBusy = false;
  int drawn = 0;
};
Seen g_seen;

// Stands in for a type's own attribute setter. Any attribute but SOA_RENDER is answered FALSE,
// meaning not handled here. For a drawing, value is the address of the render request, and what it
// holds is copied into g_seen during the call, since the busy flag is gone by the time the test
// could look.
BOOL RecorderSet(LPGPOBJECT, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  if (wAttr != SOA_RENDER) return FALSE;
  auto* r = reinterpret_cast<GPRenderRequest*>(value);
  if (r && r->context) g_seen.renderMode = r->context->renderMode;
  if (r && r->lpPage) g_seen.pageBusy = static_cast<LPGPPAGE>(r->lpPage)->header.wFlags & GPF_BUSY;
  ++g_seen.drawn;
  *result = 0;
  *request = 0;
  return TRUE;
}

const GPTypeEntry kRecorder = {
    .type = GPOT_EXTERNAL, .recordSize = sizeof(GPObjectHeader), .ownSet = RecorderSet,
    .onPartFailure = GPDEL_FREE};

class PageBody : public PageRender {
 protected:
  void SetUp() override {
    PageRender::SetUp();
    g_seen = {};
    lorva::testing::SetTypeEntry(GPOT_EXTERNAL, &kRecorder);
    recorder = GPCreateRecord(&kRecorder, page, HGLOBAL());
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(recorder)));
  }
  // The replaced type entry is global, so it is restored here for the tests that follow, and
  // before the base fixture takes the page down.
  void TearDown() override {
    lorva::testing::RestoreTypeEntries();
    PageRender::TearDown();
  }
  HGLOBAL recorder{};
};

}  // namespace

// Smart hardcopy draws in reverse pass order: only on a plotter, and only
// when the setting asks for it.
TEST_F(PageBody, SmartHardcopyOnlyOnAPlotterThatAsksForIt) {
  const struct {
    const char* technology;
    const char* smart;
    short mode;
  } cases[] = {{"Plotter", "1", 2}, {"Raster", "1", 1}, {"Plotter", "0", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.technology) + " " + c.smart);
    // Written before CreateDC, so that the printer is opened with this case's settings. The
    // strings built for Technology and SmartHardcopy are temporaries, which live to the end of
    // this full expression and so outlast the pointers passed from them.
    w16::testing::WriteIni(
        "WIN.INI",
        w16::testing::CrLf({"[windows]", "device=PDF Printer,PDFPRINT,PDF:", "[devices]",
                            "PDF Printer=PDFPRINT,PDF:", "[PDF Printer,PDF:]", "Resolution=75",
                            (std::string("Technology=") + c.technology).c_str(), "[Quorel Works]",
                            (std::string("SmartHardcopy=") + c.smart).c_str()}));
    HDC printer = CreateDC("PDFPRINT", "PDF Printer", "PDF:", nullptr);
    ASSERT_TRUE(printer);
    g_seen = {};
    GPRenderPageDirect(page, printer, HWND());
    EXPECT_EQ(g_seen.drawn, 1);
    EXPECT_EQ(g_seen.renderMode, c.mode);
    DeleteDC(printer);
  }
}

TEST_F(PageBody, ChildrenOnlyWhereVisibleAndOfDrawnTypes) {
  Mapped();
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, 0x2000 | 1);
  EXPECT_EQ(GPRenderPageDirect(page, dc, window), 0);
  EXPECT_EQ(g_seen.drawn, 1);
  EXPECT_TRUE(g_seen.pageBusy) << "busy while the children are drawn";
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(page, SOA_FLAGS, nullptr) & GPF_BUSY, 0) << "and only then";
  EXPECT_EQ(DWORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, nullptr)) & 0x2000, 0u);

  // A clip that leaves out the whole sheet: the background only.
  g_seen = {};
  // An empty region as the clip makes nothing visible. The result is the same GPERR_CORRUPT that a
  // page without a worksheet gives: the background alone was drawn. SelectClipRgn works on a copy,
  // so the region itself is still the test's to delete.
  HRGN far = CreateRectRgn(0, 0, 0, 0);
  SelectClipRgn(dc, far);
  EXPECT_EQ(GPRenderPageDirect(page, dc, window), GPERR_CORRUPT);
  EXPECT_EQ(g_seen.drawn, 0);
  SelectClipRgn(dc, HRGN());
  DeleteObject(far);

  // A child of a type that is never drawn is passed over, with a word.
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  qz::testing::ResetModuleState();
  HGLOBAL tuple = GPCreateTypedObject(page, GPOT_TUPLE, HGLOBAL(), 0);
  ASSERT_TRUE(tuple);
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(tuple)));
  // The recorder before it is still drawn.
  w16::testing::DebugCapture debug;
  g_seen = {};
  GPRenderPageDirect(page, dc, window);
  EXPECT_EQ(g_seen.drawn, 1);
  EXPECT_NE(debug.text().find("Unhandled object type in RenderAllObjects"), std::string::npos)
      << debug.text();
}
