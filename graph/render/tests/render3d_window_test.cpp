// A 3D graph's stages drawn for a real page window whose subscriber answers
// the render check during the plots: the quick-drawing request holds for
// the stages after the plots.
#include <gp_render.h>

#include <array>
#include <cstring>
#include <vector>

#include <qz_list.h>

#include "page_fixture.h"
#include "segment_axis.h"
#include "triplet_tuple.h"

namespace {

// Renders the same 3D graph twice on a page and compares the drawing stages recorded in the render
// log. The fixture subscribes a callback to the page window and prepares a memory bitmap with a
// drawing context and a 3D view. The test builds axes, points and a mesh plot by hand, then
// renders once with the callback returning 0 throughout and once with it answering 2. The two
// globals link test and callback: one counts render checks, the other picks the check that gets
// the 2, so the count has to start from zero for each run.
int g_checks = 0;
WORD g_answerAt = 0;

WORD CALLBACK AnswerTwo(HWND, HWND, WORD code, WORD, LPARAM) {
  if (code != GPN_RENDEROBJECT) return 0;
  // The count goes up before the comparison, so the first check is number 1 and a g_answerAt of 0
  // never matches.
  return ++g_checks == g_answerAt ? 2 : 0;
}

class Window3DTest : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    g_checks = 0;
    g_answerAt = 0;
    window = OpenPage();
    ASSERT_TRUE(window);
    hPage = PageOf(window);
    watcher = Listener();
    GPSubscriber r{};
    r.window = WORD(watcher);
    r.flags = GPSF_NOMESSAGE | GPSF_NOCHANGEMESSAGE;
    r.callback = &AnswerTwo;
    ASSERT_EQ(SendMessage(window, GPM_SUBSCRIBE, 0, reinterpret_cast<LPARAM>(&r)), 0);
    HDC screen = GetDC(HWND());
    // Both are made from the screen's DC: a new memory DC holds a monochrome bitmap, and one made
    // compatible with it would be monochrome too.
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, 128, 128);
    ReleaseDC(HWND(), screen);
    old = SelectObject(dc, bitmap);
    context = GPCreateDrawContextForDC(dc);
    ASSERT_TRUE(context);
    context->renderMode = 1;
    RECT16 target{10, 118, 118, 10};
    GPSet3DView(context, 0.5L, 0.5L, 0, &target);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the context may still be null.
    if (context) {
      context->on3D = 0;
      GPDestroyDrawContext(context);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    if (IsWindow(watcher)) DestroyWindow(watcher);
    PageWindowTest::TearDown();
  }

  HWND window{}, watcher{};
  HGLOBAL hPage{};
  HDC dc{};
  HBITMAP bitmap{};
  HGDIOBJ old{};
  GPDrawContext FAR* context{};
};

TEST_F(Window3DTest, QuickDrawingAskedDuringThePlotsHoldsForTheLaterStages) {
  HGLOBAL axes[3];
  for (HGLOBAL& h : axes) {
    h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPAxisRecord));
    auto* a = static_cast<GPAxisRecord*>(GlobalLock(h));
    *a = SegmentAxis(1, -100, 100, -5000, 5000);
    // Set after the copy, which replaces the whole record, header included.
    a->header.type = GPOT_AXIS;
    a->header.hEgo = GPWord(h);
    GlobalUnlock(h);
  }
  HGLOBAL owner = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPGraphRecord));
  auto* o = static_cast<GPGraphRecord*>(GlobalLock(owner));
  o->header.type = GPOT_GRAPH;
  o->graphType = 2;
  GlobalUnlock(owner);
  std::vector<std::array<DWCell, 3>> points;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) points.push_back({NumberCell(c * 10), NumberCell(r * 10), NumberCell(5)});
  HGLOBAL tuple = TripletTuple(points);
  HGLOBAL hPlot = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPPlotRecord));
  auto* p = static_cast<GPPlotRecord*>(GlobalLock(hPlot));
  p->header.type = GPOT_PLOT;
  p->header.hEgo = GPWord(hPlot);
  p->header.hOwner = GPWord(owner);
  p->plotType = 6;  // a mesh, whose render check asks the subscribers
  p->worksheet = 1;
  p->plotShown = 1;
  p->currentTuple = GPWord(tuple);
  for (int d = 0; d < 3; ++d) p->axes[d] = GPWord(axes[d]);
  GlobalUnlock(hPlot);
  GPGraphRecord graph;
  std::memset(static_cast<void*>(&graph), 0, sizeof graph);
  graph.header.type = GPOT_GRAPH;
  graph.graphType = 2;
  graph.currentPlot = GPWord(hPlot);
  ASSERT_TRUE(AppendListElement(&graph.plots, GPWord(hPlot), 0));

  auto stages = [&]() {
    lorva::testing::ClearRenderLog();
    GPObjectLock page(hPage);
    auto* rec = page.as<GPPageRecord>();
    GPRenderRequest request{context, window, rec, 0};
    EXPECT_EQ(GPRender3DGraph(context, &graph, &request, rec->dwPageFlags), 0);
    std::vector<int> out;
    for (const auto& call : lorva::testing::RenderLog())
      if (call.name == "GP3DStages stage") out.push_back(int(call.value));
    // Read before the bit is cleared, so the caller sees what this render left while the next one
    // starts without it.
    const DWORD flags = rec->dwPageFlags;
    rec->dwPageFlags &= ~DWORD(0x2000);
    return std::make_pair(out, flags);
  };
  auto [all, plain] = stages();
  EXPECT_EQ(all.size(), 17u);
  EXPECT_FALSE(plain & 0x2000);
  ASSERT_GT(g_checks, 0) << "the mesh asks the page's subscribers";

  // Answer 2 at the mesh's first check: the plots go on, and the stages
  // after them are those of quick drawing.
  g_checks = 0;
  // The first run left the count above zero; only from zero does the next check become number 1.
  g_answerAt = 1;
  auto [quick, flags] = stages();
  EXPECT_TRUE(flags & 0x2000);
  // Fourteen stages against the seventeen of the full run: 10, 12 and 13 are left out.
  EXPECT_EQ(quick, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 14, 15, 16}));
  EXPECT_EQ(graph.renderPlot, nullptr);

  ListFreeAll(&graph.plots);
  GlobalFree(hPlot);
  FreeTripletTuple(tuple);
  GlobalFree(owner);
  for (HGLOBAL h : axes) {
    // A count above zero here would mean that a lock on the axis was not given back.
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
    GlobalFree(h);
  }
}

}  // namespace
