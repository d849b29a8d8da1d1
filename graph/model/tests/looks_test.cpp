// What a user sees of graph values, compared with reviewed pictures in
// data/: a worksheet window with the graph-value callbacks installed and
// cells typed in, and every attribute picture the library draws.
// W16_UPDATE_REFERENCES=1 writes the pictures after a deliberate change of
// the look; they are looked at before they are committed.
#include <lorva.h>
#include <tabrin.h>
#include <w16/testing/harness.h>

#include <string>
#include <vector>

#include "lorva_fixture.h"

namespace {

using w16::testing::Harness;

class Looks : public LorvaLibraryTest {
 protected:
  static std::string Reference(const char* name) {
    return std::string(LORVA_TEST_DATA_DIR) + "/" + name;
  }
};

LRESULT Command(HWND ws, WPARAM code, LPARAM lParam = 0) {
  return SendMessage(ws, DWM_DATAWS, code, lParam);
}

TEST_F(Looks, GraphValuesInWorksheetCells) {
  Harness harness;
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  // Without a frame window the worksheet window is a child of its owner.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = GetModuleHandle(nullptr);
  wc.lpszClassName = "ValuesOwner";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND owner = CreateWindow("ValuesOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 480, 340, HWND(),
                            HMENU(), wc.hInstance, nullptr);
  HWND ws = OPENDATAWSWINDOW(HWND(), "Graph values", 0, 0, 440, 300, owner);
  ASSERT_TRUE(ws);
  harness.runUntilIdle();
  Command(ws, DWM_SETFOOTERFUNC, reinterpret_cast<LPARAM>(&GPDATAWSFOOTERFUNC));
  Command(ws, DWM_SETFORMATFUNC, reinterpret_cast<LPARAM>(&GPDATAWSFORMATFUNC));
  Command(ws, DWM_SETPARSEFUNC, reinterpret_cast<LPARAM>(&GPDATAWSPARSEFUNC));
  Command(ws, DWM_SETRENDERFUNC, reinterpret_cast<LPARAM>(&GPDATAWSRENDERFUNC));

  // Typed into the first column from its top cell, each entry ended by
  // Enter, which moves down a row.
  HWND matrix = harness.find({.cls = "QZDWMatrix", .parent = ws});
  ASSERT_TRUE(matrix);
  RECT m;
  GetWindowRect(matrix, &m);
  harness.click(m.left + 5, m.top + 5);
  const char* typed[] = {"@rgb(255,0,0)", "@pattern(3,101)", "@line(4)", "@symbol(4,2)", "@n("};
  for (const char* text : typed) {
    harness.type(text);
    harness.key(VK_RETURN);
  }
  // A graph-value cell of a kind no callback knows, as a stored file may
  // hold one.
  const HDW hdw = HDW(Command(ws, DWM_MATRIXHANDLE));
  DWCell odd;
  odd.tag = DWT_OWNER;
  odd.value[14] = 9;
  ASSERT_EQ(DWPUTN(hdw, &odd, 0, 5, 1), 0);
  // The unknown cell in focus: the edit line shows its text.
  Command(ws, DWM_SELECTCELL, MAKELONG(0, 5));
  InvalidateRect(ws, nullptr, TRUE);
  harness.runUntilIdle();

  // What the entries became.
  const struct {
    BYTE tag, kind;
  } stored[] = {{DWT_OWNER, 1}, {DWT_OWNER, 2}, {DWT_OWNER, 3}, {DWT_OWNER, 4}, {DWT_MISSING, 0}};
  ASSERT_EQ(DWGETCOLUMNSIZE(hdw, 0), 6);
  for (WORD row = 0; row < 5; ++row) {
    DWCell cell;
    ASSERT_EQ(DWGETN(hdw, &cell, 0, row, 1), 0);
    EXPECT_EQ(cell.tag, stored[row].tag) << typed[row];
    if (cell.tag == DWT_OWNER) {
      EXPECT_EQ(cell.value[14], stored[row].kind) << typed[row];
    }
  }

  std::string why;
  EXPECT_TRUE(Harness::matchesPng(harness.windowImage(ws), Reference("graph_value_cells.png"), &why))
      << why;
  CLOSEDATAWSWINDOW(ws);
  DestroyWindow(owner);
  harness.runUntilIdle();
  UnregisterClass("ValuesOwner", wc.hInstance);
  SHUTDOWNDATAWS(HINSTANCE());
}

// Every picture of GPATTRIBUTEBITMAP, one row an attribute, each in a grey
// frame one pixel outside its bitmap, so its size shows as well.
struct PictureRow {
  WORD id;
  std::vector<std::pair<WORD, WORD>> pictures;  // selector, value
};

std::vector<PictureRow> AllPictures() {
  std::vector<PictureRow> rows;
  auto ranged = [&rows](WORD id, WORD last) {
    PictureRow row{id, {}};
    for (WORD v = 1; v <= last; ++v) row.pictures.push_back({0, v});
    rows.push_back(row);
  };
  rows.push_back({0x115, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}}});
  rows.push_back({0x246, {{1, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {2, 2}, {3, 2}, {4, 2}}});
  rows.push_back({0x246, {{5, 2}, {3, 3}, {2, 3}, {4, 4}, {5, 4}, {1, 5}, {1, 6}, {1, 7}}});
  ranged(0x301, 4);
  ranged(0x318, 6);
  ranged(0x337, 3);
  ranged(0x43A, 4);
  ranged(0x602, 8);
  ranged(0x607, 4);
  ranged(0x608, 4);
  ranged(0x801, 8);
  // Symbol shapes, hollow then filled; shape 4 and a letter with each
  // overlay (shape 4's one pixel lower); two letters.
  PictureRow shapes{0x702, {}};
  for (WORD s = 1; s <= 7; ++s) shapes.pictures.push_back({0, s});
  for (WORD s = 1; s <= 7; ++s) shapes.pictures.push_back({0, WORD(0x200 | s)});
  rows.push_back(shapes);
  rows.push_back({0x702, {{0, 0x404}, {0, 0x804}, {0, 'A'}, {0, 0x441}, {0, 0x841}, {0, 0x6241}}});
  return rows;
}

int g_drawn = 0;  // pictures drawn by the last paint

void PaintPictures(HDC dc) {
  g_drawn = 0;
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  HDC source = CreateCompatibleDC(dc);
  int y = 6;
  for (const PictureRow& row : AllPictures()) {
    char label[8];
    wsprintf(label, "%03X", row.id);
    TextOut(dc, 6, y, label, lstrlen(label));
    int x = 50, tallest = 0;
    for (auto [selector, value] : row.pictures) {
      HBITMAP picture(LOWORD(GPATTRIBUTEBITMAP(row.id, selector, value)));
      BITMAP bm{};
      if (!picture || !GetObject(picture, sizeof bm, &bm)) continue;
      RECT frame = {x, y, x + bm.bmWidth + 2, y + bm.bmHeight + 2};
      FrameRect(dc, &frame, grey);
      HGDIOBJ old = SelectObject(source, picture);
      BitBlt(dc, x + 1, y + 1, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteObject(picture);
      ++g_drawn;
      x += bm.bmWidth + 8;
      if (bm.bmHeight > tallest) tallest = bm.bmHeight;
    }
    y += tallest + 8;
  }
  DeleteDC(source);
  DeleteObject(grey);
}

LRESULT CALLBACK PicturesProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintPictures(dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(Looks, EveryAttributePicture) {
  Harness harness;
  WNDCLASS wc{};
  wc.lpfnWndProc = PicturesProc;
  wc.hInstance = GetModuleHandle(nullptr);
  wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "AttributePictures";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND hwnd = CreateWindow("AttributePictures", "Pictures", WS_POPUP | WS_VISIBLE, 0, 0, 720, 420,
                           HWND(), HMENU(), wc.hInstance, nullptr);
  ASSERT_TRUE(hwnd);
  harness.runUntilIdle();
  EXPECT_EQ(g_drawn, 79 + 6) << "the table's pictures and the overlaid symbols";
  std::string why;
  EXPECT_TRUE(
      Harness::matchesPng(harness.windowImage(hwnd), Reference("attribute_pictures.png"), &why))
      << why;
  DestroyWindow(hwnd);
  UnregisterClass("AttributePictures", wc.hInstance);
}

}  // namespace
