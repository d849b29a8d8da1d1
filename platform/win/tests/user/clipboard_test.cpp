// The clipboard: opening and ownership, the handles it owns and how each
// format is freed, enumeration, registered formats, the CF_TEXT end, and the
// host bridge's side of it.
#include "user_fixture.h"

#include "user/clipboard_text.h"

#include <w16/testing/common_dialogs.h>
#include <w16/testing/debug_capture.h>

#include <cstring>
#include <string>

using namespace usertest;

namespace {

// Makes a global block holding exactly size bytes, with no NUL added, so tests can build
// unterminated text. If the block cannot be locked nothing is copied and the handle is returned as
// it is. The caller owns the block until the clipboard accepts it.
HGLOBAL Block(const void* bytes, DWORD size, UINT flags = GMEM_MOVEABLE | GMEM_DDESHARE) {
  HGLOBAL h = GlobalAlloc(flags, size);
  if (void* p = GlobalLock(h)) {
    std::memcpy(p, bytes, size);
    GlobalUnlock(h);
  }
  return h;
}

// Counts the NUL in the size: "x" makes a block of 2 bytes.
HGLOBAL Text(const std::string& s) { return Block(s.c_str(), DWORD(s.size() + 1)); }

// GlobalFlags answers GMEM_INVALID_HANDLE for a handle that no longer names a block, so a freed
// block can be asked about without touching its memory.
bool BlockLive(HANDLE h) { return !(GlobalFlags(HGLOBAL(h)) & GMEM_INVALID_HANDLE); }

// GetObject returns the number of bytes it wrote, and 0 for a handle that is no longer an object.
// The buffer has room for what a bitmap or a palette reports.
bool GdiLive(HANDLE h) {
  char buf[64];
  return GetObject(HGDIOBJ(h), sizeof buf, buf) != 0;
}

std::string BlockText(HANDLE h) {
  HGLOBAL g(h);
  const char* p = static_cast<const char*>(GlobalLock(g));
  if (!p) return "<none>";
  std::string s(p, strnlen(p, GlobalSize(g)));
  GlobalUnlock(g);
  return s;
}

// CloseMetaFile ends the recording DC and returns the metafile, so only that handle is left to
// free.
HMETAFILE Metafile() {
  HDC dc = CreateMetaFile(nullptr);
  MoveTo(dc, 0, 0);
  LineTo(dc, 10, 10);
  return CloseMetaFile(dc);
}

class ClipboardTest : public UserTest {
 protected:
  // A publisher installed by a test captures that test's locals by reference, and they are gone
  // once its body ends. It is removed before the base class tears the rest down.
  void TearDown() override {
    System().clipboard.SetHostPublisher(nullptr);
    UserTest::TearDown();
  }
  static w16::user::UserSystem& System() { return w16::user::System(); }
};

// Each call that needs an open clipboard is tried without one. An open clipboard also refuses a
// second open, even from the window that holds it.
TEST_F(ClipboardTest, CallsOutOfOrderFail) {
  HWND w = Frame(0, 0, 100, 100);
  HGLOBAL t = Text("x");
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(SetClipboardData(CF_TEXT, t));
  EXPECT_FALSE(GetClipboardData(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_FALSE(OpenClipboard(w));
  EXPECT_FALSE(OpenClipboard(HWND()));
  EXPECT_EQ(GetOpenClipboardWindow(), w);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(GetOpenClipboardWindow());
  // The refused SetClipboardData did not take the block, so it is still the test's to free.
  GlobalFree(t);
}

TEST_F(ClipboardTest, EmptyingTellsTheOldOwnerAndMakesTheOpenerOwner) {
  HWND a = Frame(0, 0, 100, 100, "a");
  HWND b = Frame(0, 0, 100, 100, "b");
  ASSERT_TRUE(OpenClipboard(a));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), a);
  // A block the clipboard accepts becomes its property, which is why the tests do not free what
  // they set successfully.
  SetClipboardData(CF_TEXT, Text("one"));
  CloseClipboard();
  Records().clear();

  ASSERT_TRUE(OpenClipboard(b));
  EXPECT_EQ(GetClipboardOwner(), a);  // opening alone changes nothing
  ASSERT_TRUE(EmptyClipboard());
  // The message goes to the owner being replaced, not to the window doing the emptying. It is how
  // an owner learns to release what it alone must free.
  EXPECT_EQ(Messages({WM_DESTROYCLIPBOARD}, a).size(), 1u);
  EXPECT_TRUE(Messages({WM_DESTROYCLIPBOARD}, b).empty());
  EXPECT_EQ(GetClipboardOwner(), b);
  EXPECT_EQ(CountClipboardFormats(), 0);
  CloseClipboard();
}

TEST_F(ClipboardTest, EmptyingFreesEachFormatAsItsKindIsFreed) {
  HWND w = Frame(0, 0, 100, 100);
  UINT custom = RegisterClipboardFormat("Test Custom Format");
  HGLOBAL text = Text("text");
  BYTE dibBytes[40] = {40};
  HGLOBAL dib = Block(dibBytes, sizeof dibBytes);
  HGLOBAL mine = Block(dibBytes, 8);
  HBITMAP bmp = CreateBitmap(8, 8, 1, 1, nullptr);
  // LOGPALETTE declares room for one entry. The extra array follows directly after it and supplies
  // the second, so a count of 2 reads inside this struct.
  struct {
    LOGPALETTE lp;
    PALETTEENTRY more[1];
  } pal{{0x300, 2, {{1, 2, 3, 0}}}, {{4, 5, 6, 0}}};
  HPALETTE palette = CreatePalette(&pal.lp);
  HMETAFILE mf = Metafile();
  METAFILEPICT pict{MM_ANISOTROPIC, 100, 100, mf};
  // The block only carries the metafile's handle, so emptying has two things to free: the block
  // and the metafile it names. Both are checked below.
  HGLOBAL pictBlock = Block(&pict, sizeof pict);
  HGLOBAL priv = Block("p", 1);
  ASSERT_TRUE(bmp && palette && mf && pictBlock);

  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), HANDLE(text));
  EXPECT_EQ(SetClipboardData(CF_DIB, dib), HANDLE(dib));
  EXPECT_EQ(SetClipboardData(custom, mine), HANDLE(mine));
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), HANDLE(bmp));
  EXPECT_EQ(SetClipboardData(CF_PALETTE, palette), HANDLE(palette));
  EXPECT_EQ(SetClipboardData(CF_METAFILEPICT, pictBlock), HANDLE(pictBlock));
  EXPECT_EQ(SetClipboardData(CF_PRIVATEFIRST, priv), HANDLE(priv));
  // What comes back is the held handle itself, not a copy, so a reader must not free it.
  EXPECT_EQ(GetClipboardData(CF_BITMAP), HANDLE(bmp));
  CloseClipboard();

  // Held handles stay alive until the clipboard is emptied.
  EXPECT_TRUE(BlockLive(text) && BlockLive(dib) && BlockLive(mine) && BlockLive(pictBlock));
  EXPECT_TRUE(GdiLive(bmp) && GdiLive(palette));

  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(BlockLive(text));
  EXPECT_FALSE(BlockLive(dib));
  EXPECT_FALSE(BlockLive(mine));
  EXPECT_FALSE(BlockLive(pictBlock));
  EXPECT_FALSE(GdiLive(bmp));
  EXPECT_FALSE(GdiLive(palette));
  EXPECT_FALSE(DeleteMetaFile(mf));  // already gone with its picture
  // A private format is its owner's to free, on WM_DESTROYCLIPBOARD.
  EXPECT_TRUE(BlockLive(priv));
  GlobalFree(priv);
  // A caller freeing a handle the clipboard freed does no harm.
  EXPECT_EQ(GlobalFree(text), text);
  // DeleteObject reports failure with FALSE, while GlobalFree above does so by returning the
  // handle it was given.
  EXPECT_FALSE(DeleteObject(bmp));
}

TEST_F(ClipboardTest, SettingAFormatAgainFreesTheOlderHandleAndKeepsItsPlace) {
  ASSERT_TRUE(OpenClipboard(HWND()));
  EmptyClipboard();
  HGLOBAL first = Text("first");
  HGLOBAL second = Text("second");
  SetClipboardData(CF_TEXT, first);
  // Sits between the two text sets so that the order can show whether replacing CF_TEXT moved it.
  SetClipboardData(CF_DIB, Text("dib"));
  SetClipboardData(CF_TEXT, second);
  EXPECT_FALSE(BlockLive(first));
  EXPECT_EQ(GetClipboardData(CF_TEXT), HANDLE(second));
  // Had the second set removed the entry and appended a new one, CF_DIB would come first here.
  EXPECT_EQ(EnumClipboardFormats(0), UINT(CF_TEXT));
  // Setting the same handle again keeps it.
  SetClipboardData(CF_TEXT, second);
  // Replacing frees the older handle, so the case where old and new are the same must be told
  // apart or the block just set would be freed.
  EXPECT_TRUE(BlockLive(second));
  CloseClipboard();
}

TEST_F(ClipboardTest, FormatsAreEnumeratedInTheOrderTheyWereSet) {
  UINT custom = RegisterClipboardFormat("Enum Order Format");
  ASSERT_TRUE(OpenClipboard(HWND()));
  EmptyClipboard();
  SetClipboardData(custom, Text("c"));
  SetClipboardData(CF_TEXT, Text("t"));
  SetClipboardData(CF_DIB, Text("d"));
  std::vector<UINT> seen;
  // Passing 0 asks for the first format, passing a format asks for the one set after it, and 0
  // comes back at the end. The order is that of setting, not of the format numbers.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) seen.push_back(f);
  EXPECT_EQ(seen, (std::vector<UINT>{custom, CF_TEXT, CF_DIB}));
  EXPECT_EQ(EnumClipboardFormats(CF_BITMAP), 0u);  // not held
  CloseClipboard();

  EXPECT_EQ(w16::testing::clipboardFormats(), seen);
  // Asking what is there needs no open.
  EXPECT_EQ(CountClipboardFormats(), 3);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  UINT wanted[] = {CF_BITMAP, CF_DIB, CF_TEXT};
  // The caller's list decides the order: CF_BITMAP is not held, so CF_DIB wins as the next entry
  // even though CF_TEXT was set earlier. A list with no match gives -1, as below.
  EXPECT_EQ(GetPriorityClipboardFormat(wanted, 3), int(CF_DIB));
  UINT none[] = {CF_BITMAP};
  EXPECT_EQ(GetPriorityClipboardFormat(none, 1), -1);
}

// Later Windows can derive CF_OEMTEXT from CF_TEXT and CF_DIB from CF_BITMAP. Here a format is
// present only if it was set, and asking for a missing one adds nothing to the count.
TEST_F(ClipboardTest, NoFormatIsMadeFromAnother) {
  ASSERT_TRUE(OpenClipboard(HWND()));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Text("t"));
  SetClipboardData(CF_BITMAP, CreateBitmap(4, 4, 1, 1, nullptr));
  EXPECT_FALSE(GetClipboardData(CF_OEMTEXT));
  EXPECT_FALSE(GetClipboardData(CF_DIB));
  EXPECT_EQ(CountClipboardFormats(), 2);
  CloseClipboard();
}

TEST_F(ClipboardTest, ANullHandleSetsNothing) {
  ASSERT_TRUE(OpenClipboard(HWND()));
  EmptyClipboard();
  // A null handle leaves no entry behind, not even a promise to supply the data later, as the
  // count of 0 shows.
  EXPECT_FALSE(SetClipboardData(CF_TEXT, HANDLE()));
  EXPECT_FALSE(SetClipboardData(0, Text("zero format")));
  EXPECT_EQ(CountClipboardFormats(), 0);
  CloseClipboard();
}

TEST_F(ClipboardTest, RegisteredFormatsAreTheNamesAtoms) {
  UINT a = RegisterClipboardFormat("Quux Sheet Format");
  // Registered names are atoms, which start at 0xC000. They ignore case and share one table with
  // window messages, so the same name gives the same number from either call. An empty or null
  // name gives 0.
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("QUUX sheet format"), a);
  EXPECT_EQ(RegisterWindowMessage("Quux Sheet Format"), a);
  EXPECT_NE(RegisterClipboardFormat("Other Format"), a);
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);

  char name[64] = {};
  EXPECT_EQ(GetClipboardFormatName(a, name, sizeof name), int(strlen("Quux Sheet Format")));
  EXPECT_STREQ(name, "Quux Sheet Format");
  char small[5] = {};
  // The size includes the NUL, so a buffer of 5 takes 4 characters, and the return value counts
  // the characters alone.
  EXPECT_EQ(GetClipboardFormatName(a, small, sizeof small), 4);
  EXPECT_STREQ(small, "Quux");
  // Predefined formats have no registered name, so the answer is 0, the same as for a buffer of no
  // size.
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
  EXPECT_EQ(GetClipboardFormatName(a, name, 0), 0);
}

TEST_F(ClipboardTest, TextWithoutANulGetsOneAppended) {
  ASSERT_TRUE(OpenClipboard(HWND()));
  EmptyClipboard();
  // Three bytes with no NUL, which must become 4 once the clipboard has ended the text.
  HGLOBAL open = Block("abc", 3);
  HANDLE held = SetClipboardData(CF_TEXT, open);
  EXPECT_EQ(held, HANDLE(open));  // grown where it is
  EXPECT_EQ(GlobalSize(HGLOBAL(held)), 4u);
  EXPECT_EQ(BlockText(held), "abc");

  // A block its maker still has locked grows in place or, failing that, is
  // replaced by an ended copy.
  HGLOBAL locked = Block("xyz", 3);
  GlobalLock(locked);
  held = SetClipboardData(CF_TEXT, locked);
  ASSERT_TRUE(held);
  if (held != HANDLE(locked)) {
    EXPECT_FALSE(BlockLive(locked));
  }
  EXPECT_EQ(BlockText(held), "xyz");
  EXPECT_EQ(GlobalSize(HGLOBAL(held)), 4u);

  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  held = SetClipboardData(CF_TEXT, empty);
  ASSERT_TRUE(held);
  EXPECT_EQ(BlockText(held), "");

  HGLOBAL ended = Text("done");
  EXPECT_EQ(SetClipboardData(CF_TEXT, ended), HANDLE(ended));
  // Four letters and the NUL that was already there: text that is ended does not get a second one.
  EXPECT_EQ(GlobalSize(ended), 5u);
  // Another format is left as it was.
  HGLOBAL raw = Block("raw", 3);
  SetClipboardData(CF_DIB, raw);
  EXPECT_EQ(GlobalSize(raw), 3u);
  CloseClipboard();
}

TEST_F(ClipboardTest, DataOutlivesItsOwnerWindow) {
  HWND w = Frame(0, 0, 100, 100);
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  HGLOBAL t = Text("stays");
  SetClipboardData(CF_TEXT, t);
  CloseClipboard();
  DestroyWindow(w);
  HWND other = Frame(0, 0, 100, 100);
  // Destroying the window clears the ownership but keeps the data, which the next opener can still
  // read.
  EXPECT_FALSE(GetClipboardOwner());
  ASSERT_TRUE(OpenClipboard(other));
  EXPECT_EQ(BlockText(GetClipboardData(CF_TEXT)), "stays");
  CloseClipboard();
}

TEST_F(ClipboardTest, TheViewerIsToldOfChangesAtClose) {
  HWND viewer = Frame(0, 0, 100, 100, "viewer");
  HWND next = Frame(0, 0, 100, 100, "next");
  EXPECT_FALSE(SetClipboardViewer(next));
  // Each call returns the viewer that was first until then, which the new one must remember to
  // pass messages along. The first call returned null because the chain was empty.
  EXPECT_EQ(SetClipboardViewer(viewer), next);
  EXPECT_EQ(GetClipboardViewer(), viewer);
  Records().clear();
  OpenClipboard(HWND());
  CloseClipboard();
  EXPECT_TRUE(Messages({WM_DRAWCLIPBOARD}, viewer).empty());  // nothing changed
  OpenClipboard(HWND());
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Text("x"));
  // Emptying and setting only mark the contents as changed. The viewer hears once, at close,
  // however many changes were made.
  EXPECT_TRUE(Messages({WM_DRAWCLIPBOARD}, viewer).empty());
  CloseClipboard();
  EXPECT_EQ(Messages({WM_DRAWCLIPBOARD}, viewer).size(), 1u);

  Records().clear();
  ChangeClipboardChain(viewer, next);
  auto changes = Of(WM_CHANGECBCHAIN);
  // Only the head of the chain is sent the message, with the leaving window in wParam and its
  // successor in the low word of lParam. As viewer was the head itself, next takes its place.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].hwnd, viewer);
  EXPECT_EQ(changes[0].wParam, WPARAM(WORD(viewer)));
  EXPECT_EQ(changes[0].lParam, LPARAM(WORD(next)));
  EXPECT_EQ(GetClipboardViewer(), next);
}

TEST_F(ClipboardTest, ChangedTextIsPublishedToTheHostAtClose) {
  std::vector<std::string> published;
  System().clipboard.SetHostPublisher([&](const std::string& s) { published.push_back(s); });
  UINT custom = RegisterClipboardFormat("Never Leaves");
  OpenClipboard(HWND());
  EmptyClipboard();
  SetClipboardData(custom, Text("private"));
  // The 15 bytes are 9 of text, a NUL, "tail" and the literal's own NUL. The published string must
  // stop after the first 9, and it keeps its CR LF, since the publisher is given the clipboard's
  // form of the text.
  SetClipboardData(CF_TEXT, Block("line\r\nend\0tail", 15));
  EXPECT_TRUE(published.empty());
  CloseClipboard();
  EXPECT_EQ(published, (std::vector<std::string>{"line\r\nend"}));
  // A close with no text set publishes nothing.
  OpenClipboard(HWND());
  // No EmptyClipboard comes first, so the earlier text is still held. Only text set during this
  // opening counts as changed.
  SetClipboardData(custom, Text("again"));
  CloseClipboard();
  EXPECT_EQ(published.size(), 1u);
}

TEST_F(ClipboardTest, HostTextReplacesTheClipboardOnceItIsClosed) {
  HWND owner = Frame(0, 0, 100, 100, "owner");
  OpenClipboard(owner);
  EmptyClipboard();
  HGLOBAL mine = Text("mine");
  // CF_DIB is used so that the single CF_TEXT left afterwards proves the host's text replaced the
  // contents instead of joining them.
  SetClipboardData(CF_DIB, mine);
  System().clipboard.HostTextChanged("host\r\ntext");
  // The clipboard is open: nothing changes until it closes.
  EXPECT_EQ(GetClipboardData(CF_DIB), HANDLE(mine));
  EXPECT_TRUE(Messages({WM_DESTROYCLIPBOARD}).empty());
  CloseClipboard();
  // The waiting text is applied as part of the close, by the same steps as an emptying: the owner
  // is told, its data freed, and the text put in with no owner.
  EXPECT_EQ(Messages({WM_DESTROYCLIPBOARD}, owner).size(), 1u);
  EXPECT_FALSE(BlockLive(mine));
  EXPECT_FALSE(GetClipboardOwner());
  EXPECT_EQ(CountClipboardFormats(), 1);
  OpenClipboard(HWND());
  EXPECT_EQ(BlockText(GetClipboardData(CF_TEXT)), "host\r\ntext");
  CloseClipboard();

  // While closed it applies at once.
  System().clipboard.HostTextChanged("now");
  OpenClipboard(HWND());
  EXPECT_EQ(BlockText(GetClipboardData(CF_TEXT)), "now");
  CloseClipboard();
}

TEST_F(ClipboardTest, HostTextOverSixteenMegabytesIsNotTaken) {
  w16::user::TakeHostText("small\nenough");
  w16::testing::DebugCapture log;
  // The limit is 16 << 20, or 16777216 bytes, and this is one byte more. Refusing it must leave
  // the earlier text in place, which the last check reads back with its line end turned into CR
  // LF.
  std::string huge((size_t(16) << 20) + 1, 'x');
  EXPECT_FALSE(w16::user::TakeHostText(huge));
  EXPECT_NE(log.text().find("over 16 MB and is not taken"), std::string::npos);
  OpenClipboard(HWND());
  EXPECT_EQ(BlockText(GetClipboardData(CF_TEXT)), "small\r\nenough");
  CloseClipboard();
}

TEST(ClipboardText, ConvertsToTheHostsForm) {
  struct Case {
    std::string ansi, utf8;
  } cases[] = {
      {"plain", "plain"},
      {"a\r\nb\r\n", "a\nb\n"},
      {"lone\rcr", "lone\rcr"},
      {std::string("cut\0here", 8), "cut"},
      {"caf\xE9 \x80 \x9F", "caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8"},
      {"", ""},
  };
  // CR LF becomes LF but a lone CR stays, and the text ends at the first NUL; that case passes a
  // length because the literal alone would stop there. Windows-1252 bytes become UTF-8, so 0x80
  // turns into the three bytes of the euro sign.
  for (const Case& c : cases) EXPECT_EQ(w16::user::ClipboardTextToHost(c.ansi), c.utf8) << c.ansi;
}

TEST(ClipboardText, ReadsHostTextBoundedAndReplacesWhatItCannotHold) {
  struct Case {
    std::string utf8, ansi;
  } cases[] = {
      {"a\nb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"\n\n", "\r\n\r\n"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
      {"\xE4\xB8\xAD!", "?!"},            // no Windows-1252 form
      {"\xF0\x9F\x98\x80", "?"},          // outside the BMP
      {"\xFF\xFEok", "??ok"},             // not UTF-8
      {"\xC3", "?"},                      // cut short
      {"\xC0\xAF", "??"},                 // overlong
      {"\xED\xA0\x80", "???"},            // a surrogate
      {"\xE2\x82x", "??x"},               // a broken sequence
      {std::string("in\0out", 6), "in"},  // ends at a NUL
  };
  // A bare LF gains a CR, but an existing CR LF is not doubled. A valid character with no
  // Windows-1252 form becomes one "?", however many bytes it took, whereas malformed input gives
  // one "?" for each bad byte: a four-byte emoji gives one, an encoded surrogate three. After a
  // broken sequence reading goes on, so the "x" survives.
  for (const Case& c : cases) EXPECT_EQ(w16::user::HostTextToClipboard(c.utf8), c.ansi) << c.utf8;
}

}  // namespace
