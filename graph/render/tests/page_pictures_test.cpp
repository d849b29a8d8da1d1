// Page windows as the user sees them: the page at fit, with its margin,
// at real size scrolled, a child drawing every primitive, a minimised
// window; and painting that shows a change at once or nothing unbound.
#include <cstring>
#include <string>

#include "../../model/src/testing_seams.h"
#include "page_fixture.h"

namespace {

// A child drawn as a black rectangle over its extent.
BOOL BoxSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  // Any attribute but SOA_RENDER is declined with FALSE, and then neither result nor request is
  // written.
  if (wAttr != SOA_RENDER) return FALSE;
  auto* r = reinterpret_cast<GPRenderRequest*>(value);
  // A render request without a context draws nothing but is still answered with TRUE and zeroed
  // outputs.
  if (r && r->context) {
    HBRUSH previous = GPSelectBrush(r->context, HBRUSH(GetStockObject(BLACK_BRUSH)));
    const RECT16& e = rec->rcExtent;
    GPRectangle(r->context, e.left, e.top, e.right, e.bottom);
    // The stock brush is only deselected, not deleted, because the system owns it.
    GPSelectBrush(r->context, previous);
  }
  *result = 0;
  *request = 0;
  return TRUE;
}

// A child drawing the eight line styles at widths 0, 1 and 20, a polygon,
// an ellipse, a text and the edges of a cube seen in 3D.
BOOL PrimitivesSet(LPGPOBJECT, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  if (wAttr != SOA_RENDER) return FALSE;
  *result = 0;
  *request = 0;
  auto* r = reinterpret_cast<GPRenderRequest*>(value);
  GPDrawContext* c = r ? r->context : nullptr;
  if (!c) return TRUE;
  const short widths[3] = {0, 1, 20};
  for (short style = 1; style <= 8; ++style)
    for (int w = 0; w < 3; ++w) {
      HPEN previous = GPSetLinePen(c, style, widths[w], RGB(0, 0, 128), nullptr);
      // Each style takes a band 450 high and its three widths sit 130 apart, so no two lines share
      // a y: style 1 lies at 4550, 4420 and 4290, style 2 starts at 4100, and the last line, style
      // 8 at width 20, lies at 1140.
      short y = short(5000 - style * 450 - w * 130);
      GPMoveTo(c, -3800, y);
      GPLineTo(c, 0, y);
      // Selecting the previous pen hands back the one made for this line, which can be deleted
      // once it is out of the context; otherwise the 24 passes would leak 24 pens.
      DeleteObject(GPSelectPen(c, previous));
    }
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  HBRUSH previousBrush = GPSelectBrush(c, grey);
  const POINT16 triangle[3] = {{500, 4500}, {3500, 4500}, {2000, 2000}};
  GPPolygon(c, triangle, 3);
  GPEllipse(c, {500, 1500}, {3500, -500});
  // The grey brush has to leave the context before it is deleted, since GDI objects must not be
  // deleted while selected.
  GPSelectBrush(c, previousBrush);
  DeleteObject(grey);
  GPSetTextColour(c, RGB(0, 0, 0));
  GPTextOut(c, -3800, 500, "Lorva", 5);
  // The 3D view set below changes the context, so the state is saved here and restored after the
  // cube, once its pen has been swapped out and deleted.
  GPSaveDrawState(c);
  const RECT16 target{-3000, -1000, 3000, -5000};
  GPSet3DView(c, 0.6L, 0.4L, 50, &target);
  HPEN previous = GPSetSolidLinePen(c, 0, RGB(128, 0, 0), nullptr);
  for (int edge = 0; edge < 12; ++edge) {
    // Edges along axis edge / 4, the other two coordinates from edge % 4.
    int axis = edge / 4, a = edge % 4 & 1 ? 5000 : -5000, b = edge % 4 & 2 ? 5000 : -5000;
    short from[3], to[3];
    for (int i = 0, k = 0; i < 3; ++i) {
      if (i == axis) {
        from[i] = -5000;
        to[i] = 5000;
      } else {
        // k counts the coordinates off the axis, so the first takes a and the second b. Edge 6 has
        // axis 1, a = -5000 and b = 5000, and runs from (-5000, -5000, 5000) to (-5000, 5000,
        // 5000).
        from[i] = to[i] = short(k++ == 0 ? a : b);
      }
    }
    GPMoveTo3D(c, from[0], from[1], from[2]);
    GPLineTo3D(c, to[0], to[1], to[2]);
  }
  DeleteObject(GPSelectPen(c, previous));
  GPRestoreDrawState(c);
  return TRUE;
}

const GPTypeEntry kBox = {
    .type = GPOT_EXTERNAL, .recordSize = sizeof(GPObjectHeader), .ownSet = BoxSet,
    .onPartFailure = GPDEL_FREE};
const GPTypeEntry kPrimitives = {
    .type = GPOT_EXTERNAL, .recordSize = sizeof(GPObjectHeader), .ownSet = PrimitivesSet,
    .onPartFailure = GPDEL_FREE};

class PagePictures : public PageWindowTest {
 protected:
  // Child replaces the type entry for GPOT_EXTERNAL, so the entries are put back here to keep one
  // test's drawing out of the next.
  void TearDown() override {
    lorva::testing::RestoreTypeEntries();
    PageWindowTest::TearDown();
  }
  // The handle is returned unchecked, so each test asserts it before use.
  HWND Open(int w, int h) {
    HWND page = OPENPAGEWINDOW(client, "Plot 1", 20, 20, short(w), short(h), ws);
    Settle();
    return page;
  }
  // The clock moves first, so that work waiting on a timer is due when the queue is drained.
  void Settle() {
    harness.advance(1000);
    harness.runUntilIdle();
  }
  HGLOBAL Child(const GPTypeEntry& type, HGLOBAL page, RECT16 extent) {
    lorva::testing::SetTypeEntry(GPOT_EXTERNAL, &type);
    HGLOBAL child = GPCreateRecord(&type, page, HGLOBAL());
    {
      // The inner block ends the lock before the child is handed to the page.
      GPObjectLock rec(child);
      rec->rcExtent = extent;
    }
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(child)));
    return child;
  }
  bool Matches(HWND w, const char* name) {
    std::string why;
    bool ok = w16::testing::Harness::matchesPng(
        harness.windowImage(w), std::string(LORVA_RENDER_TEST_DATA_DIR) + "/" + name, &why);
    // A mismatch is recorded without stopping the test, so later pictures are still compared and
    // callers can ignore the result.
    if (!ok) ADD_FAILURE() << name << ": " << why;
    return ok;
  }
  // The colour at the window's client point (x, y).
  COLORREF At(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    RECT r;
    GetWindowRect(w, &r);
    // The image covers the whole window, frame included, so the client point goes through screen
    // coordinates. With the window at (20, 20) and its client area at (24, 43), client point (0,
    // 0) is pixel (4, 23).
    return w16::testing::Harness::pixel(harness.windowImage(w), p.x - r.left, p.y - r.top);
  }
};

}  // namespace

TEST_F(PagePictures, AtFitMarginAndRealSizeLookAsReviewed) {
  HWND page = Open(300, 360);
  ASSERT_TRUE(page);
  Matches(page, "page_fit.png");

  HGLOBAL p = PageOf(page);
  GPSETPAGEATTRIBUTEDIRECT(p, SPA_FLAGS, 0x40 | 1);
  GPSETPAGEATTRIBUTEDIRECT(p, SPA_FLAGS, 0x10 | 1);
  GPSETPAGEATTRIBUTEDIRECT(p, SPA_UPDATE, 0);  // flags alone mark nothing for redraw
  Settle();
  Matches(page, "page_margin.png");

  // This continues on the same window, so the picture builds on the state left by the steps above.
  GPSETPAGEATTRIBUTEDIRECT(p, SPA_FLAGS, 0x50 | 2);
  GPSETPAGEATTRIBUTEDIRECT(p, SPA_UPDATE, 0);
  SendMessage(page, 0x140A, 10, 0);
  SendMessage(page, WM_HSCROLL, SB_PAGEDOWN, 0);
  SendMessage(page, WM_HSCROLL, SB_PAGEDOWN, 0);
  Settle();
  Matches(page, "page_real_size.png");
}

TEST_F(PagePictures, EveryPrimitiveDrawnByAChild) {
  HWND page = Open(420, 520);
  ASSERT_TRUE(page);
  // Here y grows upward, so top is greater than bottom: the extent is 8500 wide and 11000 high
  // around the origin.
  Child(kPrimitives, PageOf(page), {-4250, 5500, 4250, -5500});
  Settle();
  Matches(page, "page_primitives.png");
}

TEST_F(PagePictures, AMinimisedWindowShowsItsIcon) {
  HWND page = Open(300, 360);
  ASSERT_TRUE(page);
  ShowWindow(page, SW_MINIMIZE);
  Settle();
  ASSERT_TRUE(IsIconic(page));
  // A minimised child's icon appears in its parent, so the picture is taken of the client window
  // and not of the page.
  Matches(client, "page_icon.png");
}

TEST_F(PagePictures, AChangeShowsAtOnceAfterUpdateWindow) {
  HWND page = Open(300, 360);
  ASSERT_TRUE(page);
  RECT rc;
  GetClientRect(page, &rc);
  const int cx = rc.right / 2, cy = rc.bottom / 2;
  // White before the box is added proves that the black found later comes from the box.
  EXPECT_EQ(At(page, cx, cy), RGB(255, 255, 255)) << "the sheet";
  HGLOBAL box = Child(kBox, PageOf(page), {-500, 500, 500, -500});
  // The change waits for the deferred update, which the paint runs now.
  GPSETOBJECTATTRIBUTEDIRECT(box, SOA_SETFLAGS, GPF_NEEDSREDRAW);
  InvalidateRect(page, nullptr, TRUE);
  // UpdateWindow has the window painted before it returns. Calling Settle here instead would let
  // the timer do the work, and the test would no longer show that painting alone is enough.
  UpdateWindow(page);
  EXPECT_EQ(At(page, cx, cy), RGB(0, 0, 0)) << "drawn without waiting for the timer";
}

TEST_F(PagePictures, AWindowWithoutAWorksheetPaintsNoPage) {
  HWND page = Open(300, 360);
  ASSERT_TRUE(page);
  SendMessage(page, 0x1403, 1, 0);  // the window loses its worksheet window
  // The whole client area is invalidated with erasing, so the sheet painted by Open cannot linger
  // in the image.
  InvalidateRect(page, nullptr, TRUE);
  Settle();
  RECT rc, window;
  GetClientRect(page, &rc);
  GetWindowRect(page, &window);
  POINT origin{0, 0};
  ClientToScreen(page, &origin);
  // One image serves all the samples below, where At would fetch a new one for each point.
  const auto image = harness.windowImage(page);
  auto at = [&](int x, int y) {
    return w16::testing::Harness::pixel(image, origin.x - window.left + x, origin.y - window.top + y);
  };
  // The corner pixel is the reference, so the test needs a uniform surface but no particular
  // background colour.
  const COLORREF first = at(0, 0);
  for (int y = 0; y < rc.bottom; y += 3)
    for (int x = 0; x < rc.right; x += 3) ASSERT_EQ(at(x, y), first) << x << "," << y;
}
