/*
 * Builds a fresh program state for each test and takes it down again, and supplies the windows,
 * image blocks and palettes tests work on. Set-up registers two window classes; the window helpers
 * create from them, and tear-down finds the windows by class, so tests need not destroy them.
 * Message boxes are answered from idle callbacks that must be queued before the call that shows
 * the box. The counting helpers probe 16-bit handle values one by one, which lets a test compare
 * totals before and after a call.
 */
#include "workspace_fixture.h"

#include <cstring>

namespace {

constexpr int kBoxTextId = 0xFFFE;  // a message box's text

// Recognises a box by its text control, whatever its caption; a null window gives false.
bool IsMessageBox(HWND w) { return w && GetDlgItem(w, kBoxTextId); }

// Returns at most 299 characters, and an empty string when the window has no text.
std::string WindowText(HWND w) {
  char text[300] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

}  // namespace

void WorkspaceTest::SetUp() {
  KernelTest::SetUp();
  hInst = GetModuleHandle("PEXAL");
  ASSERT_TRUE(hInst) << "the test program is the program module";
  // Assigning a new object drops any state an earlier test left in this shared display.
  TheErrorDisplay() = ErrorDisplay();
  TheErrorDisplay().Init(hInst, HWND(), IDS_PROGRAMTITLE, FALSE);
  hWndFrame = hWndMDIClient = ActiveImageWindow = HWND();
  szCurrentImageName[0] = '\0';
  lstrcpy(szCaption, "Tellurix / Image");
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  // Four extra bytes per window leave room for the record handle that NewImageWindow stores as a
  // window word.
  wc.cbWndExtra = 4;
  wc.hInstance = hInst;
  wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "ImageWindow";
  ASSERT_TRUE(RegisterClass(&wc));
  wc.cbWndExtra = 4;
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "TestFrame";
  ASSERT_TRUE(RegisterClass(&wc));
}

// Order matters: the tool windows go first, then the windows, then their classes, because a class
// cannot be unregistered while a window of it exists.
void WorkspaceTest::TearDown() {
  HideToolbar();
  HideToolbox();
  ShowAnnotationToolbox(FALSE);
  for (const char* cls : {"ImageWindow", "TestFrame"})
    for (HWND w : harness.findAll({.cls = cls})) {
      // The record is reached through the window's extra bytes, so it has to go before the window
      // does.
      if (GetWindowWord(w, 0) && !lstrcmp(cls, "ImageWindow")) DestroyImageRecord(w);
      DestroyWindow(w);
    }
  UnregisterClass("ImageWindow", hInst);
  UnregisterClass("TestFrame", hInst);
  KernelTest::TearDown();
}

void WorkspaceTest::AnswerBoxes(int n) {
  for (int i = 0; i < n; ++i)
    harness.whenIdle([] { return IsMessageBox(GetActiveWindow()); },
                     [this] {
                       // Everything is read before OK is posted, since the box is gone once it
                       // handles the command. Posting lets this callback finish first.
                       HWND box = GetActiveWindow();
                       SeenBox seen;
                       seen.caption = WindowText(box);
                       char text[4096] = "";
                       GetDlgItemText(box, kBoxTextId, text, sizeof text);
                       seen.text = text;
                       seen.owner = GetWindow(box, GW_OWNER);
                       boxes.push_back(seen);
                       PostMessage(box, WM_COMMAND, IDOK, 0);
                     });
}

HWND WorkspaceTest::NewImageWindow(const char* title) {
  HWND w = CreateWindow("ImageWindow", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150,
                        HWND(), HMENU(), hInst, nullptr);
  EXPECT_TRUE(w);
  // GHND gives a zeroed, movable block; it is unlocked again below so that it adds nothing to
  // HeldLocks.
  HGLOBAL h = GlobalAlloc(GHND, sizeof(ImagePrivData));
  auto* p = static_cast<LPIMAGEPRIVDATA>(GlobalLock(h));
  InitImageRecord(p);
  GlobalUnlock(h);
  SetWindowWord(w, CBHPRIVDATA, WORD(h));
  return w;
}

HWND WorkspaceTest::NewFrame(const char* title, HWND owner) {
  HWND w = CreateWindow("TestFrame", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                        owner, HMENU(), hInst, nullptr);
  EXPECT_TRUE(w);
  return w;
}

HGLOBAL WorkspaceTest::NewIndexDib(int width, int height, BYTE value) {
  return NewValueDib(width, height, 256, [value](int, int) { return value; });
}

HGLOBAL WorkspaceTest::NewValueDib(int width, int height, int entries,
                                   std::function<int(int, int)> v) {
  // Rows are padded to four bytes: a width of 5 gives a stride of 8, and a width of 8 stays 8.
  const DWORD stride = DWORD(width + 3) & ~3u;
  // Four bytes are reserved per table entry though the indices written are two bytes each. With
  // 256 entries the pixels start at 40 + 1024 = 1064.
  const DWORD header = sizeof(BITMAPINFOHEADER) + DWORD(entries) * 4;
  HGLOBAL h = GlobalAlloc(GHND, header + stride * DWORD(height));
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = width;
  bi->biHeight = height;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  bi->biClrUsed = DWORD(entries);
  auto* table = reinterpret_cast<WORD*>(p + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < entries; ++i) table[i] = WORD(i);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p[header + stride * DWORD(y) + DWORD(x)] = BYTE(v(x, y));
  GlobalUnlock(h);
  return h;
}

HPALETTE WorkspaceTest::NewPalette(int n) {
  // LOGPALETTE already contains one entry, so the block is one entry larger than needed.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + size_t(n) * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(n);
  for (int i = 0; i < n; ++i)
    lp->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2), PC_NOCOLLAPSE};
  return CreatePalette(lp);
}

bool WorkspaceTest::IsLivePalette(HPALETTE hpal) {
  // For a palette, GetObject writes its entry count as one WORD.
  WORD n = 0;
  return hpal && GetObject(hpal, sizeof n, &n) && n > 0;
}

int WorkspaceTest::LiveBlocks() {
  int n = 0;
  for (unsigned h = 1; h < 0xFFFF; ++h)
    if (GlobalFlags(HGLOBAL(WORD(h))) != GMEM_INVALID_HANDLE) ++n;
  return n;
}

int WorkspaceTest::HeldLocks() {
  int n = 0;
  for (unsigned h = 1; h < 0xFFFF; ++h) {
    const UINT flags = GlobalFlags(HGLOBAL(WORD(h)));
    // The low byte of the flags is the lock count, so a block locked twice adds 2.
    if (flags != GMEM_INVALID_HANDLE) n += int(flags & GMEM_LOCKCOUNT);
  }
  return n;
}

// A handle counts when GetObject returns a size above 0 for it.
int WorkspaceTest::LiveGdiObjects() {
  int n = 0;
  BYTE buffer[64];
  for (unsigned h = 1; h < 0xFFFF; ++h)
    if (GetObject(HGDIOBJ(WORD(h)), sizeof buffer, buffer) > 0) ++n;
  return n;
}
