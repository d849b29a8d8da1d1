// Cursors: the system's own, a module's, CreateCursor, SetCursor and the
// cursor DefWindowProc chooses over each part of a window.
#include "user_fixture.h"

#include "user/cursor_icon.h"

#include <cstdlib>
#include <set>

namespace {

using usertest::TestInstance;
using usertest::UserTest;

class CursorTest : public UserTest {};

// One expected row of the table below: a system cursor and its hot spot, counted from the top left
// of the 32 x 32 image.
struct SystemCursor {
  LPCSTR id;
  POINT hot;
};

TEST_F(CursorTest, EverySystemCursorLoadsOnceWithItsHotSpot) {
  const SystemCursor table[] = {
      {IDC_ARROW, {1, 1}},    {IDC_IBEAM, {15, 16}},    {IDC_WAIT, {16, 16}},
      {IDC_CROSS, {16, 16}},  {IDC_UPARROW, {16, 2}},   {IDC_SIZE, {16, 16}},
      {IDC_ICON, {16, 16}},   {IDC_SIZENWSE, {16, 16}}, {IDC_SIZENESW, {16, 16}},
      {IDC_SIZEWE, {16, 16}}, {IDC_SIZENS, {16, 16}},
  };
  // Collects the handles so that two ids sharing one cursor would show up as a set smaller than
  // the table.
  std::set<WORD> seen;
  for (const SystemCursor& c : table) {
    // The ids are small integers stored in a pointer type, so they are printed as numbers;
    // following one as a string would read a wild address.
    SCOPED_TRACE(WORD(reinterpret_cast<uintptr_t>(c.id)));
    HCURSOR h = LoadCursor(HINSTANCE(), c.id);
    ASSERT_TRUE(h);
    EXPECT_EQ(LoadCursor(HINSTANCE(), c.id), h) << "a second load gives the same cursor";
    const w16::user::CursorIcon* o = w16::user::System().icons.Find(h);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->cursor);
    EXPECT_EQ(o->width, 32);
    EXPECT_EQ(o->height, 32);
    EXPECT_EQ(o->hotSpot.x, c.hot.x);
    EXPECT_EQ(o->hotSpot.y, c.hot.y);
    // The hot spot of a pointing cursor is on a drawn pixel.
    if (c.id == IDC_ARROW || c.id == IDC_CROSS) {
      EXPECT_FALSE(o->Transparent(c.hot.x, c.hot.y));
    }
    seen.insert(WORD(h));
    // Programs share the system's cursors: they cannot destroy them.
    EXPECT_FALSE(DestroyCursor(h));
  }
  EXPECT_EQ(seen.size(), std::size(table));
  // An unknown number, an unknown name and a null name each give the null handle, with no fallback
  // to the arrow.
  EXPECT_FALSE(LoadCursor(HINSTANCE(), MAKEINTRESOURCE(32000)));
  EXPECT_FALSE(LoadCursor(HINSTANCE(), "NOSUCHCURSOR"));
  EXPECT_FALSE(LoadCursor(HINSTANCE(), nullptr));
}

TEST_F(CursorTest, SetCursorReturnsTheCursorShownBefore) {
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
  // Starts from no cursor, so that the first return value is known and does not depend on what was
  // shown earlier.
  SetCursor(HCURSOR());
  EXPECT_EQ(SetCursor(arrow), HCURSOR());
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  // A stale handle, or a window's, changes nothing.
  HWND w = Frame(10, 10, 100, 100);
  EXPECT_EQ(SetCursor(HCURSOR(WORD(0x7123))), wait);
  // A window handle is live but of the wrong kind. The call still returns the current cursor,
  // which is why GetCursor() is needed to show that nothing changed.
  EXPECT_EQ(SetCursor(HCURSOR(WORD(w))), wait);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(HCURSOR()), wait);
  EXPECT_EQ(GetCursor(), HCURSOR());
}

TEST_F(CursorTest, BackendHearsOnlyChanges) {
  std::vector<WORD> shown;
  // The sink stands in for the host's side and notes each handle it is told. It refers to the
  // local vector, so it is taken out again at the end.
  w16::user::System().icons.sink = [&](HCURSOR c) { shown.push_back(WORD(c)); };
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  HCURSOR cross = LoadCursor(HINSTANCE(), IDC_CROSS);
  SetCursor(arrow);
  // The same cursor again must not reach the sink, so three calls leave two entries.
  SetCursor(arrow);
  SetCursor(cross);
  EXPECT_EQ(shown, (std::vector<WORD>{WORD(arrow), WORD(cross)}));
  w16::user::System().icons.sink = nullptr;
}

TEST_F(CursorTest, BackendHidesTheCursorWhileTheShowCountIsBelowZero) {
  std::vector<WORD> shown;
  auto& icons = w16::user::System().icons;
  icons.sink = [&](HCURSOR c) { shown.push_back(WORD(c)); };
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
  SetCursor(arrow);
  // Forgets the arrow just reported. The show count is 0 here, and the cursor is visible at 0 and
  // above.
  shown.clear();
  // Counts above zero change nothing the host sees.
  ShowCursor(TRUE);
  ShowCursor(FALSE);
  EXPECT_TRUE(shown.empty());
  ShowCursor(FALSE);  // -1: hidden
  ShowCursor(FALSE);  // -2: still hidden, told once
  // A cursor chosen while hidden is kept for when it shows again.
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(icons.Shown(), HCURSOR());
  // The count goes from -2 to -1, which still hides the cursor, and only the next call brings it
  // to 0 and shows it.
  ShowCursor(TRUE);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  // The sink hears 0 once for the hiding and then the cursor chosen meanwhile. The arrow is not
  // sent again in between.
  EXPECT_EQ(shown, (std::vector<WORD>{0, WORD(wait)}));
  EXPECT_EQ(icons.Shown(), wait);
  icons.sink = nullptr;
}

TEST_F(CursorTest, CreateCursorTakesWordAlignedRowsTopFirst) {
  // 16 x 2: two bytes a row. Row 0: pixels 0-7 opaque, 0-3 white, 4-7 black;
  // row 1: pixel 0 inverted, the rest transparent.
  const BYTE andBits[] = {0x00, 0xFF, 0xFF, 0xFF};
  // The two masks work bit by bit, highest bit leftmost: AND 0 gives black or white by the XOR
  // bit, AND 1 with XOR 0 leaves the screen, and AND 1 with XOR 1 inverts it. In row 0, 0xF0 makes
  // pixels 0 to 3 white and 4 to 7 black. In row 1, 0x80 sets pixel 0 alone.
  const BYTE xorBits[] = {0xF0, 0x00, 0x80, 0x00};
  HCURSOR c = CreateCursor(TestInstance(), 3, 1, 16, 2, andBits, xorBits);
  ASSERT_TRUE(c);
  const w16::user::CursorIcon* o = w16::user::System().icons.Find(c);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->hotSpot.x, 3);
  EXPECT_EQ(o->hotSpot.y, 1);
  EXPECT_FALSE(o->Transparent(0, 0));
  EXPECT_FALSE(o->Transparent(7, 0));
  EXPECT_TRUE(o->Transparent(8, 0));
  EXPECT_EQ(o->Colour(3, 0).rgbRed, 255);
  EXPECT_EQ(o->Colour(4, 0).rgbRed, 0);
  // An inverted pixel counts as transparent but has a white colour, while a truly transparent one,
  // such as (1, 1), is black.
  EXPECT_TRUE(o->Transparent(0, 1));
  EXPECT_EQ(o->Colour(0, 1).rgbRed, 255);
  EXPECT_EQ(o->Colour(1, 1).rgbRed, 0);
  EXPECT_TRUE(DestroyCursor(c));
  // The first call has freed the handle, so a second one fails and the lookup finds nothing.
  EXPECT_FALSE(DestroyCursor(c));
  EXPECT_FALSE(w16::user::System().icons.Find(c));
  // A width of zero and a missing mask are both refused with the null handle.
  EXPECT_FALSE(CreateCursor(TestInstance(), 0, 0, 0, 2, andBits, xorBits));
  EXPECT_FALSE(CreateCursor(TestInstance(), 0, 0, 16, 2, nullptr, xorBits));
}

TEST_F(CursorTest, DestroyingTheShownCursorShowsNone) {
  // 16 pixels take 2 bytes a row, so two rows need exactly these 4 bytes, and the one array serves
  // as both masks.
  const BYTE planes[4] = {};
  HCURSOR c = CreateCursor(TestInstance(), 0, 0, 16, 2, planes, planes);
  SetCursor(c);
  EXPECT_TRUE(DestroyCursor(c));
  EXPECT_EQ(GetCursor(), HCURSOR());
}

// Loads a test module for each test and frees it afterwards, so that cursors can come from a
// module's resources and not just from the system.
class ModuleCursorTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    // Has to come before LoadLibrary, which needs the path to find the module. The 1 replaces a
    // value that is already set.
    setenv("PEXAL_MODULE_PATH", W16_TEST_MODULE_DIR, 1);
    module_ = LoadLibrary("ICONPROBE");
    // In 16-bit Windows a result below 32 is an error code and not a module handle; TearDown()
    // uses the same limit before it frees.
    ASSERT_GE(WORD(module_), 32);
  }
  void TearDown() override {
    if (WORD(module_) >= 32) FreeLibrary(module_);
    CursorTest::TearDown();
  }
  HINSTANCE module_;
};

TEST_F(ModuleCursorTest, ModuleCursorKeepsItsHotSpotAndGoesWithTheModule) {
  HCURSOR c = LoadCursor(module_, MAKEINTRESOURCE(7));
  ASSERT_TRUE(c);
  const w16::user::CursorIcon* o = w16::user::System().icons.Find(c);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->hotSpot.x, 5);
  EXPECT_EQ(o->hotSpot.y, 7);
  EXPECT_FALSE(LoadCursor(module_, MAKEINTRESOURCE(8)));
  // The icon is not a cursor.
  EXPECT_FALSE(LoadCursor(module_, "Probe"));
  FreeLibrary(module_);
  // Cleared so that TearDown() does not free the module a second time.
  module_ = HINSTANCE();
  // Freeing the module also destroys the cursors loaded from it, so the old handle is no longer
  // found.
  EXPECT_EQ(w16::user::System().icons.Find(c), nullptr);
  EXPECT_FALSE(DestroyCursor(c));
}

TEST_F(CursorTest, DefWindowProcShowsTheCursorOfThePartUnderIt) {
  HCURSOR ibeam = LoadCursor(HINSTANCE(), IDC_IBEAM);
  WNDCLASS wc{};
  wc.lpfnWndProc = &usertest::RecordProc;
  wc.hInstance = TestInstance();
  wc.hCursor = ibeam;
  wc.lpszClassName = "WithCursor";
  ASSERT_TRUE(RegisterClass(&wc));
  // A sizing frame at (100, 100) 300 x 200: the borders are 4 pixels.
  HWND w =
      Frame(100, 100, 300, 200, "frame", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "WithCursor");
  HWND plain = Frame(500, 100, 200, 200);
  h.runUntilIdle();
  // The frame covers x from 100 to 399 and y from 100 to 299, so 101 and 398, or 101 and 298, are
  // on its 4 pixel borders. (101, 115) is on the left border but only 15 pixels below the corner,
  // so it still counts as the corner. (115, 200) is past the border and belongs to the client
  // area.
  struct Case {
    POINT at;
    LPCSTR want;
  } cases[] = {
      {{250, 200}, IDC_IBEAM},  // client
      {{250, 110}, IDC_ARROW},  // caption
      {{101, 200}, IDC_SIZEWE},   {{398, 200}, IDC_SIZEWE},
      {{250, 101}, IDC_SIZENS},   {{250, 298}, IDC_SIZENS},
      {{101, 101}, IDC_SIZENWSE}, {{398, 298}, IDC_SIZENWSE},
      {{398, 101}, IDC_SIZENESW}, {{101, 298}, IDC_SIZENESW},
      {{115, 200}, IDC_IBEAM},     // corner zones are on the frame only
      {{101, 115}, IDC_SIZENWSE},  // the corner zone reaches 20 pixels along the edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    // Clears the cursor before each move, so that a case cannot pass with the one left by the case
    // before it.
    SetCursor(HCURSOR());
    h.mouseMove(c.at.x, c.at.y);
    h.runUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), c.want));
  }
  // A class without a cursor leaves the client area's cursor to the window.
  SetCursor(ibeam);
  // This point is in the second frame, whose class has no cursor. The I-beam set by hand must
  // therefore survive the move.
  h.mouseMove(600, 200);
  h.runUntilIdle();
  EXPECT_EQ(GetCursor(), ibeam);
  (void)w;
  (void)plain;
}

TEST_F(CursorTest, ChildClassCursorWinsOverItsParents) {
  HCURSOR cross = LoadCursor(HINSTANCE(), IDC_CROSS);
  HCURSOR ibeam = LoadCursor(HINSTANCE(), IDC_IBEAM);
  HWND p = Frame(0, 0, 300, 300);
  // The child needs a class of its own, since SetClassWord changes the cursor for the whole class
  // and the second call would otherwise replace the parent's.
  HWND c = Child(p, 1, 10, 10, 100, 100, WS_CHILD | WS_VISIBLE, "RecDbl");
  SetClassWord(p, GCW_HCURSOR, WORD(cross));
  SetClassWord(c, GCW_HCURSOR, WORD(ibeam));
  h.runUntilIdle();
  h.mouseMove(50, 60);
  h.runUntilIdle();
  EXPECT_EQ(GetCursor(), ibeam);
  h.mouseMove(200, 200);
  h.runUntilIdle();
  EXPECT_EQ(GetCursor(), cross);
}

TEST_F(CursorTest, TheBareDesktopShowsTheArrow) {
  HWND w = Frame(0, 0, 300, 300);
  SetClassWord(w, GCW_HCURSOR, WORD(LoadCursor(HINSTANCE(), IDC_CROSS)));
  h.runUntilIdle();
  h.mouseMove(100, 100);
  h.runUntilIdle();
  // Makes sure that the cross is really showing, so that the arrow afterwards is a change and not
  // a leftover.
  ASSERT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_CROSS));
  h.mouseMove(600, 600);
  h.runUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_ARROW));
}

TEST_F(CursorTest, DisabledWindowShowsTheArrow) {
  HWND w = Frame(0, 0, 300, 300);
  SetClassWord(w, GCW_HCURSOR, WORD(LoadCursor(HINSTANCE(), IDC_CROSS)));
  // The class still has the cross, so the arrow below shows that a disabled window's class cursor
  // is not used.
  EnableWindow(w, FALSE);
  h.runUntilIdle();
  h.mouseMove(100, 100);
  h.runUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_ARROW));
}

}  // namespace
