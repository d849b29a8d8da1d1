// The library-wide "Gallery" page, made on first demand and kept while it
// has users.
#include <gp_model.h>
#include <lorva.h>

#include "testing_seams.h"

namespace {

struct {
  WORD users;
  HGLOBAL page;
} g_gallery;

}  // namespace

extern "C" {

HGLOBAL GPCREATEGALLERY(WORD) {
  if (g_gallery.users == 0) {
    g_gallery.page = GPNewPage(HWND(), "Gallery", HGLOBAL());
    // A gallery that could not be made has no user to count.
    if (!g_gallery.page) return HGLOBAL();
  }
  ++g_gallery.users;
  return g_gallery.page;
}

WORD GPDESTROYGALLERY(WORD) {
  if (g_gallery.users == 0) return 0;
  if (--g_gallery.users != 0) return 0;
  HGLOBAL page = g_gallery.page;
  g_gallery.page = HGLOBAL();
  return page ? GPDeletePage(page) : 0;
}

HGLOBAL GPGALLERYPAGEHANDLE(HGLOBAL hGallery) { return hGallery; }

}  // extern "C"

namespace lorva::testing {
void ResetGallery() { g_gallery = {}; }
WORD GalleryUsers() { return g_gallery.users; }
}  // namespace lorva::testing
