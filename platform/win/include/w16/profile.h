// Profile (INI) files and the Windows directory.
#ifndef W16_PROFILE_H
#define W16_PROFILE_H

#include <w16/types.h>

#endif  // W16_PROFILE_H
