// The clipboard page as other modules see it: the library makes the one
// hidden page when it starts and deletes it at its last shutdown, so the
// create entry only hands it out and the destroy entry leaves it alone.
#include <gp_model.h>
#include <gp_render.h>

extern "C" HGLOBAL GPCREATECLIPBOARDPAGE(HINSTANCE) { return GPClipboardPage(); }

extern "C" WORD GPDESTROYCLIPBOARDPAGE(HINSTANCE) { return 0; }
