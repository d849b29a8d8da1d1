// Run under a virtual X server (xvfb-run): CF_TEXT reaches the host's
// clipboard as UTF-8, and host text comes back as CF_TEXT.
#include "display/sdl_backend.h"
#include "display/sdl_clipboard.h"
#include "user_fixture.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace usertest;

// LeakSanitizer finds this hook by its name, hence the C linkage, and leaves out leaks whose stack
// passes through a matching library.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2\n";
}

namespace {

class SdlClipboardTest : public UserTest {};

std::string HostText() {
  // SDL allocates the returned text, so it is copied before SDL_free releases it.
  char* raw = SDL_GetClipboardText();
  std::string s = raw ? raw : "";
  SDL_free(raw);
  return s;
}

TEST_F(SdlClipboardTest, TextGoesToTheHostAndComesBack) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (xvfb-run)";
  setenv("PEXAL_SCALE", "1", 1);
  ASSERT_TRUE(w16::display::StartSdl());
  HWND w = Frame(10, 10, 200, 100);
  h.runUntilIdle();

  // In Windows-1252, E9 is é and 80 is the euro sign. sizeof counts the closing NUL, which CF_TEXT
  // needs as its end mark.
  const char text[] = "caf\xE9\r\n\x80 5";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof text);
  std::memcpy(GlobalLock(block), text, sizeof text);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  // From here the clipboard owns the block, so the test does not free it.
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  EXPECT_EQ(HostText(), "caf\xC3\xA9\n\xE2\x82\xAC 5");
  // The update the program's own text causes changes nothing.
  w16::display::SdlClipboardUpdated();
  EXPECT_EQ(GetClipboardOwner(), w);

  ASSERT_EQ(SDL_SetClipboardText("from the host \xC3\xBC\nsecond"), 0);
  w16::display::SdlClipboardUpdated();
  h.runUntilIdle();
  // Host text takes the clipboard from w, which is told so exactly once and is then no longer the
  // owner.
  EXPECT_EQ(Messages({WM_DESTROYCLIPBOARD}, w).size(), 1u);
  EXPECT_FALSE(GetClipboardOwner());
  ASSERT_TRUE(OpenClipboard(w));
  // The handle still belongs to the clipboard: it is read before CloseClipboard and unlocked, but
  // not freed.
  HGLOBAL got(GetClipboardData(CF_TEXT));
  const char* p = static_cast<const char*>(GlobalLock(got));
  ASSERT_TRUE(p);
  EXPECT_STREQ(p, "from the host \xFC\r\nsecond");
  GlobalUnlock(got);
  CloseClipboard();
}

}  // namespace
