// Atom tables.
#ifndef W16_ATOMS_H
#define W16_ATOMS_H

#include <w16/types.h>

#endif  // W16_ATOMS_H
