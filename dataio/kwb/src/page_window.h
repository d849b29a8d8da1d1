// The page window message the library asks a window's page with.
#ifndef KWB_PAGE_WINDOW_H
#define KWB_PAGE_WINDOW_H

#include <lorva.h>

#ifndef GPM_PAGEHANDLE
#define GPM_PAGEHANDLE 0x140E
#endif

#endif  // KWB_PAGE_WINDOW_H
