// What the library keeps between calls.
#ifndef TEXLO_LIBRARY_STATE_H
#define TEXLO_LIBRARY_STATE_H

#include <windows.h>

namespace texlo {

// The instance the module was loaded as.
extern HINSTANCE g_instance;

}  // namespace texlo

#endif  // TEXLO_LIBRARY_STATE_H
