// The Windows cursor as the host's colour cursor sees it.
#include "../user/user_fixture.h"

#include "display/sdl_cursor.h"
#include "user/cursor_icon.h"

namespace {

using usertest::TestInstance;
using usertest::UserTest;

class SdlCursorTest : public UserTest {};

TEST_F(SdlCursorTest, MaskAndImageBecomeAlphaAndInvertedPixelsBlack) {
  // 16 x 1: black, white, inverted, transparent, then transparent.
  const BYTE andBits[] = {0x3F, 0xFF};
  // Read from the top bit, the AND/XOR pairs are 0/0, 0/1, 1/1 and 1/0: black, white, inverted and
  // transparent.
  const BYTE xorBits[] = {0x60, 0x00};
  HCURSOR c = CreateCursor(TestInstance(), 0, 0, 16, 1, andBits, xorBits);
  const w16::user::CursorIcon* o = w16::user::System().icons.Find(c);
  ASSERT_NE(o, nullptr);
  std::vector<uint32_t> px = w16::display::CursorPixels(*o, 2);
  ASSERT_EQ(px.size(), 32u * 2u);
  const uint32_t want[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0};
  // At scale 2 each cursor pixel fills a 2 x 2 block in rows of 32. Pixel 2, the inverted one, is
  // at indexes 4, 5, 36 and 37.
  for (int i = 0; i < 4; ++i)
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(px[size_t(dy * 32 + i * 2 + dx)], want[i]) << i;
}

TEST_F(SdlCursorTest, TheArrowHasOpaqueAndClearPixels) {
  const w16::user::CursorIcon* o =
      w16::user::System().icons.Find(LoadCursor(HINSTANCE(), IDC_ARROW));
  ASSERT_NE(o, nullptr);
  std::vector<uint32_t> px = w16::display::CursorPixels(*o, 1);
  ASSERT_EQ(px.size(), 32u * 32u);
  // The top byte is alpha: the hot spot must be opaque, and the bottom right corner wholly clear.
  EXPECT_EQ(px[size_t(o->hotSpot.y * 32 + o->hotSpot.x)] >> 24, 0xFFu);
  EXPECT_EQ(px[31 * 32 + 31], 0u);
}

}  // namespace
