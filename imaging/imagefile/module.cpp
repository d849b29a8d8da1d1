// The library's entry points, its binding to the two kits and its version
// export.
#include <qz_version.h>

#include "pictal_internal.h"
#include "resource.h"

namespace {

// Null until LibMain stores it or PictalInstance looks the module up by name.
HINSTANCE g_hInstPictal;
KitEntries g_kit;
// Records that binding was tried, not that it succeeded: a kit absent at that moment keeps its
// null entries for good.
bool g_bound;

template <class F>
F Entry(HINSTANCE module, LPCSTR name) {
  // A null module is not passed on, because GetProcAddress must not be asked about a kit that is
  // not loaded.
  return module ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
}

// GetModuleHandle only finds modules already loaded and adds no reference, so both kits must be in
// memory before this runs and must stay there while the pointers are used.
void BindKits() {
  g_bound = true;
  HINSTANCE reader = GetModuleHandle("IMAGEMAN");
  g_kit.close = Entry<IMCLOSEPROC>(reader, MAKEINTRESOURCE(IMAGEMAN_ORD_IMCLOSE));
  g_kit.status = Entry<IMGETSTATUSPROC>(reader, MAKEINTRESOURCE(IMAGEMAN_ORD_IMGETSTATUS));
  g_kit.extensionList = Entry<IMGETEXTLISTPROC>(reader, MAKEINTRESOURCE(IMAGEMAN_ORD_IMGETEXTLIST));
  g_kit.info = Entry<IMGGETINFOPROC>(reader, MAKEINTRESOURCE(IMAGEMAN_ORD_IMGGETINFO));
  g_kit.open = Entry<IMOPENPROC>(reader, MAKEINTRESOURCE(IMAGEMAN_ORD_IMOPEN));
  g_kit.dib = Entry<IMGETDIBPROC>(reader, MAKEINTRESOURCE(IMAGEMAN_ORD_IMGETDIB));
  HINSTANCE writer = GetModuleHandle("IMGX");
  g_kit.write = Entry<IMGXWRITEDIBPROC>(writer, "IMGXWRITEDIB");
  g_kit.writeStatus = Entry<IMGXGETSTATUSPROC>(writer, "IMGXGETSTATUS");
}

}  // namespace

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_hInstPictal = hInstance;
  BindKits();
  return 1;
}

extern "C" int WEP(int) { return 1; }

HINSTANCE PictalInstance() {
  // A program that links the library directly starts it without LibMain.
  if (!g_hInstPictal) g_hInstPictal = GetModuleHandle("PICTAL");
  return g_hInstPictal;
}

const KitEntries& Kit() {
  // Covers a start without LibMain; the first caller then binds.
  if (!g_bound) BindKits();
  return g_kit;
}

void PictalErrorBox(LPCSTR lpszText) {
  MessageBox(GetFocus(), lpszText, "Error", MB_ICONEXCLAMATION);
}

QZ_IDENTIFYDLLVERSION(PictalInstance(), IDS_VERSION, nullptr)
