/*
 * Starts the worksheet library for each test and moves KWB bytes through global memory blocks in
 * place of files. SetUp loads the DLL before starting the library, and TearDown closes the sheets
 * made by NewSheet before shutting it down. The write and read helpers share one stream layout:
 * four little-endian bytes hold the byte count plus one, and the bytes follow. WriteToMemory hands
 * its descriptor to TakeMemory, which frees the block, while ReadBack builds on ReadFromMemory.
 * CancelHelper stands apart and presses Cancel while a progress box pumps messages.
 */
#include "kwb_fixture.h"

#include <qz_testing.h>

#include <cstring>

void KwbTest::SetUp() {
  KernelTest::SetUp();
  qz::testing::ResetModuleState();
  tabrin_ = LoadLibrary("TABRIN.DLL");
  // A 16-bit LoadLibrary answers with an error code below 32 when it fails, so only 32 and up is a
  // module to free in TearDown.
  ASSERT_GE(WORD(tabrin_), 32);
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
}

void KwbTest::TearDown() {
  for (HDW h : sheets_) DWCLOSEWORKSHEET(h, 1);
  while (SHUTDOWNDATAWS(HINSTANCE())) {
  }
  if (WORD(tabrin_) >= 32) FreeLibrary(tabrin_);
  KernelTest::TearDown();
}

HDW KwbTest::NewSheet() {
  HDW h = DWOPENWORKSHEET(nullptr, 1, DWOPENFLAGS(0, 8));
  EXPECT_TRUE(h);
  sheets_.push_back(h);
  return h;
}

void KwbTest::Put(HDW hdw, WORD column, WORD row, const DWCell& cell) {
  ASSERT_EQ(DWPUTN(hdw, &cell, column, row, 1), 0);
}

std::vector<DWCell> KwbTest::ColumnCells(HDW hdw, WORD column) {
  std::vector<DWCell> cells(DWGETCOLUMNSIZE(hdw, column));
  if (!cells.empty()) DWGETN(hdw, cells.data(), column, 0, WORD(cells.size()));
  return cells;
}

void KwbTest::ExpectSameColumns(HDW a, HDW b, WORD columns) {
  for (WORD c = 0; c < columns; ++c) {
    std::vector<DWCell> x = ColumnCells(a, c), y = ColumnCells(b, c);
    ASSERT_EQ(x.size(), y.size()) << c;
    if (!x.empty()) {
      EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * 16), 0) << c;
    }
  }
}

Bytes KwbTest::WriteToMemory(HDW hdw, DWORD flags, WORD* result) {
  KWBMEMDESC desc{};
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  desc[KWB_MEMDESC_HANDLE] = WORD(block);
  KWBRequest r{};
  r.flags = flags;
  WORD e = KWBWRITETOFILEEX(HINSTANCE(), HWND(), hdw, HGLOBAL(), "", desc, 0, &r);
  if (result) *result = e;
  return TakeMemory(desc);
}

Bytes KwbTest::TakeMemory(WORD FAR* desc) {
  Bytes out;
  HGLOBAL h = HGLOBAL(desc[KWB_MEMDESC_HANDLE]);
  const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
  if (p) {
    uint32_t stored = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    // A stored 6 means five bytes from offset 4; a stored 0 means nothing was written, and out
    // stays empty.
    if (stored) out.assign(p + 4, p + 4 + (stored - 1));
    GlobalUnlock(h);
  }
  GlobalFree(h);
  return out;
}

WORD KwbTest::ReadFromMemory(const Bytes& bytes, KWBRequest& request) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4 + bytes.size());
  uint8_t* p = static_cast<uint8_t*>(GlobalLock(h));
  // 300 bytes store 301, the bytes 2D 01 00 00; an empty stream stores 1, which differs from 0.
  const uint32_t stored = uint32_t(bytes.size()) + 1;
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(stored >> (8 * i));
  if (!bytes.empty()) std::memcpy(p + 4, bytes.data(), bytes.size());
  GlobalUnlock(h);
  KWBMEMDESC desc{};
  desc[KWB_MEMDESC_HANDLE] = WORD(h);
  WORD e = KWBREADFROMFILE(HINSTANCE(), HWND(), HWND(), HWND(), "", desc, 0, &request);
  GlobalFree(h);
  return e;
}

HDW KwbTest::ReadBack(const Bytes& bytes) {
  HDW back = NewSheet();
  KWBRequest r{};
  r.flags = KWBF_READWHOLE;
  r.hdw = back;
  EXPECT_EQ(ReadFromMemory(bytes, r), 0);
  return back;
}

namespace {

// A window that, when its message comes through the progress box's pump,
// presses Cancel in the box of that caption.
const char* g_cancelCaption = "";
LRESULT CALLBACK CancelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Without a box the message posts itself again with wParam one higher, up to 100, so the search
  // ends after 101 tries.
  if (msg == WM_USER + 1) {
    HWND box = FindWindow(nullptr, g_cancelCaption);
    if (box)
      SendMessage(box, WM_COMMAND, IDCANCEL, 0);
    else if (wParam < 100)
      PostMessage(hwnd, WM_USER + 1, wParam + 1, 0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

HWND CancelHelper(const char* caption) {
  g_cancelCaption = caption;
  WNDCLASS wc{};
  wc.lpfnWndProc = &CancelProc;
  wc.lpszClassName = "CancelHelper";
  RegisterClass(&wc);
  HWND owner = CreateWindow("CancelHelper", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
  PostMessage(owner, WM_USER + 1, 0, 0);
  return owner;
}

