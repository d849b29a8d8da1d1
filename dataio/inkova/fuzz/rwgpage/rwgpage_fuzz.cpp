// The page import over any bytes taken as an RW file, built into a page
// without a window over one worksheet window, with the colour tables loaded
// or absent as the first byte says: a known result, no block left locked,
// every block the import made gone once the page is deleted and the
// worksheet emptied, and the worksheet holding no cells but symbol
// characters in row 0.
#include <lorva.h>
#include <tabrin.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "inkova_internal.h"
#include "page_walk.h"

namespace {

const uint8_t* g_input;
size_t g_inputSize;

void CheckAt(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "rwgpage: check at line %d failed\n", line);
  if (FILE* f = std::fopen("rwgpage.failed", "wb")) {
    std::fwrite(g_input, 1, g_inputSize, f);
    std::fclose(f);
  }
  std::abort();
}
#define Check(ok) CheckAt((ok), __LINE__)

HWND g_frame, g_ws;
std::string g_tables;

void Start() {
  static const bool started = [] {
    char folder[] = "/tmp/rwgpageXXXXXX";
    if (mkdtemp(folder)) setenv("PEXAL_C_DRIVE", folder, 1);
    LoadLibrary("TABRIN.DLL");
    INITDATAWS(HINSTANCE());
    g_frame = CreateWindow("STATIC", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(),
                           HMENU(), HINSTANCE(), nullptr);
    g_ws = OPENDATAWSWINDOWEXTRA(HWND(), "Data", 0, 0, 300, 200, g_frame, 0);
    // Drive Z: is the host's root; the tables are copied beside the modules.
    g_tables = std::string("Z:") + INKOVA_BIN_DIR;
    for (char& c : g_tables)
      if (c == '/') c = '\\';
    return true;
  }();
  (void)started;
}

bool Known(WORD r) {
  return r == 0 || (r >= RWG_CANT_OPEN && r <= RWG_MAC_ONLY) || (r >= 0x8881 && r <= 0x888A) ||
         r == 0x8803;
}

struct Blocks {
  int live = 0, locked = 0;
};
Blocks CountBlocks() {
  Blocks b;
  for (unsigned h = 1; h <= 0xFFFF; ++h) {
    const UINT flags = GlobalFlags(HGLOBAL(WORD(h)));
    if (flags & GMEM_INVALID_HANDLE) continue;
    ++b.live;
    if (flags & GMEM_LOCKCOUNT) ++b.locked;
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  g_input = data;
  g_inputSize = size;
  Start();
  Check(g_ws != HWND());
  SendMessage(g_ws, DWM_DATAWS, DWM_CLEARWORKSHT, 0);
  const HDW hdw = HDW(SendMessage(g_ws, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
  const Blocks before = CountBlocks();

  RWFileHandle* h = nullptr;
  BYTE header[RW_HEADER_SIZE];
  if (RWOpenMemory(&h, data + 1, size - 1, header, 0)) return 0;
  HGLOBAL page = GPCREATEPAGE(HWND(), "Page");
  Check(page != HGLOBAL());
  const std::string tables = data[0] & 1 ? g_tables : std::string("Z:\\NONE");
  const WORD r =
      inkova::ImportRWGPageFrom(g_frame, h, header, {HWND(), page}, g_ws, tables.c_str());
  Check(Known(r));
  Check(CountBlocks().locked == before.locked);

  // Symbol characters are the only cells, each alone in row 0 of its column.
  const WORD last = DWLASTCOLUMN(hdw);
  for (WORD c = 0; c <= last && c < 0xFFFF; ++c) Check(DWGETCOLUMNSIZE(hdw, c) <= 1);

  Check(GPDELETEOBJECTDIRECT(page) == 0);
  SendMessage(g_ws, DWM_DATAWS, DWM_CLEARWORKSHT, 0);
  Check(CountBlocks().live == before.live);
  return 0;
}
