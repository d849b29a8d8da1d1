// Page window entries that other libraries call before the page window
// exists. Each goes when the page window code lands.
#include <lorva.h>

// --- Page window (replaced by the page window code) ---

// No page window can exist yet.
extern "C" BOOL ISHANDLEPAGEWINDOW(HWND) { return FALSE; }
